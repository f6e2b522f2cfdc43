#pragma once
namespace dialogs {

// Shows the help page of a context (help_texts.hpp) in a message box with one "OK" button
// and returns when it is closed; a context without a page shows nothing.
void show_help(int context);

}  // namespace dialogs

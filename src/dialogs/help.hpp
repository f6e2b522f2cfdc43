#pragma once
namespace dialogs {

// Shows the help page of the current context (action_code) in a message box with one
// "OK" button and returns when it is closed; a context without a page shows nothing.
void show_help();

}  // namespace dialogs

/*
 * Connects the page table to the toolkit's message box, taking text and corners from the page
 * found.
 */
#include "dialogs/help.hpp"

#include "dialogs/help_texts.hpp"
#include "ui/toolkit.hpp"

namespace dialogs {

void show_help(int context) {
    const HelpPage* page = help_page(context);
    if (!page) return;
    ui::message_box(ui::print_newline, help_box_text(*page), page->row1, page->col1, page->row2, page->col2, "OK");
}

}  // namespace dialogs

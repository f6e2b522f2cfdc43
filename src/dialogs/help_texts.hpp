#pragma once
// The fixed help pages. A screen that offers help shows the page of its context number
// with show_help (dialogs/help.hpp).
#include <string>
#include <vector>

namespace dialogs {

struct HelpPage {
    int context = 0;
    // Inside area of the message box, screen rows and columns.
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    std::vector<std::string> lines;
};

// The page of a help context, or nullptr when the context has none.
const HelpPage* help_page(int context);

// The page's lines joined with '|', as the message box takes them.
std::string help_box_text(const HelpPage& page);

// Context numbers of the screens that offer help.
namespace help_context {
constexpr int main_menu = 1;
constexpr int common_data = 3;
constexpr int tx_timeout = 4;
constexpr int ltr_system = 9;
constexpr int control_channels = 10;
constexpr int repeater_channels = 11;
constexpr int conventional_motorola_system = 12;
constexpr int conventional_group = 15;
constexpr int ltr_group = 16;
constexpr int motorola_group = 17;
}  // namespace help_context

}  // namespace dialogs

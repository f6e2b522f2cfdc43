/*
 * Builds the help pages as plain data: a context number, the corners of the message box and the
 * text lines. Screens that are nearly alike share one builder, which picks the differing lines
 * from the context it is given. The pages are built together on the first lookup and kept for the
 * rest of the run; a lookup searches them by context and hands out a pointer into that store.
 * Joining the lines into message box text is a separate step.
 */
#include "dialogs/help_texts.hpp"

#include <array>

namespace dialogs {

namespace {

// Keeps runs of blanks countable where columns must line up: 2 blanks, "space" and 2 more put the
// colon at offset 9, as in "  +      :". On the wider pages 2 + 5 + 8 gives offset 15. n must not
// be negative, since the cast would turn it into a huge length.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The DOS release's page with the later commands added after their menus' own lines; the
// box reaches further up to hold them.
HelpPage main_menu_page() {
    // The 17 lines stand in rows 3 to 21, which is 19 rows. The box is not derived from the line
    // count, so a new line needs the rows checked with it.
    return {help_context::main_menu, 3, 3, 21, 77, {
        " File       : Load    - Loads a programming data file from disk",
        "              Save    - Saves programming data to disk",
        "              Delete  - Erases a programming data file",
        "              Print   - Prints programming data",
        "              Help    - Displays this help file",
        "              Exit    - Quits program and Returns to DOS",
        " Data       : Clear   - Clears data of all systems and groups",
        "              Common Data - Allows entries of the common data",
        "              System Data - Allows entries of the system data",
        " Transfer   : Program - Programs data to the radio",
        "              Read    - Reads data from the radio",
        "              Program fleet - Programs one radio after another",
        " SetUp      : Select the monitor and COM port",
        "              Verify after Program  - Reads back what was programmed",
        "              Backup before Program - Keeps what the radio held first",
        "              Serial ports - Chooses the devices of COM1 and COM2",
        " MOUSE      : Only use the left mouse button",
    }};
}

HelpPage common_data_page() {
    return {help_context::common_data, 6, 33, 21, 78, {
        blanks(19) + "HELP FILE",
        "",
        blanks(2) + "space" + blanks(2) + ": Toggle between DISABLE and ENABLE",
        "  +      : Increase value of selected item",
        "  -      : Decrease value of selected item",
        "  OK     : Save  all of  common data then go",
        "           back to main menu",
        "  Cancel : Go back  to  main menu  without",
        "           saving any data",
        blanks(2) + "Help" + blanks(3) + ": Display this help file",
        "",
        "  NOTE   : ANI code can contain maximum",
        "           16 digits/characters (0-9, *, #)",
    }};
}

HelpPage tx_timeout_page() {
    return {help_context::tx_timeout, 11, 27, 22, 78, {
        blanks(16) + "HELP FILE",
        "",
        "  +      : Increase value of selected item",
        "  -      : Decrease value of selected item",
        blanks(2) + "space" + blanks(2) + ": Toggle between DISABLE and ENABLE",
        "  OK     : Save current values of TX Time-out",
        "           Timer & exit to the previous menu",
        "  Cancel : Go back to the previous menu without",
        "           saving any data",
        blanks(2) + "Help" + blanks(3) + ": Display this help file",
        "",
    }};
}

// The control channel (Motorola) and repeater channel (LTR) lists differ in one line.
HelpPage channel_list_page(int context) {
    // Just the wording depends on this; the box, the range and the other lines serve both lists.
    bool control = context == help_context::control_channels;
    return {context, 12, 33, 23, 78, {
        blanks(19) + "HELP FILE",
        "",
        control ? "  Control code must be within the range of"
                : "  Repeater code must be within the range of",
        blanks(15) + "[1-602,604-830]",
        "",
        "  OK     : Save all of data & go back to",
        "           system menu",
        "  Cancel : Go back to system menu without",
        "           saving any data",
        blanks(2) + "Help" + blanks(3) + ": Display this help file",
        "",
    }};
}

// The conventional and Motorola system editors share a page with the LTR one, apart from
// the toggle line and the System ID note.
HelpPage system_page(int context) {
    bool ltr = context == help_context::ltr_system;
    // Both variants hold 14 lines, because the LTR page ends in an empty line where the other has
    // its note; the LTR box is still one row shorter (6 to 21 against 6 to 22).
    HelpPage page{context, 6, 6, ltr ? 21 : 22, 78, {
        blanks(16) + "HELP FILE",
        "",
        "  +/-          : Increase/Decrease value of selected item",
        blanks(2) + "space" + blanks(8) +
            (ltr ? ": Toggle between DISABLE/ENABLE or 0/1" : ": Toggle between DISABLE and ENABLE"),
        "  OK           : Save current values of this system",
        "                 then exit to the main menu",
        "  Cancel       : Go back to the main menu without saving any data",
        blanks(2) + "Help" + blanks(9) + ": Display this help file",
        "  Delete       : Delete this system and related groups",
        "  Add          : Add a new system",
        "  Group Info   : Go to group menu",
        "  Previous Sys : Go to the previous system",
        "  Next Sys     : Go to the next system",
        ltr ? "" : "  NOTE         : System ID is a 4-digit-hexadecimal-number",
    }};
    return page;
}

// The three group editors: the conventional page, then the LTR one (another toggle line,
// no note) and the Motorola one (the LTR page without its toggle line).
HelpPage group_page(int context) {
    // Stays empty for the Motorola page, and the test below then leaves the line out altogether
    // instead of adding a blank one.
    std::string toggle;
    if (context == help_context::conventional_group)
        toggle = blanks(2) + "space" + blanks(8) + ": Toggle between DISABLE and ENABLE";
    else if (context == help_context::ltr_group)
        toggle = "  space        : Toggle between DISPATCH and NETWORK";
    // The row1 of 0 is a placeholder: each branch of the switch below sets the real top row, and a
    // new branch must do so too.
    HelpPage page{context, 0, 16, 22, 78, {}};
    page.lines.push_back(blanks(16) + "HELP FILE");
    page.lines.push_back("");
    page.lines.push_back("  +/-          : Increase/Decrease value of selected item");
    if (!toggle.empty()) page.lines.push_back(toggle);
    page.lines.push_back("  OK           : Save current values of this group");
    page.lines.push_back("                 then exit to the system menu");
    page.lines.push_back("  Cancel       : Go back to the system menu without saving");
    page.lines.push_back("                 any data");
    page.lines.push_back(blanks(2) + "Help" + blanks(9) + ": Display this help file");
    page.lines.push_back("  Erase        : Erase this group");
    switch (context) {
        case help_context::conventional_group:
            page.row1 = 7;
            page.lines.push_back("  NOTE :");
            page.lines.push_back("        FCC Channel Number: A valid FCC code within the");
            page.lines.push_back("        range [1-602,604-830]");
            break;
        case help_context::ltr_group:
            page.row1 = 10;
            page.lines.push_back("");
            break;
        default:  // Motorola
            page.row1 = 10;
            // This page has one line fewer than the LTR one, 10 against 11, so the bottom row
            // moves up from 22 to 21.
            page.row2 = 21;
            page.lines.push_back("");
            break;
    }
    return page;
}

const std::array<HelpPage, 10>& pages() {
    // Built once and not changed afterwards, so pointers to its elements stay good. The size and
    // the list must agree: a missing entry would leave a default page with context 0 and no lines,
    // which a lookup of 0 would find.
    static const std::array<HelpPage, 10> all{
        main_menu_page(),
        common_data_page(),
        tx_timeout_page(),
        system_page(help_context::ltr_system),
        channel_list_page(help_context::control_channels),
        channel_list_page(help_context::repeater_channels),
        system_page(help_context::conventional_motorola_system),
        group_page(help_context::conventional_group),
        group_page(help_context::ltr_group),
        group_page(help_context::motorola_group),
    };
    return all;
}

}  // namespace

const HelpPage* help_page(int context) {
    // The reference matters: with a copy as loop variable, the returned pointer would outlive what
    // it points to.
    for (const auto& page : pages())
        if (page.context == context) return &page;
    return nullptr;
}

// Puts the separator before each line but the first, so an empty line survives as two in a row:
// "a", "", "b" gives "a||b". A '|' inside a line would split it in the box.
std::string help_box_text(const HelpPage& page) {
    std::string text;
    for (std::size_t i = 0; i < page.lines.size(); ++i) {
        if (i > 0) text += '|';
        text += page.lines[i];
    }
    return text;
}

}  // namespace dialogs

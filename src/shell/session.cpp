/*
 * Runs the program from start-up to the exit screen. The outer loop redraws the title box and
 * enters the menu loop, which dispatches choices until quit_request is set; a declined
 * confirmation starts the round again. Once confirmed, the settings are written and the exit
 * screen is drawn through the toolkit. The same screen can also be had as terminal escape text,
 * and both forms take their lines from contact_lines.
 */
#include "shell/session.hpp"

#include "screens_state/operations.hpp"
#include "screens_state/state.hpp"
#include "shell/dispatch.hpp"
#include "shell/menu_bar.hpp"
#include "file_screens/save_routine.hpp"
#include "shell/program_settings_state.hpp"
#include "files/settings_files.hpp"
#include "shell/title_box.hpp"
#include "ui/toolkit.hpp"

namespace shell {

namespace {
constexpr int heading_row = 5;
constexpr const char* heading = "For more information, contact:";
}  // namespace

// PC colour order (black, blue, green, cyan, red, ...) to the terminal's (black, red, green, ...).
int colour_to_ansi(int pc) {
    // The two orders swap the red and blue bits: PC 4 (red) gives 1, PC 1 (blue) gives 4. The mask
    // drops the bright bit, so 12 maps as 4 does.
    static constexpr int map[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return map[pc & 7];
}

const std::vector<ExitLine>& contact_lines() {
    static const std::vector<ExitLine> lines{
        {7, ui::bright_white, "MERIDIAN FIELD RADIO LIMITED."},
        {8, ui::green, "Dealer Service Department"},
        {10, ui::bright_white, "KT730R Programming Software, Version 1.8"},
        {11, ui::green, "Please quote the version and the radio's serial number."},
    };
    return lines;
}

std::vector<ExitLine> exit_screen_lines() {
    std::vector<ExitLine> lines{{heading_row, ui::green, heading}};
    lines.insert(lines.end(), contact_lines().begin(), contact_lines().end());
    return lines;
}

std::string exit_screen_text() {
    // The terminal's own screen is cleared and written at the same places as the program's
    // exit screen, so it stays as drawn, with the cursor at row 20, once the program ends.
    auto at = [](int row, int col) { return "\033[" + std::to_string(row) + ";" + std::to_string(col) + "H"; };
    // Bit 3 becomes the bold attribute: colour 15 gives "1;37" and colour 2 gives "0;32". The
    // leading 0 clears the bold left by an earlier line.
    auto colour = [](int c) {
        return std::string(c & 8 ? "\033[1;" : "\033[0;") + std::to_string(30 + colour_to_ansi(c & 7)) + "m";
    };
    std::string text = "\033[0m\033[H\033[2J";
    for (const auto& line : exit_screen_lines())
        text += at(line.row, exit_screen_column) + colour(line.colour) + line.text;
    return text + "\033[0m" + at(exit_screen_cursor_row, 1);
}

void start_up() {
    auto& s = screens_state::state();
    s.serial_number.clear();
    screens_state::initialise_data();
    ui::menu_init();
    ui::mouse_show();
    file_screens::load_settings();
    build_screen();
}

void menu_loop() {
    // quit_request is tested again before each pending choice, so choices still waiting when a
    // command sets it are not dispatched.
    while (!quit_request) {
        ui::menu_key_poll();
        while (!quit_request && ui::choice_pending()) dispatch_menu_choice();
    }
}

bool confirm_exit() {
    return ui::message_box(ui::print_centred, "Do you really want to go back to DOS ?", 8, 18, 11, 62, "OK",
                           "Cancel") == 1;
}

// quit_request is cleared on every round; otherwise menu_loop would return at once after a
// declined confirmation and the question would come straight back.
void outer_loop() {
    for (;;) {
        draw_title_box();
        quit_request = false;
        menu_loop();
        if (confirm_exit()) return;
    }
}

// display.cfg goes first because its result decides whether a failure of kt730r.cfg is reported.
void finish() {
    const bool display_cfg_written =
        file_screens::save_routine(file_screens::SettingsFile::display_cfg) == platform::FileCondition::ok;
    // One cause, one message: kt730r.cfg tells of its own failure only when display.cfg was written.
    save_program_settings(std::string(files::program_settings_name), display_cfg_written);

    ui::mouse_hide();
    ui::screen_colour(ui::bright_white, ui::black);
    ui::screen_clear();
    ui::screen_colour(ui::green, ui::black);
    ui::screen_locate(heading_row, exit_screen_column);
    ui::screen_print(heading);
    for (const auto& line : contact_lines()) {
        ui::screen_colour(line.colour, ui::black);
        ui::screen_locate(line.row, exit_screen_column);
        ui::screen_print(line.text);
    }
    // Same row as exit_screen_cursor_row, which exit_screen_text uses; change both together.
    ui::screen_locate(20, 1);
    ui::flush();
}

void run_session() {
    start_up();
    outer_loop();
    finish();
}

}  // namespace shell

#include "shell/session.hpp"

#include "data/operations.hpp"
#include "data/state.hpp"
#include "shell/dispatch.hpp"
#include "shell/menu_bar.hpp"
#include "files/settings_files.hpp"
#include "shell/title_box.hpp"
#include "ui/toolkit.hpp"

namespace shell {

namespace {
constexpr int heading_row = 5;
constexpr int exit_col = 15;
constexpr const char* heading = "For more information, contact:";
}  // namespace

const std::vector<ExitLine>& contact_lines() {
    static const std::vector<ExitLine> lines{
        {7, ui::bright_white, "MERIDIAN FIELD RADIO LIMITED."},
        {8, ui::green, "Dealer Service Department"},
        {10, ui::bright_white, "KT730R Programming Software, Version 1.8"},
        {11, ui::green, "Please quote the version and the radio's serial number."},
    };
    return lines;
}

std::string exit_screen_text() {
    std::string text = std::string(exit_col - 1, ' ') + heading + "\n";
    int row = heading_row;
    for (const auto& line : contact_lines()) {
        for (; row < line.row; ++row) text += "\n";
        text += std::string(exit_col - 1, ' ') + line.text;
    }
    return text + "\n";
}

void start_up() {
    auto& s = data::state();
    s.serial_number.clear();
    s.error_flag = 0;
    data::initialise_data();
    ui::menu_init();
    ui::mouse_show();
    files::read_settings();
    build_screen();
}

void menu_loop() {
    while (!quit_request) {
        ui::menu_key_poll();
        while (!quit_request && ui::menu_check(2) != 0) dispatch_menu_choice();
    }
}

bool confirm_exit() {
    return ui::message_box(ui::print_centred, "Do you really want to go back to DOS ?", 8, 18, 11, 62, "OK",
                           "Cancel") == 1;
}

void outer_loop() {
    for (;;) {
        draw_title_box();
        quit_request = false;
        menu_loop();
        if (confirm_exit()) return;
    }
}

void finish() {
    data::state().action_code = files::action_save_display_cfg;
    files::save_routine();

    ui::mouse_hide();
    ui::screen_colour(ui::bright_white, ui::black);
    ui::screen_clear();
    ui::screen_colour(ui::green, ui::black);
    ui::screen_locate(heading_row, exit_col);
    ui::screen_print(heading);
    for (const auto& line : contact_lines()) {
        ui::screen_colour(line.colour, ui::black);
        ui::screen_locate(line.row, exit_col);
        ui::screen_print(line.text);
    }
    ui::screen_locate(20, 1);
    ui::flush();
}

void run_session() {
    start_up();
    outer_loop();
    finish();
}

}  // namespace shell

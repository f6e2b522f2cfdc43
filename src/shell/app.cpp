#include "shell/app.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "radio_link/emulated_radio.hpp"
#include "records/records.hpp"
#include "screens_state/state.hpp"
#include "shell/command_line.hpp"
#include "shell/program_settings_state.hpp"
#include "shell/serial_ports.hpp"
#include "shell/session.hpp"
#include "platform/utf8_path.hpp"
#include "platform/printer_port.hpp"
#include "platform/serial_port.hpp"
#include "platform/terminal.hpp"
#include "ui/toolkit.hpp"

namespace shell {

namespace {

int fail(const std::string& why) {
    std::fprintf(stderr, "kt730r: %s\n", why.c_str());
    return 2;
}

bool usable_term() {
#ifdef _WIN32
    return true;  // the console needs no terminal type
#endif
    const char* term = std::getenv("TERM");
    return term && *term && std::string(term) != "dumb";
}

// The devices chosen in SetUp first; --com1, --com2 and --demo override them for this run.
// --records is where this run keeps its backups and log.
void take_options(const CommandLine& o) {
    load_program_settings();
    if (o.com1) {
        platform::set_com_path(1, *o.com1);
        set_run_device(1, *o.com1 + " (--com1)");
    }
    if (o.com2) {
        platform::set_com_path(2, *o.com2);
        set_run_device(2, *o.com2 + " (--com2)");
    }
    if (o.printer) {
        platform::set_printer_destination(*o.printer);
    } else if (o.demo) {
        std::error_code ec;
        auto here = std::filesystem::current_path(ec);
        platform::set_printer_destination(ec ? std::string("printout.txt") : platform::utf8_text(here / "printout.txt"));
    }
    if (o.records) screens_state::state().records_dir = records::records_dir(platform::utf8_path(*o.records));
}

// The screen, the menu loop, and the screen given back; the exit status.
int run_screens() {
    try {
#ifdef _WIN32
        ui::start(ui::make_console_backend(false));
#else
        ui::start(ui::make_terminal_backend(false));
#endif
    } catch (const std::exception& e) {
        ui::stop();
        return fail(e.what());
    }
    try {
        run_session();
    } catch (const std::exception& e) {
        ui::stop();
        return fail(std::string("fatal: ") + e.what());
    }
    ui::stop();
#ifdef _WIN32
    // A Windows console shows escape sequences as text unless told otherwise (and wine's
    // always does): the console draws the exit screen itself.
    std::vector<platform::PlacedLine> lines;
    for (const ExitLine& l : exit_screen_lines()) lines.push_back({l.row, exit_screen_column, l.colour, l.text});
    platform::write_placed_lines(stdout, lines, exit_screen_cursor_row);
#else
    std::fputs(exit_screen_text().c_str(), stdout);
    std::fflush(stdout);
#endif
    return 0;
}

}  // namespace

int run(const ParseResult& parsed) {
    if (!parsed.error.empty()) return fail(parsed.error + " (try 'kt730r --help')");
    const CommandLine& o = parsed.options;
    if (o.version) {
        std::printf("%s\n", version_text().c_str());
        return 0;
    }
    take_options(o);

    if (!platform::is_terminal(stdin) || !platform::is_terminal(stdout)) return fail("needs a terminal (standard input and output must be a tty)");
    if (!usable_term()) return fail("TERM is not set to a usable terminal type");

    std::unique_ptr<radio_link::EmulatedRadio> demo_radio;
    if (o.demo) {
        demo_radio = std::make_unique<radio_link::EmulatedRadio>(std::vector<std::string>{"--quiet"});
        if (!demo_radio->started()) return fail("cannot start the emulated radio: " + demo_radio->error());
        platform::set_com_path(1, demo_radio->link_path());
        set_run_device(1, "the emulated radio (--demo)");
    }
    return run_screens();
}

}  // namespace shell

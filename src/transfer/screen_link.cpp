/*
 * Keeps the one radio link that Program, Read and the fleet run share, in a function-local static,
 * together with a note of whether the mouse pointer is hidden for it. Opening takes the port
 * number from data::state(), and the pointer stays hidden until the link is closed; a failed open
 * shows a box and brings the pointer back. Callers open first, work through current_link() and
 * then close.
 */
#include "transfer/screen_link.hpp"

#include <optional>
#include <string>

#include "data/state.hpp"
#include "transfer/transfer_texts.hpp"
#include "ui/toolkit.hpp"

namespace transfer {

namespace {

struct Session {
    std::optional<radio_link::Link> link;
    bool pointer_hidden = false;
};

Session& session() {
    static Session s;
    return s;
}

void show_open_failure(int port, const std::string& path, const platform::PortError& error) {
    const int width = text::open_failure_col2 - text::open_failure_col1 + 1 - 2;
    std::string message = std::string(text::cannot_open_head) + platform::com_name(port) + " (" + path + ")|" +
                          platform::port_failure_reason(error);
    // Cut every line to the box; count them for its height.
    std::string fitted;
    // Counted because the box grows with the text. The head always ends in a bar before the
    // reason, so there are at least two lines, and two lines put the bottom at open_failure_row1 +
    // 4.
    int lines = 0;
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = message.find('|', start);
        std::string line = message.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (static_cast<int>(line.size()) > width) line.resize(static_cast<std::size_t>(width));
        if (lines > 0) fitted += '|';
        fitted += line;
        ++lines;
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    ui::message_box(ui::print_centred, fitted, text::open_failure_row1, text::open_failure_col1,
                    text::open_failure_row1 + lines + 2, text::open_failure_col2, text::button_cancel);
}

}  // namespace

void report_no_port() {
    ui::beep();
    const auto& b = text::no_port_box;
    ui::message_box(ui::print_centred, text::no_port, b.row1, b.col1, b.row2, b.col2, text::button_cancel);
}

void show_status_progress(std::string_view s) {
    ui::window_locate(text::status_progress_row, text::status_progress_col);
    ui::window_print(ui::print_same_line, s);
}

bool escape_pressed() { return ui::read_key_nowait() == ui::key::esc; }

bool open_radio_link() {
    Session& s = session();
    s.link.reset();
    // Hidden once per session: a second open without a close between must not hide the pointer
    // again, since closing shows it only once.
    if (!s.pointer_hidden) {
        ui::mouse_hide();
        s.pointer_hidden = true;
    }
    const int port = data::state().com_port;
    const std::string path = platform::com_path(port);
    platform::PortError error;
    platform::SerialPort serial;
    if (!path.empty() && serial.open(path, &error)) {
        // Bytes that came in before the link exists are dropped, so they cannot be taken for the
        // answer to the first request.
        serial.discard_input();
        s.link.emplace(std::move(serial));
        s.link->set_escape_check(escape_pressed);
        return true;
    }
    if (path.empty()) {
        report_no_port();
    } else {
        ui::beep();
        show_open_failure(port, path, error);
    }
    ui::mouse_show();
    s.pointer_hidden = false;
    return false;
}

void close_radio_link() {
    Session& s = session();
    s.link.reset();
    if (s.pointer_hidden) {
        ui::mouse_reset();
        ui::mouse_show();
        s.pointer_hidden = false;
    }
}

bool radio_link_open() { return session().link.has_value(); }

// The pointer is good only until the next open or close, as both destroy the link it points to.
radio_link::Link* current_link() { return session().link ? &*session().link : nullptr; }

int prompt_monitor_button() {
    const auto& b = text::monitor_prompt_box;
    return ui::message_box(ui::print_newline, text::monitor_prompt, b.row1, b.col1, b.row2, b.col2,
                           text::button_ok, text::button_cancel);
}

}  // namespace transfer

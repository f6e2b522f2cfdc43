// The link procedures Program, Read and the read protection call: they run the exchange
// of radio_link.cpp on the one open link and turn its results into link_error and the
// link's messages.
#include <optional>

#include "data/state.hpp"
#include "link/link_texts.hpp"
#include "link/radio_link.hpp"
#include "ui/toolkit.hpp"

namespace radio_link {

namespace {

// The one link of the program and the state of the mouse pointer, kept together because opening
// and closing change both.
struct Session {
    std::optional<Link> link;
    // Makes hiding and showing balance: a second open does not hide again, and a close without an
    // open shows nothing.
    bool pointer_hidden = false;
};

Session& session() {
    static Session s;
    return s;
}

int show(const text::Box& box, std::string_view message, std::string_view b1, std::string_view b2 = {}) {
    return ui::message_box(ui::print_centred, message, box.row1, box.col1, box.row2, box.col2, b1, b2);
}

// An answer wipes the progress text of the status window, when one is open.
void wipe_progress() {
    // Window 0 means no window is open, so there is no progress text to overwrite.
    if (ui::current_window() == 0) return;
    show_status_progress(std::string(text::status_progress_wipe, ' '));
}

void show_open_failure(int port, const std::string& path, const ui::PortError& error) {
    // Without a path there was nothing to open, so the error holds no reason worth showing.
    if (path.empty()) {
        show(text::no_port_box, text::no_port, text::button_cancel);
        return;
    }
    // Columns counted inclusively, less one for each side of the frame.
    const int width = text::open_failure_col2 - text::open_failure_col1 + 1 - 2;
    std::string message = std::string(text::cannot_open_head) + ui::com_name(port) + " (" + path + ")|" +
                          ui::port_failure_reason(error);
    // Cut every line to the box; count them for its height.
    std::string fitted;
    int lines = 0;
    std::size_t start = 0;
    // Splits at '|', the line separator of message boxes. A line that is too long is cut, not
    // wrapped, so the number of lines equals the number of separators plus one.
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
    // The box grows with the text: two lines end it four rows below its first row.
    ui::message_box(ui::print_centred, fitted, text::open_failure_row1, text::open_failure_col1,
                    text::open_failure_row1 + lines + 2, text::open_failure_col2, text::button_cancel);
}

// link_error and the messages after a reset or block write.
bool finish_acknowledge(const Result& r, AckVariant variant) {
    const bool program = variant == AckVariant::program;
    if (r.outcome == Outcome::ok) {
        if (program) wipe_progress();
        return true;
    }
    // The user's own doing, so no beep and no message.
    if (r.outcome == Outcome::escape) {
        link_error() = 2;
        return false;
    }
    link_error() = 1;
    if (r.outcome == Outcome::nak) {
        if (program) wipe_progress();
        ui::beep();
        if (program) show(text::not_acknowledged_box, text::not_acknowledged, text::button_ok);
        else show(text::password_failure_box, text::password_nak, text::button_cancel);
        return false;
    }
    // No answer, or one that is not an acknowledgement: the program variant leaves the
    // report to its caller.
    if (!program) {
        ui::beep();
        show(text::password_failure_box, text::password_timeout, text::button_cancel);
    }
    return false;
}

Result not_sent() { return Result{Outcome::no_answer, {}, {}}; }

}  // namespace

// 0 no error, 1 failed exchange, 2 Esc. It is sticky: in these procedures only the retry in
// check_radio_identity sets it back to 0.
int& link_error() {
    static int error = 0;
    return error;
}

void show_status_progress(std::string_view s) {
    ui::window_locate(text::status_progress_row, text::status_progress_col);
    ui::window_print(ui::print_same_line, s);
}

bool escape_pressed() { return ui::read_key_nowait() == ui::key::esc; }

// On true a link is open and the pointer stays hidden until close_radio_link. On false there is no
// link, the pointer is visible again and the user has seen the reason.
bool open_radio_link() {
    Session& s = session();
    // Drops the previous link before the port is opened again, so a failed open cannot leave the
    // old one in use.
    s.link.reset();
    if (!s.pointer_hidden) {
        ui::mouse_hide();
        s.pointer_hidden = true;
    }
    const int port = data::state().com_port;
    const std::string path = ui::com_path(port);
    ui::PortError error;
    ui::SerialPort serial;
    if (!path.empty() && serial.open(path, &error)) {
        // Input that was waiting before the link existed answers no request of ours.
        serial.discard_input();
        s.link.emplace(std::move(serial));
        s.link->set_escape_check(escape_pressed);
        return true;
    }
    ui::beep();
    show_open_failure(port, path, error);
    ui::mouse_show();
    s.pointer_hidden = false;
    return false;
}

// May be called with no link open; it then does nothing.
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

// Null when no link is open. The pointer holds only until the next open or close, so callers fetch
// it each time instead of keeping it.
Link* current_link() { return session().link ? &*session().link : nullptr; }

int prompt_monitor_button() {
    const auto& b = text::monitor_prompt_box;
    return ui::message_box(ui::print_newline, text::monitor_prompt, b.row1, b.col1, b.row2, b.col2,
                           text::button_ok, text::button_cancel);
}

bool send_reset(AckVariant variant) {
    Link* l = current_link();
    // A reset that could not be sent is reported just like one that got no answer.
    if (!l || !l->send(reset_frame())) return finish_acknowledge(not_sent(), variant);
    return wait_for_acknowledge(variant);
}

bool wait_for_acknowledge(AckVariant variant) {
    Link* l = current_link();
    if (!l) return finish_acknowledge(not_sent(), variant);
    // Esc can interrupt only the program variant; password exchanges run to their answer or
    // time-out.
    return finish_acknowledge(l->collect(acknowledge_passes, variant == AckVariant::program), variant);
}

// An empty string stands for every failure, whether silence, NAK or a garbled answer. link_error
// is not touched and nothing is shown, so the caller decides what a failure means.
std::string read_radio_byte(std::string_view address) {
    Link* l = current_link();
    if (!l) return {};
    Result r = l->read_byte(address, byte_read_passes);
    return r.ok() ? r.data : std::string();
}

std::string short_read_radio_byte(std::string_view address) {
    Link* l = current_link();
    if (!l) return {};
    Result r = l->read_byte(address, short_byte_read_passes);
    return r.ok() ? r.data : std::string();
}

bool write_radio_byte(std::string_view address, std::string_view value) {
    Link* l = current_link();
    Result r = l ? l->write_byte(address, value) : not_sent();
    return finish_acknowledge(r, AckVariant::password);
}

bool write_radio_block(std::string_view address, std::string_view digits) {
    Link* l = current_link();
    // Sets the error without a message, as finish_acknowledge does for a missing answer in the
    // program variant.
    if (!l || !l->send(write_block_frame(address, digits))) {
        link_error() = 1;
        return false;
    }
    return wait_for_acknowledge(AckVariant::program);
}

bool send_request(std::string_view frame) {
    Link* l = current_link();
    return l && l->send(frame);
}

std::string receive_reply_line() {
    Link* l = current_link();
    Result r = l ? l->collect(reply_line_passes, true) : not_sent();
    if (r.outcome == Outcome::escape) {
        link_error() = 2;
        return {};
    }
    // An acknowledged result without a line is no data answer, so it counts as an error too.
    if (!r.ok() || r.line.empty()) {
        link_error() = 1;
        return {};
    }
    return r.line;
}

std::string read_radio_block(std::string_view address) {
    if (!send_request(read_block_frame(address))) {
        link_error() = 1;
        return {};
    }
    std::string line = receive_reply_line();
    // A block answer is SOH, 2 command digits, 32 data digits and CR, 36 in all; the data starts
    // at index 3.
    if (line.size() != 36) {
        // Keeps the 2 that receive_reply_line sets for Esc.
        if (link_error() == 0) link_error() = 1;
        return {};
    }
    return line.substr(3, 32);
}

void report_cannot_program() {
    ui::beep();
    show(text::cannot_program_box, text::cannot_program, text::button_ok);
}

// Reads one or two fixed bytes and tests their values. A wrong value ends the check at once, while
// a failed read can be repeated as often as the user asks.
bool check_radio_identity(bool check_second_byte) {
    struct Step {
        const char* address;
        bool (*fits)(const std::string&);
    };
    // Comparing text works here because answers are two upper-case digits, which sort in ASCII as
    // their values do: "7F" fails and "A0" passes. The second byte needs F or 4 as its first
    // digit, so "4C" passes and "3C" fails.
    static const Step steps[] = {
        {"001F", [](const std::string& v) { return !v.empty() && v >= "80"; }},
        {"0028", [](const std::string& v) { return !v.empty() && (v[0] == 'F' || v[0] == '4'); }},
    };
    for (int k = 0; k < (check_second_byte ? 2 : 1); ++k) {
        for (;;) {
            std::string v = read_radio_byte(steps[k].address);
            if (steps[k].fits(v)) break;
            ui::beep();
            if (!v.empty()) {
                show(text::not_this_radio_box, text::not_this_radio, text::button_cancel);
                return false;
            }
            // Only "No" reads again; "Yes" (or closing the box) gives up.
            if (show(text::communication_failed_box, text::communication_failed, text::button_yes,
                     text::button_no) != 2)
                return false;
            // Cleared first, so that the test below sees only this reset's error. After Esc (2) no
            // message follows. Whatever the reset gives, the loop reads the same byte again.
            link_error() = 0;
            if (!send_reset(AckVariant::program) && link_error() == 1) report_cannot_program();
        }
    }
    return true;
}

}  // namespace radio_link

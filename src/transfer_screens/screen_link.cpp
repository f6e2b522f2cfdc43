/*
 * Keeps the screens' one link to the radio: the chosen COM port is resolved to a device path,
 * opened and handed to a Link that lives in a static Session. Callers open it first, fetch it with
 * current_link and close it at the end; a pointer fetched earlier is no longer valid after a close
 * or another open. The Session also remembers whether the mouse pointer is hidden and why the last
 * open failed. A failed open is told in a box that, for a missing device, lists those present.
 */
#include "transfer_screens/screen_link.hpp"

#include <optional>
#include <string>
#include <vector>

#include "check/data_check.hpp"
#include "screens_state/state.hpp"
#include "platform/serial_devices.hpp"
#include "transfer_screens/box_lines.hpp"
#include "transfer_screens/transfer_texts.hpp"
#include "ui/toolkit.hpp"

namespace transfer_screens {

namespace {

struct Session {
    std::optional<radio_link::Link> link;
    // Pairs hiding with showing: a second open does not hide the pointer again, and a close with
    // nothing open does not touch it.
    bool pointer_hidden = false;
    std::string open_failure;
};

Session& session() {
    static Session s;
    return s;
}

PresentDevices& devices_lister() {
    static PresentDevices lister;
    return lister;
}

std::vector<std::string> present_devices() {
    // An empty std::function tests false, which is how setting an empty lister goes back to the
    // machine's own list.
    if (devices_lister()) return devices_lister()();
    std::vector<std::string> paths;
    for (const auto& d : platform::list_serial_devices()) paths.push_back(d.path);
    return paths;
}

// A device that is not there, chosen in SetUp or not: which ones are.
std::string missing_choice_lines(int port, const std::string& path, const platform::PortError& error) {
    if (error.kind != platform::PortFailure::no_device) return {};
    const auto& st = screens_state::state();
    // Ports other than 1 and 2 have no device of their own in the state. The std::string() branch
    // makes the whole expression a temporary copy, which the reference keeps alive to the end of
    // the function.
    const std::string& chosen = port == 1 ? st.com1_device : port == 2 ? st.com2_device : std::string();
    // The caller appends this to the reason, so it begins with '|' to start on a new line.
    std::string lines = "|";
    if (!chosen.empty() && chosen == path) lines += std::string(text::chosen_device_missing) + "|";
    const auto found = present_devices();
    if (found.empty()) return lines + std::string(text::no_devices_present);
    lines += text::devices_present;
    for (std::size_t i = 0; i < found.size(); ++i) lines += (i ? ", " : "") + found[i];
    return lines;
}

std::string open_failure_head(int port, const std::string& path, const platform::PortError& error) {
    return std::string(text::cannot_open_head) + platform::com_name(port) + " (" + path + ")|" +
           platform::port_failure_reason(error);
}

void show_open_failure(int port, const std::string& path, const platform::PortError& error) {
    // Both columns count, and the two borders take one each: columns 10 to 69 would be 60 wide and
    // leave 58 for text.
    const int width = text::open_failure_col2 - text::open_failure_col1 + 1 - 2;
    std::string message = open_failure_head(port, path, error) + missing_choice_lines(port, path, error);
    // Long device names and lists break over lines; the box grows to hold them, up to the
    // screen's last row.
    std::vector<std::string> broken = box_lines(message, static_cast<std::size_t>(width));
    // The box ends on row1 + lines + 2, which must not pass the last row. With 25 rows and a first
    // row of 8, 15 lines fit and the box ends on row 25; lines beyond that are dropped.
    const std::size_t most = static_cast<std::size_t>(ui::screen_rows - text::open_failure_row1 - 2);
    if (broken.size() > most) broken.resize(most);
    const int lines = static_cast<int>(broken.size());
    const std::string fitted = joined_lines(broken);
    ui::message_box(ui::print_centred, fitted, text::open_failure_row1, text::open_failure_col1,
                    text::open_failure_row1 + lines + 2, text::open_failure_col2, text::button_cancel);
}

}  // namespace

void set_present_devices(PresentDevices lister) { devices_lister() = std::move(lister); }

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
    // The former link goes before the new port is opened, since both may be on the same device.
    s.link.reset();
    s.open_failure.clear();
    if (!s.pointer_hidden) {
        ui::mouse_hide();
        s.pointer_hidden = true;
    }
    const int port = screens_state::state().com_port;
    const std::string path = platform::com_path(port);
    platform::PortError error;
    platform::SerialPort serial;
    if (!path.empty() && serial.open(path, &error)) {
        // Bytes that came in earlier would otherwise be taken for the start of the first answer.
        serial.discard_input();
        // The Link takes the port over; serial must not be used after this.
        s.link.emplace(std::move(serial));
        s.link->set_escape_check(escape_pressed);
        return true;
    }
    if (path.empty()) {
        s.open_failure = text::no_port;
        report_no_port();
    } else {
        // The log's line has the port, the path and the reason, but not the list of devices the
        // box adds.
        s.open_failure = check::one_line(open_failure_head(port, path, error));
        ui::beep();
        show_open_failure(port, path, error);
    }
    // Both failures end here, after their box, with the pointer back on the screen and no link
    // held.
    ui::mouse_show();
    s.pointer_hidden = false;
    return false;
}

const std::string& open_failure_line() { return session().open_failure; }

void close_radio_link() {
    Session& s = session();
    // Does nothing on an empty optional, so a close after a failed open or a second close does no
    // harm.
    s.link.reset();
    if (s.pointer_hidden) {
        ui::mouse_reset();
        ui::mouse_show();
        s.pointer_hidden = false;
    }
}

bool radio_link_open() { return session().link.has_value(); }

// Points into the Session, which keeps ownership; callers must not delete it or hold it past
// close_radio_link.
radio_link::Link* current_link() { return session().link ? &*session().link : nullptr; }

int prompt_monitor_button() {
    const auto& b = text::monitor_prompt_box;
    return ui::message_box(ui::print_newline, text::monitor_prompt, b.row1, b.col1, b.row2, b.col2,
                           text::button_ok, text::button_cancel);
}

}  // namespace transfer_screens

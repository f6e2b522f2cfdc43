/*
 * Shows the serial devices found and lets the user pick one for each of two ports. The devices and
 * the kept names become one option list per port, whose entry 0 is the built-in device; a selector
 * holds just an index into its list, and OK turns both indexes back into names. The caller's
 * choice is written in the OK branch alone, so other ways out leave it as it was. The fields and
 * hooks point at locals of choose_serial_ports, which therefore have to live until run_dialog
 * returns.
 */
#include "option_screens/serial_ports_dialog.hpp"

#include <algorithm>
#include <cstdint>

#include "dialogs/dialog_engine.hpp"
#include "ui/toolkit.hpp"

namespace option_screens {

using namespace dialogs;

namespace {

// Inside rows 4..21, columns 2..79; places below are window rows and columns.
constexpr int top = 4, left = 2, bottom = 21, right = 79;
// 79 - 2 + 1 = 78 columns inside.
constexpr int width = right - left + 1;
constexpr int head_row = 1, first_device_row = 2, device_rows = 8;
// Devices fill rows 2 to 9, so the "more" line falls on 10 and the hint on 11, just above the
// separator on row 12. Raising device_rows would push them into it.
constexpr int more_row = first_device_row + device_rows, hint_row = more_row + 1;
constexpr int com1_row = 13, com2_row = 14, note_row = 15, line_row = 17, button_row = 18;
// Each column is cut one short of the next one's start to keep a gap: 14 characters for the path,
// 46 for the by-id name and 9 for USB, just enough for "0403:6001".
constexpr int device_col = 2, by_id_col = 17, usb_col = 64, open_col = 74;
// 78 - 15 - 1 = 62 characters, columns 15 to 76.
constexpr int value_col = 15, value_width = width - value_col - 1;
constexpr std::string_view by_id_dir = "/dev/serial/by-id/";
constexpr std::string_view serial_ports_help =
    "              --- HELP ---|"
    " The serial devices of this computer are listed, with|"
    " their by-id names; \"no\" under Open: join the group named.|"
    " COM1, COM2 : Space, +, -, Left or Right choose the device|"
    " OK         : Keep the choice, by its by-id name if any|"
    " Cancel     : Leave the ports as they were|";

// Counts bytes; a text shorter than n comes back whole.
std::string cut(std::string_view text, std::size_t n) { return std::string(text.substr(0, n)); }

// Gives exactly n characters: with n = 5, "abc" gains two blanks and "abcdefg" loses its last two.
std::string padded(std::string_view text, std::size_t n) {
    std::string s = cut(text, n);
    s.resize(n, ' ');
    return s;
}

// For the device table only. Kept names retain the directory, because names_device and index_of
// compare whole names.
std::string short_by_id(std::string_view name) {
    return std::string(name.starts_with(by_id_dir) ? name.substr(by_id_dir.size()) : name);
}

// With 11 devices, eight are listed and the line below says "... and 3 more". The hint search
// still goes through all of them, so the hint may concern a device that is not listed; there is
// room for one hint only.
void print_devices(const std::vector<PortDevice>& devices) {
    print_at(head_row, device_col, "Device");
    print_at(head_row, by_id_col, "By-id name");
    print_at(head_row, usb_col, "USB");
    print_at(head_row, open_col, "Open");
    if (devices.empty()) {
        print_at(first_device_row, device_col, no_devices_text);
        return;
    }
    const int shown = std::min(static_cast<int>(devices.size()), device_rows);
    for (int i = 0; i < shown; ++i) {
        const PortDevice& d = devices[static_cast<std::size_t>(i)];
        const int r = first_device_row + i;
        print_at(r, device_col, cut(d.path, by_id_col - device_col - 1));
        print_at(r, by_id_col, cut(d.by_id.empty() ? "-" : short_by_id(d.by_id.front()), usb_col - by_id_col - 1));
        print_at(r, usb_col, cut(d.usb.empty() ? "-" : d.usb, open_col - usb_col - 1));
        print_at(r, open_col, d.may_open ? "yes" : "no");
    }
    if (static_cast<int>(devices.size()) > shown)
        print_at(more_row, device_col, "... and " + std::to_string(devices.size() - static_cast<std::size_t>(shown)) + " more");
    // The first device this user may not open says what to do about it.
    for (const PortDevice& d : devices)
        if (!d.may_open && !d.hint.empty()) {
            print_at(hint_row, device_col, cut(d.path + ": " + d.hint, static_cast<std::size_t>(width - 2)));
            break;
        }
}

// The first match wins. Falling back to 0 selects the built-in device and is a valid index, since
// port_options returns at least that entry.
int index_of(const std::vector<PortOption>& options, std::string_view name) {
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i].name == name) return static_cast<int>(i);
    return 0;
}

}  // namespace

std::string saved_name(const PortDevice& d) { return d.by_id.empty() ? d.path : d.by_id.front(); }

bool names_device(std::string_view name, const PortDevice& d) {
    // An empty name means the built-in device, so it must not match a device here.
    return !name.empty() && (name == d.path || std::find(d.by_id.begin(), d.by_id.end(), name) != d.by_id.end());
}

// Built for one port at a time, because the kept name shapes the list. Say built_in is
// "/dev/ttyS0" and the devices are that one and "/dev/ttyUSB0" without by-id names: the list is
// "/dev/ttyS0 (built-in)" with an empty name, then "/dev/ttyUSB0". A kept "/dev/ttyUSB9" would add
// "/dev/ttyUSB9 (missing)" at the end.
std::vector<PortOption> port_options(const std::vector<PortDevice>& devices, std::string_view built_in,
                                     std::string_view kept) {
    std::vector<PortOption> out{{"", std::string(built_in) + std::string(built_in_suffix)}};
    // An empty kept name is already answered by entry 0; without this a nameless "(missing)" entry
    // would be added.
    bool kept_found = kept.empty();
    for (const PortDevice& d : devices) {
        // A device kept by its path while it has a by-id name now stays kept by the path.
        const bool is_kept = names_device(kept, d);
        kept_found = kept_found || is_kept;
        // The built-in device found among the devices is the built-in choice, not a second
        // one that looks the same; a name it was kept by stays kept.
        if (d.path == built_in) {
            if (is_kept) out.front().name = std::string(kept);
            continue;
        }
        // The option carries the kept spelling so that index_of, which looks for the exact name,
        // finds it again and OK gives back the same text.
        const std::string name = is_kept ? std::string(kept) : saved_name(d);
        out.push_back({name, name});
    }
    if (!kept_found) out.push_back({std::string(kept), std::string(kept) + std::string(missing_suffix)});
    return out;
}

namespace {

// The window with its title, the devices found, the lines and the notes of this run; its
// handle.
int open_serial_ports_window(const std::vector<PortDevice>& devices, const std::vector<std::string>& run_notes) {
    const int window = ui::free_window_handle();
    ui::open_dialog_window(window, top, left, bottom, right);
    // Centred: a title of 12 characters starts at column (78 - 12) / 2 = 33.
    print_at(0, (width - static_cast<int>(serial_ports_title.size())) / 2, serial_ports_title);
    print_devices(devices);
    ui::window_line(12);
    ui::window_line(line_row);
    print_at(com1_row, 7, "[+/-] :");
    print_at(com2_row, 7, "[+/-] :");
    // Two notes at most, on rows 15 and 16, as row 17 holds the separator; further ones are
    // dropped.
    for (std::size_t i = 0; i < run_notes.size() && i < 2; ++i)
        print_at(note_row + static_cast<int>(i), device_col, cut(run_notes[i], static_cast<std::size_t>(width - 2)));
    return window;
}

// The COM1 and COM2 selectors over options, each showing the text of its picked option.
void add_port_fields(Dialog& d, const std::vector<PortOption>* options, int16_t* picked) {
    // options and picked are arrays of two, indexed by port. The fields keep pointers into both,
    // so neither may move or end before the dialog does.
    for (int p = 0; p < 2; ++p) {
        const int r = p == 0 ? com1_row : com2_row;
        DialogField f = selector(p == 0 ? "COM1" : "COM2", r, 2, p + 1, {.value = &picked[p], .min = 0,
                            .max = static_cast<int>(options[p].size()) - 1, .keys = Keys::space,
                            .format = Format::number, .value_col = value_col, .value_width = value_width,
                            // a click anywhere on the device name picks the field
                            .edit_width = value_width});
        // Shows the option's text in place of the bare index that the number format stands for. p
        // and r are captured by value because they end with each loop pass.
        f.draw = [options, picked, p, r](int highlight) {
            print_at(r, value_col, std::string(static_cast<std::size_t>(value_width), ' '));
            show_field_label(highlight, r, value_col,
                             padded(options[p][static_cast<std::size_t>(picked[p])].text,
                                    static_cast<std::size_t>(value_width)));
        };
        d.fields.push_back(std::move(f));
    }
}

// "+", "-", Left and Right step as Space does, in their directions.
bool step_on_key(Dialog& d, int event) {
    const int k = d.focus_field;
    // With the focus on a button there is no field to step, and the key is handed back unused.
    if (k == 0) return false;
    if (event != ui::ev_plus && event != ui::ev_minus && event != ui::ev_left && event != ui::ev_right) return false;
    DialogField& f = d.field(k);
    // Writes through f.value straight into picked, within the bounds of the option list. The field
    // is then redrawn to show the new option's text.
    step_value(event, *f.value, f.min, f.max, 1);
    draw_field(d, k, highlighted);
    return true;
}

}  // namespace

bool choose_serial_ports(const std::vector<PortDevice>& devices, PortChoice& choice,
                         std::string_view built_in_com1, std::string_view built_in_com2,
                         const std::vector<std::string>& run_notes) {
    const std::vector<PortOption> options[2] = {port_options(devices, built_in_com1, choice.com1),
                                                port_options(devices, built_in_com2, choice.com2)};
    // port_options made sure that the kept name is in its list, so each selector starts on the
    // present choice. The indexes are int16_t because the selector's value pointer needs that
    // type.
    int16_t picked[2] = {static_cast<int16_t>(index_of(options[0], choice.com1)),
                         static_cast<int16_t>(index_of(options[1], choice.com2))};

    const int window = open_serial_ports_window(devices, run_notes);
    Dialog d;
    add_port_fields(d, options, picked);
    d.button_count = 3;
    d.tab_order = TabOrder::every_field;
    d.open_buttons = [] {
        open_push_button(1, ui::button_default, "OK", button_row, 26);
        open_push_button(2, ui::button_normal, "Cancel", button_row, 44);
        open_push_button(3, ui::button_normal, "Help", button_row, 58);
    };
    d.key = [&d](int event) { return step_on_key(d, event); };
    bool accepted = false;
    // Help returns early and keeps the dialog open. OK and Cancel both set done, and accepted
    // tells them apart afterwards.
    d.press = [&](int b) {
        if (b == 3) {
            ui::message_box(ui::print_newline, serial_ports_help, 7, 8, 16, 72, "OK");
            return;
        }
        if (b == 1) {
            // Takes the name and not the text, so the "(built-in)" and "(missing)" suffixes stay
            // out of the choice.
            choice.com1 = options[0][static_cast<std::size_t>(picked[0])].name;
            choice.com2 = options[1][static_cast<std::size_t>(picked[1])].name;
            accepted = true;
        }
        d.done = true;
    };
    run_dialog(d);
    ui::close_window(window);
    return accepted;
}

}  // namespace option_screens

/*
 * Runs the two channel list dialogs of the current system. Each copies the codes from the system
 * record into working arrays, shows them in typed fields and lets run_dialog call back into the
 * code here. A field's text becomes a number only in the leave check, through read_code, and F4
 * changes just the text. The record is written by button 1 alone, after the focused field has
 * passed its check, so leaving any other way loses the edits. The repeater list also carries a
 * flag word per channel, which has to stay in step with its code.
 */
#include "editors/channel_lists.hpp"

#include <array>
#include <cstdio>

#include "check/field_rules.hpp"
#include "screens_state/state.hpp"
#include "dialogs/dialog_engine.hpp"
#include "editors/fcc_code_tools.hpp"
#include "ui/toolkit.hpp"

namespace editors {

using namespace dialogs;

namespace {

// The size test also guards the unsigned subtraction, which would wrap for a longer text. "7" gets
// two zeros and becomes "007"; "830" stays as it is.
std::string padded_code(const std::string& digits) {
    std::string t = digits;
    if (t.size() < 3) t.insert(0, 3 - t.size(), '0');
    return t;
}

// Reads a channel field: empty is 0 and passes; otherwise the code must be a valid FCC
// code. The code is kept either way, so that OK can refuse it while it holds the focus.
bool read_code(const std::string& text, int16_t& code, check::FccField field) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    // A field holding nothing but blanks counts as empty, which is how a channel is removed from
    // the list.
    if (i == text.size()) {
        code = 0;
        return true;
    }
    code = static_cast<int16_t>(text_value(text));
    return check::fcc_code_problem(field, code).empty();
}

// F4: the FCC code check; a code it hands back goes into the focused field.
void look_up_code(Dialog& d, int border_offset) {
    std::string code;
    with_sub_dialog(d, [&] { code = check_fcc_code(border_offset); });
    // An empty result means there is no code to take over, and the old text stays. The result has
    // no leading zeros, so it is padded to the form channel_code_text gives. The working code is
    // still the old one here; it follows when the field is left.
    if (!code.empty() && d.focus_field != 0) set_field_text(d, d.focus_field, padded_code(code));
    if (d.focus_field != 0) draw_field(d, d.focus_field, highlighted);
}

DialogField channel_field(int k, std::string caption, int caption_col, int row, int col, int code) {
    constexpr auto digits = static_cast<int>(check::code_digits);
    return typed(Kind::digits, std::move(caption), row, caption_col, k, channel_code_text(code), row,
                 col, digits, digits);
}

// The layout holds 20 channels at most: channel 21 would give column 4, past the end of
// caption_cols and field_cols.
constexpr int repeater_count = data::max_channels;

// The repeater list: four columns of five, each code with its "(N)" mark for a network
// channel, and the working copies of the codes and their flags.
struct RepeaterList {
    static constexpr int caption_cols[4] = {3, 20, 37, 54};
    static constexpr int field_cols[4] = {10, 27, 44, 61};
    Dialog d;
    int border_offset = 0;
    // Indexed by channel number like the record's own arrays, hence the extra element; element 0
    // is unused.
    std::array<int16_t, repeater_count + 1> codes{}, flags{};

    // Channels run down the columns: 7 is in column 1 (counted from 0) on row 5, 20 in column 3 on
    // row 8.
    static int column(int k) { return (k - 1) / 5; }
    static int row(int k) { return 4 + (k - 1) % 5; }

    void draw_mark(int k) {
        const int col = field_cols[column(k)] + 3;
        // Blanked first, so that a mark that has just been switched off disappears.
        print_at(row(k), col, "     ");
        if (flags[static_cast<std::size_t>(k)] & data::channel_network) print_at(row(k), col, "(N)");
    }

    void draw_frame(int window) {
        ui::open_dialog_window(window, 6, 8, 22, 78);
        ui::window_line(16);
        print_at(2, 16, "Please enter the Repeater FCC code for:");
        for (int k = 1; k <= repeater_count; ++k) {
            char caption[16];
            std::snprintf(caption, sizeof caption, "CH %02d:", k);
            print_at(row(k), caption_cols[column(k)], caption);
        }
        print_at(11, 13, "[  ]    : Check the FCC code");
        // Goes over the blanks between the brackets, so it must be printed after the hint line.
        print_key_name(11, 14, "F4");
        print_at(12, 13, "[  ]    : Network Enabled/Disabled");
        print_key_name(12, 14, "F7");
        for (int k = 1; k <= repeater_count; ++k) draw_mark(k);
    }

    // Tab runs along the rows: 1, 6, 11, 16, 2, 7, ... 15, 20, then OK.
    static int move(int k, int event) {
        if (event != ui::ev_tab) return default_move;
        if (k <= 15) return k + 5;
        if (k == 16) return 2;
        // In the last column the step is 15 back to the first column and 1 down: 17 goes to 3, 19
        // to 5.
        return k < 20 ? k - 14 : to_buttons;
    }

    // The only place where a field's text reaches codes. The flags follow at once: an emptied
    // channel loses all of them, the network mark included, while one with a code is marked
    // programmed and keeps its network bit. A refused code is in the working copy too, but the
    // false result keeps OK from storing it.
    bool leave(int k) {
        const std::size_t i = static_cast<std::size_t>(k);
        const bool ok = read_code(field_text(d, k), codes[i], check::FccField::repeater_channel);
        // read_code has already put the refused value into codes, so the message is worked out
        // from the same number.
        if (!ok) show_error(check::fcc_code_problem(check::FccField::repeater_channel, codes[i]), 9, 27, 12, 78);
        if (codes[i] == 0)
            flags[i] = 0;
        else
            flags[i] |= data::channel_programmed;
        if (ok) draw_mark(k);
        return ok;
    }

    // F4 looks a code up; F7 switches the focused channel's network mark.
    bool key(int event) {
        if (event == ui::ev_fkey(4)) {
            look_up_code(d, border_offset);
            return true;
        }
        if (event != ui::ev_fkey(7) || d.focus_field == 0) return false;
        const int k = d.focus_field;
        const std::size_t i = static_cast<std::size_t>(k);
        // The field may have been edited since it got the focus; the check brings codes and flags
        // up to date before the mark is switched.
        if (!check_focused(d)) return true;
        // Flips the network bit alone and leaves the programmed bit. An empty channel is passed
        // over, since its flags must stay 0.
        if (codes[i] != 0) flags[i] ^= data::channel_network;
        draw_mark(k);
        return true;
    }

    void press(int b, data::SystemRecord& sys) {
        switch (b) {
        case 1:
            if (!check_focused(d)) return;
            for (std::size_t k = 1; k <= repeater_count; ++k) {
                // A channel whose field was never left has not been through leave, so flags loaded
                // along with an empty code are cleared here.
                if (codes[k] == 0) flags[k] = 0;
                sys.channel_code[k] = codes[k];
                sys.channel_flags[k] = flags[k];
            }
            d.done = true;
            break;
        case 2: d.done = true; break;
        default: show_help(help_context::repeater_channels); break;
        }
    }
};

}  // namespace

std::string channel_code_text(int code) {
    // read_code turns the blank text back into 0, so an unused channel comes through OK unchanged.
    if (code == 0) return "";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", code);
    return buf;
}

void edit_control_channels(int border_offset) {
    data::SystemRecord& sys = screens_state::current_system_record();
    constexpr int count = check::control_channel_count;
    std::array<int16_t, count + 1> codes{};
    for (int k = 1; k <= count; ++k) codes[static_cast<std::size_t>(k)] = sys.channel_code[static_cast<std::size_t>(k)];

    const int window = ui::free_window_handle();
    ui::open_dialog_window(window, 7, 30, 20, 70);
    ui::window_line(13);
    print_at(2, 2, "Please enter the Control FCC code for:");
    for (int r = 0; r < 5; ++r) {
        char line[40];
        std::snprintf(line, sizeof line, "CH %02d :           CH %02d :", r + 1, r + 6);
        print_at(4 + r, 3, line);
    }
    print_at(11, 5, "[  ] : Check the FCC code");
    print_key_name(11, 6, "F4");

    Dialog d;
    for (int k = 1; k <= count; ++k) {
        // Channels 1 to 5 and 6 to 10 share rows 4 to 8: 6 gives row 4 and 10 gives row 8,
        // matching the lines printed above.
        const bool left = k <= 5;
        const std::string caption = k < 10 ? "CH 0" + std::to_string(k) : "CH 10";
        d.fields.push_back(channel_field(k, caption, left ? 3 : 21, left ? 3 + k : k - 2, left ? 11 : 29,
                                         codes[static_cast<std::size_t>(k)]));
    }
    d.open_buttons = [] { open_ok_cancel_help(14, 5, 15, 29); };
    // Tab runs along the rows: 1, 6, 2, 7, ... 5, 10, then OK.
    d.move = [](int k, int event) {
        if (event != ui::ev_tab) return default_move;
        if (k <= 5) return k + 5;
        return k < 10 ? k - 4 : to_buttons;
    };
    d.leave_check = [&](int k) {
        if (read_code(field_text(d, k), codes[static_cast<std::size_t>(k)], check::FccField::control_channel))
            return true;
        show_error(check::fcc_code_problem(check::FccField::control_channel, codes[static_cast<std::size_t>(k)]), 9,
                   27, 12, 78);
        return false;
    };
    d.key = [&](int event) {
        if (event != ui::ev_fkey(4)) return false;
        look_up_code(d, border_offset);
        return true;
    };
    d.press = [&](int b) {
        switch (b) {
        case 1:
            // Parses the focused field, whose text may not be in codes yet. On a refusal nothing
            // is stored and the dialog stays open.
            if (!check_focused(d)) return;
            for (int k = 1; k <= count; ++k) sys.channel_code[static_cast<std::size_t>(k)] = codes[static_cast<std::size_t>(k)];
            d.done = true;
            break;
        case 2: d.done = true; break;
        default: show_help(help_context::control_channels); break;
        }
    };
    run_dialog(d);
    ui::close_window(window);
}

void edit_repeater_channels(int border_offset) {
    data::SystemRecord& sys = screens_state::current_system_record();
    RepeaterList list;
    list.border_offset = border_offset;
    for (std::size_t k = 1; k <= repeater_count; ++k) {
        list.codes[k] = sys.channel_code[k];
        list.flags[k] = sys.channel_flags[k];
    }
    const int window = ui::free_window_handle();
    list.draw_frame(window);

    // The callbacks below refer to list and sys by reference, and d lives inside list, so list
    // must stay in place until run_dialog returns.
    Dialog& d = list.d;
    for (int k = 1; k <= repeater_count; ++k) {
        const int c = RepeaterList::column(k);
        // number_text supplies the blank itself: 10 gives "CH 10".
        const std::string caption = k < 10 ? "CH 0" + std::to_string(k) : "CH" + number_text(k);
        d.fields.push_back(channel_field(k, caption, RepeaterList::caption_cols[c], RepeaterList::row(k),
                                         RepeaterList::field_cols[c], list.codes[static_cast<std::size_t>(k)]));
    }
    d.open_buttons = [] { open_ok_cancel_help(17, 16, 31, 50); };
    d.move = &RepeaterList::move;
    d.leave_check = [&](int k) { return list.leave(k); };
    d.key = [&](int event) { return list.key(event); };
    d.press = [&](int b) { list.press(b, sys); };
    run_dialog(d);
    ui::close_window(window);
}

}  // namespace editors

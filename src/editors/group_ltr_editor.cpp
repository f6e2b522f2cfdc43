/*
 * Edits the home channel, six IDs and group type of the current group record on copies, which OK
 * writes back after its checks. The two selectors work directly on their variables, while each ID
 * field holds text that its leave check turns into a number. The IDs sit in an array indexed by
 * field number, so loading, drawing, checking and storing them are loops over the same range.
 */
#include "editors/group_ltr_editor.hpp"

#include <array>
#include <string>

#include "check/field_rules.hpp"
#include "screens_state/state.hpp"
#include "data/text.hpp"
#include "dialogs/dialog_engine.hpp"
#include "ui/toolkit.hpp"

namespace editors {

using namespace dialogs;

namespace {

// A field's number plus 2 is its screen row: the home channel is on row 3, the group type on row
// 10. The ID fields must stay consecutive, as the loops, the captions and the array depend on it.
enum : int {
    home_field = 1, tx_id_field, rx1_field, rx2_field, rx3_field, start_field, end_field, type_field
};
constexpr int max_home_channel = check::home_channel_range.max;

struct LtrEditor {
    Dialog d;
    int16_t home_channel = 0, group_type = 0;
    // The six IDs, by field number (fields 2 to 7).
    std::array<int16_t, end_field + 1> ids{};

    // Returns a reference so that one mapping serves both loading and storing. Every number not
    // listed ends up at the end block ID, so k must be an ID field.
    static int16_t& id_word(data::GroupRecord& g, int k) {
        switch (k) {
        case tx_id_field: return g.tx_id();
        case rx1_field: return g.rx1_id();
        case rx2_field: return g.rx2_id();
        case rx3_field: return g.rx3_id();
        case start_field: return g.start_block_decode_id();
        default: return g.end_block_decode_id();
        }
    }

    int16_t& id(int k) { return ids[static_cast<std::size_t>(k)]; }

    // Three cases: 0 is shown as an empty value, a channel up to the maximum as a number, and
    // anything else as blanks, while the number itself stays in home_channel.
    void draw_home(int highlight) {
        if (home_channel == 0)
            show_field_value(highlight, Format::none, 3, 42, 4, 0);
        else if (home_channel >= 1 && home_channel <= max_home_channel)
            show_field_value(highlight, Format::number, 3, 42, 4, home_channel);
        else
            print_at(3, 42, std::string(6, ' '));  // a channel no repeater list has
    }

    // An empty field means 0 and passes. Other text is stored before it is judged, so a rejected
    // ID stays in the array, but false keeps OK from storing it.
    bool check_id(int k) {
        const std::string text = std::string(data::trim_blanks(field_text(d, k)));
        if (text.empty()) {
            id(k) = 0;
            return true;
        }
        id(k) = static_cast<int16_t>(text_value(text));
        const std::string problem = check::ltr_id_problem(id(k));
        if (problem.empty()) return true;
        show_error(problem, 16, 36, 21, 72);
        return false;
    }

    void erase() {
        home_channel = 0;
        group_type = 0;
        ids.fill(0);
        if (d.focus_field != 0) draw_field(d, d.focus_field, normal);
        // The ID fields keep their own text and have to be cleared one by one; the two selectors
        // show the zeroed variables as soon as draw_values runs.
        for (int k = tx_id_field; k <= end_field; ++k) set_field_text(d, k, "");
        d.focus_field = home_field;
        d.focus_button = 0;
        draw_values(d);
    }

    void press(int b) {
        switch (b) {
        case 1: {
            if (!check_focused(d)) return;
            // Only the three receive IDs are asked about, so a group with just a transmit ID does
            // not get past this on the strength of it.
            if (!check::ltr_group_problem(id(rx1_field), id(rx2_field), id(rx3_field)).empty()) {
                show_editor_message(EditorMessage::blank_group);
                return;
            }
            data::GroupRecord& g = screens_state::current_group_record();
            g.home_channel() = home_channel;
            g.group_type() = group_type;
            // The same loop and mapping as in run, in the other direction.
            for (int k = tx_id_field; k <= end_field; ++k) id_word(g, k) = id(k);
            d.done = true;
            return;
        }
        case 2: d.done = true; return;
        case 3: show_help(help_context::ltr_group); return;
        case 4: erase(); return;
        default: return;
        }
    }

    void run() {
        // The copies are filled before the fields are built, because the ID fields take their
        // starting text from them, with 0 giving an empty text.
        data::GroupRecord& g = screens_state::current_group_record();
        home_channel = g.home_channel();
        group_type = g.group_type();
        for (int k = tx_id_field; k <= end_field; ++k) {
            // An ID the three-digit field cannot show starts empty, as it is shown.
            const int v = id_word(g, k);
            id(k) = static_cast<int16_t>(v >= 1 && v <= 999 ? v : 0);
        }

        const int window = ui::free_window_handle();
        ui::open_dialog_window(window, 9, 24, 21, 78);
        ui::window_line(12);
        show_editor_header(EditorHeader::group);
        print_at(3, 2, "Home Channel");
        print_at(3, 34, "[+/-] :");
        constexpr const char* id_captions[] = {"TX ID",   "RX 1 ID", "RX 2 ID", "RX 3 ID",
                                               "Start Block Decode ID", "End Block Decode ID"};
        for (int k = tx_id_field; k <= end_field; ++k) {
            print_at(k + 2, 2, id_captions[k - tx_id_field]);
            print_at(k + 2, 31, "[1..250] :");
        }
        print_at(10, 2, "Group Type");
        print_at(10, 32, "[space] :");

        constexpr auto digits = static_cast<int>(check::code_digits);
        DialogField home = selector("Home Channel", 3, 2, home_field, {.value = &home_channel,
                               .min = check::home_channel_range.min, .max = max_home_channel, .keys = Keys::plus_minus, .format = Format::number,
                               .value_col = 42, .value_width = 4, .edit_width = 8});
        home.edit_col = 43;
        // The home channel draws itself because the plain number format has no empty form for 0.
        home.draw = [this](int highlight) { draw_home(highlight); };
        d.fields.push_back(home);
        // The fields are added in the order of their numbers: home channel, IDs, group type.
        for (int k = tx_id_field; k <= end_field; ++k)
            d.fields.push_back(typed(Kind::digits, id_captions[k - tx_id_field], k + 2, 2, k,
                                     id(k) == 0 ? std::string() : std::to_string(id(k)), k + 2, 43, digits,
                                     digits));
        DialogField type = selector("Group Type", 10, 2, type_field, {.value = &group_type,
                               .min = check::group_type_range.min, .max = check::group_type_range.max,
                               .keys = Keys::space, .format = Format::group_type, .value_col = 42,
                               .value_width = 10, .edit_width = 7});
        type.edit_col = 43;
        d.fields.push_back(type);

        d.button_count = 4;
        d.open_buttons = [] { open_group_buttons(13); };
        // The two selectors have nothing to check and may be left freely.
        d.leave_check = [this](int k) { return k >= tx_id_field && k <= end_field ? check_id(k) : true; };
        d.key = [this](int event) {
            // F3 is the one key handled here; false hands every other key back to the scheme.
            if (event != ui::ev_fkey(3)) return false;
            press_button(d, key_to_button(group_editor_class, event));
            return true;
        };
        d.press = [this](int b) { press(b); };
        run_dialog(d);
        ui::close_window(window);
    }
};

}  // namespace

int edit_ltr_group() {
    LtrEditor e;
    e.run();
    return 0;
}

}  // namespace editors

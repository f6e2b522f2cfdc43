/*
 * Edits the fleet, size code, unit, subfleet and failsoft channel of the current group record on
 * copies, stored when OK finds every field and the group as a whole in order. The size code ties
 * the parts together: fleet, unit and subfleet are checked against the fleet map for it, and a
 * missing one is derived from the fleet number. A failed check reports its message but does not
 * hold the focus, so wrong values can remain in the copies and OK has to check all fields again.
 */
#include "editors/group_motorola_editor.hpp"

#include <array>
#include <cstdint>

#include "check/field_rules.hpp"
#include "check/fleet_map.hpp"
#include "data/fcc.hpp"
#include "screens_state/state.hpp"
#include "data/tables.hpp"
#include "data/text.hpp"
#include "dialogs/dialog_engine.hpp"
#include "editors/fcc_code_tools.hpp"
#include "ui/toolkit.hpp"

namespace editors {

using namespace dialogs;

namespace {

constexpr int max_size_code = check::size_code_range.max;
constexpr int plain_size_codes = check::plain_size_code_range.max;  // A to D until Ctrl-S

// Digits go in pairs: 0 and 1 give A, 2 and 3 B, 4 and 5 C, and 6 or more D. The result stays
// within the plain codes, so it needs no Ctrl-S.
int size_code_from_first_digit(int d1) {
    if (d1 <= 1) return 1;  // A
    if (d1 <= 3) return 2;  // B
    if (d1 <= 5) return 3;  // C
    return 4;               // D
}

// OK checks the fields in this order, so the topmost problem is reported first.
enum : int { fleet_field = 1, size_field, unit_field, subfleet_field, failsoft_field };

// The text a hex or digit field starts with: the stored text, one blank when empty.
std::string start_text(std::string_view stored) {
    // Stored text is padded with blanks, which are dropped here: "1A " becomes "1A", and three
    // blanks become a single one.
    std::string t(stored);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t.empty() ? std::string(" ") : t;
}

// Holds one run of the dialog. The size code field points at size_code and the callbacks capture
// this, so the object must not move while the dialog runs.
struct MotorolaEditor {
    Dialog d;
    int border_offset = 0;  // the system's, for the FCC code check
    data::FixedText<3> fleet_number, unit_number, failsoft_channel;
    data::FixedText<1> subfleet;
    int16_t size_code = 0;
    bool extended_size_codes = false;

    // Moves the upper limit of the size code field, so the fields must already be in the dialog.
    void set_extended(bool on) {
        extended_size_codes = on;
        d.field(size_field).max = on ? max_size_code : plain_size_codes;
    }

    bool check_fleet() {
        const std::string text = std::string(data::trim_blanks(field_text(d, fleet_field)));
        fleet_number = text;
        if (text.empty()) return true;
        // Without a size code there is no map to check against. The code is derived from the first
        // digit instead, 4 giving C for example, and is drawn at once because the focus is on
        // another field.
        if (size_code == 0) {
            size_code = static_cast<int16_t>(size_code_from_first_digit(check::fleet_digits(text)[0]));
            draw_field(d, size_field, normal);
            return true;
        }
        const std::string message = fleet_map_message(size_code, FleetPart::fleet, text);
        if (message.empty()) return true;
        show_error(message, 12, 36, 19, 76);
        return false;
    }

    // Serves the unit number (N is 3) and the subfleet (N is 1); row2 is the bottom row of the
    // message box. Empty text goes to the fleet map rule as well, unlike an empty fleet number,
    // which passes right away.
    template <std::size_t N>
    bool check_part(int k, data::FixedText<N>& stored, FleetPart part, int row2) {
        const std::string text = std::string(data::trim_blanks(field_text(d, k)));
        stored = text;
        const std::string message = fleet_map_message(size_code, part, text);
        if (message.empty()) return true;
        show_error(message, 12, 36, row2, 76);
        return false;
    }

    // The failsoft channel is optional: empty text passes here, and the group rule in ok is not
    // given this value.
    bool check_failsoft() {
        const std::string text = std::string(data::trim_blanks(field_text(d, failsoft_field)));
        failsoft_channel = text;
        const std::string problem =
            text.empty() ? std::string() : check::fcc_code_problem(check::FccField::failsoft, text_value(text));
        if (problem.empty()) return true;
        show_error(problem, 17, 38, 21, 76);
        return false;
    }

    bool check(int k) {
        switch (k) {
        case fleet_field: return check_fleet();
        case unit_field: return check_part(k, unit_number, FleetPart::unit, 19);
        case subfleet_field: return check_part(k, subfleet, FleetPart::subfleet, 17);
        case failsoft_field: return check_failsoft();
        default: return true;
        }
    }

    void ok() {
        // Each check also copies the field's text into its working value, so the loop brings the
        // copies up to date before the group is judged. It stops at the first failure, so one
        // message is shown.
        for (int k = fleet_field; k <= failsoft_field; ++k)
            if (!check(k)) return;
        // Each of the editor's requests has its own box.
        const std::string problem = check::motorola_group_problem(size_code, fleet_number.trimmed(),
                                                                  unit_number.trimmed(), subfleet.trimmed());
        if (!problem.empty()) {
            struct Box {
                std::string_view text;
                int col1, col2;
            };
            static constexpr Box boxes[] = {{"Blank group is not allowed|", 25, 55},
                                            {"Please enter Fleet number", 25, 54},
                                            {"Please enter Unit number", 26, 54},
                                            {"Please enter Subfleet", 27, 53}};
            // The box is found by comparing texts, so the table must match the wording of the rule
            // to the letter. A text not in the table is still shown, in the columns of the first
            // box.
            Box box = boxes[0];
            for (const Box& b : boxes)
                if (b.text == problem) box = b;
            show_error(problem, 12, box.col1, 15, box.col2);
            return;
        }
        data::GroupRecord& g = screens_state::current_group_record();
        g.fleet_number = fleet_number;
        g.size_code = size_code;
        g.unit_number = unit_number;
        g.subfleet = subfleet;
        g.failsoft_channel = failsoft_channel;
        d.done = true;
    }

    void erase() {
        fleet_number = "";
        unit_number = "";
        subfleet = "";
        failsoft_channel = "";
        size_code = 0;
        // Back to A to D, so after an erase Ctrl-S is needed again for the higher codes.
        set_extended(false);
        if (d.focus_field != 0) draw_field(d, d.focus_field, normal);
        for (int k : {fleet_field, unit_field, subfleet_field, failsoft_field}) set_field_text(d, k, " ");
        d.focus_field = fleet_field;
        d.focus_button = 0;
        draw_values(d);
    }

    void look_up_code() {
        // Only the failsoft field takes the code over. The copy failsoft_channel follows when
        // check_failsoft reads the field.
        std::string code;
        with_sub_dialog(d, [&] { code = check_fcc_code(border_offset); });
        if (!code.empty() && d.focus_field == failsoft_field) set_field_text(d, failsoft_field, code);
        if (d.focus_field != 0) draw_field(d, d.focus_field, highlighted);
    }

    bool key(int event) {
        switch (event) {
        // The wider range stays until the form is erased; a second Ctrl-S changes nothing.
        case ui::ev_ctrl_s: set_extended(true); return true;
        case ui::ev_fkey(3): press_button(d, key_to_button(group_editor_class, event)); return true;
        case ui::ev_fkey(4): look_up_code(); return true;
        default: return false;
        }
    }

    void press(int b) {
        switch (b) {
        case 1: ok(); return;
        case 2: d.done = true; return;
        case 3: show_help(help_context::motorola_group); return;
        case 4: erase(); return;
        default: return;
        }
    }

    void run() {
        const data::GroupRecord& g = screens_state::current_group_record();
        // The copies are filled first, because the typed fields take their starting text from
        // them.
        fleet_number = g.fleet_number;
        unit_number = g.unit_number;
        subfleet = g.subfleet;
        failsoft_channel = g.failsoft_channel;
        // A size code outside the table (a damaged file) is no size code: shown blank, and
        // OK wants a real one.
        size_code = check::size_code_range.holds(g.size_code) ? g.size_code : 0;

        const int window = ui::free_window_handle();
        ui::open_dialog_window(window, 9, 24, 20, 78);
        ui::window_line(11);
        show_editor_header(EditorHeader::group);
        print_at(3, 2, "Fleet Number");
        print_at(3, 26, "[3-digit-Hex] :");
        print_at(4, 2, "Size Code");
        print_at(4, 34, "[+/-] :");
        print_at(5, 2, "Unit Number");
        print_at(5, 26, "[3-digit-Hex] :");
        print_at(6, 2, "Subfleet");
        print_at(6, 26, "[1-digit-Hex] :");
        print_at(7, 2, "Failsoft");
        print_at(7, 31, "[1..602] :");
        print_at(9, 5, "[  ] : Check the FCC code");
        print_key_name(9, 6, "F4");

        constexpr auto hex3 = static_cast<int>(check::fleet_unit_length);
        constexpr auto hex1 = static_cast<int>(check::subfleet_length);
        constexpr auto digits = static_cast<int>(check::code_digits);
        d.fields = {
            typed(Kind::hex, "Fleet Number", 3, 2, fleet_field, start_text(fleet_number.view()), 3, 43, hex3, hex3),
            selector("Size Code", 4, 2, size_field, {.value = &size_code,
                      .min = check::plain_size_code_range.min, .max = plain_size_codes,
                      .keys = Keys::plus_minus, .format = Format::size_code, .value_col = 42,
                      .value_width = 1, .edit_width = 3}),
            typed(Kind::hex, "Unit Number", 5, 2, unit_field, start_text(unit_number.view()), 5, 43, hex3, hex3),
            typed(Kind::hex, "Subfleet", 6, 2, subfleet_field, start_text(subfleet.view()), 6, 43, hex1, hex1),
            typed(Kind::digits, "Failsoft", 7, 2, failsoft_field, start_text(failsoft_channel.view()), 7, 43,
                  digits, digits),
        };
        // A stored code above D, such as 6, opens the full range from the start, so that it lies
        // within the limits of its field. This has to follow the assignment of the fields.
        set_extended(size_code >= 5);

        d.button_count = 4;
        d.open_buttons = [] { open_group_buttons(12); };
        // A failed check shows its message, but the focus moves on; OK checks again.
        d.move_on_failed_check = true;
        d.leave_check = [this](int k) { return check(k); };
        d.key = [this](int event) { return key(event); };
        d.press = [this](int b) { press(b); };
        run_dialog(d);
        ui::close_window(window);
    }
};

}  // namespace

// Returns 0 after OK and Cancel alike.
int edit_motorola_group(int border_offset) {
    MotorolaEditor e;
    e.border_offset = border_offset;
    e.run();
    return 0;
}

}  // namespace editors

/*
 * Edits the common data in a dialog that works on a local copy. The on/off and selector fields
 * change that copy directly through pointers, while the ANI code is typed as text and reaches it
 * only when its field is left. OK checks the focused field and then copies the values back into
 * the program state; the other ways out let the copy go.
 */
#include "editors/common_data_editor.hpp"

#include "check/field_rules.hpp"
#include "screens_state/state.hpp"
#include "data/text.hpp"
#include "dialogs/dialog_engine.hpp"
#include "ui/toolkit.hpp"

namespace editors {

using namespace dialogs;

namespace {

// Must equal the field's position in the list common_data_fields builds, counted from 1, because
// leave_ani_code recognises the field by this number.
constexpr int ani_field = 5;

struct Caption {
    int row, col;
    const char* text;
};
// Fixed texts, printed once before the dialog runs. The unit of the delay is missing here because
// it comes and goes with the value.
constexpr Caption captions[] = {
    {2, 3, "Alert Tone"},        {2, 38, "[space] :"},       {3, 3, "Failsoft Alert"},
    {3, 24, "(Motorola)"},       {3, 38, "[space] :"},       {5, 3, "ANI Information:"},
    {6, 8, "First Digit Delay"}, {6, 40, "[+/-] :"},         {7, 8, "ANI Speed On/Off"},
    {7, 40, "[+/-] :"},          {7, 58, "msec."},
    {8, 8, "ANI code        [16-digit: 0-9,*,#,P] :"},
};

// The fields keep pointers into w, and the draw function a reference to it, so w must outlive the
// dialog.
std::vector<DialogField> common_data_fields(data::CommonData& w) {
    using check::ani_speed_range, check::first_digit_delay_range;
    constexpr auto ani_length = static_cast<int>(check::ani_code_length);
    std::string code = w.ani_code.trimmed();
    // An empty code is held as a single blank, the same form leave_ani_code gives it.
    if (code.empty()) code.assign(1, ' ');
    std::vector<DialogField> fields{
        on_off("Alert Tone", 2, 3, 1, &w.alert_tone, 2, 48, 7),
        on_off("Failsoft Alert", 3, 3, 2, &w.failsoft_alert, 3, 48, 7),
        selector("First Digit Delay", 6, 8, 3, {.value = &w.first_digit_delay, .min = first_digit_delay_range.min,
                  .max = first_digit_delay_range.max, .keys = Keys::plus_minus, .format = Format::half_units,
                  .value_col = 48, .value_width = 7}),
        selector("ANI Speed On/Off", 7, 8, 4, {.value = &w.ani_speed, .min = ani_speed_range.min,
                  .max = ani_speed_range.max, .keys = Keys::plus_minus, .format = Format::ani_speed,
                  .value_col = 48, .value_width = 3}),
        typed(Kind::text, "ANI code", 8, 8, ani_field, code, 8, 48, ani_length, ani_length),
    };
    // A delay of 0 is off and has no unit.
    fields[2].draw = [&w](int highlight) {
        // With 0 the on/off text appears and four blanks wipe out an earlier "sec."; with 3 the
        // field reads 1.5 and the unit is printed again. Both branches must write the unit, or the
        // one from the previous value would remain.
        if (w.first_digit_delay == 0) {
            show_field_value(highlight, Format::on_off, 6, 48, 7, 0);
            print_at(6, 58, "    ");
        } else {
            show_field_value(highlight, Format::half_units, 6, 48, 7, w.first_digit_delay);
            print_at(6, 58, "sec.");
        }
    };
    return fields;
}

// Leaving the ANI code keeps what was typed, and holds it to the code's characters.
bool leave_ani_code(Dialog& d, data::CommonData& w, int k) {
    // The other fields have already put their values into w and need no check here.
    if (k != ani_field) return true;
    std::string text = std::string(data::trim_blanks(field_text(d, k)));
    if (text.empty()) text.assign(1, ' ');
    // Stored before the check, so a refused code is in w as well. It gets no further, because OK
    // does not store while the check fails.
    w.ani_code = text;
    const std::string problem = check::ani_code_problem(text);
    if (problem.empty()) return true;
    show_error(problem, 17, 30, 21, 72);
    return false;
}

// Copies member by member, so anything else in the common data keeps its value. A new field in the
// dialog needs its own line here.
void store_common(const data::CommonData& w) {
    data::CommonData& common = screens_state::state().data.common;
    common.alert_tone = w.alert_tone;
    common.failsoft_alert = w.failsoft_alert;
    common.first_digit_delay = w.first_digit_delay;
    common.ani_speed = w.ani_speed;
    common.ani_code = w.ani_code;
}

}  // namespace

void edit_common_data() {
    data::CommonData w = screens_state::state().data.common;

    const int window = ui::free_window_handle();
    ui::open_dialog_window(window, 6, 3, 16, 69);
    ui::window_line(10);
    print_at(0, 26, " COMMON DATA ");
    for (const Caption& c : captions) print_at(c.row, c.col, c.text);

    Dialog d;
    d.fields = common_data_fields(w);
    d.open_buttons = [] { open_ok_cancel_help(11, 10, 28, 50); };
    d.leave_check = [&](int k) { return leave_ani_code(d, w, k); };
    d.press = [&](int b) {
        switch (b) {
        case 1:
            // If the ANI code still has the focus, its text is not in w yet; this check puts it
            // there before the store.
            if (!check_focused(d)) return;
            store_common(w);
            d.done = true;
            break;
        case 2: d.done = true; break;
        default: show_help(help_context::common_data); break;
        }
    };
    run_dialog(d);
    ui::close_window(window);
}

}  // namespace editors

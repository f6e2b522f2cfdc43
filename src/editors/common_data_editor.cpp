#include "editors/common_data_editor.hpp"

#include "check/field_rules.hpp"
#include "screens_state/state.hpp"
#include "data/text.hpp"
#include "dialogs/dialog_engine.hpp"
#include "ui/toolkit.hpp"

namespace editors {

using namespace dialogs;

namespace {

constexpr int ani_field = 5;

struct Caption {
    int row, col;
    const char* text;
};
constexpr Caption captions[] = {
    {2, 3, "Alert Tone"},        {2, 38, "[space] :"},       {3, 3, "Failsoft Alert"},
    {3, 24, "(Motorola)"},       {3, 38, "[space] :"},       {5, 3, "ANI Information:"},
    {6, 8, "First Digit Delay"}, {6, 40, "[+/-] :"},         {7, 8, "ANI Speed On/Off"},
    {7, 40, "[+/-] :"},          {7, 58, "msec."},
    {8, 8, "ANI code        [16-digit: 0-9,*,#,P] :"},
};

}  // namespace

void edit_common_data() {
    data::CommonData& common = screens_state::state().data.common;
    data::CommonData w = common;

    const int window = ui::free_window_handle();
    ui::open_dialog_window(window, 6, 3, 16, 69);
    ui::window_line(10);
    print_at(0, 26, " COMMON DATA ");
    for (const Caption& c : captions) print_at(c.row, c.col, c.text);

    std::string code = w.ani_code.trimmed();
    if (code.empty()) code.assign(1, ' ');

    Dialog d;
    d.fields = {
        on_off("Alert Tone", 2, 3, 1, &w.alert_tone, 2, 48, 7),
        on_off("Failsoft Alert", 3, 3, 2, &w.failsoft_alert, 3, 48, 7),
        selector("First Digit Delay", 6, 8, 3, {.value = &w.first_digit_delay, .min = 0, .max = 255,
                  .keys = Keys::plus_minus, .format = Format::half_units, .value_col = 48, .value_width = 7}),
        selector("ANI Speed On/Off", 7, 8, 4, {.value = &w.ani_speed, .min = 0, .max = 8,
                  .keys = Keys::plus_minus, .format = Format::ani_speed, .value_col = 48, .value_width = 3}),
        typed(Kind::text, "ANI code", 8, 8, 5, code, 8, 48, 16, 16),
    };
    // A delay of 0 is off and has no unit.
    d.field(3).draw = [&](int highlight) {
        if (w.first_digit_delay == 0) {
            show_field_value(highlight, Format::on_off, 6, 48, 7, 0);
            print_at(6, 58, "    ");
        } else {
            show_field_value(highlight, Format::half_units, 6, 48, 7, w.first_digit_delay);
            print_at(6, 58, "sec.");
        }
    };
    d.open_buttons = [] { open_ok_cancel_help(11, 10, 28, 50); };

    d.leave_check = [&](int k) {
        if (k != ani_field) return true;
        std::string text = std::string(data::trim_blanks(field_text(d, k)));
        if (text.empty()) text.assign(1, ' ');
        w.ani_code = text;
        const std::string problem = check::ani_code_problem(text);
        if (problem.empty()) return true;
        show_error(problem, 17, 30, 21, 72);
        return false;
    };
    d.press = [&](int b) {
        switch (b) {
        case 1:
            if (!check_focused(d)) return;
            common.alert_tone = w.alert_tone;
            common.failsoft_alert = w.failsoft_alert;
            common.first_digit_delay = w.first_digit_delay;
            common.ani_speed = w.ani_speed;
            common.ani_code = w.ani_code;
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

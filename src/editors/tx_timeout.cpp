#include "editors/tx_timeout.hpp"

#include "screens_state/state.hpp"
#include "dialogs/dialog_engine.hpp"
#include "ui/toolkit.hpp"

namespace editors {

using namespace dialogs;

namespace {
constexpr int timer = 1, inhibit = 2, time = 3;
constexpr const char* time_caption = "Time  [+/-] :        min.";
}  // namespace

void edit_tx_timeout() {
    data::SystemRecord& sys = screens_state::current_system_record();
    int16_t enabled = sys.tx_timeout_enabled;
    int16_t inhibited = sys.tx_inhibit;
    int16_t minutes = sys.tx_timeout_time;

    const int window = ui::free_window_handle();
    ui::open_dialog_window(window, 13, 4, 21, 78);
    ui::window_line(8);
    print_at(2, 31, "TX TIME-OUT TIMER");
    print_at(4, 3, "TX Time-out Timer");
    print_at(4, 23, "[space] :");
    print_at(5, 3, "TX Inhibit");
    print_at(5, 23, "[space] :");
    if (enabled) print_at(4, 48, time_caption);

    // Edit fields 16..18 stay clear of the system editor's 1..15 underneath.
    Dialog d;
    d.fields = {
        on_off("TX Time-out Timer", 4, 3, 16, &enabled, 4, 33, 7),
        on_off("TX Inhibit", 5, 3, 17, &inhibited, 5, 33, 7),
        selector("Time", 4, 48, 18, {.value = &minutes, .min = 1, .max = 255, .keys = Keys::plus_minus,
                  .format = Format::half_units, .value_col = 62, .value_width = 5, .edit_width = 4}),
    };
    d.field(time).present = enabled != 0;
    d.open_buttons = [] { open_ok_cancel_help(9, 16, 32, 52); };

    d.changed = [&](int k, int) {
        if (k != timer) return;
        if (enabled) {
            print_at(4, 48, time_caption);
            d.field(time).present = true;
            open_field(d, time);
            draw_field(d, time, normal);
        } else {
            close_field(d, time);
            d.field(time).present = false;
            print_at(4, 45, std::string(29, ' '));
        }
    };
    d.move = [](int k, int event) {
        if (event == ui::ev_enter) return k == inhibit ? to_buttons : inhibit;
        if (event == ui::ev_up || event == ui::ev_down) return k == inhibit ? timer : inhibit;
        return default_move;
    };
    d.key = [&](int event) {
        if (d.focus_field == time && event == ui::ev_left) {
            focus_to(d, timer);
            return true;
        }
        if (d.focus_field == timer && event == ui::ev_right && enabled) {
            focus_to(d, time);
            return true;
        }
        return false;
    };
    d.press = [&](int b) {
        switch (b) {
        case 1:
            sys.tx_timeout_enabled = enabled;
            sys.tx_timeout_time = minutes;
            sys.tx_inhibit = inhibited;
            d.done = true;
            break;
        case 2: d.done = true; break;
        default: show_help(help_context::tx_timeout); break;
        }
    };
    run_dialog(d);
    ui::close_window(window);
}

}  // namespace editors

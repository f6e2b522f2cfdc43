/*
 * Runs the dialog for a system's transmit time-out timer, its time and TX Inhibit. The fields edit
 * a local TimeoutValues, and OK copies it into the current system record, so the system editor's
 * own store need not carry these values. The time field exists on screen only while the timer is
 * on, and the move and key handlers steer around it when it is off.
 */
#include "editors/tx_timeout.hpp"

#include "check/field_rules.hpp"
#include "screens_state/state.hpp"
#include "dialogs/dialog_engine.hpp"
#include "ui/toolkit.hpp"

namespace editors {

using namespace dialogs;

namespace {
// Field positions counted from 1, as the dialog passes them to its handlers; the vector index is
// one less.
constexpr int timer = 1, inhibit = 2, time = 3;
constexpr const char* time_caption = "Time  [+/-] :        min.";

// The working copies of the three values.
struct TimeoutValues {
    int16_t enabled, inhibited, minutes;
};

void draw_timeout_frame(int window, bool enabled) {
    ui::open_dialog_window(window, 13, 4, 21, 78);
    ui::window_line(8);
    print_at(2, 31, "TX TIME-OUT TIMER");
    print_at(4, 3, "TX Time-out Timer");
    print_at(4, 23, "[space] :");
    print_at(5, 3, "TX Inhibit");
    print_at(5, 23, "[space] :");
    if (enabled) print_at(4, 48, time_caption);
}

// Edit fields 16..18 stay clear of the system editor's 1..15 underneath.
std::vector<DialogField> timeout_fields(TimeoutValues& v) {
    std::vector<DialogField> fields{
        on_off("TX Time-out Timer", 4, 3, 16, &v.enabled, 4, 33, 7),
        on_off("TX Inhibit", 5, 3, 17, &v.inhibited, 5, 33, 7),
        selector("Time", 4, 48, 18, {.value = &v.minutes, .min = check::tx_timeout_time_range.min,
                  .max = check::tx_timeout_time_range.max, .keys = Keys::plus_minus, .format = Format::half_units,
                  .value_col = 62, .value_width = 5, .edit_width = 4}),
    };
    fields[time - 1].present = v.enabled != 0;
    return fields;
}

// The timer switched: the time appears with it, or goes.
void timer_changed(Dialog& d, bool enabled) {
    if (enabled) {
        print_at(4, 48, time_caption);
        d.field(time).present = true;
        open_field(d, time);
        draw_field(d, time, normal);
    } else {
        close_field(d, time);
        d.field(time).present = false;
        // Blanks columns 45 to 73, which covers the caption from column 48 and the value at 62.
        print_at(4, 45, std::string(29, ' '));
    }
}

// Enter and the up and down arrows treat the timer and its time as one row: from either they go to
// TX Inhibit, and the time is not a target.
int timeout_move(int k, int event) {
    if (event == ui::ev_enter) return k == inhibit ? to_buttons : inhibit;
    if (event == ui::ev_up || event == ui::ev_down) return k == inhibit ? timer : inhibit;
    return default_move;
}

// Left and Right go between the timer and its time.
bool timeout_key(Dialog& d, bool enabled, int event) {
    if (d.focus_field == time && event == ui::ev_left) {
        focus_to(d, timer);
        return true;
    }
    if (d.focus_field == timer && event == ui::ev_right && enabled) {
        focus_to(d, time);
        return true;
    }
    return false;
}

}  // namespace

void edit_tx_timeout() {
    data::SystemRecord& sys = screens_state::current_system_record();
    TimeoutValues v{sys.tx_timeout_enabled, sys.tx_inhibit, sys.tx_timeout_time};

    const int window = ui::free_window_handle();
    draw_timeout_frame(window, v.enabled != 0);
    Dialog d;
    d.fields = timeout_fields(v);
    d.open_buttons = [] { open_ok_cancel_help(9, 16, 32, 52); };
    d.changed = [&](int k, int) {
        if (k == timer) timer_changed(d, v.enabled != 0);
    };
    d.move = timeout_move;
    d.key = [&](int event) { return timeout_key(d, v.enabled != 0, event); };
    d.press = [&](int b) {
        switch (b) {
        case 1:
            sys.tx_timeout_enabled = v.enabled;
            // The time is stored even with the timer off, so it is there when the timer is
            // switched on again.
            sys.tx_timeout_time = v.minutes;
            sys.tx_inhibit = v.inhibited;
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

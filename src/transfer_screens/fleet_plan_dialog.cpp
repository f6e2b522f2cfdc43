/*
 * Shows a modal box with four fields and three buttons and turns what was typed into a
 * FleetPlanChoice. OK and Enter both lead to accept, which hands the trimmed texts to take. That
 * either fills the choice and returns 0, or shows an error and returns the number of the field
 * that gets the focus back. The Next radio selector writes into a local variable, copied out only
 * on acceptance, so a cancelled or refused step leaves the caller's choice as it was.
 */
#include "transfer_screens/fleet_plan_dialog.hpp"

#include <algorithm>
#include <vector>

#include "data/text.hpp"
#include "dialogs/dialog_engine.hpp"
#include "fleet/plan_file.hpp"
#include "transfer_screens/box_lines.hpp"
#include "ui/toolkit.hpp"

namespace transfer_screens {

using namespace dialogs;

namespace {

constexpr int top = 7, left = 8, bottom = 16, right = 72;
constexpr int width = right - left + 1;
// Positions in d.fields counted from 1, so the order there must match; 0 is left free for take to
// report success.
constexpr int plan_field = 1, unit_field = 2, ani_field = 3, next_field = 4;
constexpr std::string_view unit_caption = "First unit number", ani_caption = "First ANI code";
constexpr std::string_view next_caption = "Next radio";
constexpr std::string_view next_values[] = {"On a key", "When changed"};
// The length of "When changed", the longer of the two values; a longer value needs this raised, or
// drawing leaves parts of it behind.
constexpr int next_width = 12;
constexpr std::string_view fleet_plan_help =
    "              --- HELP ---|"
    " Plan file         : a CSV file of one row per radio, with the|"
    "                     columns ani_code, unit_number,|"
    "                     system<N>.unit_number, port, serial|"
    "                     (port: COM1 or COM2, or the device's path)|"
    " First unit number : hexadecimal, one up for each radio|"
    " First ANI code    : its last digits one up for each radio|"
    " Nothing filled in : every radio gets the data as loaded|"
    " Next radio        : On a key, Next after each radio; When|"
    "                     changed, each radio as it answers (Space)|";
constexpr int edit_col = 23;
// Edit fields 16..19, clear of any editor's.
constexpr int first_handle = 16;

// An error in the editors' form, its long lines wrapped at blanks to fit the box.
void refuse(const std::string& message) {
    std::vector<std::string> lines = fleet_box_lines(message, 60);
    // Six lines at most, which keeps the bottom row at 11 + 6 = 17 or above; the rest of a longer
    // message is dropped.
    if (lines.size() > 6) lines.resize(6);
    const int n = static_cast<int>(lines.size());
    show_error(joined_lines(lines), 9, 8, 11 + n, 72);
}

// The choice the fields describe; 0, or after telling what is wrong the field at fault.
int take(const data::ProgrammingData& d, const std::string& plan_file, const std::string& unit,
         const std::string& ani, FleetPlanChoice& out) {
    FleetPlanChoice choice;
    if (!plan_file.empty()) {
        if (!unit.empty() || !ani.empty()) {
            refuse("A plan file, or first values to count up from,|not both");
            return plan_field;
        }
        std::string text, error;
        // Parsing runs only when the file could be read, so error holds the message of whichever
        // step failed.
        if (!fleet::read_plan_file(plan_file, text, error) || !fleet::parse_plan(text, plan_file, d, choice.plan, error)) {
            refuse(error);
            return plan_field;
        }
        if (choice.plan.rows.empty()) {
            refuse("The plan file has no radio in it|" + plan_file);
            return plan_field;
        }
        choice.plan_file = plan_file;
    } else {
        // The counting's messages then call the fields what the dialog calls them, and the search
        // for the field at fault below relies on that caption.
        choice.counting.unit_name = unit_caption;
        choice.counting.ani_name = ani_caption;
        if (!unit.empty()) {
            choice.counting.unit_start = fleet::parse_unit_start(unit);
            if (!choice.counting.unit_start) {
                refuse(std::string(unit_caption) + ": up to three hexadecimal digits");
                return unit_field;
            }
        }
        if (!ani.empty()) choice.counting.ani_start = ani;
        if (choice.counting.active()) {
            fleet::Identity first;
            std::string error;
            // Working out the identity of radio 1 tests the first values against the loaded data;
            // the identity itself is dropped.
            if (!fleet::counted_identity(d, choice.counting, 1, first, error)) {
                refuse(error);
                // The counting's message names the unit number when that is at fault.
                const bool unit_at_fault = error.starts_with(unit_caption) || error.find("unit number") != std::string::npos;
                // With no unit number typed the ANI field gets the focus whatever the message
                // says, as it is the only one filled in.
                return unit.empty() || !unit_at_fault ? ani_field : unit_field;
            }
        }
    }
    out = std::move(choice);
    return 0;
}

}  // namespace

bool ask_fleet_plan(const data::ProgrammingData& data, FleetPlanChoice& out) {
    const int window = ui::free_window_handle();
    ui::open_dialog_window(window, top, left, bottom, right);
    // For the ten letters of the title this is (65 - 10) / 2, column 27.
    print_at(0, (width - static_cast<int>(fleet_plan_title.size())) / 2, fleet_plan_title);
    for (int r = 2; r <= 5; ++r) print_at(r, edit_col - 2, ":");
    print_at(6, 3, "Nothing filled in: every radio gets the data as loaded");
    ui::window_line(7);

    // The selector keeps a pointer to this, so it has to outlive run_dialog.
    int16_t next = 0;  // On a key
    Dialog d;
    d.fields = {
        typed(Kind::text_as_typed, "Plan file", 2, 3, first_handle, "", 2, edit_col, 40, 255),
        typed(Kind::hex, std::string(unit_caption), 3, 3, first_handle + 1, "", 3, edit_col, 3, 3),
        typed(Kind::text, std::string(ani_caption), 4, 3, first_handle + 2, "", 4, edit_col, 16, 16),
        selector(std::string(next_caption), 5, 3, first_handle + 3,
                 {.value = &next, .min = 0, .max = 1, .value_col = edit_col, .value_width = next_width,
                  .edit_width = next_width}),
    };
    d.field(next_field).draw = [&](int highlight) {
        // Blanks the old value first, or "On a key" would leave the end of "When changed"
        // standing.
        print_at(5, edit_col, std::string(next_width + 2, ' '));
        const std::string_view shown = next_values[next == 1];
        if (highlight == highlighted)
            print_coloured(5, edit_col, shown, ui::window_text_bg(), ui::window_text_fg());
        else
            print_at(5, edit_col, shown);
    };
    // A selector types nothing: Enter on it takes the step, as OK does.
    d.move = [](int k, int event) { return k == next_field && event == ui::ev_enter ? press_default : default_move; };
    d.button_count = 3;
    d.tab_order = TabOrder::every_field;
    d.open_buttons = [] {
        open_push_button(1, ui::button_default, "OK", 8, 18);
        open_push_button(2, ui::button_normal, "Cancel", 8, 36);
        open_push_button(3, ui::button_normal, "Help", 8, 50);
    };
    // Trimmed, so a field holding only blanks counts as not filled in.
    auto text_of = [&](int k) { return std::string(data::trim_blanks(field_text(d, k))); };
    bool accepted = false;
    auto accept = [&] {
        if (const int at_fault = take(data, text_of(plan_field), text_of(unit_field), text_of(ani_field), out)) {
            focus_to(d, at_fault);
            return;
        }
        // Has to follow take, which replaces the whole of out and would reset this to false.
        out.hands_free = next == 1;
        accepted = true;
        d.done = true;
    };
    // Enter with nothing filled in takes the step at once: no plan, no counting.
    d.key = [&](int event) {
        // Returning false leaves the key to the dialog's own handling, as with any event but
        // Enter.
        if (event != ui::ev_enter || d.focus_field == 0) return false;
        if (!text_of(plan_field).empty() || !text_of(unit_field).empty() || !text_of(ani_field).empty())
            return false;
        accept();
        return true;
    };
    // Help leaves the dialog open; any button but OK and Help ends it with accepted still false.
    d.press = [&](int b) {
        if (b == 3)
            ui::message_box(ui::print_newline, fleet_plan_help, 6, 6, 16, 74, "OK");
        else if (b == 1)
            accept();
        else
            d.done = true;
    };
    run_dialog(d);
    ui::close_window(window);
    return accepted;
}

}  // namespace transfer_screens

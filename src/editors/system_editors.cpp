/*
 * Runs the editing loop over system slots: it opens the editor matching the record's kind and
 * repeats until an editor ends as closed. Each editor fills a SystemEditor with its layout, fields
 * and callbacks, then run_system_editor wires in the shared buttons, keys and sub-dialogs. Fields
 * change the working copy w, and the store callback later copies named members into the current
 * record. The time-out timer dialog writes to that record directly, so storing the whole of w
 * would put back stale timer values. Cancel relies on the system and group backups the loop takes
 * before an editor opens.
 */
#include "editors/system_editors.hpp"

#include <string>

#include "check/field_rules.hpp"
#include "data/operations.hpp"
#include "screens_state/operations.hpp"
#include "screens_state/state.hpp"
#include "data/text.hpp"
#include "editors/channel_lists.hpp"
#include "dialogs/dialog_engine.hpp"
#include "editors/group_editors.hpp"
#include "editors/tx_timeout.hpp"
#include "ui/toolkit.hpp"

namespace editors {

using namespace dialogs;

namespace {


struct Caption {
    int row, col;
    const char* text;
};

// What a field opens when it is chosen. Plain fields hold none, which open_system_sub ignores, so
// the subs table can have an entry for each field position.
enum class Sub { none, tx_timeout, channels, group };

// What differs between the three editors; the rest is shared below.
struct SystemEditor {
    // The field descriptions point into w and the callbacks capture this object or its members by
    // reference. Build it in place and keep it alive until run_system_editor returns; a copy or
    // move would leave those pointers on the old object.
    Dialog d;
    data::SystemRecord w;  // working copies
    int window_row1 = 0, window_row2 = 0, line_row = 0, buttons_row = 0;
    int help_page = help_context::conventional_motorola_system;
    std::vector<Caption> captions;
    std::vector<Sub> subs;                 // per field, 1-based through subs[k]
    // Runs before store on OK, Insert, Page Up and Page Down. It reports its own refusal, so the
    // caller just returns and the dialog stays open.
    std::function<bool()> store_check;     // true when the system may be stored
    std::function<void()> store;           // working copies into the system
    std::function<bool()> before_channels; // true when the channel list may open
    std::function<bool(int event)> extra_key;  // a key of this kind alone
    // Stays closed unless a button or a change of kind sets something else, so a dialog that ends
    // without either also ends the loop.
    SystemEditorEnd end = SystemEditorEnd::closed;
};

// Fetches the record of the current slot on each call. Code that changes st.current_system must
// finish its writes first, or they would land in the neighbouring slot.
data::SystemRecord& system() { return screens_state::current_system_record(); }

// Steps to the next or previous slot, wrapping at both ends. With 4 systems in use, going on from
// slot 4 gives 5 and wraps to 1, and going back from slot 1 gives 0 and wraps to 4. The caller
// must already have stored the edits, since the current slot changes here.
void move_to_neighbour(int direction) {
    auto& st = screens_state::state();
    int16_t& count = st.data.common.system_count;
    // The slot being edited becomes a system in use.
    if (count < st.current_system) ++count;
    // Computed after the count may have grown. With count 3 and the new slot 4 being edited, count
    // becomes 4 first, so going back lands on 3 and going on wraps to 1.
    int next = st.current_system + direction;
    if (next > count) next = 1;
    if (next < 1) next = count;
    st.current_system = static_cast<int16_t>(next);
}

// Carries out one of the eight buttons, whether pressed or reached through a key in system_key.
// Setting d.done ends the dialog, and e.end tells edit_systems_from what to do next: reopen loads
// whatever slot is current by then, and the default closed leaves the loop. Returning without
// d.done keeps the editor open.
void press_system_button(SystemEditor& e, int b) {
    auto& st = screens_state::state();
    Dialog& d = e.d;
    switch (b) {
    case 1:  // OK
        if (!e.store_check()) return;
        e.store();
        data::commit_system(st.data, st.current_system);
        d.done = true;
        return;
    case 2:  // Cancel: everything since the loop opened this slot is undone
        // Both records are restored because the sub-dialogs can change the stored data before OK
        // is pressed. Systems stored earlier through Page Up, Page Down or Insert keep their
        // edits, as the backup is of the slot opened last.
        system() = st.system_backup;
        screens_state::current_group_record() = st.group_backup;
        d.done = true;
        return;
    case 3:
        show_help(e.help_page);
        return;
    case 4:  // Delete
        // An answer other than 1 leaves the system alone and the editor open. The working copy is
        // not stored here, since its slot is about to go.
        if (show_editor_message(EditorMessage::delete_system) != 1) return;
        data::delete_system(st.data, st.current_system);
        // Keeps the current slot inside the list when the last system went: with slot 3 current
        // and 2 systems left, slot 2 becomes current. With none left the slot number is not
        // changed.
        if (st.data.common.system_count > 0 && st.data.common.system_count < st.current_system)
            st.current_system = st.data.common.system_count;
        e.end = SystemEditorEnd::reopen;
        d.done = true;
        return;
    case 5:  // Insert: Add
        if (!e.store_check()) return;
        e.store();
        // The edits are stored before the attempt, so they stay in the record even when the
        // addition is refused. After a refusal the editor remains open on the same slot.
        if (screens_state::add_system()) {
            e.end = SystemEditorEnd::reopen;
            d.done = true;
        } else {
            ui::beep();
            ui::message_box(ui::print_centred, screens_state::add_system_refusal_text,
                            screens_state::add_system_refusal_row1, screens_state::add_system_refusal_col1,
                            screens_state::add_system_refusal_row2, screens_state::add_system_refusal_col2,
                            screens_state::add_system_refusal_button);
        }
        return;
    case 6:
    case 7:
        if (!e.store_check()) return;
        // Must come before move_to_neighbour, because store writes to whichever slot is current.
        e.store();
        move_to_neighbour(b == 6 ? -1 : 1);
        e.end = SystemEditorEnd::reopen;
        d.done = true;
        return;
    case 8:
        e.d.open_sub(0);
        // Field number 0 stands for the button, and open_system_sub turns it into the group
        // editor.
        return;
    default:
        return;
    }
}

// DialogField 1 of every editor: "+"/"-" change the kind of the system.
DialogField system_type_field(SystemEditor& e, int edit_col) {
    DialogField f = selector("System Type", 2, 8, 1, {.value = &e.w.system_type, .min = check::system_kind_range.min,
                        .max = check::system_kind_range.max,
                        .keys = Keys::plus_minus, .format = Format::system_kind, .value_col = 48,
                        .value_width = 16, .edit_width = 12});
    f.edit_col = edit_col;
    return f;
}

// Draws the window, the dividing line, the header and the fixed captions. It runs before
// run_dialog so that the fields and buttons appear on top of a finished frame.
void draw_system_frame(const SystemEditor& e, int window) {
    ui::open_dialog_window(window, e.window_row1, 2, e.window_row2, 78);
    ui::window_line(e.line_row);
    show_editor_header(EditorHeader::system);
    for (const Caption& c : e.captions) print_at(c.row, c.col, c.text);
}

// The keys of every system editor that stand for its buttons; true when handled.
bool system_key(SystemEditor& e, int event) {
    // The editor's own key gets the first chance. When it declines, as show_data_rate does for a
    // second Ctrl-F10, the event goes on to the shared keys.
    if (e.extra_key && e.extra_key(event)) return true;
    switch (event) {
    case ui::ev_home:
    case ui::ev_insert:
    case ui::ev_page_up:
    case ui::ev_page_down:
    case ui::ev_f1:
    case ui::ev_fkey(3):
        // Goes through the dialog's button mechanism rather than calling press_system_button
        // directly, so a key and its button take the same path.
        press_button(e.d, key_to_button(system_editor_class, event));
        return true;
    default:
        return false;
    }
}

// k is the sub-dialog field, 0 for the "Home: Group Info" button.
void open_system_sub(SystemEditor& e, int k) {
    Dialog& d = e.d;
    // The entry at index 0 of subs is a filler, since field positions count from 1 and 0 is taken
    // by the button. Each table must therefore be one entry longer than the editor's field list
    // and change in step with it.
    const Sub sub = k == 0 ? Sub::group : e.subs[static_cast<std::size_t>(k)];
    switch (sub) {
    case Sub::tx_timeout:
        // Needs no with_sub_dialog: its edit fields are numbered 16 to 18, above the highest
        // number used by the system editors, 15.
        edit_tx_timeout();
        break;
    case Sub::channels:
        // An editor without this callback opens the list unconditionally; a refusal leaves the
        // editor as it was.
        if (e.before_channels && !e.before_channels()) return;
        with_sub_dialog(d, [&] {
            // The kind is read from the record, which agrees with w because a change of kind is
            // applied at once and ends the dialog. The border offset comes from w, so the list
            // follows a setting that has not been stored yet.
            if (system().system_type == data::ltr)
                edit_repeater_channels(e.w.border_offset);
            else
                edit_control_channels(e.w.border_offset);
        });
        break;
    case Sub::group:
        // The focused field has to pass its check first, so a bad entry is dealt with before
        // another dialog covers it.
        if (!check_focused(d)) return;
        with_sub_dialog(d, [&] { run_group_editor(e.w.border_offset); });
        break;
    case Sub::none:
        break;
    }
}

// Runs the dialog an editor has prepared and returns how it ended. Layout, fields, subs,
// store_check and store must be set beforehand; the button, key, change and sub-dialog handlers
// are set here and would replace any set earlier. The lambdas refer to e and d, which outlive
// run_dialog.
SystemEditorEnd run_system_editor(SystemEditor& e) {
    Dialog& d = e.d;
    e.w.system_type = system().system_type;
    const int window = ui::free_window_handle();
    draw_system_frame(e, window);

    const int buttons_row = e.buttons_row;
    d.button_count = 8;
    d.open_buttons = [buttons_row] { open_system_buttons(buttons_row); };
    // Only field 1, the system type, matters here. The new kind is applied to the record at once
    // and the dialog ends, because another kind needs other fields. Other edits in w are not
    // stored, and the next editor starts from the record.
    d.changed = [&](int k, int) {
        if (k != 1) return;
        data::change_system_kind(screens_state::state().data, screens_state::state().current_system, e.w.system_type);
        e.end = SystemEditorEnd::kind_changed;
        d.done = true;
    };
    d.key = [&](int event) { return system_key(e, event); };
    d.press = [&](int b) { press_system_button(e, b); };
    d.open_sub = [&](int k) { open_system_sub(e, k); };

    run_dialog(d);
    ui::close_window(window);
    return e.end;
}

}  // namespace

void edit_systems() { edit_systems_from(1); }

// Opens one editor after another until one returns closed. A slot outside 1 to data::max_systems
// falls back to 1. The loop starts as reopen, so the first pass takes a backup, and each later
// reopen takes a new one for the slot then current.
void edit_systems_from(int slot) {
    auto& st = screens_state::state();
    if (slot < 1 || slot > data::max_systems) slot = 1;
    st.current_system = static_cast<int16_t>(slot);
    auto end = SystemEditorEnd::reopen;
    while (end != SystemEditorEnd::closed) {
        // A change of kind keeps the backup of the slot as it was first opened.
        if (end != SystemEditorEnd::kind_changed) {
            st.system_backup = system();
            st.group_backup = screens_state::current_group_record();
        }
        switch (system().system_type) {
        case data::conventional: end = edit_conventional_system(); break;
        case data::motorola: end = edit_motorola_system(); break;
        default: end = edit_ltr_system(); break;
        }
    }
}

SystemEditorEnd edit_conventional_system() {
    data::SystemRecord& sys = system();
    // Motorola and LTR share this record with the conventional kind, and LTR keeps its block
    // decode time in the same member. Here it is an on/off value, so a decode time of 5, for
    // example, becomes 1. The record itself is changed, after the loop has taken its backup.
    if (sys.monitor_or_decode_time > 1) sys.monitor_or_decode_time = 1;

    SystemEditor e;
    e.w = sys;
    e.window_row1 = 6;
    e.window_row2 = 19;
    e.line_row = 11;
    e.buttons_row = 12;
    e.help_page = help_context::conventional_motorola_system;
    e.captions = {
        {2, 8, "System Type"},       {2, 40, "[+/-] :"},
        {3, 8, "Border Offset"},     {3, 38, "[space] :"},
        {4, 8, "TX Time-out Timer"},
        {5, 8, "End Of TX Tone"},    {5, 38, "[space] :"},
        {6, 8, "Busy LockOut"},      {6, 38, "[space] :"},
        {7, 8, "Monitor"},           {7, 38, "[space] :"},
        {8, 8, "Group Information"},
    };
    auto& w = e.w;
    e.d.fields = {
        system_type_field(e, 48),
        on_off("Border Offset", 3, 8, 2, &w.border_offset, 3, 48, 7),
        sub_dialog("TX Time-out Timer", 4, 8, 8, 4, 49),
        on_off("End Of TX Tone", 5, 8, 4, &w.end_of_tx_tone, 5, 48, 7),
        on_off("Busy LockOut", 6, 8, 5, &w.busy_lockout, 6, 48, 7),
        on_off("Monitor", 7, 8, 6, &w.monitor_or_decode_time, 7, 48, 7),
        sub_dialog("Group Information", 8, 8, 9, 8, 49),
    };
    // Positions follow the field list above: field 3 opens the timer and field 7 the group. The
    // numbers 8 and 9 given to those fields are edit field numbers, not positions.
    e.subs = {Sub::none, Sub::none, Sub::none, Sub::tx_timeout, Sub::none,
              Sub::none, Sub::none, Sub::group};
    e.store_check = [] { return true; };
    // Leaves out the timer and TX Inhibit, which edit_tx_timeout has already written to the
    // record.
    e.store = [&] {
        data::SystemRecord& s = system();
        s.system_type = w.system_type;
        s.border_offset = w.border_offset;
        s.end_of_tx_tone = w.end_of_tx_tone;
        s.busy_lockout = w.busy_lockout;
        s.monitor_or_decode_time = w.monitor_or_decode_time;
    };
    return run_system_editor(e);
}

namespace {

constexpr int system_id_field = 2;

// The ID as the field shows it: zero-padded to four digits, "0000" when blank.
std::string shown_system_id(const data::FixedText<14>& id) {
    std::string t = std::string(data::trim_blanks(id.view()));
    if (t.size() < 4) t.insert(0, 4 - t.size(), '0');
    return t;
}

}  // namespace

namespace {

// Sets the rows, captions and sub-dialog table. The table matches motorola_fields by position: 3
// is the control channels, 6 the timer and 12 the group.
void lay_out_motorola(SystemEditor& e) {
    e.window_row1 = 4;
    e.window_row2 = 22;
    e.line_row = 16;
    e.buttons_row = 17;
    e.help_page = help_context::conventional_motorola_system;
    e.captions = {
        {2, 8, "System Type"},           {2, 40, "[+/-] :"},
        {3, 8, "System ID"},             {3, 33, "[HEX number] :"},
        {4, 8, "Control Channels"},
        {5, 8, "Connect Tone"},          {5, 40, "[+/-] :"},
        {6, 8, "Border Offset"},         {6, 38, "[space] :"},
        {7, 8, "TX Time-out Timer"},
        {8, 8, "End Of TX Tone"},        {8, 38, "[space] :"},
        {9, 8, "Talk Permit"},           {9, 38, "[space] :"},
        {10, 8, "Busy LockOut"},         {10, 38, "[space] :"},
        {11, 8, "5 Channel Restriction"}, {11, 38, "[space] :"},
        {12, 8, "Quick Access"},         {12, 38, "[space] :"},
        {13, 8, "Group Information"},
    };
    e.subs = {Sub::none, Sub::none, Sub::none, Sub::channels, Sub::none, Sub::none,
              Sub::tx_timeout, Sub::none, Sub::none, Sub::none, Sub::none, Sub::none, Sub::group};
}

// Builds the fields over the working copy. Most are bound to a member of w by pointer, but System
// ID gets a text of its own, which leave_system_id has to bring back into w.
std::vector<DialogField> motorola_fields(SystemEditor& e) {
    constexpr auto id_length = static_cast<int>(check::system_id_length);
    auto& w = e.w;
    std::vector<DialogField> fields{
        system_type_field(e, 49),
        typed(Kind::hex, "System ID", 3, 8, system_id_field, shown_system_id(w.system_id), 3, 49, id_length,
              id_length),
        sub_dialog("Control Channels", 4, 8, 13, 4, 49),
        selector("Connect Tone", 5, 8, 4, {.value = &w.connect_tone, .min = check::connect_tone_range.min,
                  .max = check::connect_tone_range.max, .keys = Keys::plus_minus, .format = Format::connect_tone,
                  .value_col = 48, .value_width = 6}),
        on_off("Border Offset", 6, 8, 5, &w.border_offset, 6, 48, 7),
        sub_dialog("TX Time-out Timer", 7, 8, 14, 7, 49),
        on_off("End Of TX Tone", 8, 8, 7, &w.end_of_tx_tone, 8, 48, 7),
        on_off("Talk Permit", 9, 8, 8, &w.talk_permit, 9, 48, 7),
        on_off("Busy LockOut", 10, 8, 9, &w.busy_lockout, 10, 48, 7),
        on_off("5 Channel Restriction", 11, 8, 10, &w.five_channel_restriction, 11, 48, 12),
        on_off("Quick Access", 12, 8, 11, &w.quick_access, 12, 48, 12),
        sub_dialog("Group Information", 13, 8, 15, 13, 49),
    };
    // Selectors are given edit column 49, the same as the typed and sub-dialog fields, while their
    // values stay at column 48.
    for (DialogField& f : fields)
        if (f.kind == Kind::selector) f.edit_col = 49;
    return fields;
}

// Leaving the System ID keeps what was typed, and holds it to the ID's rule.
bool leave_system_id(SystemEditor& e, int k) {
    if (k != system_id_field) return true;
    std::string id = std::string(data::trim_blanks(field_text(e.d, k)));
    // An empty entry is kept as a single blank, and that blank is what the rule below judges.
    if (id.empty()) id.assign(1, ' ');
    // Written before the check, so w holds the typed text even when it is refused. A refusal still
    // keeps it out of the record, since motorola_store_check runs before store.
    e.w.system_id = id;
    const std::string problem = check::system_id_problem(id);
    if (problem.empty()) return true;
    show_error(problem, 17, 28, 21, 72);
    return false;
}

// Checks the focused field first, because a button can be reached by key while System ID still has
// the focus. The second check reads the record as it stands, not w, which store_motorola has yet
// to copy.
bool motorola_store_check(Dialog& d) {
    if (!check_focused(d)) return false;
    const std::string problem = check::blank_system_problem(system());
    if (problem.empty()) return true;
    show_error(problem, 12, 25, 16, 55);
    return false;
}

void store_motorola(const data::SystemRecord& w) {
    data::SystemRecord& s = system();
    s.system_type = w.system_type;
    s.system_id = w.system_id;
    s.connect_tone = w.connect_tone;
    s.border_offset = w.border_offset;
    s.end_of_tx_tone = w.end_of_tx_tone;
    s.talk_permit = w.talk_permit;
    s.busy_lockout = w.busy_lockout;
    s.five_channel_restriction = w.five_channel_restriction;
    s.quick_access = w.quick_access;
    // Set to 1 on each store, whatever the working copy holds.
    s.system_id_flag = 1;
}

}  // namespace

SystemEditorEnd edit_motorola_system() {
    SystemEditor e;
    e.w = system();
    lay_out_motorola(e);
    Dialog& d = e.d;
    d.fields = motorola_fields(e);
    d.leave_check = [&](int k) { return leave_system_id(e, k); };
    e.store_check = [&] { return motorola_store_check(d); };
    e.store = [&] { store_motorola(e.w); };
    // Applies the same rule as the group editor: the focused field must pass before the list
    // opens.
    e.before_channels = [&] { return check_focused(d); };
    return run_system_editor(e);
}

namespace {

// Positions in the field list, counted from 1, so the vector index is one less. They must follow
// any reordering in ltr_fields.
constexpr int ltr_group_field = 10, data_rate_field = 11;

// Data Rate has no caption here because show_data_rate prints it later, on row 12. In the
// sub-dialog table, position 3 is the repeater channels, 5 the timer and 10 the group.
void lay_out_ltr(SystemEditor& e) {
    e.window_row1 = 5;
    e.window_row2 = 21;
    e.line_row = 14;
    e.buttons_row = 15;
    e.help_page = help_context::ltr_system;
    e.captions = {
        {2, 8, "System Type"},        {2, 40, "[+/-] :"},
        {3, 8, "Area"},               {3, 38, "[space] :"},
        {4, 8, "Repeater Channels"},
        {5, 8, "Border Offset"},      {5, 38, "[space] :"},
        {6, 8, "TX Time-out Timer"},
        {7, 8, "End Of TX Tone"},     {7, 38, "[space] :"},
        {8, 8, "Talk Permit"},        {8, 38, "[space] :"},
        {9, 8, "Busy Call Back"},     {9, 38, "[space] :"},
        {10, 8, "Block Decode Time"}, {10, 40, "[+/-] :"}, {10, 57, "sec."},
        {11, 8, "Group Information"},
    };
    e.subs = {Sub::none, Sub::none, Sub::none, Sub::channels, Sub::none, Sub::tx_timeout,
              Sub::none, Sub::none, Sub::none, Sub::none, Sub::group, Sub::none};
}

std::vector<DialogField> ltr_fields(SystemEditor& e) {
    using check::area_range, check::block_decode_time_range, check::data_rate_range;
    auto& w = e.w;
    std::vector<DialogField> fields{
        system_type_field(e, 49),
        selector("Area", 3, 8, 2, {.value = &w.area, .min = area_range.min, .max = area_range.max,
                  .keys = Keys::space, .format = Format::number, .value_col = 48, .value_width = 1,
                  .edit_width = 8}),
        sub_dialog("Repeater Channels", 4, 8, 12, 4, 49),
        on_off("Border Offset", 5, 8, 4, &w.border_offset, 5, 48, 7, 8),
        sub_dialog("TX Time-out Timer", 6, 8, 13, 6, 49),
        on_off("End Of TX Tone", 7, 8, 6, &w.end_of_tx_tone, 7, 48, 7, 8),
        on_off("Talk Permit", 8, 8, 7, &w.talk_permit, 8, 48, 7, 8),
        on_off("Busy Call Back", 9, 8, 8, &w.busy_call_back, 9, 48, 7, 8),
        selector("Block Decode Time", 10, 8, 9, {.value = &w.monitor_or_decode_time,
                  .min = block_decode_time_range.min, .max = block_decode_time_range.max,
                  .keys = Keys::plus_minus, .format = Format::number, .value_col = 48, .value_width = 2,
                  .edit_width = 8}),
        sub_dialog("Group Information", 11, 8, 14, 11, 49),
        selector("Data Rate", 12, 8, 11, {.value = &w.data_rate, .min = data_rate_range.min,
                  .max = data_rate_range.max, .keys = Keys::plus_minus, .format = Format::offset,
                  .value_col = 48, .value_width = 5, .edit_width = 7}),
    };
    for (DialogField& f : fields)
        if (f.kind == Kind::selector) f.edit_col = 49;
    fields[0].edit_width = 12;
    // Data Rate stays hidden until Ctrl-F10, though the arrows reach it.
    fields[data_rate_field - 1].present = false;
    return fields;
}

// Holds the stored system and current group to three rules and shows the first problem found, each
// in a box of its own size. All three texts are worked out before the loop starts; their order
// decides which one the user sees. An empty text means the rule is met.
bool ltr_store_check() {
    const data::SystemRecord& s = system();
    const data::GroupRecord& g = screens_state::current_group_record();
    struct Step {
        std::string problem;
        int row1, col1, row2, col2;
    };
    for (const Step& step : {Step{check::blank_system_problem(s), 12, 24, 16, 56},
                             Step{check::ltr_network_problem(s, g), 17, 42, 21, 76},
                             Step{check::ltr_home_channel_problem(s, g), 12, 25, 16, 60}}) {
        if (step.problem.empty()) continue;
        show_error(step.problem, step.row1, step.col1, step.row2, step.col2);
        return false;
    }
    return true;
}

void store_ltr(const data::SystemRecord& w) {
    data::SystemRecord& s = system();
    s.system_type = w.system_type;
    s.area = w.area;
    s.border_offset = w.border_offset;
    s.end_of_tx_tone = w.end_of_tx_tone;
    s.talk_permit = w.talk_permit;
    s.busy_call_back = w.busy_call_back;
    s.monitor_or_decode_time = w.monitor_or_decode_time;
    // Stored even while the field is hidden. The value is then the one settled when the editor
    // opened.
    s.data_rate = w.data_rate;
}

// Ctrl-F10 shows Data Rate, once.
bool show_data_rate(Dialog& d, bool& shown, int event) {
    if (event != ui::ev_ctrl_f10 || shown) return false;
    shown = true;
    print_at(12, 8, "Data Rate");
    print_at(12, 40, "[+/-] :");
    d.field(data_rate_field).present = true;
    open_field(d, data_rate_field);
    // Drawn highlighted if the focus already stands on this field, so the display agrees with the
    // focus.
    draw_field(d, data_rate_field, d.focus_field == data_rate_field ? highlighted : normal);
    return true;
}

}  // namespace

SystemEditorEnd edit_ltr_system() {
    data::SystemRecord& sys = system();
    // Settles the rate in the record before w is copied from it, so the working copy and a later
    // store carry the settled value.
    sys.data_rate = static_cast<int16_t>(check::settled_data_rate(sys.data_rate));

    SystemEditor e;
    e.w = sys;
    lay_out_ltr(e);
    Dialog& d = e.d;
    d.fields = ltr_fields(e);
    bool data_rate_shown = false;
    // While Data Rate is hidden, Enter on Group Information goes straight to the buttons instead
    // of to field 11 behind it. Once it is shown, the default move applies.
    d.move = [&](int k, int event) {
        if (event == ui::ev_enter && k == ltr_group_field && !data_rate_shown) return to_buttons;
        return default_move;
    };
    e.store_check = ltr_store_check;
    e.store = [&] { store_ltr(e.w); };
    e.extra_key = [&](int event) { return show_data_rate(d, data_rate_shown, event); };
    return run_system_editor(e);
}

}  // namespace editors

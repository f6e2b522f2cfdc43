/*
 * Edits the current group record on working copies and writes them back only after OK has passed
 * its checks. The run method loads the record, draws the captions, builds the fields over the
 * working values and hands control to the dialog engine, which calls back for moves, keys, leave
 * checks and button presses. The receive and transmit tones share one set of routines through two
 * Side objects that refer into the working values. A tone field is present only while its side's
 * type carries a tone, and leaving one side's type or tone may change the other side to match.
 */
#include "editors/group_conventional_editor.hpp"

#include <string>

#include "check/field_rules.hpp"
#include "screens_state/state.hpp"
#include "data/tables.hpp"
#include "data/text.hpp"
#include "dialogs/dialog_engine.hpp"
#include "editors/fcc_code_tools.hpp"
#include "ui/toolkit.hpp"

namespace editors {

using namespace dialogs;

namespace {

// Fields 1 to 7 follow the screen from top to bottom, so moving by one number moves by one row.
// The two tone fields share rows with their types and are numbered last, as 8 and 9, to keep that
// run unbroken. make_fields lists the fields in this same order.
enum : int {
    fcc_field = 1, simplex_field, rx_type_field, tx_type_field, lockout_field, squelch_field,
    ani_field, rx_tone_field, tx_tone_field
};

using data::ctcss;
using data::dcs;
using data::dcs_invert;
using data::no_tone;
// Both tone captions are 16 characters wide, so a value printed right after them starts at 53 + 16
// = 69.
constexpr int tone_caption_col = 53, tone_value_col = 69;
// The widest tone text (" 105.88 ") and its blanks: a shorter DCS code drawn over a CTCSS
// tone must not leave the tail of the tone behind.
constexpr int tone_value_blank = 8;

// A type outside the known tone types, as a record might hold, counts as having no tone, so no
// tone field is shown for it.
bool has_tone(int type) { return type >= ctcss && type <= data::last_tone_type; }

// The working copies of the nine group values.
struct Working {
    // The tones start at 1, not 0, the same position that a change of type or the removal of a
    // tone resets them to.
    int16_t fcc_channel = 0, simplex = 0, rx_tone_type = 0, rx_tone = 1, tx_tone_type = 0,
            tx_tone = 1, tone_lockout = 0, squelch_tail_elimination = 0, ani_tx_sequence = 0;
};

// One of the two tone sides: its type and tone, and the fields and row that show them.
struct Side {
    // References into Working: a write through a Side changes the value that the fields show and
    // OK stores.
    int16_t& type;
    int16_t& tone;
    int type_field, tone_field, row;
    const char* tone_caption;  // caption of a CTCSS tone
};

// Holds one run of the dialog. The sides refer into w, the fields point into w and the callbacks
// capture this, so the object must stay where it was built for as long as the dialog runs.
struct ConventionalEditor {
    Dialog d;
    int border_offset = 0;  // the system's, for the FCC code check
    Working w;
    Side rx{w.rx_tone_type, w.rx_tone, rx_type_field, rx_tone_field, 5, "RX Tone"};
    Side tx{w.tx_tone_type, w.tx_tone, tx_type_field, tx_tone_field, 6, "TX Tone"};

    // Any number other than the two RX fields gives the TX side, so callers make sure first that k
    // is one of the four tone fields.
    Side& side_of(int k) { return (k == rx_type_field || k == rx_tone_field) ? rx : tx; }
    Side& other_of(int k) { return (k == rx_type_field || k == rx_tone_field) ? tx : rx; }

    // The caption, format and range of a tone field follow the side's type.
    void shape_tone_field(Side& s) {
        // Every type but CTCSS is treated as DCS here, so callers ask has_tone first. Format,
        // range and width have to change together, because the one field serves both kinds of
        // tone.
        DialogField& f = d.field(s.tone_field);
        if (s.type == ctcss) {
            f.caption = s.tone_caption;
            f.format = Format::ctcss_tone;
            f.max = check::ctcss_tone_range.max;
            f.value_width = 6;
        } else {
            f.caption = "DCS Code";
            f.format = Format::dcs_code;
            f.max = check::dcs_code_range.max;
            f.value_width = 3;
        }
    }

    // "RX Tone" is one letter shorter than "DCS Code" and gets one more blank, which keeps the
    // value column the same. Without a tone, 24 blanks wipe the 16 of the caption and the 8 of the
    // value.
    void print_tone_caption(const Side& s) {
        if (s.type == ctcss)
            print_at(s.row, tone_caption_col, std::string(s.tone_caption) + "  [+/-] :");
        else if (has_tone(s.type))
            print_at(s.row, tone_caption_col, "DCS Code [+/-] :");
        else
            print_at(s.row, tone_caption_col, std::string(24, ' '));
    }

    // Opens or removes a side's tone field to match its type; the caption is redrawn.
    void show_tone_side(Side& s) {
        // The field counts as present during both open_field and close_field: the flag is set
        // before the one and cleared after the other. A step between two tone types, such as DCS
        // to inverted DCS, finds the field already open and just reshapes it.
        DialogField& f = d.field(s.tone_field);
        print_tone_caption(s);
        if (has_tone(s.type)) {
            shape_tone_field(s);
            if (!f.present) {
                f.present = true;
                open_field(d, s.tone_field);
            }
        } else if (f.present) {
            close_field(d, s.tone_field);
            f.present = false;
        }
    }

    // "+"/"-" on a tone type: the new type starts at tone position 1.
    void change_tone_type(int k, int event) {
        // The tone goes back to 1 because the same position means something else in the CTCSS and
        // DCS lists, whose lengths are set separately. The type is drawn last and highlighted,
        // since it keeps the focus. The other side stays as it is until couple_tones runs on
        // leaving.
        Side& s = side_of(k);
        s.tone = 1;
        step_value(event, s.type, check::tone_type_range.min, check::tone_type_range.max);
        show_tone_side(s);
        if (has_tone(s.type)) draw_field(d, s.tone_field, normal);
        draw_field(d, s.type_field, highlighted);
    }

    // Leaving a tone field keeps the two sides compatible: both without tone, both CTCSS
    // or both DCS. Adjusting the other side is no failure.
    void couple_tones(int k) {
        // The side being left wins and the other one follows. With RX on CTCSS tone 12 and TX
        // without tone, leaving RX gives TX CTCSS tone 12 as well; with RX then set to no tone,
        // leaving it removes the tone from TX too.
        Side& s = side_of(k);
        Side& o = other_of(k);
        const int a = s.type, b = o.type;
        bool adjusted = true;
        if (a == no_tone && b != no_tone) {
            o.type = no_tone;
            o.tone = 1;
        } else if (a == ctcss && b != ctcss) {
            o.type = ctcss;
            o.tone = s.tone;
        } else if ((a == dcs || a == dcs_invert) && (b == no_tone || b == ctcss)) {
            // Plain and inverted DCS go together, so a side that already has either one keeps its
            // own type and code. Otherwise it takes over the exact type, inversion included.
            o.type = static_cast<int16_t>(a);
            o.tone = s.tone;
        } else {
            adjusted = false;
        }
        // show_tone_side comes first, as it opens or removes the tone field that is drawn
        // afterwards. Both draws are normal because the focus is not on this side.
        if (adjusted) {
            show_tone_side(o);
            draw_field(d, o.type_field, normal);
            if (has_tone(o.type)) draw_field(d, o.tone_field, normal);
        }
        // Squelch tail elimination is kept only with a CTCSS receive tone. The test stands outside
        // the branches above because leaving the TX side can change the RX type as well.
        if (w.rx_tone_type != ctcss && w.squelch_tail_elimination != 0) {
            w.squelch_tail_elimination = 0;
            draw_field(d, squelch_field, normal);
        }
    }

    // An empty field is accepted as channel 0. A rejected number still lands in w, but the false
    // result keeps it from being stored, since OK gives up when the focused field fails its check.
    bool check_fcc_field() {
        const std::string text = std::string(data::trim_blanks(field_text(d, fcc_field)));
        if (text.empty()) {
            w.fcc_channel = 0;
            return true;
        }
        w.fcc_channel = static_cast<int16_t>(text_value(text));
        if (check::fcc_code_problem(check::FccField::conventional_channel, w.fcc_channel).empty()) return true;
        show_editor_message(EditorMessage::invalid_fcc_code);
        return false;
    }

    void erase() {
        // Assigning in place keeps w at its address, so the sides and the field pointers stay
        // valid. The group record is not touched until OK.
        w = Working{};
        // The old field loses its highlight before its tone field may be removed and before the
        // focus number changes. The focus then goes to the channel field, which is present at all
        // times.
        if (d.focus_field != 0) draw_field(d, d.focus_field, normal);
        show_tone_side(rx);
        show_tone_side(tx);
        set_field_text(d, fcc_field, "");
        d.focus_field = fcc_field;
        d.focus_button = 0;
        draw_values(d);
    }

    void look_up_code() {
        // The code is taken over only when the channel field has the focus; from elsewhere F4 is
        // just a check. An empty result leaves the text alone. Only the field text changes here,
        // and w.fcc_channel follows when check_fcc_field reads it.
        std::string code;
        with_sub_dialog(d, [&] { code = check_fcc_code(border_offset); });
        if (!code.empty() && d.focus_field == fcc_field) set_field_text(d, fcc_field, code);
        if (d.focus_field != 0) draw_field(d, d.focus_field, highlighted);
    }

    void press(int b) {
        switch (b) {
        case 1:
            // The focused field may hold text that has not reached w yet, so it is checked before
            // w is judged and copied.
            if (!check_focused(d)) return;
            // check_fcc_field lets an empty channel through as 0, so the rule for the whole group
            // gets its say here, before anything is written.
            if (const std::string problem = check::conventional_group_problem(w.fcc_channel); !problem.empty()) {
                show_error(problem, 12, 23, 16, 58);
                return;
            }
            {
                // All nine values are written together after both checks, so a refused OK leaves
                // the record as it was.
                data::GroupRecord& g = screens_state::current_group_record();
                g.fcc_channel() = w.fcc_channel;
                g.simplex() = w.simplex;
                g.rx_tone_type() = w.rx_tone_type;
                g.rx_tone() = w.rx_tone;
                g.tx_tone_type() = w.tx_tone_type;
                g.tx_tone() = w.tx_tone;
                g.tone_lockout() = w.tone_lockout;
                g.squelch_tail_elimination() = w.squelch_tail_elimination;
                g.ani_tx_sequence() = w.ani_tx_sequence;
            }
            d.done = true;
            return;
        case 2: d.done = true; return;
        case 3: show_help(help_context::conventional_group); return;
        case 4: erase(); return;
        default: return;
        }
    }

    // Keys the scheme does not handle itself; true when handled.
    bool key(int event) {
        const int k = d.focus_field;
        // F3 and F4 are handled before the test for a focused field, so they also work while a
        // button has the focus.
        if (event == ui::ev_fkey(3)) {
            press_button(d, key_to_button(group_editor_class, event));
            return true;
        }
        if (event == ui::ev_fkey(4)) {
            look_up_code();
            return true;
        }
        if (k == 0) return false;
        // Taken from the scheme because a new type must also reset the tone and open, reshape or
        // remove the tone field.
        if ((k == rx_type_field || k == tx_type_field) && (event == ui::ev_plus || event == ui::ev_minus)) {
            change_tone_type(k, event);
            return true;
        }
        // Only the refusal is handled here. When the receive type allows it, the key falls through
        // to the false at the end and the scheme switches the value.
        if (k == squelch_field && event == ui::ev_space && !check::squelch_tail_problem(w.rx_tone_type).empty()) {
            show_error(check::squelch_tail_problem(w.rx_tone_type), 16, 37, 20, 72);
            return true;
        }
        // Left and Right go between a tone type and its tone without a leave check.
        if (event == ui::ev_left && (k == rx_tone_field || k == tx_tone_field)) {
            focus_to(d, side_of(k).type_field);
            return true;
        }
        // Without a tone field there is nowhere to go, so the key is left to the scheme.
        if (event == ui::ev_right && (k == rx_type_field || k == tx_type_field) &&
            d.field(side_of(k).tone_field).present) {
            focus_to(d, side_of(k).tone_field);
            return true;
        }
        return false;
    }

    // The tone fields need their own answers because 8 and 9 have no neighbours by number: Up from
    // the RX tone goes to Simplex, Down to the TX type. Up and Down wrap between fields 1 and 7,
    // while Enter on field 7 goes on to the buttons. Enter on a type skips its tone, as 3 + 1 is
    // the TX type.
    static int move(int k, int event) {
        switch (event) {
        case ui::ev_up:
            if (k == rx_tone_field) return simplex_field;
            if (k == tx_tone_field) return rx_type_field;
            return k <= fcc_field ? ani_field : k - 1;
        case ui::ev_down:
            if (k == rx_tone_field) return tx_type_field;
            if (k == tx_tone_field) return lockout_field;
            return k >= ani_field ? fcc_field : k + 1;
        case ui::ev_enter:
            if (k == ani_field) return to_buttons;
            if (k == rx_tone_field) return tx_type_field;
            if (k == tx_tone_field) return lockout_field;
            return k + 1;
        default:
            return default_move;
        }
    }

    // The field starts out shaped for CTCSS and without a caption; shape_tone_field fits it to the
    // real type before it is shown.
    DialogField tone_field(Side& s) {
        DialogField f = selector("", s.row, tone_caption_col, s.tone_field, {.value = &s.tone,
                            .min = check::ctcss_tone_range.min, .max = check::ctcss_tone_range.max,
                            .keys = Keys::plus_minus, .format = Format::ctcss_tone,
                            .value_col = tone_value_col, .value_width = 6, .edit_width = 5});
        const int row = s.row;
        const int tone_field = s.tone_field;
        // The field is looked up by number at each draw, since f is a local that gets copied into
        // the dialog and its format and width change with the type.
        f.draw = [this, row, tone_field](int highlight) {
            const DialogField& t = d.field(tone_field);
            print_at(row, tone_value_col, std::string(tone_value_blank, ' '));
            show_field_value(highlight, t.format, row, tone_value_col, t.value_width, *t.value);
        };
        return f;
    }

    // Expects a fresh w: a channel outside 1 to 999, say 1000, is not copied and relies on the
    // default 0 already there.
    void load(const data::GroupRecord& g) {
        // A channel the three-digit field cannot show starts empty, as it is shown.
        if (g.fcc_channel() >= 1 && g.fcc_channel() <= 999) w.fcc_channel = g.fcc_channel();
        w.simplex = g.simplex();
        w.rx_tone_type = g.rx_tone_type();
        w.rx_tone = g.rx_tone();
        w.tx_tone_type = g.tx_tone_type();
        w.tx_tone = g.tx_tone();
        w.tone_lockout = g.tone_lockout();
        w.squelch_tail_elimination = g.squelch_tail_elimination();
        w.ani_tx_sequence = g.ani_tx_sequence();
    }

    static void draw_frame(int window) {
        ui::open_dialog_window(window, 9, 2, 22, 78);
        ui::window_line(13);
        show_editor_header(EditorHeader::group);
        print_at(3, 2, "FCC Channel Number");
        print_at(3, 27, "[1..602] :");
        print_at(4, 2, "Simplex                   [space] :");
        print_at(5, 2, "RX Tone Type");
        print_at(5, 30, "[+/-] :");
        print_at(6, 2, "TX Tone Type");
        print_at(6, 30, "[+/-] :");
        print_at(7, 2, "Tone LockOut");
        print_at(7, 28, "[space] :");
        print_at(8, 2, "Squelch Tail Elimination");
        print_at(8, 28, "[space] :");
        print_at(9, 2, "ANI Transmit Sequence");
        print_at(9, 30, "[+/-] :");
        // The two blanks in the brackets, columns 16 and 17, are the place for the key name
        // printed next.
        print_at(11, 15, "[  ] : Check the FCC code");
        print_key_name(11, 16, "F4");
    }

    DialogField tone_type_field(Side& s, const char* caption) {
        return selector(caption, s.row, 2, s.type_field, {.value = &s.type, .min = check::tone_type_range.min,
                        .max = check::tone_type_range.max, .keys = Keys::plus_minus, .format = Format::tone_type,
                        .value_col = 38, .value_width = 10});
    }

    void make_fields() {
        constexpr auto digits = static_cast<int>(check::code_digits);
        d.fields = {
            typed(Kind::digits, "FCC Channel Number", 3, 2, fcc_field,
                  w.fcc_channel == 0 ? std::string() : std::to_string(w.fcc_channel), 3, 39, digits, digits),
            on_off("Simplex", 4, 2, simplex_field, &w.simplex, 4, 38, 8),
            tone_type_field(rx, "RX Tone Type"),
            tone_type_field(tx, "TX Tone Type"),
            on_off("Tone LockOut", 7, 2, lockout_field, &w.tone_lockout, 7, 38, 7),
            on_off("Squelch Tail Elimination", 8, 2, squelch_field, &w.squelch_tail_elimination, 8, 38, 7),
            selector("ANI Transmit Sequence", 9, 2, ani_field, {.value = &w.ani_tx_sequence,
                      .min = check::ani_sequence_range.min, .max = check::ani_sequence_range.max,
                      .keys = Keys::plus_minus, .format = Format::ani_sequence, .value_col = 38,
                      .value_width = 10}),
            tone_field(rx),
            tone_field(tx),
        };
        // Fields 2 to 7 share one edit position, a column to the right of where their values are
        // shown.
        for (int k = simplex_field; k <= ani_field; ++k) {
            d.field(k).edit_col = 39;
            d.field(k).edit_width = d.field(k).edit_length = 7;
        }
        // The flag is set directly, without open_field, because the dialog is not running yet.
        for (Side* s : {&rx, &tx}) {
            d.field(s->tone_field).present = has_tone(s->type);
            if (has_tone(s->type)) shape_tone_field(*s);
            print_tone_caption(*s);
        }
    }

    void run() {
        // The record is loaded before make_fields, which takes the channel text and the presence
        // of the tone fields from w. The window must be open by then too, since make_fields prints
        // the tone captions into it.
        load(screens_state::current_group_record());
        const int window = ui::free_window_handle();
        draw_frame(window);
        make_fields();

        d.button_count = 4;
        // The button numbers are the cases of press.
        d.open_buttons = [] {
            open_push_button(1, ui::button_default, "OK", 14, 10);
            open_push_button(2, ui::button_normal, "Cancel", 14, 22);
            open_push_button(3, ui::button_normal, "F1: Help", 14, 38);
            open_push_button(4, ui::button_normal, "F3: Erase", 14, 56);
        };
        // Only the channel can hold the focus back; the tone fields adjust the other side and let
        // it go.
        d.leave_check = [this](int k) {
            if (k == fcc_field) return check_fcc_field();
            if (k == rx_type_field || k == tx_type_field || k == rx_tone_field || k == tx_tone_field)
                couple_tones(k);
            return true;
        };
        d.move = &ConventionalEditor::move;
        d.key = [this](int event) { return key(event); };
        d.press = [this](int b) { press(b); };
        run_dialog(d);
        ui::close_window(window);
    }
};

}  // namespace

// The result is 0 after OK and Cancel alike, so it does not tell whether the record changed.
int edit_conventional_group(int border_offset) {
    ConventionalEditor e;
    e.border_offset = border_offset;
    e.run();
    return 0;
}

}  // namespace editors

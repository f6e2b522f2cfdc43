/*
 * Builds the two printouts as lists of steps, text lines mixed with points where Esc is looked
 * for. The text helpers at the top shape single values; Builder collects the steps and carries the
 * page number and the line counter through the programming data report, where a shared group block
 * sits inside one block for each system type. The counter is raised by hand beside the lines, so
 * adding or removing a line means adjusting the count next to it. The FCC code list has a fixed
 * layout and does without Builder.
 */
#include "print/report_lines.hpp"

#include <algorithm>
#include <cstdio>

#include "data/fcc.hpp"
#include "data/tables.hpp"

namespace print {

std::string switch_text(int value) { return value == 0 ? " Disable" : " Enable "; }

// Worked through: 3 becomes 1.6, is cut to " 1." and its decimal 6 is above 3, giving " 1.5"; 4
// becomes 2.1 and gives " 2.0".
std::string half_unit_text(int value) {
    // The single-precision number text of v x 0.5 + 0.1 (no zero before the point, a
    // blank before a positive number), cut after the point; the 0.1 lifts x.5 clear of
    // rounding so the first decimal tells halves from wholes.
    float f = static_cast<float>(value) * 0.5f + 0.1f;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(f));
    std::string digits = buf;
    bool negative = !digits.empty() && digits[0] == '-';
    if (negative) digits.erase(0, 1);
    if (digits.rfind("0.", 0) == 0) digits.erase(0, 1);
    std::string text = (negative ? "-" : " ") + digits;
    std::size_t point = text.find('.');
    char first_decimal = '0';
    // Seven digits leave no room for a decimal from 1000000 upward: value 2000000 gives "1000000",
    // so the point is added here and the decimal counts as 0.
    if (point == std::string::npos) {
        text += '.';
    } else {
        if (point + 1 < text.size()) first_decimal = text[point + 1];
        text.erase(point + 1);
    }
    // Values 0 and 1 have lost their zero before the point by now (" .1" and " .6" were cut to "
    // ."), so it is put back to give " 0.0" and " 0.5".
    if (text == " .") text = " 0.";
    text += first_decimal > '3' ? "5" : "0";
    return text;
}

std::string integer_text(int value) {
    return (value < 0 ? "" : " ") + std::to_string(value) + " ";
}

// Pads with zeros to three places; a longer number is kept whole, so 1234 stays "1234" and widens
// its column.
std::string padded_number(int value) {
    std::string s = std::to_string(value);
    if (s.size() < 3) s.insert(0, 3 - s.size(), '0');
    return s;
}

// Blanks inside the text stay, those at both ends go: " 7 " gives "007". A text of nothing but
// blanks becomes empty and so prints as "000".
std::string padded_text(std::string_view text) {
    std::size_t b = text.find_first_not_of(' ');
    std::string s = b == std::string_view::npos ? std::string() : std::string(text.substr(b));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    if (s.size() < 3) s.insert(0, 3 - s.size(), '0');
    return s;
}

// Code 0 marks a slot without a channel; three blanks keep the columns after it in place.
std::string channel_entry(int code) { return code == 0 ? std::string(3, ' ') : padded_number(code); }

std::string printed_text(const Report& report) {
    std::string out;
    for (const auto& step : report) {
        // Esc points add no bytes. A form feed is an ordinary line here, so it is followed by CR
        // LF as well.
        if (step.kind != ReportStep::line) continue;
        out += step.text;
        out += "\r\n";
    }
    return out;
}

namespace {

// The count must not be negative: the cast would turn it into a huge length and the string
// constructor would throw.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

const std::string indent = blanks(5);

// Collects the steps of the programming data report. line leaves the counter alone, so a caller
// adds its own lines to counter before it calls page_check.
class Builder {
public:
    Report steps;
    int page = 1;
    int counter = 0;

    void line(std::string text = {}) { steps.push_back({ReportStep::line, std::move(text)}); }
    void esc_check() { steps.push_back({ReportStep::esc_check, {}}); }
    void header() {
        line(blanks(34) + "- Page" + integer_text(page) + "-");
        line();
        line();
        line();
        // Equal to the four lines just written, so a new page starts with its header already
        // counted.
        counter = 4;
    }
    // Pages break only here; the counter measures sections, not printed lines.
    void page_check() {
        // The check counts one line by itself, so callers raise counter by one less than they
        // printed. Entered at 55 it reaches 56, breaks the page and leaves the counter at 4.
        ++counter;
        if (counter >= 56) {
            line(std::string(form_feed));
            ++page;
            header();
        }
    }
};

void border_offset_line(Builder& b, const data::SystemRecord& s) {
    b.line(indent + "Border Offset" + blanks(12) + ":" + switch_text(s.border_offset));
    b.counter += 1;
}

void talk_permit_line(Builder& b, const data::SystemRecord& s) {
    b.line(indent + "Talk Permit" + blanks(13) + " :" + switch_text(s.talk_permit));
    b.counter += 1;
}

// The time is shown only while the timer is enabled. It is joined to the same line, so the block
// is two lines in both cases and the count of 2 holds.
void tx_timeout_lines(Builder& b, const data::SystemRecord& s) {
    std::string text = indent + "TX Time-out Timer" + blanks(8) + ":" + switch_text(s.tx_timeout_enabled);
    if (s.tx_timeout_enabled != 0)
        text += indent + "TX Time-out Time :" + half_unit_text(s.tx_timeout_time) + "  min.";
    b.line(text);
    b.line(indent + "TX Inhibit" + blanks(15) + ":" + switch_text(s.tx_inhibit));
    b.counter += 2;
}

void end_of_tx_line(Builder& b, const data::SystemRecord& s) {
    b.line(indent + "End Of TX Tone" + "           :" + switch_text(s.end_of_tx_tone));
    b.counter += 1;
}

void busy_lockout_line(Builder& b, const data::SystemRecord& s) {
    b.line(indent + "Busy LockOut" + "             :" + switch_text(s.busy_lockout));
    b.counter += 1;
}

// The value is used as the table entry directly, without the shift by one that the ANI and connect
// tone tables get. An unknown type gives an empty text, so the line simply ends after its first
// part.
std::string tone_text(int type, int value, const char* side) {
    std::string s(side);
    switch (type) {
        case data::no_tone: return s + ": No Tone";
        case data::ctcss: return s + ": " + s + " Tone =" + std::string(data::ctcss_tones().entry(value));
        case data::dcs: return s + ": DCS Code =" + std::string(data::dcs_codes().entry(value));
        case data::dcs_invert: return s + ": DCS Invert Code =" + std::string(data::dcs_codes().entry(value));
        default: return {};
    }
}

std::string id_or_blank(int value) { return value == 0 ? blanks(3) : padded_number(value); }

// Prints the group part shared by the system types; kind chooses the column heading and the
// layout. The caller must pass the kind that matches the record, because the same GroupRecord is
// read through different members for each.
void group_block(Builder& b, int kind, const data::GroupRecord& g) {
    b.line(indent + "Group Information" + ":");
    b.line();
    b.counter += 2;
    if (kind == data::motorola || kind == data::ltr) {
        if (kind == data::motorola)
            b.line("        Fleet#    Size Code    Unit#    Subfleet    Failsoft");
        else
            b.line("        Home   TX    RX1    RX2    RX3    Start B.D.   End B.D.  Grp.Type");
        b.line();
        b.counter += 2;
    }
    if (kind == data::conventional) {
        b.line(indent + "   FCC CH.# = " + id_or_blank(g.fcc_channel()) + "        ;  Simplex = " +
               (g.simplex() == 0 ? "Disable" : "Enable"));
        b.line(indent + "   " + "Tone LockOut" + " = " + (g.tone_lockout() == 0 ? "Disable;  " : "Enable ;  ") +
               tone_text(g.rx_tone_type(), g.rx_tone(), "RX"));
        b.line(indent + "   " + "Squelch T.E. = " +
               (g.squelch_tail_elimination() == 0 ? "Disable;  " : "Enable ;  ") +
               tone_text(g.tx_tone_type(), g.tx_tone(), "TX"));
        b.line(indent + "   ANI TX Sequence =" + std::string(data::ani_sequences().entry(g.ani_tx_sequence() + 1)));
        // Four lines were printed: three are counted here and page_check adds the fourth.
        b.counter += 3;
        b.page_check();
    } else if (kind == data::motorola) {
        // Size code 0 means none is set and prints as blanks instead of being looked up.
        std::string size = g.size_code == 0 ? blanks(3) : std::string(data::size_codes().entry(g.size_code));
        b.line(indent + "   " + padded_text(g.fleet_number.view()) + blanks(9) + size + blanks(8) +
               padded_text(g.unit_number.view()) + blanks(8) + g.subfleet.str() + blanks(10) +
               padded_text(g.failsoft_channel.view()));
        b.page_check();
    } else if (kind == data::ltr) {
        int home = g.home_channel();
        // Home 0 prints as "NO". Other values are filled to three places, so 7 gives " 7 " and 12
        // gives " 12", and the columns to the right line up for both.
        std::string home_text = home == 0 ? "NO" : (home < 0 ? "" : " ") + std::to_string(home) + (home < 10 ? " " : "");
        b.line(indent + "   " + home_text + blanks(4) + id_or_blank(g.tx_id()) + blanks(3) + id_or_blank(g.rx1_id()) +
               blanks(4) + id_or_blank(g.rx2_id()) + blanks(4) + id_or_blank(g.rx3_id()) + blanks(7) +
               id_or_blank(g.start_block_decode_id()) + blanks(9) + id_or_blank(g.end_block_decode_id()) +
               blanks(5) + (g.group_type() == 0 ? "Dispatch" : "Network"));
        b.page_check();
    }
    b.esc_check();
    b.line();
    b.page_check();
}

std::string slot_label(int slot) { return std::string(data::channel_slot_labels().entry(slot)); }

void conventional_block(Builder& b, const data::SystemRecord& s, const data::GroupRecord& g) {
    b.line();
    b.page_check();
    group_block(b, data::conventional, g);
    border_offset_line(b, s);
    tx_timeout_lines(b, s);
    end_of_tx_line(b, s);
    // end_of_tx_line has counted its line already and page_check will add one more; taking one off
    // keeps the four lines from border offset to end of TX counted as four.
    b.counter -= 1;
    b.page_check();
    busy_lockout_line(b, s);
    b.line(indent + "Monitor" + blanks(18) + ":" + switch_text(s.monitor_or_decode_time));
}

void motorola_block(Builder& b, const data::SystemRecord& s, const data::GroupRecord& g) {
    // Blanks are dropped wherever they stand, then zeros fill the front to four places: "1 A"
    // gives "001A".
    std::string id;
    for (char c : s.system_id.view())
        if (c != ' ') id += c;
    if (id.size() < 4) id.insert(0, 4 - id.size(), '0');
    b.line(indent + "System ID" + blanks(16) + ": " + id);
    b.page_check();
    b.line();
    b.page_check();
    group_block(b, data::motorola, g);
    b.line(indent + "Control Channels:");
    b.line();
    // Two rows of five slots: 1, 3, 5, 7, 9 and then 2, 4, 6, 8, 10. Slots 1 and 2 open a row, so
    // the gap is put before slots above 2.
    for (int first : {1, 2}) {
        std::string text = blanks(8);
        for (int slot = first; slot <= 10; slot += 2) {
            if (slot > 2) text += blanks(2);
            text += slot_label(slot) + channel_entry(s.channel_code[slot]);
        }
        b.line(text);
    }
    b.line();
    // Heading, blank line, two rows and blank line make five; the fifth is counted by page_check.
    b.counter += 4;
    b.page_check();
    b.line(indent + "Connect Tone" + blanks(13) + ":" + std::string(data::connect_tones().entry(s.connect_tone + 1)));
    border_offset_line(b, s);
    tx_timeout_lines(b, s);
    end_of_tx_line(b, s);
    // The connect tone line was not counted where it was printed; the one added by this check
    // makes up for it.
    b.page_check();
    talk_permit_line(b, s);
    busy_lockout_line(b, s);
    b.line(indent + "5 Channel Restriction" + "    :" + switch_text(s.five_channel_restriction));
    b.page_check();
    b.line(indent + "Quick Access" + blanks(13) + ":" + switch_text(s.quick_access));
    b.page_check();
}

void ltr_block(Builder& b, const data::SystemRecord& s, const data::GroupRecord& g) {
    b.line(indent + "Area" + blanks(20) + " :" + integer_text(s.area));
    b.counter += 1;
    b.line();
    b.page_check();
    group_block(b, data::ltr, g);
    b.line(indent + "Repeater Channels" + ":");
    b.line();
    // Five rows of four slots, numbered down the columns: the first row holds 1, 6, 11 and 16, the
    // last 5, 10, 15 and 20. The network mark and its blank substitute are both four wide, which
    // keeps the columns straight.
    for (int r = 1; r <= 5; ++r) {
        std::string text = blanks(8);
        for (int slot = r; slot <= 20; slot += 5) {
            if (slot > r) text += blanks(2);
            text += slot_label(slot) + channel_entry(s.channel_code[slot]) +
                    ((s.channel_flags[slot] & data::channel_network) ? "(N) " : blanks(4));
        }
        b.line(text);
    }
    b.line();
    // Heading, blank line, five rows and blank line make eight, with the eighth counted by
    // page_check.
    b.counter += 7;
    b.page_check();
    border_offset_line(b, s);
    tx_timeout_lines(b, s);
    end_of_tx_line(b, s);
    talk_permit_line(b, s);
    b.page_check();
    b.line(indent + "Busy Call Back" + blanks(10) + " :" + switch_text(s.busy_call_back));
    // The same field is printed as a plain number of seconds here and as an Enable or Disable
    // switch in conventional_block; its meaning depends on the system type.
    b.line(indent + "Block Decode Time" + blanks(5) + "   :" + integer_text(s.monitor_or_decode_time) + " sec.");
    b.counter += 1;
    b.page_check();
}

}  // namespace

Report programming_data_report(const data::ProgrammingData& pd, std::string_view serial_number,
                               std::string_view title) {
    Builder b;
    const data::CommonData& c = pd.common;
    // Must come first: it sets the counter to 4, and the sections below add to that.
    b.header();
    if (!title.empty() && title != " ") {
        b.line(blanks(18) + std::string(title));
        b.line();
        b.counter += 2;
    }
    if (!serial_number.empty()) {
        b.line(blanks(18) + "Serial No.: " + std::string(serial_number));
        b.line();
        b.counter += 2;
    }
    b.line();
    b.line(blanks(18) + "************ KT 730R ************");
    b.line();
    b.line();
    b.counter += 4;
    b.line();
    b.counter += 1;
    b.esc_check();

    b.line(blanks(29) + "COMMON DATA");
    b.line();
    b.line(indent + "Alert Tone" + blanks(23) + ":" + switch_text(c.alert_tone));
    b.line(indent + "Failsoft Alert" + indent + "   (Motorola) :" + switch_text(c.failsoft_alert));
    b.counter += 4;
    b.line();
    b.counter += 1;
    b.page_check();
    b.esc_check();
    b.line(indent + "DTMF Function:");
    b.line();
    b.counter += 1;
    b.page_check();
    b.line(blanks(10) + "First Digit Delay" + " Time :" + half_unit_text(c.first_digit_delay) + "  sec.");
    b.line(blanks(10) + "ANI Speed On/Off" + "      :" + std::string(data::ani_speeds().entry(c.ani_speed + 1)) +
           "msec.");
    b.line(blanks(10) + "ANI code" + "               : " + c.ani_code.str());
    b.counter += 3;
    // The systems start on a fresh page however full this one is, so the break is made by hand
    // instead of through page_check. The page number has to be raised before header, which prints
    // it.
    b.line(std::string(form_feed));
    b.esc_check();
    ++b.page;
    b.header();

    // A damaged file may carry any count; only the ten slots exist.
    int count = std::clamp<int>(c.system_count, 0, data::max_systems);
    // Systems and groups are numbered from 1, and group n belongs to system n.
    for (int n = 1; n <= count; ++n) {
        const data::SystemRecord& s = pd.systems[n];
        const data::GroupRecord& g = pd.groups[n];
        // The double colon appears for a Motorola system whose system_id_flag is above 0; other
        // systems get the single one.
        b.line(indent + "*******************  SYSTEM" + integer_text(n) +
               (s.system_type == data::motorola && s.system_id_flag > 0 ? " :: " : " :  ") +
               std::string(data::system_kind_labels().entry(s.system_type + 1)) + "  ******************* ");
        b.line();
        b.counter += 2;
        // A type outside these three gets its heading and no block, so a damaged record does not
        // stop the report.
        if (s.system_type == data::conventional) conventional_block(b, s, g);
        else if (s.system_type == data::motorola) motorola_block(b, s, g);
        else if (s.system_type == data::ltr) ltr_block(b, s, g);
        b.line();
        b.line();
        b.counter += 1;
        b.page_check();
        b.esc_check();
    }
    b.line(std::string(form_feed));
    // steps is a member of b, so a plain return would copy the whole list; the move hands it over.
    return std::move(b.steps);
}

// Lists 720 channels side by side, index n on the left and n + 360 on the right, in runs of ten
// rows with an Esc point after each run.
Report fcc_code_list_report() {
    Report steps;
    auto line = [&](std::string text) { steps.push_back({ReportStep::line, std::move(text)}); };
    auto channel_part = [](int index) {
        data::FccFrequencies f = data::fcc_index_to_frequencies(index);
        return blanks(2) + " " + f.receive + blanks(2) + " " + f.transmit;
    };
    for (int p = 1; p <= 8; ++p) {
        line("");
        line(blanks(12) + "********************  FCC Codes  ********************");
        line("");
        line(indent + "Code   RX Freq.   TX Freq.            Code   RX Freq.   TX Freq.");
        line("");
        // First index of the page: 1, 51, 101 and so on up to 351 on page 8.
        int n = (p - 1) * 50 + 1;
        for (int run = 0; run < 5; ++run) {
            for (int k = 0; k < 10; ++k, ++n) {
                // Page 8 has room for 50 rows but ten are left, 351 to 360. The other rows are
                // skipped, while the Esc points of their runs are still added.
                if (n > 360) continue;
                // The printed code is looked up from the index, while the frequencies come from
                // the index itself. The left code is padded to three places, the right one is
                // printed as it is.
                line(blanks(6) + padded_number(data::fcc_index_to_code(n)) + channel_part(n) + blanks(12) + " " +
                     std::to_string(data::fcc_index_to_code(n + 360)) + channel_part(n + 360));
            }
            steps.push_back({ReportStep::esc_check, {}});
        }
        line(std::string(form_feed));
    }
    return steps;
}

}  // namespace print

#include "check/data_diff.hpp"

#include <algorithm>
#include <functional>

#include "data/fixed_text.hpp"
#include "data/tables.hpp"

namespace check {

namespace {

using data::GroupRecord;
using data::SystemRecord;

// The values as the editors show them, without the blanks around them. A value outside
// its table (only a damaged file or radio gives one) is shown as its number.
std::string raw(int v) { return "(value " + std::to_string(v) + ")"; }

std::string label(const data::LabelTable& table, int position, int v) {
    std::string_view e = table.entry(position);
    if (e.empty()) return raw(v);
    return std::string(data::trim_blanks(e));
}

std::string on_off(int v) { return v != 0 ? "ENABLE" : "DISABLE"; }
std::string number(int v) { return std::to_string(v); }
std::string none_if_zero(int v) { return v == 0 ? "(none)" : std::to_string(v); }
std::string half_units(int v, const char* unit) {
    return std::to_string(v / 2) + (v % 2 ? ".5 " : ".0 ") + unit;
}
std::string text(std::string_view t) {
    std::string s(data::trim_blanks(t));
    return s.empty() ? "(blank)" : s;
}
// Fleet, unit and failsoft texts as the printout pads them: "69" and "069" are one number.
std::string padded_digits(std::string_view t) {
    std::string s(data::trim_blanks(t));
    if (s.empty()) return "(blank)";
    if (s.size() < 3) s.insert(0, 3 - s.size(), '0');
    return s;
}
std::string tone_type(int v) {
    switch (v) {
    case 0: return "NO TONE";
    case 1: return "CTCSS";
    case 2: return "DCS";
    case 3: return "DCS INVERT";
    default: return raw(v);
    }
}
// A tone word means a CTCSS tone or a DCS code by the tone type beside it.
std::string tone(int type, int v) {
    if (type == 1) return label(data::ctcss_tones(), v, v);
    if (type == 2 || type == 3) return label(data::dcs_codes(), v, v);
    return "(none)";
}
std::string offset(int v) {
    if (v < 1 || v > 41) return raw(v);
    if (v == 21) return "0";
    return (v > 21 ? "+" : "-") + std::to_string(v > 21 ? v - 21 : 21 - v);
}
std::string system_id(const data::FixedText<14>& id) {
    std::string t(data::trim_blanks(id.view()));
    if (t.size() < 4) t.insert(0, 4 - t.size(), '0');
    return t;
}

struct CommonField {
    const char* name;
    std::function<std::string(const data::CommonData&)> value;
};

const std::vector<CommonField>& common_fields() {
    static const std::vector<CommonField> fields{
        {"Systems in use", [](const auto& c) { return number(c.system_count); }},
        {"Alert Tone", [](const auto& c) { return on_off(c.alert_tone); }},
        {"Failsoft Alert", [](const auto& c) { return on_off(c.failsoft_alert); }},
        {"First Digit Delay",
         [](const auto& c) {
             if (c.first_digit_delay == 0) return on_off(0);
             return half_units(c.first_digit_delay, "sec.");
         }},
        {"ANI Speed On/Off",
         [](const auto& c) {
             std::string s = label(data::ani_speeds(), c.ani_speed + 1, c.ani_speed);
             return s.front() == '(' ? s : s + " msec.";
         }},
        {"ANI code", [](const auto& c) { return text(c.ani_code.view()); }},
    };
    return fields;
}

// A field of a system or of its group; kinds says which system kinds use it (bit per kind).
struct SystemField {
    const char* name;
    unsigned kinds;
    bool in_group;
    std::function<std::string(const SystemRecord&, const GroupRecord&)> value;
};

constexpr unsigned conv = 1u << 0, moto = 1u << 1, ltr = 1u << 2, all = conv | moto | ltr;


const std::vector<SystemField>& system_fields() {
    static const std::vector<SystemField> fields{
        // the system editors, in their order
        {"System ID", moto, false, [](const auto& s, const auto&) { return system_id(s.system_id); }},
        {"System ID flag", moto, false, [](const auto& s, const auto&) { return number(s.system_id_flag); }},
        {"Connect Tone", moto, false,
         [](const auto& s, const auto&) { return label(data::connect_tones(), s.connect_tone + 1, s.connect_tone); }},
        {"Area", ltr, false, [](const auto& s, const auto&) { return number(s.area); }},
        {"Border Offset", all, false, [](const auto& s, const auto&) { return on_off(s.border_offset); }},
        {"TX Time-out Timer", all, false, [](const auto& s, const auto&) { return on_off(s.tx_timeout_enabled); }},
        {"TX Time-out Time", all, false,
         [](const auto& s, const auto&) { return half_units(s.tx_timeout_time, "min."); }},
        {"TX Inhibit", all, false, [](const auto& s, const auto&) { return on_off(s.tx_inhibit); }},
        {"End Of TX Tone", all, false, [](const auto& s, const auto&) { return on_off(s.end_of_tx_tone); }},
        {"Talk Permit", moto | ltr, false, [](const auto& s, const auto&) { return on_off(s.talk_permit); }},
        {"Busy LockOut", conv | moto, false, [](const auto& s, const auto&) { return on_off(s.busy_lockout); }},
        {"Busy Call Back", ltr, false, [](const auto& s, const auto&) { return on_off(s.busy_call_back); }},
        {"Monitor", conv, false, [](const auto& s, const auto&) { return on_off(s.monitor_or_decode_time); }},
        {"Block Decode Time", ltr, false,
         [](const auto& s, const auto&) { return number(s.monitor_or_decode_time) + " sec."; }},
        {"Data Rate", ltr, false, [](const auto& s, const auto&) { return offset(s.data_rate); }},
        {"5 Channel Restriction", moto, false,
         [](const auto& s, const auto&) { return on_off(s.five_channel_restriction); }},
        {"Quick Access", moto, false, [](const auto& s, const auto&) { return on_off(s.quick_access); }},
        // the group editors
        {"FCC Channel Number", conv, true, [](const auto&, const auto& g) { return none_if_zero(g.fcc_channel()); }},
        {"Simplex", conv, true, [](const auto&, const auto& g) { return on_off(g.simplex()); }},
        {"RX Tone Type", conv, true, [](const auto&, const auto& g) { return tone_type(g.rx_tone_type()); }},
        {"RX Tone", conv, true, [](const auto&, const auto& g) { return tone(g.rx_tone_type(), g.rx_tone()); }},
        {"TX Tone Type", conv, true, [](const auto&, const auto& g) { return tone_type(g.tx_tone_type()); }},
        {"TX Tone", conv, true, [](const auto&, const auto& g) { return tone(g.tx_tone_type(), g.tx_tone()); }},
        {"Tone LockOut", conv, true, [](const auto&, const auto& g) { return on_off(g.tone_lockout()); }},
        {"Squelch Tail Elimination", conv, true,
         [](const auto&, const auto& g) { return on_off(g.squelch_tail_elimination()); }},
        {"ANI Transmit Sequence", conv, true,
         [](const auto&, const auto& g) {
             return label(data::ani_sequences(), g.ani_tx_sequence() + 1, g.ani_tx_sequence());
         }},
        {"Fleet Number", moto, true, [](const auto&, const auto& g) { return padded_digits(g.fleet_number.view()); }},
        {"Size Code", moto, true,
         [](const auto&, const auto& g) {
             return g.size_code == 0 ? std::string("(none)") : label(data::size_codes(), g.size_code, g.size_code);
         }},
        {"Unit Number", moto, true, [](const auto&, const auto& g) { return padded_digits(g.unit_number.view()); }},
        {"Subfleet", moto, true, [](const auto&, const auto& g) { return text(g.subfleet.view()); }},
        {"Failsoft", moto, true, [](const auto&, const auto& g) { return padded_digits(g.failsoft_channel.view()); }},
        {"Home Channel", ltr, true,
         [](const auto&, const auto& g) { return g.home_channel() == 0 ? std::string("NONE") : number(g.home_channel()); }},
        {"TX ID", ltr, true, [](const auto&, const auto& g) { return none_if_zero(g.tx_id()); }},
        {"RX 1 ID", ltr, true, [](const auto&, const auto& g) { return none_if_zero(g.rx1_id()); }},
        {"RX 2 ID", ltr, true, [](const auto&, const auto& g) { return none_if_zero(g.rx2_id()); }},
        {"RX 3 ID", ltr, true, [](const auto&, const auto& g) { return none_if_zero(g.rx3_id()); }},
        {"Start Block Decode ID", ltr, true,
         [](const auto&, const auto& g) { return none_if_zero(g.start_block_decode_id()); }},
        {"End Block Decode ID", ltr, true,
         [](const auto&, const auto& g) { return none_if_zero(g.end_block_decode_id()); }},
        {"Group Type", ltr, true,
         [](const auto&, const auto& g) { return std::string(g.group_type() != 0 ? "NETWORK" : "DISPATCH"); }},
    };
    return fields;
}

int systems_in_use(const data::ProgrammingData& d) {
    return std::clamp<int>(d.common.system_count, 0, data::max_systems);
}

void add(std::vector<Difference>& out, const std::string& place, const std::string& field, std::string a,
         std::string b) {
    if (a != b) out.push_back({place, field, std::move(a), std::move(b)});
}

}  // namespace

std::string kind_name(int system_type) {
    std::string_view e = data::system_kind_labels().entry(system_type + 1);
    if (e.empty()) return "kind " + std::to_string(system_type);
    return std::string(data::trim_blanks(e));
}

std::vector<Difference> diff_data(const data::ProgrammingData& a, const data::ProgrammingData& b) {
    std::vector<Difference> out;
    for (const CommonField& f : common_fields()) add(out, "Common data", f.name, f.value(a.common), f.value(b.common));

    const int count_a = systems_in_use(a), count_b = systems_in_use(b);
    for (int s = 1; s <= std::max(count_a, count_b); ++s) {
        const std::string number_place = "System " + std::to_string(s);
        const SystemRecord& sa = a.systems[s];
        const SystemRecord& sb = b.systems[s];
        const std::string kind_a = s <= count_a ? kind_name(data::system_kind(sa.system_type)) : "(not in use)";
        const std::string kind_b = s <= count_b ? kind_name(data::system_kind(sb.system_type)) : "(not in use)";
        // Systems of two kinds share no field worth naming: the kind says it all.
        if (kind_a != kind_b) {
            add(out, number_place, "System Type", kind_a, kind_b);
            continue;
        }
        const int kind = data::system_kind(sa.system_type);
        const unsigned bit = 1u << kind;
        const std::string place = number_place + " (" + kind_a + ")";
        const GroupRecord& ga = a.groups[s];
        const GroupRecord& gb = b.groups[s];

        for (const SystemField& f : system_fields()) {
            if (!(f.kinds & bit) || f.in_group) continue;
            // The time of a timer that is off on both sides is not in use.
            if (std::string_view(f.name) == "TX Time-out Time" && sa.tx_timeout_enabled == 0 &&
                sb.tx_timeout_enabled == 0)
                continue;
            add(out, place, f.name, f.value(sa, ga), f.value(sb, gb));
        }
        // The channel lists: ten control channels, twenty repeaters.
        if (kind != 0) {
            const int channels = kind == 1 ? 10 : data::max_channels;
            for (int k = 1; k <= channels; ++k) {
                const std::string channel_place = place + (kind == 1 ? ", Control Channel " : ", Repeater ") + std::to_string(k);
                add(out, channel_place, "FCC code", none_if_zero(sa.channel_code[k]), none_if_zero(sb.channel_code[k]));
                if (kind == 2) {
                    add(out, channel_place, "Network", on_off(sa.channel_flags[k] & data::channel_network),
                        on_off(sb.channel_flags[k] & data::channel_network));
                    // A flag only a radio sets, programmed back as it is: a backup and a file
                    // can differ in it alone, and the radio then holds other data.
                    const auto radio_flag = [k](const SystemRecord& r) {
                        return std::string(r.channel_code[k] > 0 && (r.channel_flags[k] & data::channel_from_radio)
                                               ? "SET"
                                               : "CLEAR");
                    };
                    add(out, channel_place, "Flag set by a radio", radio_flag(sa), radio_flag(sb));
                }
            }
        }
        for (const SystemField& f : system_fields()) {
            if (!(f.kinds & bit) || !f.in_group) continue;
            add(out, place + ", Group", f.name, f.value(sa, ga), f.value(sb, gb));
        }
    }
    return out;
}

std::string difference_line(const Difference& d) {
    return d.place + ": " + d.field + " " + d.before + " -> " + d.after;
}

}  // namespace check

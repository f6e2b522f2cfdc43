/*
 * Walks two sets of programming data in step and collects an entry for each compared field whose
 * shown text differs. The common fields come first, then the systems by number, and within a
 * system its own fields, its channel list and last its group. The field tables say which fields a
 * kind has and how a value reads, so the comparison is between texts, and two stored values that
 * read alike count as equal.
 */
#include "check/data_diff.hpp"

#include <algorithm>

namespace check {

namespace {

using data::GroupRecord;
using data::SystemRecord;

// Clamping the stored count keeps the system loop in diff_data within 1 to max_systems, whatever
// number the data hold.
int systems_in_use(const data::ProgrammingData& d) {
    return std::clamp<int>(d.common.system_count, 0, data::max_systems);
}

void add(std::vector<Difference>& out, const std::string& place, std::string_view field, std::string a,
         std::string b) {
    if (a != b) out.push_back({place, std::string(field), std::move(a), std::move(b)});
}

ConstFieldRecords records_of(const data::ProgrammingData& d, int s) { return {&d.common, &d.systems[s], &d.groups[s]}; }

}  // namespace

std::vector<Difference> diff_data(const data::ProgrammingData& a, const data::ProgrammingData& b) {
    std::vector<Difference> out;
    for (const Field& f : common_fields())
        add(out, "Common data", f.label, shown_value(f, {&a.common}), shown_value(f, {&b.common}));

    const int count_a = systems_in_use(a), count_b = systems_in_use(b);
    // Runs to the larger count, so a system in use on one side only is still reported: with counts
    // 2 and 3, system 3 differs as "(not in use)" against its kind.
    for (int s = 1; s <= std::max(count_a, count_b); ++s) {
        const std::string number_place = "System " + std::to_string(s);
        const SystemRecord& sa = a.systems[s];
        const SystemRecord& sb = b.systems[s];
        const std::string kind_a = s <= count_a ? kind_name(data::system_kind(sa.system_type)) : "(not in use)";
        const std::string kind_b = s <= count_b ? kind_name(data::system_kind(sb.system_type)) : "(not in use)";
        // Systems of two kinds share no field worth naming: the kind says it all.
        if (kind_a != kind_b) {
            add(out, number_place, system_type_label, kind_a, kind_b);
            continue;
        }
        // Both sides are in use and of one kind from here on, so the kind of sa serves for both.
        const int kind = data::system_kind(sa.system_type);
        // The kind number becomes a mask bit, so kind 2 gives 4, to test against the kinds of a
        // field.
        const unsigned bit = 1u << kind;
        const std::string place = number_place + " (" + kind_a + ")";
        const ConstFieldRecords ra = records_of(a, s), rb = records_of(b, s);

        for (const Field& f : system_fields()) {
            if (!(f.kinds & bit) || f.place != Place::system) continue;
            // The time of a timer that is off on both sides is not in use.
            if (f.value == Value::half_units && sa.tx_timeout_enabled == 0 && sb.tx_timeout_enabled == 0) continue;
            add(out, place, f.label, shown_value(f, ra), shown_value(f, rb));
        }
        // The channel lists: ten control channels, twenty repeaters.
        if (kind != 0) {
            const int channels = kind == 1 ? 10 : data::max_channels;
            for (int k = 1; k <= channels; ++k) {
                const std::string entry_place = place + ", " + channel_place(kind, k);
                add(out, entry_place, fcc_code_label, none_if_zero(sa.channel_code[k]), none_if_zero(sb.channel_code[k]));
                if (kind == 2) {
                    // on_off_word takes any nonzero value as on, so the masked bit needs no
                    // shifting.
                    add(out, entry_place, network_label, on_off_word(sa.channel_flags[k] & data::channel_network),
                        on_off_word(sb.channel_flags[k] & data::channel_network));
                    // A flag only a radio sets, programmed back as it is: a backup and a file
                    // can differ in it alone, and the radio then holds other data.
                    const auto radio_flag = [k](const SystemRecord& r) {
                        return radio_flag_word(r.channel_code[k] > 0 && (r.channel_flags[k] & data::channel_from_radio));
                    };
                    add(out, entry_place, radio_flag_label, radio_flag(sa), radio_flag(sb));
                }
            }
        }
        for (const Field& f : system_fields()) {
            if (!(f.kinds & bit) || f.place != Place::group) continue;
            add(out, place + ", Group", f.label, shown_value(f, ra), shown_value(f, rb));
        }
    }
    return out;
}

std::string difference_line(const Difference& d) {
    return d.place + ": " + d.field + " " + d.before + " -> " + d.after;
}

}  // namespace check

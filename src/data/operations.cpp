#include "data/operations.hpp"

namespace data {

namespace {
bool slot_in_range(int slot) { return slot >= 1 && slot <= max_systems; }
}  // namespace

void reset_system(ProgrammingData& d, int slot) {
    if (!slot_in_range(slot)) return;
    d.systems[slot] = SystemRecord{};
    d.groups[slot] = GroupRecord{};
}

void change_system_kind(ProgrammingData& d, int slot, int kind) {
    if (!slot_in_range(slot)) return;
    reset_system(d, slot);
    d.systems[slot].system_type = static_cast<int16_t>(kind);
}

void delete_system(ProgrammingData& d, int slot) {
    if (!slot_in_range(slot)) return;
    for (int k = slot; k < max_systems; ++k) {
        d.systems[k] = d.systems[k + 1];
        d.groups[k] = d.groups[k + 1];
    }
    if (d.common.system_count > 0) --d.common.system_count;
    reset_system(d, max_systems);
}

void commit_system(ProgrammingData& d, int slot) {
    int16_t& count = d.common.system_count;
    if (slot > count && count < max_systems) ++count;
}

void set_startup_common_defaults(CommonData& common) {
    common.alert_tone = 1;
    common.failsoft_alert = 0;
    common.first_digit_delay = 1;
    common.ani_speed = 2;
    common.ani_code = "";
}

void set_clear_common_defaults(CommonData& common) {
    common.alert_tone = 1;
    common.failsoft_alert = 0;
    common.first_digit_delay = 0;
    common.ani_speed = 0;
    common.ani_code = "";
}

bool system_is_blank(const SystemRecord& system, int kind) {
    const int k = system_kind(kind);
    if (k == conventional) return false;
    const int channels = k == motorola ? 10 : max_channels;
    for (int i = 1; i <= channels; ++i)
        if (channel_is_programmed(system.channel_code[static_cast<std::size_t>(i)])) return false;
    return true;
}

bool group_is_blank(const GroupRecord& group, int kind) {
    // Words 1 to 3 are shared between kinds, so kind has to be that of the owning system.
    switch (system_kind(kind)) {
    case conventional: return group.fcc_channel() == 0;
    case motorola: return group.size_code == 0;
    case ltr: return group.rx1_id() == 0 && group.rx2_id() == 0 && group.rx3_id() == 0;
    }
    return false;
}

}  // namespace data

#include "data/operations.hpp"

#include "data/state.hpp"

namespace data {

namespace {
bool slot_in_range(int slot) { return slot >= 1 && slot <= max_systems; }
}  // namespace

void initialise_data() {
    RunState& s = state();
    s.current_system = 1;
    s.data.common.system_count = 0;
    s.serial_number.clear();
    s.message_id.clear();
    s.reading_password.clear();
    for (int i = 1; i <= max_systems; ++i) reset_system(i);
}

void reset_system(int slot) {
    if (!slot_in_range(slot)) return;
    state().data.systems[slot] = SystemRecord{};
    state().data.groups[slot] = GroupRecord{};
}

void change_system_kind(int slot, int kind) {
    if (!slot_in_range(slot)) return;
    reset_system(slot);
    state().data.systems[slot].system_type = static_cast<int16_t>(kind);
}

void delete_system(int slot) {
    if (!slot_in_range(slot)) return;
    ProgrammingData& d = state().data;
    for (int k = slot; k < max_systems; ++k) {
        d.systems[k] = d.systems[k + 1];
        d.groups[k] = d.groups[k + 1];
    }
    if (d.common.system_count > 0) --d.common.system_count;
    reset_system(max_systems);
}

bool add_system() {
    RunState& s = state();
    int16_t& count = s.data.common.system_count;
    if (count >= max_systems) return false;
    // With no system in use, the one being edited counts as the first.
    if (count <= 0) count = 1;
    ++count;
    s.current_system = count;
    return true;
}

void commit_system(int slot) {
    int16_t& count = state().data.common.system_count;
    if (slot > count && count < max_systems) ++count;
}

void clear_all_values() {
    RunState& s = state();
    s.current_system = 1;
    CommonData& c = s.data.common;
    c.system_count = 0;
    set_clear_common_defaults(c);
    for (int i = 1; i <= max_systems; ++i) reset_system(i);
    s.serial_number.clear();
    s.message_id.clear();
    s.reading_password.clear();
    s.data_file_in_use.clear();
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
    switch (system_kind(kind)) {
    case conventional: return group.fcc_channel() == 0;
    case motorola: return group.size_code == 0;
    case ltr: return group.rx1_id() == 0 && group.rx2_id() == 0 && group.rx3_id() == 0;
    }
    return false;
}

}  // namespace data

/*
 * Looks for the first blank system or group in the programming data and words the result. The
 * search yields a small finding, a kind of fault and a system number, which becomes either the
 * text of a message box or, with the box's line breaks flattened, a single line. Nothing is kept
 * between calls.
 */
#include "check/data_check.hpp"

#include "data/operations.hpp"

namespace check {

namespace {

constexpr const char* blank_system_text = "Blank system is not allowed|";
constexpr const char* ctrl_channel_text = "Please enter CTRL channel";
constexpr const char* repeater_channel_text = "Please enter Repeater channel";

}  // namespace

Finding find_data_fault(const data::ProgrammingData& pd) {
    int count = pd.common.system_count;
    // Keeps s within the system slots; a count of zero or less skips both loops and reports no
    // fault.
    if (count > data::max_systems) count = data::max_systems;
    // All channel checks come before any group check.
    for (int s = 1; s <= count; ++s) {
        if (data::system_is_blank(pd.systems[s], pd.systems[s].system_type))
            return {data::system_kind(pd.systems[s].system_type) == data::motorola ? Fault::blank_motorola : Fault::blank_ltr, s};
    }
    // With a blank group in system 1 and no channel in system 2, system 2 is reported.
    for (int s = 1; s <= count; ++s) {
        if (data::group_is_blank(pd.groups[s], pd.systems[s].system_type)) return {Fault::blank_group, s};
    }
    return {};
}

std::string fault_message(const Finding& finding) {
    switch (finding.fault) {
    case Fault::blank_motorola: return std::string(blank_system_text) + ctrl_channel_text;
    case Fault::blank_ltr: return std::string(blank_system_text) + repeater_channel_text;
    case Fault::blank_group:
        return "System " + std::to_string(finding.system) + " cannot contain blank group";
    case Fault::none: break;
    }
    return {};
}

std::string one_line(std::string_view box_text) {
    std::string out;
    for (char c : box_text) {
        if (c == '|') out += " / ";
        else out += c;
    }
    while (!out.empty()) {
        // Tested before the single blank: dropping only the blank from "Stop / " would leave a
        // slash that neither test removes.
        if (out.ends_with(" / ")) out.resize(out.size() - 3);
        else if (out.back() == ' ') out.pop_back();
        else break;
    }
    return out;
}

std::string fault_line(const Finding& finding) {
    if (finding.fault == Fault::none) return {};
    return "system " + std::to_string(finding.system) + ": " + one_line(fault_message(finding));
}

}  // namespace check

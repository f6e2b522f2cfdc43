/*
 * Reads the words describe() produces back into identities. The optional ANI part comes first,
 * then either one unit number or a list of systems with their units. The helpers take and word eat
 * the text from the front, and a piece that does not fit the form ends the parse with an empty
 * result.
 */
#include "fleet/identity_text.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace fleet {

namespace {

// Removes the prefix only when it matches, so a failed try leaves the text whole for the next one.
bool take(std::string_view& s, std::string_view prefix) {
    if (s.substr(0, prefix.size()) != prefix) return false;
    s.remove_prefix(prefix.size());
    return true;
}

// Up to the next ", " (or the end).
std::string_view word(std::string_view& s) {
    const std::size_t end = s.find(", ");
    const std::string_view w = s.substr(0, end);
    s.remove_prefix(end == std::string_view::npos ? s.size() : end);
    return w;
}

// A unit number is hexadecimal digits (the plan and the counting see to that).
bool unit_word(std::string_view w) {
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

std::vector<Identity> identities_described(std::string_view text, const data::ProgrammingData& d) {
    Identity id;
    if (take(text, "ANI ")) {
        id.ani_code = std::string(word(text));
        if (!text.empty() && !take(text, ", ")) return {};
    }
    if (text.empty()) return {id};
    if (!take(text, "unit ")) return {};
    // A colon marks the list form. The ANI part is already gone from text here.
    if (text.find(':') == std::string_view::npos) {
        // One unit number for every system that got one.
        const std::string unit(text);
        if (!unit_word(unit)) return {};
        // With Motorola systems 1 and 3, "unit 101" gives three candidates: both systems, 1 alone
        // and 3 alone. With a single such system the first candidate is the only one.
        const std::vector<int> motorola = motorola_systems(d);
        std::vector<Identity> out;
        Identity all = id;
        for (int s : motorola) all.unit_numbers[s] = unit;
        out.push_back(all);
        if (motorola.size() > 1) {
            for (int s : motorola) {
                Identity one = id;
                one.unit_numbers[s] = unit;
                out.push_back(one);
            }
        }
        return out;
    }
    // "unit 1: 101, 3: 102"
    while (!text.empty()) {
        int system = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), system);
        if (ec != std::errc() || end == text.data()) return {};
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
        if (!take(text, ": ")) return {};
        const std::string_view unit = word(text);
        if (!unit_word(unit)) return {};
        id.unit_numbers[system] = std::string(unit);
        if (!text.empty() && !take(text, ", ")) return {};
        // from_chars would accept a minus sign, so the next system number has to start with a
        // digit.
        if (!text.empty() && (text[0] < '0' || text[0] > '9')) return {};
    }
    return {id};
}

}  // namespace fleet

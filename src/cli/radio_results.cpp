// What the command line prints of a run's radios: one result line (or JSON object) each,
// and the count that ends the result of several.
#include <cmath>
#include <cstdio>
#include <map>

#include "cli/radio_run.hpp"
#include "fleet/plan.hpp"

namespace cli {

namespace {

// One decimal is kept, so 12.34 becomes "12.3 s"; snprintf cuts an overlong number at the buffer's
// end instead of writing past it.
std::string seconds_text(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
}

std::string_view operation_word(radio_link::Operation op) {
    switch (op) {
    case radio_link::Operation::program: return "program";
    case radio_link::Operation::read: return "read";
    case radio_link::Operation::verify: return "verify";
    }
    return "";
}

// JSON object keys must be text, so each system number is converted: system 3 with unit 1001
// becomes "3": 1001. An ANI code that is not set is passed on as an empty string.
Json identity_json(const fleet::Identity& id) {
    Json units = Json::object();
    for (const auto& [system, unit] : id.unit_numbers) units[std::to_string(system)] = unit;
    return {{"ani_code", text_or_null(id.ani_code.value_or(""))}, {"unit_numbers", units}};
}

// Keys that do not apply are left out, but a program always carries "identity", null when the
// radio got none, so a script can rely on the key there. Other operations carry it only when there
// is one.
void print_json(const Context& c, const Report& r) {
    const jobs::Result& j = r.job();
    Json o = {{"port", r.port()}, {"serial", text_or_null(j.serial)}, {"operation", operation_word(j.operation)}};
    if (!r.file.empty()) o["file"] = r.file;
    if (r.program() || j.identity) o["identity"] = j.identity ? identity_json(*j.identity) : Json(nullptr);
    if (!r.output.empty()) o["output"] = r.output;
    o["outcome"] = jobs::word(j.outcome);
    o["verified"] = text_or_null(r.verified());
    // Scaling by 1000 around the rounding keeps three decimals: 12.34567 becomes 12346, then
    // 12.346.
    o["seconds"] = std::round(j.seconds * 1000) / 1000;  // milliseconds, as the result line
    o["backup"] = text_or_null(j.backup);
    o["differences"] = j.differences;
    if (const std::string_view p = jobs::protection_word(j); !p.empty()) o["protection"] = p;
    if (!j.reason.empty()) o["reason"] = j.reason;
    c.json(o);
}

// The groups of the count, in their order: successes, then the problems.
enum class Group {
    // The order of these values is also the order of the printed count, because count_line keys a
    // sorted map with them.
    programmed_and_verified,
    programmed,
    read,
    verified,
    // The first problem: count_line names the radios of this group and of those after it, so a new
    // success belongs above this value and a new problem below.
    failed,
    differ,
    not_verified,
    not_protected,
    interrupted,
    refused
};

std::string_view group_label(Group g, std::size_t count) {
    switch (g) {
    case Group::programmed_and_verified: return "programmed and verified";
    case Group::programmed: return "programmed";
    case Group::read: return "read";
    case Group::verified: return "verified";
    case Group::failed: return "failed";
    case Group::differ: return count == 1 ? "differs" : "differ";
    case Group::not_verified: return "programmed but not verified";
    case Group::not_protected: return "programmed but the protection not written";
    case Group::interrupted: return "interrupted";
    case Group::refused: return "refused";
    }
    return "";
}

// Sorts by exit status first, then by the job's result, so a report whose status the command line
// decided itself is counted by that status. The tests after the first run from the most specific
// to the general.
Group group_of(const Report& r) {
    const jobs::Result& j = r.job();
    if (r.status == exit_status::done) {
        if (j.outcome == jobs::Outcome::programmed)
            return j.verified == jobs::Verified::yes ? Group::programmed_and_verified : Group::programmed;
        return j.outcome == jobs::Outcome::read ? Group::read : Group::verified;
    }
    // Comes before the outcome, so that a programmed radio whose data came back different counts
    // as differing and not as merely unverified.
    if (j.verified == jobs::Verified::differs) return Group::differ;
    // Stage none means no step ended the job, so the protection is what went wrong. If the verify
    // failed as well, the stage is set and the radio falls through to not_verified.
    if (j.outcome == jobs::Outcome::programmed && j.stage == jobs::Stage::none && !jobs::protection_word(j).empty())
        return Group::not_protected;
    switch (j.outcome) {
    case jobs::Outcome::programmed: return Group::not_verified;
    case jobs::Outcome::interrupted: return Group::interrupted;
    case jobs::Outcome::refused: return Group::refused;
    default: return Group::failed;
    }
}

}  // namespace

// An empty return means there is nothing to add to the group's label; count_line then prints the
// port alone.
std::string brief_text(const jobs::Result& r) {
    // A row that names this port or serial but not both is named, in the count too: that
    // row is left, and told as left.
    if (r.stage == jobs::Stage::identity)
        return r.detail.starts_with("no row of ") ? std::string("no plan row left")
                                                  : r.detail.substr(0, r.detail.find(", this radio"));
    if (r.outcome == jobs::Outcome::interrupted) return {};
    if (r.stage == jobs::Stage::none) {
        // With no failed stage, only a programmed radio whose protection was missed has something
        // to tell; the failure is read just after, so protection_miss must be set here.
        if (r.outcome != jobs::Outcome::programmed || !r.protection_miss || jobs::protection_word(r).empty()) return {};
        const radio_link::Failure& f = r.protection_miss->failure;
        return "protection " + std::string(jobs::protection_word(r)) + " (" +
               std::string(radio_link::outcome_text(f.outcome, f.fault)) + " at " + radio_link::address_text(f.address) +
               ")";
    }
    const std::string words = r.transfer == radio_link::PassOutcome::refused
                                  ? std::string("protected against reading")
                                  : std::string(radio_link::outcome_text(r.transfer, r.fault));
    // The prefix tells a failed read-back from a failure in an earlier step: "verify no answer"
    // against "no answer".
    return r.stage == jobs::Stage::verify ? "verify " + words : words;
}

// The order of the tests matters: a job can have the outcome programmed and still have failed its
// verify or its protection, and the switch alone would report it as done.
int status_of(const jobs::Result& r) {
    if (r.stage == jobs::Stage::identity) return exit_status::usage;
    if (r.verified == jobs::Verified::differs) return exit_status::differences;
    if (r.stage == jobs::Stage::verify) return exit_status::link_failure;
    // Programmed, but not protected (or cleared) as asked.
    if (!jobs::protection_word(r).empty()) return exit_status::link_failure;
    switch (r.outcome) {
    case jobs::Outcome::programmed:
    case jobs::Outcome::read:
    case jobs::Outcome::verified: return exit_status::done;
    case jobs::Outcome::differs: return exit_status::differences;
    default: return exit_status::link_failure;
    }
}

// In JSON the differences are part of the object, so nothing else is printed for the radio.
void print_report(const Context& c, const Report& r, bool several) {
    if (c.options.json) return print_json(c, r);
    const jobs::Result& j = r.job();
    // With several radios the differences on stdout say whose they are.
    for (const std::string& line : j.differences) c.print(several ? r.port() + ": " + line : line);
    c.result(result_line(r));
}

std::string result_line(const Report& r) {
    const jobs::Result& j = r.job();
    std::string line = (j.serial.empty() ? std::string() : j.serial + " on ") + r.port() + ": " + std::string(jobs::word(j.outcome));
    if (j.identity && !j.identity->empty()) line += " (" + fleet::describe(*j.identity) + ")";
    if (!r.output.empty()) line += " into " + r.output;
    // A radio refused before its transfer (done already in a run) was never asked.
    if (r.program() && !r.verified().empty()) line += ", verified " + std::string(r.verified());
    if (r.program() && j.outcome == jobs::Outcome::programmed && !jobs::protection_word(j).empty())
        line += ", protection " + std::string(jobs::protection_word(j));
    line += ", " + seconds_text(j.seconds);
    if (!j.backup.empty()) line += ", backup " + j.backup;
    return line;
}

// For two failed radios and one refused without a brief, this gives "2 failed: A no answer, B no
// answer; 1 refused: C". Groups without radios never enter the map, so no zero is printed, and
// radios keep their report order within a group.
std::string count_line(const std::vector<Report>& reports) {
    std::map<Group, std::vector<std::string>> groups;
    for (const Report& r : reports) groups[group_of(r)].push_back(r.brief.empty() ? r.port() : r.port() + " " + r.brief);
    std::string out;
    bool after_list = false;
    for (const auto& [group, radios] : groups) {
        // A problem names its radios with the reason.
        const bool names = group >= Group::failed;
        // Names within a list are separated by commas, so a semicolon marks where the list ends
        // and the next group starts.
        if (!out.empty()) out += after_list ? "; " : ", ";
        out += std::to_string(radios.size()) + " " + std::string(group_label(group, radios.size()));
        if (names) {
            out += ": ";
            for (std::size_t i = 0; i < radios.size(); ++i) out += (i ? ", " : "") + radios[i];
        }
        after_list = names;
    }
    return out;
}

}  // namespace cli

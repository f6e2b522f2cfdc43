#include "records/radios.hpp"

#include <algorithm>
#include <map>
#include <tuple>

namespace records {

namespace {

struct Place {
    const LoggedProgram* line;
    std::size_t log;
    std::size_t index;  // in its log
};

bool same_line(const LoggedProgram& a, const LoggedProgram& b) {
    return std::tie(a.when, a.port, a.serial, a.data_file, a.frames_sha256, a.outcome, a.verified, a.seconds,
                    a.backup, a.identity, a.reason) == std::tie(b.when, b.port, b.serial, b.data_file,
                                                                b.frames_sha256, b.outcome, b.verified, b.seconds,
                                                                b.backup, b.identity, b.reason);
}

// Left the radio as it was: refused before a frame of the data went out.
bool sent_nothing(const LoggedProgram& l) { return l.outcome == "refused" && l.frames_sha256.empty(); }

}  // namespace

Fleet fleet_from(const std::vector<LogRead>& logs, const std::vector<BackupFile>& backups) {
    std::vector<Place> places;
    std::size_t total = 0;
    for (const LogRead& log : logs) total += log.lines.size();
    places.reserve(total);
    for (std::size_t l = 0; l < logs.size(); ++l)
        for (std::size_t i = 0; i < logs[l].lines.size(); ++i) places.push_back({&logs[l].lines[i], l, i});
    // By time; lines of one second keep the order of the logs given and of their files.
    std::stable_sort(places.begin(), places.end(),
                     [](const Place& a, const Place& b) { return a.line->when < b.line->when; });

    Fleet fleet;
    // The lines are copied once, at the end: a radio's latest line changes many times.
    struct Latest {
        const Place* latest = nullptr;
        bool touched = false;  // latest is a line that may have changed what it holds
    };
    std::map<std::string, RadioRecord> by_serial;
    std::map<std::string, Latest> lines_of;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Place& p = places[i];
        // The same line once more (a log copied into another): only lines of the same
        // second can be it.
        bool seen = false;
        for (std::size_t k = i; k-- > 0 && places[k].line->when == p.line->when;)
            if (places[k].log != p.log && same_line(*places[k].line, *p.line)) seen = true;
        if (seen) continue;
        if (p.line->serial.empty()) {
            ++fleet.unnamed_lines;
            continue;
        }
        auto [it, fresh] = by_serial.try_emplace(p.line->serial);
        RadioRecord& r = it->second;
        if (fresh) r.serial = p.line->serial;
        Latest& latest = lines_of[p.line->serial];
        const bool touched = !sent_nothing(*p.line);
        if (touched || !latest.touched) latest = {&p, touched};
        if (!touched) ++r.refusals_sent_nothing;
        ++r.log_lines;
        if (p.line->outcome == "programmed") ++r.times_programmed;
    }
    for (const auto& [serial, latest] : lines_of) {
        RadioRecord& r = by_serial[serial];
        r.latest = *latest.latest->line;
        r.latest_log = latest.latest->log;
    }
    for (const BackupFile& b : backups) {
        if (b.serial.empty() || b.serial == "UNKNOWN") continue;
        RadioRecord& r = by_serial[b.serial];
        r.serial = b.serial;
        if (!r.latest_backup || r.latest_backup->when < b.when ||
            (r.latest_backup->when == b.when && r.latest_backup->path < b.path))
            r.latest_backup = b;
    }
    fleet.radios.reserve(by_serial.size());
    for (auto& [serial, r] : by_serial) fleet.radios.push_back(std::move(r));
    return fleet;
}

std::string state_of(const RadioRecord& radio) {
    if (!radio.latest) return "read";
    const LoggedProgram& l = *radio.latest;
    if (l.outcome == "programmed") {
        if (l.verified == "yes") return "programmed and verified";
        if (l.verified == "differs") return "differs";
        return "programmed";
    }
    if (l.outcome == "failed" || l.outcome == "interrupted" || l.outcome == "refused") return l.outcome;
    // A line cut short before its outcome says nothing of how the Program ended.
    return "unknown";
}

bool holds_file(const RadioRecord& radio, const FileDigests& digests) {
    if (!radio.latest) return false;
    const LoggedProgram& l = *radio.latest;
    if (l.outcome != "programmed" || l.verified == "differs" || l.frames_sha256.empty()) return false;
    const std::vector<std::string> wanted = digests(l.identity);
    return std::find(wanted.begin(), wanted.end(), l.frames_sha256) != wanted.end();
}

}  // namespace records

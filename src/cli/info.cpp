// info: what each radio on the bench is, from reads alone, on every --port at once. The
// password is never asked for nor read; nothing is written.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.hpp"
#include "cli/radio_run.hpp"
#include "data/text.hpp"
#include "radio_link/passes.hpp"

namespace cli {

namespace {


// What became of one radio.
struct RadioEnd {
    jobs::Outcome outcome = jobs::Outcome::failed;  // its word ends its progress line
    std::string reason;  // why it is not a plain success, told at once; empty when it is
    std::string brief;   // the reason in a few words, for a count
    int status = exit_status::done;
};

// One --port, in --port order.
struct PortEnd {
    std::string port;      // as given, or "demo<k>" for the k-th of several demos
    bool touched = false;  // its port opened and its read ran
    RadioEnd end;          // untouched: its port failed, or another's (said already)
    double seconds = 0;
};

RadioEnd end_of(const radio_link::InfoResult& r) {
    switch (r.outcome) {
    case radio_link::PassOutcome::done: return {jobs::Outcome::read, "", "", exit_status::done};
    // The answer to what it is, not a failure of the link: its line names it.
    case radio_link::PassOutcome::another_model: return {jobs::Outcome::refused, "", "", exit_status::link_failure};
    default: break;
    }
    return {jobs::ended_by(r.outcome), r.detail, std::string(radio_link::outcome_text(r.outcome, r.fault)),
            exit_status::link_failure};
}

PortEnd port_end(const Report& r) {
    if (r.link.touched && r.link.info) return {r.port(), true, end_of(*r.link.info), r.job().seconds};
    return {r.port(), false, {r.job().outcome, r.job().reason, r.brief, r.status}, r.job().seconds};
}

// "identified", "another model", or how the radio ended before it told.
std::string outcome_word(const PortEnd& p, const std::optional<radio_link::InfoResult>& info) {
    if (!p.touched || !info) return std::string(jobs::word(p.end.outcome));
    switch (info->outcome) {
    case radio_link::PassOutcome::done: return "identified";
    case radio_link::PassOutcome::another_model: return "another model";
    case radio_link::PassOutcome::interrupted: return "interrupted";
    default: return "failed";
    }
}

radio_link::ProtectionArea area_of(const radio_link::InfoResult& r) {
    radio_link::ProtectionArea area;
    area.flag = r.flag;
    area.message = r.message.value_or("");
    return area;
}

void print_json(const Context& c, const PortEnd& p, const std::optional<radio_link::InfoResult>& info) {
    Json bytes = {{"001F", text_or_null(info ? info->identity[0] : "")},
                  {"0028", text_or_null(info ? info->identity[1] : "")}};
    Json o = {{"port", p.port},
              {"serial", text_or_null(info ? info->serial_number.value_or("") : "")},
              {"operation", "info"},
              {"outcome", outcome_word(p, info)},
              {"identity_bytes", bytes}};
    o["protected"] = info && !info->flag.empty() ? Json(info->is_protected()) : Json(nullptr);
    // The bytes as the radio holds them, trailing blanks aside; the JSON writer keeps
    // bytes that are not UTF-8 readable.
    o["message"] = info && info->message ? Json(std::string(data::trim_trailing_blanks(*info->message))) : Json(nullptr);
    o["seconds"] = std::round(p.seconds * 1000) / 1000;  // milliseconds, as the transfers give them
    if (!p.end.reason.empty()) o["reason"] = p.end.reason;
    c.json(o);
}

// "U123456 on demo: KT730R, identity 80 F0, protected, message "CALL SHOP 555"".
std::string info_line(const PortEnd& p, const std::optional<radio_link::InfoResult>& info) {
    std::string line = info && info->serial_number ? *info->serial_number + " on " + p.port : p.port;
    line += ": ";
    if (!info || !p.touched || (info->outcome != radio_link::PassOutcome::done &&
                                info->outcome != radio_link::PassOutcome::another_model))
        return line + outcome_word(p, info) + (p.end.brief.empty() ? "" : " (" + p.end.brief + ")");
    const bool kt730r = info->outcome == radio_link::PassOutcome::done;
    line += kt730r ? "KT730R" : "another model, not a KT730R";
    line += ", identity " + info->identity[0] + (info->identity[1].empty() ? "" : " " + info->identity[1]);
    if (kt730r) {
        line += info->is_protected() ? ", protected, message \"" + jobs::radio_message(area_of(*info)) + "\""
                                     : ", not protected";
    }
    return line;
}

// "2 identified, 1 another model: demo3; 1 failed: demo2 no answer".
std::string count_line(const std::vector<PortEnd>& ends, const std::vector<std::optional<radio_link::InfoResult>>& infos) {
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;  // in the order first met, identified first
    groups.push_back({"identified", {}});
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const std::string word = outcome_word(ends[i], infos[i]);
        auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& x) { return x.first == word; });
        if (g == groups.end()) g = groups.insert(groups.end(), {word, {}});
        g->second.push_back(ends[i].end.brief.empty() ? ends[i].port : ends[i].port + " " + ends[i].end.brief);
    }
    std::string out;
    for (const auto& [word, radios] : groups) {
        if (radios.empty()) continue;
        // After the radios of a list, a semicolon.
        if (!out.empty()) out += out.ends_with(" identified") ? ", " : "; ";
        out += std::to_string(radios.size()) + " " + word;
        if (word == "identified") continue;
        out += ": ";
        for (std::size_t i = 0; i < radios.size(); ++i) out += (i ? ", " : "") + radios[i];
    }
    return out;
}

}  // namespace

int run_info(const Context& c) {
    Run run(c, jobs::JobKind::info);
    if (!run.distinct_devices()) run.refuse("a device given twice", exit_status::usage);
    else run.run({});
    std::vector<PortEnd> ends;
    std::vector<std::optional<radio_link::InfoResult>> infos;
    for (const Report& r : run.reports()) {
        ends.push_back(port_end(r));
        infos.push_back(r.link.info);
    }
    int worst = exit_status::done;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        if (c.options.json) print_json(c, ends[i], infos[i]);
        else c.print(info_line(ends[i], infos[i]));
        worst = std::max(worst, ends[i].end.status);
    }
    if (ends.size() > 1 && !c.options.json) c.result(count_line(ends, infos));
    return worst;
}

}  // namespace cli

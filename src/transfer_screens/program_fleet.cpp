#include "transfer_screens/program_fleet.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "files/fresh_start.hpp"
#include "screens_state/state.hpp"
#include "data/text.hpp"
#include "fleet/identities.hpp"
#include "jobs/job.hpp"
#include "radio_link/memory_image.hpp"
#include "platform/serial_port.hpp"
#include "platform/utf8_path.hpp"
#include "transfer_screens/box_lines.hpp"
#include "transfer_screens/fleet_plan_dialog.hpp"
#include "transfer_screens/fleet_run.hpp"
#include "transfer_screens/program_front.hpp"
#include "transfer_screens/screen_link.hpp"
#include "transfer_screens/transfer_commands.hpp"
#include "transfer_screens/transfer_texts.hpp"
#include "ui/toolkit.hpp"

namespace transfer_screens {

namespace {

using radio_link::PassOutcome;

// The identities of the run, from the one source both fronts draw from. The screens program
// on COM1 or COM2: a plan row names its port so, or by its device. serial_rows: the rows a
// radio on this port gets only by its serial.
std::unique_ptr<fleet::IdentitySource> identity_source(const data::ProgrammingData& d, FleetPlanChoice choice,
                                                       int com_port, std::set<int>& serial_rows) {
    if (choice.plan_file.empty()) return std::make_unique<fleet::IdentitySource>(d, choice.counting);
    for (fleet::PlanRow& row : choice.plan.rows) {
        for (const int p : {com_port, 3 - com_port})
            if (data::upper(row.port) == platform::com_name(p) || row.port == platform::com_path(p)) {
                row.port = platform::com_name(p);
                break;
            }
        if (!row.serial.empty() && (row.port.empty() || row.port == platform::com_name(com_port)))
            serial_rows.insert(row.row);
    }
    return std::make_unique<fleet::IdentitySource>(std::move(choice.plan),
                                                   platform::utf8_text(platform::utf8_path(choice.plan_file).filename()));
}

// "Next" (true), or "Done" / Esc. used_up: why no radio can be programmed any more; then
// the box says so instead of asking for the next radio.
bool ask_next(const std::vector<std::string>& radio_lines, const std::string& next_values, const std::string& used_up) {
    std::vector<std::string> tail;
    if (!used_up.empty()) {
        tail = {used_up, std::string(text::fleet_run_ends)};
    } else {
        tail.emplace_back(text::fleet_next_prompt);
        if (!next_values.empty()) tail.push_back(std::string(text::fleet_next_values) + next_values);
    }
    const std::vector<std::string> lines = fleet_box_text(radio_lines, tail);
    const int n = static_cast<int>(lines.size());
    for (;;) {
        const int chosen = ui::message_box(ui::print_centred, joined_lines(lines), text::fleet_box_row1,
                                           text::fleet_box_col1, text::fleet_box_row1 + n + 2, text::fleet_box_col2,
                                           text::button_next, text::button_done, text::button_help);
        if (chosen != 3) return chosen == 1;
        const auto& b = text::fleet_next_help_box;
        ui::message_box(ui::print_newline, text::fleet_next_help, b.row1, b.col1, b.row2, b.col2, text::button_ok);
    }
}

// A radio that gets no identity: why, and that it was not programmed.
std::vector<std::string> refusal_lines(const std::string& why) {
    if (why.empty()) return box_lines(text::no_plan_row, 1000);
    return {why, std::string(text::fleet_not_programmed)};
}

}  // namespace

std::vector<std::string> fleet_box_text(const std::vector<std::string>& radio_lines,
                                        const std::vector<std::string>& tail_lines) {
    const std::size_t width = static_cast<std::size_t>(text::fleet_box_col2 - text::fleet_box_col1 + 1 - 2);
    std::vector<std::string> lines, tail;
    auto add = [&](std::vector<std::string>& to, const std::string& message) {
        for (auto& l : fleet_box_lines(message, width)) to.push_back(std::move(l));
    };
    for (const std::string& line : radio_lines) add(lines, line);
    for (const std::string& line : tail_lines) add(tail, line);
    // What the dealer is asked stays whole; a long list of what became of the radio is cut.
    const std::size_t room = text::fleet_box_max_lines > tail.size() ? text::fleet_box_max_lines - tail.size() : 1;
    if (lines.size() > room) {
        const std::size_t more = lines.size() - room + 1;
        lines.resize(room - 1);
        lines.push_back("... and " + std::to_string(more) + " more");
    }
    lines.insert(lines.end(), tail.begin(), tail.end());
    return lines;
}

void tell(const std::string& message, const text::Box& b) {
    const std::size_t width = static_cast<std::size_t>(b.col2 - b.col1 + 1 - 2);
    std::vector<std::string> lines = fleet_box_lines(message, width);
    if (lines.size() > text::fleet_box_max_lines) lines.resize(text::fleet_box_max_lines);
    const int n = static_cast<int>(lines.size());
    ui::message_box(ui::print_centred, joined_lines(lines), b.row1, b.col1, b.row1 + n + 2, b.col2, text::button_ok);
}

bool identity_used(PassOutcome outcome, bool blocks_sent) {
    return blocks_sent || outcome == PassOutcome::done || outcome == PassOutcome::differs;
}

std::string fleet_outcome_line(int radio, PassOutcome outcome, const std::string& serial, bool unverified,
                               radio_link::AnswerFault fault, const std::string& identity) {
    std::string line = "Radio " + std::to_string(radio) + " ";
    if (outcome == PassOutcome::done)
        line += unverified ? "programmed, not verified" : "programmed";
    else if (outcome == PassOutcome::differs)
        line += "differs from the data";
    else {
        // The log's word for it (failed, refused, interrupted), then what was heard.
        const std::string_view word = jobs::word(jobs::ended_by(outcome));
        const std::string_view why = radio_link::outcome_text(outcome, fault);
        line += std::string(word) + (why == word ? std::string() : " (" + std::string(why) + ")");
    }
    if (!serial.empty() || !identity.empty()) line += ": ";
    line += serial;
    if (!serial.empty() && !identity.empty()) line += ", ";
    line += identity;
    return line;
}

FleetRun::FleetRun(fleet::IdentitySource& source, std::string plan_port)
    : identities(source), port(std::move(plan_port)), base(files::fresh_start(files::FreshStart::run_start)) {
    front.reuse_protection_answer = true;
}

std::vector<std::string> radio_lines(FleetRun& run, const jobs::Result& r) {
    const auto known = r.serial.empty() ? run.numbers.end() : run.numbers.find(r.serial);
    const int radio = known != run.numbers.end() ? known->second : run.next_number;
    if (known == run.numbers.end()) {
        if (!r.serial.empty()) run.numbers[r.serial] = radio;
        ++run.next_number;
    }
    // The identity it keeps; one given back went to nobody.
    const std::string identity = r.identity && identity_used(program_outcome(r), r.written)
                                     ? fleet::describe(*r.identity)
                                     : std::string();
    const bool unverified = r.outcome == jobs::Outcome::programmed && r.stage == jobs::Stage::verify;
    std::vector<std::string> lines;
    if (r.stage == jobs::Stage::identity && known != run.numbers.end()) {
        // The radio left on the cable was done already.
        lines.push_back("Radio " + std::to_string(radio) + " " + std::string(text::fleet_programmed_already) + ": " +
                        r.serial);
    } else {
        lines.push_back(fleet_outcome_line(radio, program_outcome(r), r.serial, unverified, r.fault, identity));
        const std::vector<std::string> more =
            r.stage == jobs::Stage::identity
                ? refusal_lines(r.detail == run.identities.no_row_left() ? std::string() : r.detail)
                : program_end_lines(r);
        lines.insert(lines.end(), more.begin(), more.end());
    }
    if (r.outcome != jobs::Outcome::programmed || r.verified == jobs::Verified::differs || unverified ||
        !jobs::protection_word(r).empty())
        ui::beep();
    return lines;
}

// What the next radio will get. While a row bound to a serial is left, a radio of that
// serial gets it and any other the next free row: the box cannot know which comes.
std::string next_values(const FleetRun& run) {
    std::string values = run.identities.preview(run.port);
    if (values == text::fleet_row_of_its_serial) return values;
    for (const int row : run.identities.rows_left())
        if (run.serial_rows.count(row)) return std::string(text::fleet_next_depends);
    return values;
}

namespace {

// The radio on the cable programmed with its own identity; the lines of the one box after it
// (what became of it first).
std::vector<std::string> program_next_radio(FleetRun& run) {
    if (!open_radio_link()) {
        log_unopened_program();
        return {"Radio " + std::to_string(run.next_number++) + " failed (the port cannot be opened)"};
    }
    const auto& st = screens_state::state();
    jobs::ProgramJob job = program_job(st.data, run.base);
    job.identities = &run.identities;
    job.plan_port = run.port;
    const jobs::Result r = jobs::program(*current_link(), job, run.front);
    close_radio_link();

    const std::vector<std::string> lines = radio_lines(run, r);
    report_records_error(r);
    return lines;
}

}  // namespace

void program_fleet() {
    auto& st = screens_state::state();
    FleetPlanChoice choice;
    if (!ask_fleet_plan(st.data, choice)) return;
    // The changes Program makes to the records before it writes them stay in the data.
    radio_link::image::prepare_program_data(st.data);
    std::set<int> serial_rows;
    const bool hands_free = choice.hands_free;
    const auto source = identity_source(st.data, std::move(choice), st.com_port, serial_rows);
    FleetRun run(*source, platform::com_name(st.com_port));
    run.serial_rows = std::move(serial_rows);
    // However the run ends, the rows no radio took are told.
    auto finish = [&] {
        if (const std::string left = run.identities.rows_not_taken(); !left.empty()) tell(left, text::rows_not_taken_box);
    };
    if (std::string why; run.identities.used_up(run.port, why)) {
        ui::beep();
        tell(why, text::rows_not_taken_box);
        return finish();
    }
    if (hands_free) {
        hands_free_fleet(run);
        return finish();
    }
    for (;;) {
        if (prompt_monitor_button() != 1) return finish();
        const std::vector<std::string> lines = program_next_radio(run);
        // With nothing left to give, Next ends the run as Done does: the next radio could
        // only be read to be refused.
        std::string used_up;
        run.identities.used_up(run.port, used_up);
        if (!ask_next(lines, next_values(run), used_up) || !used_up.empty()) return finish();
    }
}

}  // namespace transfer_screens

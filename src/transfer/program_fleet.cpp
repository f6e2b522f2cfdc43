#include "transfer/program_fleet.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "data/state.hpp"
#include "data/text.hpp"
#include "fleet/identities.hpp"
#include "link/memory_image.hpp"
#include "platform/serial_port.hpp"
#include "transfer/box_lines.hpp"
#include "transfer/fleet_plan_dialog.hpp"
#include "transfer/program_front.hpp"
#include "transfer/screen_link.hpp"
#include "transfer/transfer_commands.hpp"
#include "transfer/transfer_texts.hpp"
#include "ui/toolkit.hpp"

namespace transfer {

namespace {

using radio_link::TransferOutcome;

// The identities of the run, from the one source both fronts draw from. The screens program
// on COM1 or COM2: a plan row names its port so, or by its device.
std::unique_ptr<fleet::IdentitySource> identity_source(const data::ProgrammingData& d, FleetPlanChoice choice,
                                                       int com_port) {
    if (choice.plan_file.empty()) return std::make_unique<fleet::IdentitySource>(d, choice.counting);
    for (fleet::PlanRow& row : choice.plan.rows)
        for (const int p : {com_port, 3 - com_port})
            if (data::upper(row.port) == platform::com_name(p) || row.port == platform::com_path(p)) {
                row.port = platform::com_name(p);
                break;
            }
    return std::make_unique<fleet::IdentitySource>(std::move(choice.plan),
                                                   std::filesystem::path(choice.plan_file).filename().string());
}

// Program's front in a fleet: also notes whether a block went out to the radio.
class FleetFront : public ProgramFront {
public:
    void sending(const radio_link::Exchange& e) override {
        if (e.request == radio_link::Request::block_write) wrote_ = true;
        ProgramFront::sending(e);
    }
    void next_radio() { wrote_ = false; }
    bool wrote() const { return wrote_; }

private:
    bool wrote_ = false;
};

// The serial number block, read without a box: the fleet's box and log name each radio.
std::optional<std::string> quiet_serial(radio_link::Link& link) {
    radio_link::TransferFront silent;
    radio_link::Exchange e;
    e.request = radio_link::Request::serial_read;
    e.address = radio_link::image::serial_number_address;
    const radio_link::Result r = radio_link::request(link, silent, e);
    if (!r.ok()) return std::nullopt;
    return radio_link::image::decode_serial_number(r.data);
}

// "Next" (true), or "Done" / Esc. used_up: why no radio can be programmed any more; then
// the box says so instead of asking for the next radio.
bool ask_next(const std::string& first_line, const std::string& next_values, const std::string& used_up) {
    const std::size_t width = static_cast<std::size_t>(text::fleet_box_col2 - text::fleet_box_col1 + 1 - 2);
    std::vector<std::string> lines = fleet_box_lines(first_line, width);
    auto add = [&](const std::string& message) {
        for (auto& l : fleet_box_lines(message, width)) lines.push_back(std::move(l));
    };
    if (!used_up.empty()) {
        add(used_up);
        add(std::string(text::fleet_run_ends));
    } else {
        lines.emplace_back(text::fleet_next_prompt);
        if (!next_values.empty()) add(std::string(text::fleet_next_values) + next_values);
    }
    if (lines.size() > text::fleet_box_max_lines) lines.resize(text::fleet_box_max_lines);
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

// A box of one message and OK.
void tell(const std::string& message, const text::Box& b) {
    const std::size_t width = static_cast<std::size_t>(b.col2 - b.col1 + 1 - 2);
    std::vector<std::string> lines = fleet_box_lines(message, width);
    if (lines.size() > text::fleet_box_max_lines) lines.resize(text::fleet_box_max_lines);
    const int n = static_cast<int>(lines.size());
    ui::message_box(ui::print_centred, joined_lines(lines), b.row1, b.col1, b.row1 + n + 2, b.col2, text::button_ok);
}

// A radio that gets no identity: why, and that it was not programmed.
void refuse_radio(const std::string& why) {
    ui::beep();
    const auto& b = text::no_plan_row_box;
    const std::size_t width = static_cast<std::size_t>(b.col2 - b.col1 + 1 - 2);
    std::vector<std::string> lines;
    if (why.empty()) {
        lines = fleet_box_lines(text::no_plan_row, width);
    } else {
        lines = fleet_box_lines(why, width);
        lines.emplace_back(text::fleet_not_programmed);
    }
    if (lines.size() > text::fleet_box_max_lines) lines.erase(lines.begin() + text::fleet_box_max_lines - 1, lines.end() - 1);
    const int n = static_cast<int>(lines.size());
    ui::message_box(ui::print_centred, joined_lines(lines), b.row1, b.col1, b.row1 + n + 2, b.col2, text::button_ok);
}

}  // namespace

bool identity_used(TransferOutcome outcome, bool blocks_sent) {
    return blocks_sent || outcome == TransferOutcome::done || outcome == TransferOutcome::differs;
}

std::string fleet_outcome_line(int radio, TransferOutcome outcome, const std::string& serial, bool unverified) {
    std::string line = "Radio " + std::to_string(radio) + " ";
    if (outcome == TransferOutcome::done)
        line += unverified ? "programmed, not verified" : "programmed";
    else if (outcome == TransferOutcome::differs)
        line += "differs from the data";
    else
        line += "failed (" + std::string(radio_link::outcome_text(outcome)) + ")";
    if (!serial.empty()) line += ": " + serial;
    return line;
}

void program_fleet() {
    auto& st = data::state();
    FleetPlanChoice choice;
    if (!ask_fleet_plan(st.data, choice)) return;
    // The changes Program makes to the records before it writes them stay in the data.
    radio_link::image::prepare_program_data(st.data);
    const std::string port = platform::com_name(st.com_port);
    const auto source = identity_source(st.data, std::move(choice), st.com_port);
    fleet::IdentitySource& identities = *source;
    FleetFront front;
    front.reuse_protection_answer = true;
    // However the run ends, the rows no radio took are told.
    auto finish = [&] {
        if (const std::string left = identities.rows_not_taken(); !left.empty()) tell(left, text::rows_not_taken_box);
    };
    if (std::string why; identities.used_up(port, why)) {
        ui::beep();
        tell(why, text::rows_not_taken_box);
        return finish();
    }

    // The numbers of the radios of this run that were written, by serial; the identity
    // source knows which were done.
    std::map<std::string, int> numbers;
    // Radios are numbered as they are written to: a radio tried again keeps its number, and
    // one that got nothing leaves its number to the next.
    int next_number = 1;

    for (;;) {
        int radio = next_number;
        if (prompt_monitor_button() != 1) return finish();
        front.next_radio();
        std::string serial;
        TransferOutcome outcome = TransferOutcome::no_answer;
        bool unverified = false;
        bool repeated = false;  // the radio left on the cable was done already
        const bool opened = open_radio_link();
        if (opened) {
            radio_link::Link& link = *current_link();
            ProgramSteps steps;
            steps.verify = st.verify_after_program;
            BackupTaken taken;
            std::string records_error;
            if (st.backup_before_program) {
                taken = take_backup(link, front, records_error);
                steps.taken = &taken;
                if (taken.serial) serial = *taken.serial;
            } else if (auto s = quiet_serial(link)) {
                serial = *s;
            }
            if (!serial.empty()) steps.serial = serial;
            std::string why;
            const auto number = serial.empty() ? numbers.end() : numbers.find(serial);
            if (number != numbers.end()) radio = number->second;
            const std::optional<fleet::Handout> id = identities.take(port, serial, why);
            repeated = !id && number != numbers.end();
            if (id) {
                steps.identity = fleet::describe(id->identity);
                const ProgramReport report = program_with_records(fleet::with_identity(st.data, id->identity), front, steps);
                outcome = report.outcome;
                unverified = steps.verify && report.verified == "no";
                if (!report.serial.empty()) serial = report.serial;
                const bool used = identity_used(outcome, front.wrote());
                identities.settle(*id, serial, used, outcome == TransferOutcome::done && !unverified);
                if (used && !id->again) ++next_number;
                if ((used || id->again) && !serial.empty()) numbers[serial] = radio;
            } else {
                refuse_radio(why);
                if (repeated)
                    log_not_programmed(serial, taken.path, why);
                else
                    log_not_programmed(serial, taken.path);
                outcome = TransferOutcome::refused;
            }
            close_radio_link();
        }
        std::string first_line;
        if (!opened)
            first_line = "Radio " + std::to_string(radio) + " failed (the port cannot be opened)";
        else if (repeated)
            first_line = "Radio " + std::to_string(radio) + " " + std::string(text::fleet_programmed_already) + ": " + serial;
        else
            first_line = fleet_outcome_line(radio, outcome, serial, unverified);
        // With nothing left to give, Next ends the run as Done does: the next radio could
        // only be read to be refused.
        std::string used_up;
        identities.used_up(port, used_up);
        if (!ask_next(first_line, identities.preview(port), used_up) || !used_up.empty()) return finish();
    }
}

}  // namespace transfer

#include "transfer/program_fleet.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "data/state.hpp"
#include "data/text.hpp"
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

// Where the identities of the run come from: the plan's rows, handed out as the command
// line hands them out, or the counting. A radio that failed before anything was written to
// it passes its identity on, so that counting leaves no gaps and no plan row is lost; once
// a radio may hold its identity, no other radio gets it.
class Identities {
public:
    Identities(const data::ProgrammingData& d, FleetPlanChoice choice, int com_port)
        : data_(d), choice_(std::move(choice)), port_(platform::com_name(com_port)) {
        if (choice_.plan_file.empty()) return;
        // The screens program on COM1 or COM2: a row names its port so, or by its device.
        for (fleet::PlanRow& row : choice_.plan.rows)
            for (const int p : {com_port, 3 - com_port})
                if (data::upper(row.port) == platform::com_name(p) || row.port == platform::com_path(p)) {
                    row.port = platform::com_name(p);
                    break;
                }
        assigner_.emplace(choice_.plan);
    }

    // The identity of the next radio, or nullopt with why when there is none for it (why
    // empty: no row of the plan is left for it).
    std::optional<fleet::Identity> next(const std::string& serial, std::string& why) {
        picked_.reset();
        why.clear();
        if (assigner_) {
            const auto row = assigner_->take(port_, serial, &why);
            if (!row) return std::nullopt;
            picked_ = row->row;
            return row->identity;
        }
        fleet::Identity id;
        if (choice_.counting.active() && !fleet::counted_identity(data_, choice_.counting, counted_, id, why))
            return std::nullopt;
        return id;
    }
    // The radio got the identity next() gave.
    void taken() {
        picked_.reset();
        ++counted_;
    }
    // The radio did not get it: the next radio does.
    void passed_on() {
        if (assigner_ && picked_) assigner_->give_back(*picked_);
        picked_.reset();
    }
    // Whether no radio on the cable can get an identity any more, whatever its serial, and
    // why.
    bool used_up(std::string& why) const {
        if (assigner_) {
            if (assigner_->open_for(port_)) return false;
            why = assigner_->left() == 0 ? text::plan_used_up : text::plan_left_for_other_ports;
            return true;
        }
        fleet::Identity id;
        return choice_.counting.active() && !fleet::counted_identity(data_, choice_.counting, counted_, id, why);
    }
    // The plan's rows no radio took, as the command line tells them: "p.csv: no radio took
    // row 2"; empty when none is left or there is no plan.
    std::string rows_not_taken() const {
        if (!assigner_) return {};
        return fleet::rows_not_taken(std::filesystem::path(choice_.plan_file).filename().string(),
                                     assigner_->rows_left());
    }
    // What the next radio will get as far as it is known now (a row bound to a radio's
    // serial may still take its place).
    std::string preview() const {
        if (assigner_) {
            if (const auto row = assigner_->peek(port_, "")) return fleet::describe(row->identity);
            return std::string(text::fleet_row_of_its_serial);
        }
        fleet::Identity id;
        std::string why;
        if (choice_.counting.active() && !fleet::counted_identity(data_, choice_.counting, counted_, id, why))
            return why;
        return fleet::describe(id);
    }

private:
    const data::ProgrammingData& data_;
    FleetPlanChoice choice_;
    std::string port_;
    std::optional<fleet::Assigner> assigner_;
    int counted_ = 1;
    std::optional<int> picked_;
};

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
    Identities identities(st.data, std::move(choice), st.com_port);
    FleetFront front;
    front.reuse_protection_answer = true;
    // However the run ends, the rows no radio took are told.
    auto finish = [&] {
        if (const std::string left = identities.rows_not_taken(); !left.empty()) tell(left, text::rows_not_taken_box);
    };
    if (std::string why; identities.used_up(why)) {
        ui::beep();
        tell(why, text::rows_not_taken_box);
        return finish();
    }

    // Radios of this run that were written, by serial: one left on the cable is not
    // programmed again when it was done, and gets its own identity again when it was not.
    struct Written {
        fleet::Identity identity;
        bool done = false;
        int number = 0;
    };
    std::map<std::string, Written> written;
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
            const auto before = serial.empty() ? written.end() : written.find(serial);
            const bool again = before != written.end();
            std::optional<fleet::Identity> id;
            if (again) radio = before->second.number;
            if (again && before->second.done) {
                repeated = true;
                why = serial + " " + std::string(text::fleet_programmed_already);
                refuse_radio(why);
                log_not_programmed(serial, taken.path, why);
                outcome = TransferOutcome::refused;
            } else if (again) {
                id = before->second.identity;
            } else {
                id = identities.next(serial, why);
            }
            if (id) {
                steps.identity = fleet::describe(*id);
                const ProgramReport report = program_with_records(fleet::with_identity(st.data, *id), front, steps);
                outcome = report.outcome;
                unverified = steps.verify && report.verified == "no";
                if (!report.serial.empty()) serial = report.serial;
                const bool used = identity_used(outcome, front.wrote());
                if (!again) {
                    if (used) {
                        identities.taken();
                        ++next_number;
                    } else {
                        identities.passed_on();
                    }
                }
                if ((used || again) && !serial.empty())
                    written[serial] = {*id, outcome == TransferOutcome::done && !unverified, radio};
            } else if (!repeated) {
                refuse_radio(why);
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
        identities.used_up(used_up);
        if (!ask_next(first_line, identities.preview(), used_up) || !used_up.empty()) return finish();
    }
}

}  // namespace transfer

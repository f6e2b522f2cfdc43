#include "transfer/program_fleet.hpp"

#include <optional>
#include <vector>

#include "data/state.hpp"
#include "link/memory_image.hpp"
#include "platform/serial_port.hpp"
#include "transfer/fleet_plan_dialog.hpp"
#include "transfer/program_front.hpp"
#include "transfer/screen_link.hpp"
#include "transfer/transfer_commands.hpp"
#include "transfer/transfer_texts.hpp"
#include "ui/toolkit.hpp"

namespace transfer {

namespace {

using radio_link::TransferOutcome;

// Where the identities of the run come from. A radio that fails keeps its identity for
// the next one, so that counting leaves no gaps and no plan row is lost.
class Identities {
public:
    Identities(const data::ProgrammingData& d, FleetPlanChoice choice)
        : data_(d), choice_(std::move(choice)), used_(choice_.plan.rows.size(), false) {}

    // The identity of the next radio, or nullopt with why when there is none for it.
    std::optional<fleet::Identity> next(const std::string& port, const std::string& serial, std::string& why) {
        picked_.reset();
        if (!choice_.plan_file.empty()) {
            const auto row = pick(port, serial);
            if (!row) {
                why = "no row of the plan left";
                return std::nullopt;
            }
            picked_ = *row;
            return choice_.plan.rows[*row].identity;
        }
        fleet::Identity id;
        if (choice_.counting.active() && !fleet::counted_identity(data_, choice_.counting, counted_, id, why))
            return std::nullopt;
        return id;
    }
    // The radio got the identity next() gave.
    void taken() {
        if (picked_) used_[*picked_] = true;
        ++counted_;
    }
    // What the next radio will get as far as it is known now (a row bound to a radio's
    // serial may still take its place).
    std::string preview() {
        std::string why;
        const auto id = next("", "", why);
        picked_.reset();
        if (!id) return why;
        return fleet::describe(*id);
    }

private:
    std::optional<std::size_t> pick(const std::string& port, const std::string& serial) const {
        const auto& rows = choice_.plan.rows;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (!used_[i] && !port.empty() && rows[i].port == port) return i;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (!used_[i] && !serial.empty() && rows[i].serial == serial) return i;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (!used_[i] && rows[i].port.empty() && rows[i].serial.empty()) return i;
        return std::nullopt;
    }

    const data::ProgrammingData& data_;
    FleetPlanChoice choice_;
    std::vector<bool> used_;
    int counted_ = 1;
    std::optional<std::size_t> picked_;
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

// "Next" (true), or "Done" / Esc.
bool ask_next(const std::string& first_line, const std::string& next_values) {
    const std::size_t width = static_cast<std::size_t>(text::fleet_box_col2 - text::fleet_box_col1 + 1 - 2);
    auto fit = [&](std::string s) {
        if (s.size() > width) s.resize(width);
        return s;
    };
    std::string message = fit(first_line) + "|" + std::string(text::fleet_next_prompt);
    int lines = 2;
    if (!next_values.empty()) {
        message += "|" + fit(std::string(text::fleet_next_values) + next_values);
        ++lines;
    }
    return ui::message_box(ui::print_centred, message, text::fleet_box_row1, text::fleet_box_col1,
                           text::fleet_box_row1 + lines + 2, text::fleet_box_col2, text::button_next,
                           text::button_done) == 1;
}

}  // namespace

std::string fleet_outcome_line(int radio, TransferOutcome outcome, const std::string& serial) {
    std::string line = "Radio " + std::to_string(radio) + " ";
    if (outcome == TransferOutcome::done)
        line += "programmed";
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
    Identities identities(st.data, std::move(choice));
    ProgramFront front;
    front.reuse_protection_answer = true;

    for (int radio = 1;; ++radio) {
        if (prompt_monitor_button() != 1) return;
        std::string serial;
        TransferOutcome outcome = TransferOutcome::no_answer;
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
            if (auto id = identities.next(platform::com_path(st.com_port), serial, why)) {
                steps.identity = fleet::describe(*id);
                const ProgramReport report = program_with_records(fleet::with_identity(st.data, *id), front, steps);
                outcome = report.outcome;
                if (!report.serial.empty()) serial = report.serial;
                if (outcome == TransferOutcome::done) identities.taken();
            } else {
                ui::beep();
                const auto& b = text::no_plan_row_box;
                const std::size_t width = static_cast<std::size_t>(b.col2 - b.col1 + 1 - 2);
                if (why.size() > width) why.resize(width);
                ui::message_box(ui::print_centred, why == "no row of the plan left" ? std::string(text::no_plan_row)
                                                                                   : why + "|It was not programmed",
                                b.row1, b.col1, b.row2, b.col2, text::button_ok);
                log_not_programmed(serial, taken.path);
                outcome = TransferOutcome::refused;
            }
            close_radio_link();
        }
        const std::string first_line = opened ? fleet_outcome_line(radio, outcome, serial)
                                              : "Radio " + std::to_string(radio) + " failed (the port cannot be opened)";
        if (!ask_next(first_line, identities.preview())) return;
    }
}

}  // namespace transfer

#include "transfer_screens/transfer_commands.hpp"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "files/fresh_start.hpp"
#include "screens_state/state.hpp"
#include "records/records.hpp"
#include "radio_link/memory_image.hpp"
#include "platform/serial_port.hpp"
#include "transfer_screens/box_lines.hpp"
#include "transfer_screens/program_front.hpp"
#include "transfer_screens/read_protection.hpp"
#include "transfer_screens/screen_front.hpp"
#include "transfer_screens/screen_link.hpp"
#include "transfer_screens/transfer_texts.hpp"
#include "ui/toolkit.hpp"

namespace transfer_screens {

namespace {

using radio_link::Operation;
using radio_link::PassOutcome;

// A records directory that cannot be written is told once, after the transfer; it never
// stops one.
void report_records_failure(const std::string& reason) {
    const auto& b = text::records_failed_box;
    const std::size_t width = static_cast<std::size_t>(b.col2 - b.col1 + 1 - 2);
    std::string line = reason;
    // This box has a fixed height, so a reason longer than 70 - 10 + 1 - 2 = 59 characters is cut,
    // not broken.
    if (line.size() > width) line.resize(width);
    ui::beep();
    ui::message_box(ui::print_centred, std::string(text::records_failed_head) + line, b.row1, b.col1, b.row2, b.col2,
                    text::button_ok);
}

void show_differences(const std::vector<std::string>& lines) {
    const std::size_t width = static_cast<std::size_t>(text::differs_col2 - text::differs_col1 + 1 - 2);
    std::string message(text::differs_head);
    int shown = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        // The last free line counts the rest when more than one is left: with 20 differences, 11
        // are shown and the twelfth line reads "... and 9 more", while exactly 12 are listed one
        // by one.
        if (shown + 1 == text::differs_max_lines && i + 1 < lines.size())
            line = "... and " + std::to_string(lines.size() - i) + " more";
        if (line.size() > width) line.resize(width);
        message += "|" + line;
        if (++shown == text::differs_max_lines) break;
    }
    ui::beep();
    ui::message_box(ui::print_newline, message, text::differs_row1, text::differs_col1,
                    text::differs_row1 + shown + 3, text::differs_col2, text::button_ok);
}

// Nothing is written without the copy the dealer asked for: the box says why.
void show_no_backup(PassOutcome outcome, radio_link::AnswerFault fault) {
    const auto& b = text::no_backup_box;
    const std::vector<std::string> lines = box_lines(std::string(text::no_backup) + "|" +
                                                         std::string(text::no_backup_why) + " (" +
                                                         std::string(radio_link::outcome_text(outcome, fault)) + ")",
                                                     static_cast<std::size_t>(b.col2 - b.col1 + 1 - 2));
    ui::beep();
    ui::message_box(ui::print_centred, joined_lines(lines), b.row1, b.col1,
                    std::max(b.row2, b.row1 + static_cast<int>(lines.size()) + 1), b.col2, text::button_ok);
}

}  // namespace

jobs::ProgramJob program_job(const data::ProgrammingData& prepared, const data::ProgrammingData& base) {
    const auto& st = screens_state::state();
    jobs::ProgramJob job;
    job.data = &prepared;
    job.base = &base;
    job.port = platform::com_path(st.com_port);
    job.data_file = st.data_file_in_use;
    job.backup = st.backup_before_program;
    job.verify = st.verify_after_program;
    job.records = records::records_dir(st.records_dir);
    // Without a backup the serial number block alone first, so that the log names the radio.
    job.serial_first = true;
    return job;
}

PassOutcome program_outcome(const jobs::Result& r) {
    if (r.outcome != jobs::Outcome::programmed) return r.transfer;
    return r.verified == jobs::Verified::differs ? PassOutcome::differs : PassOutcome::done;
}

std::vector<std::string> program_end_lines(const jobs::Result& r) {
    // Unbroken: the fleet's box breaks them to its own width.
    constexpr std::size_t whole = 1000;
    if (r.stage == jobs::Stage::backup) return box_lines(text::no_backup, whole);
    if (r.verified == jobs::Verified::differs) {
        std::vector<std::string> lines{std::string(text::differs_head)};
        lines.insert(lines.end(), r.differences.begin(), r.differences.end());
        return lines;
    }
    if (r.stage == jobs::Stage::verify) return box_lines(text::verify_unfinished, whole);
    if (r.transfer == PassOutcome::another_model) return box_lines(text::not_this_radio, whole);
    // Its password box was shown in the writes; the fleet's line of the radio says it again.
    if (r.outcome == jobs::Outcome::programmed && !jobs::protection_word(r).empty()) return {jobs::protection_words(r)};
    return {};
}

void report_records_error(const jobs::Result& r) {
    if (!r.records_error.empty()) report_records_failure(r.records_error);
}

void show_program_end(const jobs::Result& r, ScreenFront& front) {
    if (r.stage == jobs::Stage::backup) {
        show_no_backup(r.transfer, r.fault);
    } else if (r.verified == jobs::Verified::differs) {
        show_differences(r.differences);
    } else if (r.stage == jobs::Stage::verify) {
        const auto& b = text::verify_unfinished_box;
        ui::beep();
        ui::message_box(ui::print_centred, text::verify_unfinished, b.row1, b.col1, b.row2, b.col2, text::button_ok);
    } else {
        front.report_end(Operation::program, program_outcome(r));
    }
    report_records_error(r);
}

void log_unopened_program() {
    const auto& st = screens_state::state();
    const jobs::ProgramJob job = program_job(st.data, st.data);
    jobs::Result r;
    r.outcome = jobs::Outcome::failed;
    r.verified = jobs::Verified::no;
    r.stage = jobs::Stage::port;
    r.detail = r.reason = open_failure_line();
    std::string error;
    if (!jobs::log_program(r, {job.port, job.data_file, job.records}, std::chrono::system_clock::now(), error))
        report_records_failure(error);
}

PassOutcome program_radio() {
    radio_link::Link* link = current_link();
    if (!link) return PassOutcome::no_answer;
    auto& st = screens_state::state();
    last_failure().reset();
    // The changes Program makes to the records before it writes them stay in the data.
    radio_link::image::prepare_program_data(st.data);
    const data::ProgrammingData base = files::fresh_start(files::FreshStart::run_start);
    ProgramFront front;
    const jobs::Result r = jobs::program(*link, program_job(st.data, base), front);
    show_program_end(r, front);
    return program_outcome(r);
}

PassOutcome read_radio() {
    // Locked out: nothing at all happens, not even a box.
    if (read_lockout() != 0) return PassOutcome::refused;
    radio_link::Link* link = current_link();
    if (!link) return PassOutcome::no_answer;
    auto& st = screens_state::state();
    last_failure().reset();
    st.reading_password.clear();
    st.message_id.clear();

    ScreenFront front;
    // The radio's blocks are decoded over the data as they are: what it does not carry stays.
    jobs::Result r = jobs::read(*link, {&st.data, true, records::records_dir(st.records_dir)}, front);
    // Nothing is replaced before the whole read is in: an abandoned read leaves the data
    // as they were.
    if (r.outcome == jobs::Outcome::read && r.data) {
        st.data = std::move(*r.data);
        st.data_file_in_use.clear();
        if (!r.serial.empty()) st.serial_number = r.serial;
    }
    front.report_end(Operation::read, r.transfer);
    if (!r.records_error.empty()) report_records_failure(r.records_error);
    return r.transfer;
}

}  // namespace transfer_screens

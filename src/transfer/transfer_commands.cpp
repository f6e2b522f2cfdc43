/*
 * Carries out Program and Read over the link that is already open, and keeps their records.
 * program_radio and the fleet run both go through program_with_records, which takes or accepts a
 * backup, sends the blocks, verifies if asked, and writes a log line. The ProgramReport passes
 * from step to step, and its outcome and verified fields together decide the logged reason and the
 * closing box. Read replaces the data in data::state() only after a complete transfer. A failure
 * to write records is gathered in a string and told last, without changing the outcome.
 */
#include "transfer/transfer_commands.hpp"

#include <algorithm>
#include <chrono>
#include <string>

#include "check/data_check.hpp"
#include "check/data_diff.hpp"
#include "data/operations.hpp"
#include "data/state.hpp"
#include "files/file_format.hpp"
#include "link/memory_image.hpp"
#include "records/records.hpp"
#include "transfer/box_lines.hpp"
#include "transfer/program_front.hpp"
#include "transfer/read_protection.hpp"
#include "transfer/screen_front.hpp"
#include "transfer/screen_link.hpp"
#include "transfer/transfer_texts.hpp"
#include "platform/serial_port.hpp"
#include "ui/toolkit.hpp"

namespace transfer {

namespace {

using radio_link::Operation;
using radio_link::TransferOutcome;

// A records directory that cannot be written is told once, after the transfer; it never
// stops one.
void report_records_failure(const std::string& reason) {
    const auto& b = text::records_failed_box;
    // The two border columns are taken off the box width, and a longer reason is cut to what is
    // left, because this box has a fixed height.
    const std::size_t width = static_cast<std::size_t>(b.col2 - b.col1 + 1 - 2);
    std::string line = reason;
    if (line.size() > width) line.resize(width);
    ui::beep();
    ui::message_box(ui::print_centred, std::string(text::records_failed_head) + line, b.row1, b.col1, b.row2, b.col2,
                    text::button_ok);
}

void show_differences(const std::vector<std::string>& lines) {
    const std::size_t width = static_cast<std::size_t>(text::differs_col2 - text::differs_col1 + 1 - 2);
    std::string message(text::differs_head);
    int shown = 0;
    // When the list is too long, its last permitted line gives the number left out, itself
    // included. With a limit of 10 and 14 differences, i = 9 prints "... and 5 more"; with exactly
    // 10, the tenth is shown as it is.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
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

// A backup is read into this rather than into the user's data, so fields the radio does not carry
// cannot bring the current settings into the backup file.
data::ProgrammingData fresh_start_data() {
    data::ProgrammingData d;
    data::set_startup_common_defaults(d.common);
    return d;
}

// Why a Program did not end programmed and verified, in the words of the box that told it;
// an unanswered request also says what was heard instead, which the box does not.
std::string log_reason(TransferOutcome o, radio_link::AnswerFault fault) {
    // An empty reason stands for done. program_with_records relies on that to fill in its own
    // words when the verify did not finish.
    switch (o) {
    case TransferOutcome::done: return {};
    case TransferOutcome::differs: return "verify found differences";
    case TransferOutcome::another_model: return check::one_line(text::not_this_radio);
    case TransferOutcome::not_acknowledged: return std::string(text::not_acknowledged);
    case TransferOutcome::no_answer:
        return check::one_line(text::cannot_program) + " (" + std::string(radio_link::outcome_text(o, fault)) + ")";
    case TransferOutcome::interrupted: return "interrupted";
    case TransferOutcome::refused: return "protected against reading";
    case TransferOutcome::wrong_password: return "wrong password";
    }
    return {};
}

}  // namespace

// A radio that differs still counts as programmed, because its blocks were written; the log's
// verified field tells the rest. What falls to the default, no answer or no acknowledgement, is
// logged as failed.
std::string log_outcome(TransferOutcome o) {
    switch (o) {
    case TransferOutcome::done:
    case TransferOutcome::differs: return "programmed";
    case TransferOutcome::interrupted: return "interrupted";
    case TransferOutcome::another_model:
    case TransferOutcome::refused:
    case TransferOutcome::wrong_password: return "refused";
    default: return "failed";
    }
}

std::vector<std::string> difference_lines(const radio_link::VerifyResult& verify, const data::ProgrammingData& sent) {
    // Both sides decoded from their blocks, so that what the radio does not carry cannot differ.
    radio_link::image::BlockMap expected;
    for (const auto& frame : verify.expected) expected[frame.address] = frame.digits;
    // The radio's own serial number block is lent to the expected side, so the serial number is
    // not listed as a difference. insert leaves an expected block at that address alone if there
    // is one.
    if (auto serial = verify.blocks.find(radio_link::image::serial_number_address); serial != verify.blocks.end())
        expected.insert(*serial);
    const auto ours = radio_link::image::decode_read_blocks(expected, sent);
    const auto theirs = radio_link::image::decode_read_blocks(verify.blocks, sent);
    std::vector<std::string> lines;
    if (ours && theirs)
        for (const check::Difference& d : check::diff_data(ours->data, theirs->data))
            lines.push_back(check::difference_line(d));
    // Bytes no field shows (or blocks that do not decode) are named by their blocks.
    if (lines.empty())
        for (uint16_t address : verify.differing) lines.push_back("Block " + radio_link::address_text(address));
    return lines;
}

BackupTaken take_backup(radio_link::Link& link, ProgramFront& front, std::string& records_error) {
    BackupTaken taken;
    // Three wrong passwords lock reading out for the run, the backup's reading too.
    if (read_lockout() != 0) {
        taken.outcome = TransferOutcome::refused;
        return taken;
    }
    const radio_link::ReadResult result = radio_link::read(link, fresh_start_data(), front);
    taken.outcome = result.outcome;
    taken.fault = result.fault;
    taken.serial = result.serial_number;
    // The serial number is already copied here, so a caller can name the radio in the log even
    // when the read broke off later. The path stays empty.
    if (result.outcome != TransferOutcome::done || !result.data) return taken;
    // When the file cannot be written, the outcome remains done and only the path stays empty.
    // Program therefore goes on, and the reason waits in records_error.
    if (auto path = records::keep_backup(files::serialise_data(*result.data), result.serial_number.value_or(std::string()),
                                         records::Clock::now(), records_error))
        taken.path = path->string();
    return taken;
}

void verify_programmed(radio_link::Link& link, const data::ProgrammingData& d, ProgramFront& front,
                       ProgramReport& report) {
    last_failure().reset();
    const radio_link::VerifyResult v = radio_link::verify(link, d, front);
    if (v.serial_number) report.serial = *v.serial_number;
    // Any other end, such as an interruption, changes neither outcome nor verified. The report
    // then still says done with verified "no", which is how program_with_records recognises an
    // unfinished verify.
    if (v.outcome == TransferOutcome::done) {
        report.verified = "yes";
    } else if (v.outcome == TransferOutcome::differs) {
        report.verified = "differs";
        report.outcome = TransferOutcome::differs;
        show_differences(difference_lines(v, d));
    }
}

ProgramReport program_with_records(const data::ProgrammingData& d, ProgramFront& front, const ProgramSteps& steps) {
    ProgramReport report;
    radio_link::Link* link = current_link();
    // Without an open link the default report goes back: no_answer and verified "no", with no box
    // and no log line.
    if (!link) return report;
    auto& st = data::state();
    last_failure().reset();
    // The duration is measured on the steady clock, so setting the system time during a transfer
    // cannot distort it. The time of day in the log comes from records::Clock.
    const auto started = std::chrono::steady_clock::now();
    std::string records_error;
    records::LogEntry entry;
    entry.port = platform::com_path(st.com_port);
    entry.data_file = st.data_file_in_use;
    entry.identity = steps.identity;
    // The serial number may be replaced twice: a backup's reading overrides the caller's, and the
    // verify's reading overrides both. Each does so only if it obtained one.
    if (steps.serial) report.serial = *steps.serial;

    // The line goes in when the transfer ends, before its last box: a dealer who leaves the
    // box standing (or a program ended there) must not cost the radio its line. It carries
    // the time the radio's Program began.
    entry.when = records::Clock::now();
    // Copies the report as it stands at the call, so the report, entry.outcome and entry.reason
    // must be final before it runs. The append is tried even if the backup file failed, but only
    // the first error is kept for the box.
    auto log = [&] {
        entry.serial = report.serial;
        entry.backup = report.backup;
        entry.verified = report.verified;
        entry.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::string error;
        if (!records::append_log(entry, error) && records_error.empty()) records_error = error;
    };
    auto tell_records = [&] {
        if (!records_error.empty()) report_records_failure(records_error);
    };

    // Declared outside the block below because taken points to it until the function returns.
    BackupTaken own;
    const BackupTaken* taken = steps.taken;
    // A backup handed in by the caller takes precedence, so the radio is not read a second time.
    if (!taken && steps.backup) {
        own = take_backup(*link, front, records_error);
        taken = &own;
    }
    if (taken) {
        if (taken->serial) report.serial = *taken->serial;
        report.backup = taken->path;
        // Only the reading counts here: a copy that was read but could not be saved has outcome
        // done and does not stop the programming.
        if (taken->outcome != TransferOutcome::done) {
            // Nothing is written without the copy the dealer asked for.
            report.outcome = taken->outcome;
            // Apart from an interruption, every failed backup is logged as refused rather than
            // failed, since no block was written to the radio.
            entry.outcome = taken->outcome == TransferOutcome::interrupted ? "interrupted" : "refused";
            // The log takes only the text before the first bar, the box's first line; without a
            // bar, find gives npos and the whole text is used.
            entry.reason = std::string(text::no_backup.substr(0, text::no_backup.find('|'))) + " (" +
                           std::string(radio_link::outcome_text(taken->outcome, taken->fault)) + ")";
            log();
            const auto& b = text::no_backup_box;
            const std::vector<std::string> lines =
                box_lines(std::string(text::no_backup) + "|" + std::string(text::no_backup_why) + " (" +
                              std::string(radio_link::outcome_text(taken->outcome)) + ")",
                          static_cast<std::size_t>(b.col2 - b.col1 + 1 - 2));
            ui::beep();
            // The box keeps its usual bottom row unless the wrapped text needs more. With b.row1 =
            // 8 and b.row2 = 13, four lines keep 13, while six lines move it to 15.
            ui::message_box(ui::print_centred, joined_lines(lines), b.row1, b.col1,
                            std::max(b.row2, b.row1 + static_cast<int>(lines.size()) + 1), b.col2, text::button_ok);
            tell_records();
            return report;
        }
    }

    const radio_link::ProgramResult result = radio_link::program(*link, d, front);
    report.outcome = result.outcome;
    // A radio refused before anything was sent has no digest: nothing went into it.
    if (!result.sent.empty()) entry.frames_sha256 = records::frames_digest(result.sent);
    // Taken from the programming alone, before the verify. A radio that then differs is logged as
    // programmed, with verified "differs" and a reason.
    entry.outcome = log_outcome(result.outcome);

    // Reading back makes sense only when every block was accepted; after any other end verified
    // stays "no".
    if (result.outcome == TransferOutcome::done && steps.verify) verify_programmed(*link, d, front, report);
    // Verified "no" alone is not enough, because it is also the value when no verify was asked for
    // or the programming broke off.
    const bool unchecked = result.outcome == TransferOutcome::done && steps.verify && report.verified == "no";
    // Uses report.outcome, which the verify may have turned into differs, while the fault belongs
    // to the programming itself.
    entry.reason = log_reason(report.outcome, result.fault);
    if (entry.reason.empty() && unchecked) entry.reason = "verify did not finish";
    log();
    if (unchecked) {
        const auto& b = text::verify_unfinished_box;
        ui::beep();
        ui::message_box(ui::print_centred, text::verify_unfinished, b.row1, b.col1, b.row2, b.col2, text::button_ok);
    } else if (report.outcome != TransferOutcome::differs) {
        front.report_end(Operation::program, result.outcome);
    }
    tell_records();
    return report;
}

// No transfer took place, so the digest, identity and duration keep the defaults of LogEntry. A
// log failure is told at once, as no later step here would report it.
void log_not_programmed(const std::string& serial, const std::string& backup, const std::string& reason) {
    records::LogEntry entry;
    entry.when = records::Clock::now();
    entry.port = platform::com_path(data::state().com_port);
    entry.data_file = data::state().data_file_in_use;
    entry.serial = serial;
    entry.outcome = "refused";
    entry.verified = "no";
    entry.backup = backup;
    entry.reason = reason;
    std::string error;
    if (!records::append_log(entry, error)) report_records_failure(error);
}

TransferOutcome program_radio() {
    if (!current_link()) return TransferOutcome::no_answer;
    auto& st = data::state();
    // The changes Program makes to the records before it writes them stay in the data.
    radio_link::image::prepare_program_data(st.data);
    // A new front for each Program; the fleet run instead keeps one front for all its radios.
    ProgramFront front;
    ProgramSteps steps;
    steps.backup = st.backup_before_program;
    steps.verify = st.verify_after_program;
    return program_with_records(st.data, front, steps).outcome;
}

TransferOutcome read_radio() {
    // Tested before the link, so after a lockout the result is refused whether or not a port is
    // open.
    if (read_lockout() != 0) return TransferOutcome::refused;
    radio_link::Link* link = current_link();
    if (!link) return TransferOutcome::no_answer;
    auto& st = data::state();
    last_failure().reset();
    // Emptied before the read and not restored if it fails, so the title box cannot go on showing
    // the message of the radio read before.
    st.reading_password.clear();
    st.message_id.clear();

    ScreenFront front;
    radio_link::ReadResult result = radio_link::read(*link, st.data, front);
    std::string records_error;
    // Nothing is replaced before the whole read is in: an abandoned read leaves the data
    // as they were.
    if (result.outcome == TransferOutcome::done && result.data) {
        st.data = *result.data;
        // The data now come from the radio, so later log lines must not name the file that was
        // loaded earlier.
        st.data_file_in_use.clear();
        if (result.serial_number) st.serial_number = *result.serial_number;
        // Uses the serial number of this read, not st.serial_number, which may still be that of an
        // earlier radio when this one gave none; the backup then gets an empty serial.
        records::keep_backup(files::serialise_data(st.data), result.serial_number.value_or(std::string()), records::Clock::now(),
                             records_error);
    }
    front.report_end(Operation::read, result.outcome);
    // Told after the outcome of the read, which a failed backup does not change: the new data stay
    // in place.
    if (!records_error.empty()) report_records_failure(records_error);
    return result.outcome;
}

}  // namespace transfer

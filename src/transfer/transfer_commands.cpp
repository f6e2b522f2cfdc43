#include "transfer/transfer_commands.hpp"

#include <chrono>
#include <string>

#include "data/state.hpp"
#include "link/memory_image.hpp"
#include "records/records.hpp"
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

std::string log_outcome(TransferOutcome o) {
    switch (o) {
    case TransferOutcome::done: return "programmed";
    case TransferOutcome::interrupted: return "interrupted";
    case TransferOutcome::another_model:
    case TransferOutcome::refused:
    case TransferOutcome::wrong_password: return "refused";
    default: return "failed";
    }
}

// A records directory that cannot be written is told once, after the transfer; it never
// stops one.
void report_records_failure(const std::string& reason) {
    const auto& b = text::records_failed_box;
    const std::size_t width = static_cast<std::size_t>(b.col2 - b.col1 + 1 - 2);
    std::string line = reason;
    if (line.size() > width) line.resize(width);
    ui::beep();
    ui::message_box(ui::print_centred, std::string(text::records_failed_head) + line, b.row1, b.col1, b.row2, b.col2,
                    text::button_ok);
}

}  // namespace

TransferOutcome program_radio() {
    radio_link::Link* link = current_link();
    if (!link) return TransferOutcome::no_answer;
    auto& st = data::state();
    last_failure().reset();
    // The changes Program makes to the records before it writes them stay in the data.
    radio_link::image::prepare_program_data(st.data);

    const auto started = std::chrono::steady_clock::now();
    ScreenFront front;
    const radio_link::ProgramResult result = radio_link::program(*link, st.data, front);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    front.report_end(Operation::program, result.outcome);

    records::LogEntry entry;
    entry.when = records::Clock::now();
    entry.port = platform::com_path(st.com_port);
    // The screens' Program reads no serial number, and the data need not come from the
    // file last named in a file dialog: both stay empty rather than be guessed.
    entry.frames_sha256 = records::frames_digest(result.sent);
    entry.outcome = log_outcome(result.outcome);
    entry.verified = "no";
    entry.seconds = seconds;
    std::string error;
    if (!records::append_log(entry, error)) report_records_failure(error);
    return result.outcome;
}

TransferOutcome read_radio() {
    if (read_lockout() != 0) return TransferOutcome::refused;
    radio_link::Link* link = current_link();
    if (!link) return TransferOutcome::no_answer;
    auto& st = data::state();
    last_failure().reset();
    st.reading_password.clear();
    st.message_id.clear();

    ScreenFront front;
    radio_link::ReadResult result = radio_link::read(*link, st.data, front);
    std::string records_error;
    // Nothing is replaced before the whole read is in: an abandoned read leaves the data
    // as they were.
    if (result.outcome == TransferOutcome::done && result.data) {
        st.data = *result.data;
        if (result.serial_number) st.serial_number = *result.serial_number;
        records::keep_backup(st.data, result.serial_number.value_or(std::string()), records::Clock::now(),
                             records_error);
    }
    front.report_end(Operation::read, result.outcome);
    if (!records_error.empty()) report_records_failure(records_error);
    return result.outcome;
}

}  // namespace transfer

#include "link/read_radio.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "data/operations.hpp"
#include "data/state.hpp"
#include "link/memory_image.hpp"
#include "link/radio_link.hpp"
#include "link/read_protection.hpp"
#include "ui/toolkit.hpp"

namespace radio_link {

namespace {

namespace text {
constexpr const char* status_title = "Reading data from KT730R";
constexpr const char* status_escape = "< ESC: Abort >";
constexpr const char* progress = ".... Reading ....";
constexpr const char* success = "Successfully read from|KT730R Radio";
constexpr const char* communication_failed = "Communication failed";
constexpr const char* abort_reading = "Abort reading process";
constexpr const char* abort_saving = "Abort saving process";
}  // namespace text

constexpr int status_width = 24;

// One block into blocks; a failed read leaves link_error set and the block out.
void read_program_block(uint16_t address, image::BlockMap& blocks) {
    show_status_progress(text::progress);
    std::string digits = read_radio_block(address_text(address));
    if (link_error() == 0) blocks[address] = std::move(digits);
    show_status_progress(std::string(17, ' '));
}

enum class Pass { done, no_systems, escaped };

// Everything after the serial number; link_error tells whether it all arrived.
Pass read_blocks(image::BlockMap& blocks) {
    link_error() = 0;
    for (uint16_t address : image::read_common_addresses()) {
        read_program_block(address, blocks);
        if (link_error() == 0 && address == image::directory_address &&
            image::directory_holds_no_systems(blocks[address]))
            return Pass::no_systems;
        if (escape_pressed()) return Pass::escaped;
        if (link_error() != 0) return Pass::done;
    }
    const auto systems = image::read_system_addresses(blocks);
    if (!systems) {
        link_error() = 1;  // a directory that names no readable layout
        return Pass::done;
    }
    for (const auto& system : *systems) {
        // Every block of a system is asked for even after one failed; the next system is not.
        for (std::size_t i = 0; i < system.size(); ++i) {
            if (i + 1 == system.size() && escape_pressed()) return Pass::escaped;
            read_program_block(system[i], blocks);
        }
        if (link_error() != 0) break;
    }
    return Pass::done;
}

void keep_serial_number(const image::BlockMap& blocks) {
    const auto it = blocks.find(image::serial_number_address);
    if (it == blocks.end()) return;
    if (auto serial = image::decode_serial_number(it->second)) data::state().serial_number = *serial;
}

// The question after a failed pass: 2 ("Retry" or "No") reads everything again.
int ask_after_failure(const char* abort_question) {
    return link_error() == 1
        ? ui::message_box(ui::print_centred, text::communication_failed, 6, 28, 9, 60, "Cancel", "Retry")
        : ui::message_box(ui::print_centred, abort_question, 6, 25, 9, 55, "Yes", "No");
}

void report_success() {
    ui::message_box(ui::print_centred, text::success, 8, 25, 12, 55, "OK");
}

}  // namespace

void read_radio() {
    if (read_lockout() != 0) return;
    if (ask_password_clearance() == 1) return;
    if (!check_radio_identity(false)) return;

    for (;;) {
        ui::show_status_window(status_width, text::status_title, "", text::status_escape);
        link_error() = 0;
        image::BlockMap blocks;

        send_request(read_block_frame(address_text(image::serial_number_address)));
        const std::string line = receive_reply_line();
        if (link_error() != 0) {
            ui::close_status_window();
            ui::beep();
            if (ask_after_failure(text::abort_reading) == 2) continue;
            return;
        }
        // Another head keeps the old serial number; reading goes on.
        if (line.size() >= 3 + image::block_digits && line[0] == soh && line[1] == '1' && line[2] == '4')
            blocks[image::serial_number_address] = line.substr(3, image::block_digits);

        const Pass pass = read_blocks(blocks);
        ui::close_status_window();
        ui::beep();
        // Nothing is replaced before the whole read is in: an abandoned read leaves the
        // data as they were.
        if (pass == Pass::escaped) return;
        if (pass == Pass::no_systems) {
            for (int s = 1; s <= data::max_systems; ++s) data::reset_system(s);
            data::state().data.common.system_count = 0;
            keep_serial_number(blocks);
            report_success();
            return;
        }
        if (link_error() == 0) {
            if (auto read = image::decode_read_blocks(blocks, data::state().data)) {
                data::state().data = read->data;
                if (read->serial_number) data::state().serial_number = *read->serial_number;
                report_success();
                return;
            }
            link_error() = 1;  // blocks that arrived whole but do not decode
        }
        if (ask_after_failure(text::abort_saving) != 2) return;
    }
}

}  // namespace radio_link

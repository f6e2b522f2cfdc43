#include "link/program_radio.hpp"

#include <string>
#include <string_view>

#include "data/state.hpp"
#include "link/memory_image.hpp"
#include "link/radio_link.hpp"
#include "link/read_protection.hpp"
#include "ui/toolkit.hpp"

namespace radio_link {

namespace {

namespace text {
constexpr const char* status_title = "Programming KT730R radio";
constexpr const char* status_escape = "< ESC: Abort >";
constexpr const char* progress = ".... Programming ....";
constexpr const char* programmed = "KT730R radio is programmed";
constexpr const char* abort_question = "Abort programming process";
}  // namespace text

constexpr int status_width = 47;
constexpr int directory_blocks = 5;
constexpr int common_blocks = 2;

// One block write with its progress text; a failure other than Esc is reported here. Only
// this block's own failure is: the last block goes out after a failed one and must not
// repeat its report when the radio takes it.
void send_program_block(const image::Frame& frame) {
    show_status_progress(text::progress);
    if (!write_radio_block(address_text(frame.address), frame.digits) && link_error() == 1)
        report_cannot_program();
}

// After a block: the sequence goes on only while nothing failed and Esc was not pressed.
bool may_go_on() {
    if (link_error() > 0) return false;
    if (escape_pressed()) {
        link_error() = 2;
        return false;
    }
    return true;
}

void write_sequence() {
    link_error() = 0;
    if (!send_reset(AckVariant::program) && link_error() == 1) report_cannot_program();
    if (link_error() > 0) return;
    link_error() = 0;

    auto& d = data::state().data;
    image::prepare_program_data(d);
    const std::vector<image::Frame> frames = image::program_frames(d);
    const std::size_t head = image::systems_in_use(d) == 0 ? 1 : directory_blocks + common_blocks;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const image::Frame& frame = frames[i];
        if (i < head) show_status_progress(std::string(status_width, ' '));
        send_program_block(frame);
        if (head == 1) return;  // no systems: the empty directory is all there is to write
        if (frame.address == image::first_zero_block_address) continue;  // the last two go together
        if (frame.address == image::second_zero_block_address) return;
        if (!may_go_on()) return;
    }
}

}  // namespace

void program_radio() {
    for (;;) {
        if (!check_radio_identity(true)) return;
        protection_flag_text() = read_radio_byte(address_text(0x07C8));
        if (protection_flag_text() != "AA")
            ask_password_inquiry();
        else
            ask_password_acknowledgement();

        ui::show_status_window(status_width, text::status_title, "", text::status_escape);
        write_sequence();
        ui::close_status_window();
        ui::beep();
        if (link_error() == 0) {
            ui::message_box(ui::print_centred, text::programmed, 7, 25, 10, 55, "OK");
            return;
        }
        // "No" tries again over the same link, from the identity check on.
        if (ui::message_box(ui::print_centred, text::abort_question, 7, 25, 10, 55, "Yes", "No") != 2) return;
        link_error() = 0;
    }
}

}  // namespace radio_link

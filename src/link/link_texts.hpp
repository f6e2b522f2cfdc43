#pragma once
// Every text and box place of the serial link, in one place.
#include <string_view>

namespace radio_link::text {

struct Box {
    int row1, col1, row2, col2;
};

constexpr std::string_view monitor_prompt =
    "   1. Press the Monitor button down while|"
    "      turning the KT730R radio on.|"
    "   2. Press Enter to continue.|";
constexpr Box monitor_prompt_box{8, 15, 14, 65};

constexpr std::string_view not_acknowledged = "Not Acknowledgment";
constexpr Box not_acknowledged_box{16, 32, 20, 54};

constexpr std::string_view cannot_program = "Cannot program the KT730R|";
constexpr Box cannot_program_box{16, 25, 19, 54};

constexpr std::string_view password_nak = "Failed communication with the KT720R----|";
constexpr std::string_view password_timeout = "Failed communication with the KT720R|";
constexpr Box password_failure_box{9, 28, 12, 78};

constexpr std::string_view communication_failed = "Communication failed|Abort programming process";
constexpr Box communication_failed_box{7, 25, 10, 55};

constexpr std::string_view not_this_radio =
    "This is not a KT730R radio!|KT730R software can not be used with this model.";
constexpr Box not_this_radio_box{9, 16, 14, 66};

constexpr std::string_view no_port = "COM port is unavailable";
constexpr Box no_port_box{6, 22, 9, 58};

// A port that cannot be opened: the first line names the port and its device, the
// reason follows. The box grows by the reason's lines.
constexpr std::string_view cannot_open_head = "Cannot open ";
constexpr int open_failure_row1 = 8, open_failure_col1 = 10, open_failure_col2 = 70;

constexpr std::string_view button_ok = "OK";
constexpr std::string_view button_cancel = "Cancel";
constexpr std::string_view button_yes = "Yes";
constexpr std::string_view button_no = "No";

// The progress text row of the status window that an acknowledgement wipes.
constexpr int status_progress_row = 4, status_progress_col = 2, status_progress_wipe = 21;

}  // namespace radio_link::text

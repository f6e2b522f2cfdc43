#pragma once
// Every text and box place of the screens' Program, Read and read protection, in one place.
#include <cstddef>
#include <string_view>

#include "fleet/identities.hpp"

namespace transfer_screens::text {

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

// Shown when no COM port is chosen, by the Transfer commands and by the link's opening.
constexpr std::string_view no_port = "COM port is unavailable";
constexpr Box no_port_box{6, 22, 9, 58};

// A port that cannot be opened: the first line names the port and its device, the
// reason follows. The box grows by the reason's lines.
constexpr std::string_view cannot_open_head = "Cannot open ";
constexpr int open_failure_row1 = 8, open_failure_col1 = 10, open_failure_col2 = 70;
// Added when the missing device is the one chosen in SetUp, Serial ports; the devices
// present are named for any missing device.
constexpr std::string_view chosen_device_missing = "The device chosen in SetUp is not connected.";
constexpr std::string_view devices_present = "Present: ";
constexpr std::string_view no_devices_present = "No serial device is present.";

constexpr std::string_view button_ok = "OK";
constexpr std::string_view button_cancel = "Cancel";
constexpr std::string_view button_yes = "Yes";
constexpr std::string_view button_no = "No";

// The progress text row of the status window that an acknowledgement wipes.
constexpr int status_progress_row = 4, status_progress_col = 2, status_progress_wipe = 21;

constexpr std::string_view status_escape = "< ESC: Abort >";

// --- Program --------------------------------------------------------------------------------
constexpr std::string_view program_status_title = "Programming KT730R radio";
constexpr int program_status_width = 47;
constexpr std::string_view program_progress = ".... Programming ....";
// Before each of these first blocks the whole progress row is blanked.
constexpr int program_head_blocks = 7;
constexpr std::string_view programmed = "KT730R radio is programmed";
constexpr std::string_view abort_programming = "Abort programming process";
constexpr Box program_outcome_box{7, 25, 10, 55};

// --- Read -----------------------------------------------------------------------------------
constexpr std::string_view read_status_title = "Reading data from KT730R";
constexpr int read_status_width = 24;
constexpr std::string_view read_progress = ".... Reading ....";
constexpr int read_progress_wipe = 17;
constexpr std::string_view read_success = "Successfully read from|KT730R Radio";
constexpr Box read_success_box{8, 25, 12, 55};
constexpr std::string_view read_failed = "Communication failed";
constexpr Box read_failed_box{6, 28, 9, 60};
constexpr std::string_view abort_reading = "Abort reading process";  // the serial number
constexpr std::string_view abort_saving = "Abort saving process";    // the blocks
constexpr Box read_abort_box{6, 25, 9, 55};
constexpr std::string_view button_retry = "Retry";

// --- read protection ------------------------------------------------------------------------
constexpr std::string_view acknowledgement =
    "             PASSWORD ACKNOWLDGEMENT          |"
    "    _____________________________________________|"
    "    Would you like to update password protection? |";
constexpr std::string_view inquiry =
    "                  PASSWORD INQUIRY          |"
    "         ___________________________________|"
    "         Would you like password protection?|";
constexpr Box protection_question_box{8, 15, 14, 65};
constexpr std::string_view button_yes_caps = "YES";
constexpr std::string_view button_no_caps = "NO";
constexpr std::string_view no_update = "No update to previous password protection|";
constexpr Box no_update_box{9, 28, 12, 78};

constexpr std::string_view clearance_title = "PASSWORD CLEARENCE";
constexpr std::string_view clearance_prompt = "What's your PASSWORD? :";
constexpr std::string_view clearance_caption = "Enter PASSWORD:";
constexpr int clearance_message_row = 6, clearance_message_col = 23;
constexpr std::string_view wrong_password = "You have entered wrong PASSWORD.|Please try again.|";
constexpr Box wrong_password_box{9, 20, 13, 73};
constexpr std::string_view locked_out = "Cancel: Verify did not match password|";
constexpr Box locked_out_box{9, 28, 12, 78};
constexpr std::string_view clearance_help =
    "             --- HELP ----      |"
    "         Verify PassWord for identifcation  |"
    " OK     : Accepts PassWord input|"
    " Cancel : Cancel PassWord process.|"
    " Help   : Display this help file.|"
    " Note   :  1. Only up to 8 characters any valid |"
    "            characters are allowed for password.|"
    "            2. No blanks in the password. |";
constexpr Box clearance_help_box{5, 28, 20, 75};

// --- records --------------------------------------------------------------------------------
constexpr std::string_view records_failed_head = "Cannot write the records|";
constexpr Box records_failed_box{8, 10, 12, 70};

// --- backup and verify (SetUp, Backup before Program / Verify after Program) ---------------
constexpr std::string_view no_backup = "No backup of the radio could be taken|Nothing was programmed";
// The third line: the read's outcome follows in brackets, as in the fleet's box.
constexpr std::string_view no_backup_why = "The backup read failed";
constexpr Box no_backup_box{8, 20, 12, 60};  // grows by the lines of why
constexpr std::string_view verify_status_title = "Verifying KT730R radio";
constexpr int verify_status_width = 24;
// The differing fields follow the head, one a line, as many as the box holds.
constexpr std::string_view differs_head = "The radio does not hold what was sent:";
constexpr int differs_row1 = 4, differs_col1 = 3, differs_col2 = 78, differs_max_lines = 12;
// Written, then not read back whole: the success box would claim more than is known.
constexpr std::string_view verify_unfinished = "The radio is programmed, but the verify did not finish|"
                                               "It was not checked";
constexpr Box verify_unfinished_box{8, 12, 12, 68};

// --- Program fleet --------------------------------------------------------------------------
constexpr std::string_view fleet_next_prompt = "Connect the next radio, then press Enter";
// After the serial: the radio left on the cable was programmed in this run already.
constexpr std::string_view fleet_programmed_already = fleet::programmed_already;
constexpr std::string_view fleet_next_values = "Next radio: ";
// After the head above, for a plan that binds serials.
constexpr std::string_view fleet_next_depends = "depends on which radio comes";
constexpr int fleet_box_row1 = 8, fleet_box_col1 = 12, fleet_box_col2 = 68;
constexpr std::string_view button_next = "Next";
constexpr std::string_view button_done = "Done";
constexpr std::string_view button_help = "Help";
constexpr std::string_view fleet_next_help =
    "              --- HELP ---|"
    " Next : program the radio on the cable now; connect|"
    "        the next radio first, or the one just done|"
    "        is not programmed again|"
    " Done : end the run (Esc does the same)|"
    " Radios are numbered as they are programmed: a radio|"
    " tried again keeps its number|";
constexpr Box fleet_next_help_box{7, 12, 16, 68};
constexpr std::string_view no_plan_row = "No row of the plan is left for this radio|It was not programmed";
constexpr std::string_view fleet_not_programmed = "It was not programmed";
constexpr std::string_view fleet_row_of_its_serial = fleet::row_of_its_serial;
// No radio can get an identity any more: the box after a radio says why, and that the run
// ends.
constexpr std::string_view plan_used_up = fleet::plan_used_up;
constexpr std::string_view plan_left_for_other_ports = fleet::plan_left_for_other_ports;
constexpr std::string_view fleet_run_ends = "Next or Done ends the run";
// The plan's rows no radio took, at the end of the run.
constexpr Box rows_not_taken_box{8, 10, 11, 70};
constexpr std::size_t fleet_box_max_lines = 12;

// --- Program fleet, hands-free ("Next radio: When changed") ----------------------------------
constexpr std::string_view fleet_take_off = "Take the radio off; the next one is programmed when it answers";
constexpr std::string_view fleet_waiting = "Waiting for a radio on ";  // the port follows
constexpr std::string_view fleet_no_echo = "No echo on ";             // the port, then the question
constexpr std::string_view fleet_cable_question = ": is the cable plugged in?";
// The failures in a row follow, one a line.
constexpr std::string_view fleet_stopped_head = "The fleet stopped after ";
constexpr std::string_view fleet_stopped_tail = " failures in a row on ";
// The run's failures in a row that stop it, as the command line's default.
constexpr int fleet_max_failures = 3;
constexpr std::string_view fleet_hands_free_help =
    "              --- HELP ---|"
    " Each radio is programmed as soon as it answers on|"
    " the cable; take it off when its box says so, then|"
    " put the next one on. A radio left on is not|"
    " programmed again. Esc while a radio is programmed|"
    " interrupts it and ends the run|"
    " Done : end the run (Esc does the same)|";
constexpr Box fleet_hands_free_help_box{7, 12, 16, 68};

}  // namespace transfer_screens::text

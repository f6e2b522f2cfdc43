#pragma once
// The printer: a device or file that lines are appended to, or the system's spooler `lp`
// that gets the finished printout on its standard input.
//
// One job at a time: printer_begin_job(), any number of printer_write_line(), then
// printer_end_job(). A device or file is opened at the first line, so a printer that
// cannot be reached shows up as a failed first write.
#include <string>
#include <string_view>

namespace platform {

// "lp" (the default spooler queue), "lp:QUEUE", or a path (device or file, appended to).
void set_printer_destination(std::string destination);
const std::string& printer_destination();

// Status bits after a failed write, as a parallel port reports them.
constexpr int printer_timeout = 1;
constexpr int printer_io_error = 8;
constexpr int printer_out_of_paper = 32;

void printer_begin_job();
// Sends the text and a carriage return and line feed. False when the write failed.
bool printer_write_line(std::string_view text);
// The fault bits behind the last failed write; 0 when the printer reports none of them.
int printer_status();
// Ends the job. With hand_over a spooled job goes to the spooler, otherwise it is dropped
// (a device or file already has its lines). False when the spooler could not be started,
// refused the job or did not finish in time: a printer fault.
bool printer_end_job(bool hand_over);

// How long a busy device may refuse a line before it counts as timed out. Tests shorten it.
void set_printer_write_timeout_ms(int ms);

}  // namespace platform

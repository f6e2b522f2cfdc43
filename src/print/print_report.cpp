/*
 * Prints one report from the printer check to the last line. print_report opens a job, probes the
 * printer, asks for a title when the kind is programming data, builds the whole report in memory
 * and then sends it line by line, looking for Esc at the points marked in it. The fault flag in
 * PrintJob ties the steps together: once it is set, sending stops and the user has already been
 * told.
 */
#include "print/print_report.hpp"

#include "data/fixed_text.hpp"
#include "data/state.hpp"
#include "dialogs/dialog_helpers.hpp"
#include "print/report_lines.hpp"
#include "platform/printer_port.hpp"
#include "ui/toolkit.hpp"

namespace print {
namespace {

constexpr int status_width = 16;
constexpr int fault_bits = platform::printer_timeout | platform::printer_io_error | platform::printer_out_of_paper;

// Begins the job on construction and ends it on scope exit unless finish or abandon did so first,
// which is why print_report can return early without cleaning up.
class PrintJob {
public:
    PrintJob() { platform::printer_begin_job(); }
    ~PrintJob() {
        if (!ended_) platform::printer_end_job(false);
    }
    bool faulted() const { return fault_; }

    // Once a fault is reported nothing more goes to the printer.
    void send(std::string_view line) {
        if (fault_) return;
        if (platform::printer_write_line(line)) return;
        // A failed write with none of the fault bits in the status is passed over, and the next
        // line is still tried.
        if (platform::printer_status() & fault_bits) report_fault();
    }
    // Hands a finished job over; a spooler that fails is the same fault, shown once.
    void finish() {
        // Set before the call so that the destructor does not end the job a second time.
        ended_ = true;
        bool ok = platform::printer_end_job(!fault_);
        if (!ok && !fault_) report_fault();
    }
    void abandon() {
        ended_ = true;
        platform::printer_end_job(false);
    }

private:
    void report_fault() {
        fault_ = true;
        ui::close_status_window();
        ui::beep();
        ui::message_box(ui::print_centred, "Printer fault", 6, 22, 9, 58, "Cancel");
    }
    bool fault_ = false;
    bool ended_ = false;
};

bool esc_pressed() { return ui::read_key_nowait() == ui::key::esc; }

}  // namespace

// The result keeps its initial value unless OK is chosen, and print_report goes on with 0 alone.
PrintoutTitle ask_printout_title() {
    const int handle = ui::free_window_handle();
    ui::open_dialog_window(handle, 7, 10, 12, 56);
    ui::window_line(5);
    ui::window_locate(0, 15);
    ui::window_print(ui::print_same_line, " PRINTOUT TITLE ");
    ui::window_locate(1, 3);
    ui::window_print(ui::print_same_line, "Enter up to 40 characters:");
    ui::open_edit_field(1, " ", 3, 3, ui::window_text_fg(), ui::window_text_bg(), 40, 40);
    ui::open_button(1, ui::button_default, "OK", 6, 15, 6, 15 + 5, ui::button_push);
    ui::open_button(2, ui::button_normal, "Cancel", 6, 25, 6, 25 + 9, ui::button_push);

    PrintoutTitle out;
    int field = 1, button = 0;
    for (bool done = false; !done;) {
        // While field is above 0 the focus is in the title field, otherwise on the button numbered
        // by button; the wait must name the one in use.
        int ev = field > 0 ? ui::wait_for_dialog_event(0, field, ui::mode_text, 0)
                           : ui::wait_for_dialog_event(button, 0, ui::mode_none, 0);
        int chosen = 0;
        switch (ev) {
            case ui::ev_field:
                field = 1;
                button = 0;
                break;
            case ui::ev_esc:
                done = true;
                break;
            case ui::ev_button:
                // A pressed button is learned from dialog_query; for Enter the number comes from
                // take_default_button instead.
                chosen = ui::dialog_query(1);
                dialogs::take_default_button(2);
                break;
            case ui::ev_enter:
                chosen = dialogs::take_default_button(2);
                break;
            case ui::ev_tab:
                dialogs::tab_focus(field, button, 2, 1, 1);
                break;
            default:
                break;
        }
        if (chosen == 1) {
            std::string title(data::trim_blanks(ui::edit_field_text(1)));
            // A single blank is the value programming_data_report takes as no title, so a field
            // left blank prints no title line.
            out.title = title.empty() ? " " : title;
            out.result = 0;
            done = true;
        } else if (chosen == 2) {
            done = true;
        }
    }
    ui::close_window(handle);
    return out;
}

void print_report(int kind) {
    PrintJob job;
    ui::show_status_window(status_width, "....Checking....", "Please Wait", "<ESC : Abort>");
    // Two blanks serve as a probe, so that a dead printer shows up before the user types a title.
    job.send("  ");
    if (job.faulted()) return;  // the fault report closed the status window
    ui::close_status_window();

    std::string title = " ";
    if (kind == programming_data_kind) {
        PrintoutTitle t = ask_printout_title();
        if (t.result != 0) return;
        title = t.title;
    }

    ui::show_status_window(status_width, "....Printing....", "Please Wait", "<ESC : Abort>");
    const data::RunState& st = data::state();
    // The report is complete before its first line is sent, so the loop below does nothing but
    // send and look for Esc.
    Report report = kind == programming_data_kind ? programming_data_report(st.data, st.serial_number, title)
                                                  : fcc_code_list_report();
    for (const ReportStep& step : report) {
        if (job.faulted()) break;
        if (step.kind == ReportStep::esc_check) {
            if (esc_pressed()) {
                // An abandoned printout is not handed to a spooler.
                ui::close_status_window();
                job.abandon();
                return;
            }
            continue;
        }
        job.send(step.text);
    }
    job.finish();
    // After a fault this is a second close, since report_fault has already closed the window.
    ui::close_status_window();
}

}  // namespace print

#include "print_screens/print_report.hpp"

#include "data/fixed_text.hpp"
#include "screens_state/state.hpp"
#include "dialogs/dialog_engine.hpp"
#include "print/report_lines.hpp"
#include "platform/printer_port.hpp"
#include "ui/toolkit.hpp"

namespace print_screens {
namespace {

constexpr int status_width = 16;
constexpr int fault_bits = platform::printer_timeout | platform::printer_io_error | platform::printer_out_of_paper;

// Owns the printer job for one call of print_report. Leaving the scope without finish or abandon
// ends the job as not completed.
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
        // The write result alone is not enough for a fault: the status must also show a timeout,
        // an I/O error or missing paper.
        if (platform::printer_status() & fault_bits) report_fault();
    }
    // Hands a finished job over; a spooler that fails is the same fault, shown once.
    void finish() {
        ended_ = true;
        // After a fault the job is ended with false, and the result is not reported again.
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

PrintoutTitle ask_printout_title() {
    const int handle = ui::free_window_handle();
    ui::open_dialog_window(handle, 7, 10, 12, 56);
    ui::window_line(5);
    dialogs::print_at(0, 15, " PRINTOUT TITLE ");
    dialogs::print_at(1, 3, "Enter up to 40 characters:");

    // Starts as "do not print", so leaving the dialog by Cancel or Esc needs no code of its own.
    PrintoutTitle out;
    dialogs::Dialog d;
    d.fields = {dialogs::plain(dialogs::Kind::text, 1, " ", 3, 3, 40, 40)};
    // Must agree with the buttons opened in open_buttons, whose numbers press receives.
    d.button_count = 2;
    d.open_buttons = [] {
        dialogs::open_push_button(1, ui::button_default, "OK", 6, 15);
        dialogs::open_push_button(2, ui::button_normal, "Cancel", 6, 25);
    };
    // Enter presses the default button even from the title field; other events keep the engine's
    // usual move.
    d.move = [](int, int event) { return event == ui::ev_enter ? dialogs::press_default : dialogs::default_move; };
    // Both buttons close the dialog and button 1 alone fills out. The lambda holds references to
    // out and d, so both must live until run_dialog returns.
    d.press = [&](int b) {
        if (b == 1) {
            std::string title(data::trim_blanks(dialogs::field_text(d, 1)));
            out.title = title.empty() ? " " : title;
            out.result = 0;
        }
        d.done = true;
    };
    dialogs::run_dialog(d);
    ui::close_window(handle);
    return out;
}

void print_report(int kind) {
    PrintJob job;
    ui::show_status_window(status_width, "....Checking....", "Please Wait", "<ESC : Abort>");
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
    const screens_state::RunState& st = screens_state::state();
    print::Report report = kind == programming_data_kind ? print::programming_data_report(st.data, st.serial_number, title)
                                                  : print::fcc_code_list_report();
    for (const print::ReportStep& step : report) {
        if (job.faulted()) break;
        if (step.kind == print::ReportStep::esc_check) {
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
    ui::close_status_window();
}

}  // namespace print_screens

#include "print_screens/print_report.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "screens_state/state.hpp"
#include "file_screens/dialog_fixture.hpp"
#include "print/report_data.hpp"
#include "platform/printer_port.hpp"
#include "ui/toolkit.hpp"

namespace {

namespace fs = std::filesystem;

using dialog_test::slurp;
using print_test::check_line;

class PrintReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so the template has to be a writable array
        // and not a literal.
        char tmpl[] = "/tmp/ktprtXXXXXX";
        dir_ = mkdtemp(tmpl);
        out_ = dir_ / "printout.txt";
        screens_state::reset_state();
        backend_ = &ui::start_scripted();
        platform::set_printer_destination(out_.string());
        const char* path = std::getenv("PATH");
        // Copied because a later setenv may invalidate the pointer getenv gave.
        saved_path_ = path ? path : "";
    }
    void TearDown() override {
        ui::stop();
        ::setenv("PATH", saved_path_.c_str(), 1);
        // Keeps later tests in the process from printing into the folder removed on the next line.
        platform::set_printer_destination("lp");
        fs::remove_all(dir_);
    }
    // Screen rows count from 1. The text serves both as a failure message and for searching a
    // dialog left standing after ScriptExhausted.
    std::string screen() const {
        std::string s;
        for (int r = 1; r <= ui::screen_rows; ++r) s += backend_->row_text(r) + "\n";
        return s;
    }
    fs::path dir_, out_;
    std::string saved_path_;
    ui::ScriptedBackend* backend_ = nullptr;
};

TEST_F(PrintReportTest, ProgrammingDataWithTitleAndSerialNumber) {
    screens_state::state().serial_number = "123456";
    backend_->feed_keys("fleet a");  // the title field takes capitals
    backend_->feed_key(ui::key::enter);
    print_screens::print_report(print_screens::programming_data_kind);
    EXPECT_EQ(slurp(out_), check_line + print_test::golden("report_no_systems_title_serial.txt"));
    EXPECT_EQ(backend_->beep_count(), 0);
}

TEST_F(PrintReportTest, TitleDialogLayout) {
    bool exhausted = false;
    // No key is queued, so the dialog draws itself and throws at its first request for one,
    // leaving the layout to be read cell by cell.
    try {
        print_screens::ask_printout_title();
    } catch (const ui::ScriptExhausted&) {
        exhausted = true;
    }
    ASSERT_TRUE(exhausted);
    // Inside rows 7 to 12, columns 10 to 56; the frame one cell outside.
    EXPECT_EQ(backend_->cell(6, 9).ch, U'\u250C') << screen();
    EXPECT_EQ(backend_->cell(13, 57).ch, U'\u2518') << screen();
    EXPECT_EQ(backend_->row_text(6, 24, 16), " PRINTOUT TITLE ") << screen();
    EXPECT_EQ(backend_->row_text(7, 12, 26), "Enter up to 40 characters:") << screen();
    EXPECT_EQ(backend_->cell(11, 9).ch, U'\u251C') << screen();  // the separator at window row 5
    EXPECT_EQ(backend_->row_text(12, 24, 6), "< OK >") << screen();
    EXPECT_EQ(backend_->row_text(12, 34, 10), "< Cancel >") << screen();
}

// Three spaces are accepted as input but count as no title, so the golden text is the one without
// a title line.
TEST_F(PrintReportTest, BlankTitlePrintsNoTitleLine) {
    screens_state::state().data = print_test::switches_off();
    backend_->feed_keys("   ");
    backend_->feed_key(ui::key::enter);
    print_screens::print_report(print_screens::programming_data_kind);
    EXPECT_EQ(slurp(out_), check_line + print_test::golden("report_switches_off.txt"));
}

TEST_F(PrintReportTest, CancelledTitleLeavesOnlyTheCheckLine) {
    // Two ways to cancel: the Esc key itself, and 0, which stands for walking to the Cancel button
    // with Tab.
    for (int k : {ui::key::esc, 0}) {
        fs::remove(out_);
        // Each round needs a fresh script, and backend_ must follow it, since the keys and the
        // later checks go through this pointer.
        backend_ = &ui::start_scripted();
        if (k) {
            backend_->feed_key(k);
        } else {
            backend_->feed_key(ui::key::tab);  // OK
            backend_->feed_key(ui::key::tab);  // Cancel
            backend_->feed_key(ui::key::enter);
        }
        print_screens::print_report(print_screens::programming_data_kind);
        // The check line is printed before the title is asked for, so cancelling cannot take it
        // back.
        EXPECT_EQ(slurp(out_), check_line) << k;
    }
}

TEST_F(PrintReportTest, EscStopsAtTheNextCheckWithoutTheFinalFormFeed) {
    backend_->feed_key(ui::key::enter);  // title dialog: OK
    backend_->feed_key(ui::key::esc);    // seen by the first check, after the banner
    print_screens::print_report(print_screens::programming_data_kind);
    const std::string full = print_test::golden("report_no_systems.txt");
    // The expected text ends just before the COMMON DATA heading. The 29 spaces are part of the
    // search so that the heading's indent is cut off too.
    const std::string upto = full.substr(0, full.find(std::string(29, ' ') + "COMMON DATA"));
    EXPECT_EQ(slurp(out_), check_line + upto);
}

// With no keys queued, any dialog would throw and fail the test. The Esc checks between lines do
// not throw on an empty queue.
TEST_F(PrintReportTest, FccCodeListNeedsNoTitle) {
    print_screens::print_report(print_screens::fcc_code_list_kind);
    EXPECT_EQ(slurp(out_), check_line + print_test::golden("fcc_code_list.txt"));
}

TEST_F(PrintReportTest, EscDuringTheCodeListEndsItMidPage) {
    // Keys wait in order; the first nine checks each take a harmless key, the tenth Esc.
    for (int i = 0; i < 9; ++i) backend_->feed_key('x');
    backend_->feed_key(ui::key::esc);
    print_screens::print_report(print_screens::fcc_code_list_kind);
    std::string printed = slurp(out_);
    // The first and last form feed being at the same position rules out a second one.
    EXPECT_EQ(printed.rfind("\f"), printed.find("\f"));  // only page 1 was finished
    // Ten checks let 100 entries through, which fits one check for every ten. The spaces around
    // the numbers keep them from matching inside longer ones.
    EXPECT_NE(printed.find("      100  "), std::string::npos);
    EXPECT_EQ(printed.find("      101  "), std::string::npos);
}

TEST_F(PrintReportTest, UnwritablePrinterIsOneFaultAndNoTitleDialog) {
    // A regular file used as a directory makes the open fail for root as well, so this test needs
    // no skip.
    std::ofstream(dir_ / "plain") << "x";
    platform::set_printer_destination((dir_ / "plain" / "printout.txt").string());
    backend_->feed_key(ui::key::enter);  // the fault message only; a title dialog would run dry
    print_screens::print_report(print_screens::programming_data_kind);
    EXPECT_EQ(backend_->beep_count(), 1);
    EXPECT_EQ(backend_->pending(), 0u);

    // The second run has no key to dismiss the message, so it stops there and the fault text can
    // be read.
    backend_ = &ui::start_scripted();
    platform::set_printer_destination((dir_ / "plain" / "printout.txt").string());
    bool exhausted = false;
    try {
        print_screens::print_report(print_screens::programming_data_kind);
    } catch (const ui::ScriptExhausted&) {
        exhausted = true;
    }
    ASSERT_TRUE(exhausted);
    EXPECT_NE(screen().find("Printer fault"), std::string::npos) << screen();
}

TEST_F(PrintReportTest, PrinterFileInAReadOnlyDirectoryIsAFault) {
    fs::create_directories(dir_ / "ro");
    fs::permissions(dir_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    dialog_test::WithoutDacOverride guard;
    // Root ignores directory permissions unless the override is dropped, and the print would then
    // succeed.
    if (!guard.effective()) GTEST_SKIP() << "running as root without a way to drop the permission override";
    platform::set_printer_destination((dir_ / "ro" / "printout.txt").string());
    backend_->feed_key(ui::key::enter);  // the fault message
    print_screens::print_report(print_screens::fcc_code_list_kind);
    EXPECT_EQ(backend_->beep_count(), 1);
    EXPECT_EQ(backend_->pending(), 0u);
    EXPECT_FALSE(fs::exists(dir_ / "ro" / "printout.txt"));
    fs::permissions(dir_ / "ro", fs::perms::owner_all);
}

TEST_F(PrintReportTest, SpoolerThatRefusesTheJobIsReportedOnce) {
    fs::create_directories(dir_ / "bin");
    {
        // The inner block closes the stream, so the script is complete and no longer open for
        // writing when it is run.
        std::ofstream lp(dir_ / "bin" / "lp");
        // Reading all input before exiting with 1 lets every write succeed, so the refusal shows
        // only in the exit status. The old PATH stays behind the new folder so that the script
        // still finds cat.
        lp << "#!/bin/sh\ncat >/dev/null\nexit 1\n";
    }
    fs::permissions(dir_ / "bin" / "lp", fs::perms::owner_all);
    ::setenv("PATH", ((dir_ / "bin").string() + ":" + saved_path_).c_str(), 1);
    platform::set_printer_destination("lp");
    // The Esc checks take any key waiting, so let the script end at the fault message.
    bool exhausted = false;
    try {
        print_screens::print_report(print_screens::fcc_code_list_kind);
    } catch (const ui::ScriptExhausted&) {
        exhausted = true;
    }
    ASSERT_TRUE(exhausted);
    EXPECT_NE(screen().find("Printer fault"), std::string::npos) << screen();
    EXPECT_EQ(backend_->beep_count(), 1);
}

TEST_F(PrintReportTest, MissingSpoolerFailsTheCheckLine) {
    fs::create_directories(dir_ / "empty");
    ::setenv("PATH", (dir_ / "empty").c_str(), 1);
    platform::set_printer_destination("lp");
    // This one key is for the fault message. Were the missing lp noticed only after the title
    // dialog, the script would run dry and the exception would fail the test.
    backend_->feed_key(ui::key::enter);  // the fault message
    print_screens::print_report(print_screens::programming_data_kind);
    EXPECT_EQ(backend_->beep_count(), 1);
    EXPECT_EQ(backend_->pending(), 0u);
}

}  // namespace

// The real program: the start-up data printed into a printer file, the demo and default
// printers; a data set saved into a fresh directory, cleared, loaded back through the list.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "e2e/program_steps.hpp"
#include "e2e/terminal.hpp"

namespace {

using e2e::clear_data;
using e2e::read_file;
using e2e::sample;
using e2e::save_as;
using e2e::Terminal;
namespace keys = e2e::keys;
namespace fs = std::filesystem;

std::string golden(const std::string& name) {
    return read_file(fs::path(KT_SAMPLES_DIR) / ".." / "print" / "golden" / name);
}

TEST(FilesAndPrintEndToEnd, PrintThenSaveClearAndLoadFromTheList) {
    const std::string fleet = sample("FLEET7.dat");
    ASSERT_FALSE(fleet.empty());
    Terminal t({"--printer", "out.txt"}, {{"FLEET7.dat", fleet}});
    ASSERT_TRUE(t.wait_for("MERIDIAN FIELD RADIO LIMITED.")) << t.dump();
    t.settle();

    // F5 on the start-up data with a title, into the printer file.
    t.send(keys::fkey(5));
    ASSERT_TRUE(t.wait_for("PRINTOUT TITLE")) << t.dump();
    t.send("fleet a");
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_gone("PRINTOUT TITLE")) << t.dump();
    t.settle();
    std::string expected = golden("report_no_systems_title_serial.txt");
    const std::string serial_lines = std::string(18, ' ') + "Serial No.: 123456\r\n\r\n";
    ASSERT_NE(expected.find(serial_lines), std::string::npos);
    expected.erase(expected.find(serial_lines), serial_lines.size());
    EXPECT_EQ(e2e::read_file_when(t.dir().path() / "out.txt", "  \r\n" + expected), "  \r\n" + expected);

    // F4 with a name: the sample in the working directory.
    ASSERT_NO_FATAL_FAILURE(e2e::load_named(t, "FLEET7"));

    // F2 with a name that carries its directory: the data path follows it.
    const fs::path fresh = t.dir().path() / "fresh";
    fs::create_directory(fresh);
    save_as(t, (fresh / "cust").string());
    EXPECT_EQ(e2e::read_file_when(fresh / "CUST.dat", fleet), fleet);

    clear_data(t);

    // F4 with an empty name lists the data path; Enter takes its one file.
    t.send(keys::fkey(4));
    ASSERT_TRUE(t.wait_for("LOAD DATA FILE")) << t.dump();
    ASSERT_TRUE(t.wait_for(fresh.string())) << t.dump();
    t.send(keys::enter);  // to the buttons
    t.send(keys::enter);  // OK
    ASSERT_TRUE(t.wait_for("CUST.dat")) << t.dump();
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_gone("CUST.dat")) << t.dump();
    t.settle();

    // The data is back: saved again it is the file it came from.
    save_as(t, "BACK");
    EXPECT_EQ(e2e::read_file_when(fresh / "BACK.dat", fleet), fleet);

    ASSERT_NO_FATAL_FAILURE(e2e::quit(t));
}

TEST(FilesAndPrintEndToEnd, DemoModePrintsIntoPrintoutTxt) {
    Terminal t({"--demo"});
    ASSERT_TRUE(t.wait_for("MERIDIAN FIELD RADIO LIMITED.")) << t.dump();
    t.settle();
    t.send(keys::fkey(5));
    ASSERT_TRUE(t.wait_for("PRINTOUT TITLE")) << t.dump();
    t.send(keys::esc);  // no title: only the check line was sent
    ASSERT_TRUE(t.wait_gone("PRINTOUT TITLE")) << t.dump();
    t.settle();
    EXPECT_EQ(read_file(t.dir().path() / "printout.txt"), "  \r\n");
    ASSERT_NO_FATAL_FAILURE(e2e::quit(t));
}

TEST(FilesAndPrintEndToEnd, WithoutASpoolerTheDefaultPrinterIsOneFault) {
    // The program inherits PATH when it starts; one without `lp` stands for a machine
    // without a spooler.
    const fs::path nothing = fs::temp_directory_path() / ("kt730r-no-lp-" + std::to_string(::getpid()));
    fs::create_directories(nothing);
    const char* old_path = std::getenv("PATH");
    const std::string saved = old_path ? old_path : "";
    ::setenv("PATH", nothing.c_str(), 1);
    auto t = std::make_unique<Terminal>();
    ::setenv("PATH", saved.c_str(), 1);
    fs::remove(nothing);

    ASSERT_TRUE(t->wait_for("MERIDIAN FIELD RADIO LIMITED.")) << t->dump();
    t->settle();
    t->send(keys::fkey(5));
    ASSERT_TRUE(t->wait_for("Printer fault")) << t->dump();
    EXPECT_FALSE(t->screen_contains("PRINTOUT TITLE")) << t->dump();
    t->send(keys::enter);
    ASSERT_TRUE(t->wait_gone("Printer fault")) << t->dump();
    ASSERT_NO_FATAL_FAILURE(e2e::quit(*t));
}

}  // namespace

// The real program with the emulated radio (--demo): program a radio, clear the data, read
// the radio back; once from a loaded data file, once from a system typed into the editors.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e/program_steps.hpp"
#include "e2e/terminal.hpp"

namespace {

using e2e::sample;
using e2e::save_as;
using e2e::Terminal;
namespace keys = e2e::keys;

// Programming ten systems at 9600 baud takes a few seconds.
constexpr int link_wait_ms = 30000;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

TEST(LinkEndToEnd, ProgramClearAndReadBack) {
    const std::string fleet = sample("FLEET7.dat");
    ASSERT_FALSE(fleet.empty());
    Terminal t({"--demo"}, {{"FLEET7.dat", fleet}});
    ASSERT_TRUE(t.wait_for_at(20, 23, "  MERIDIAN FIELD RADIO LIMITED.  ")) << t.dump();

    // The data: a prepared data file with a Motorola system (control channels, group)
    // among its ten, loaded through F4.
    ASSERT_NO_FATAL_FAILURE(e2e::load_named(t, "FLEET7"));

    // Program: the Monitor prompt, the protection question (NO), the outcome.
    t.send(keys::fkey(6));
    ASSERT_TRUE(t.wait_for("Press the Monitor button down while")) << t.dump();
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_for("Would you like password protection?", link_wait_ms)) << t.dump();
    t.send(keys::tab);
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_for("Programming KT730R radio", link_wait_ms)) << t.dump();
    ASSERT_TRUE(t.wait_for("KT730R radio is programmed", link_wait_ms)) << t.dump();
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_gone("KT730R radio is programmed")) << t.dump();

    // Clear: no systems, no serial number.
    ASSERT_NO_FATAL_FAILURE(e2e::clear_data(t));
    save_as(t, "CLEARED");
    EXPECT_FALSE(t.screen_contains("Serial No.:")) << t.dump();

    // Read: the Monitor prompt, the blocks, the outcome; the title box shows the serial.
    t.send(keys::fkey(7));
    ASSERT_TRUE(t.wait_for("Press the Monitor button down while")) << t.dump();
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_for("Successfully read from", link_wait_ms)) << t.dump();
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_for_at(22, 29, " Serial No.: U123456")) << t.dump();
    save_as(t, "BACK");

    // The common data and the number of systems are back, and the file as a whole differs
    // from the cleared one only where the radio carries nothing.
    const auto original = lines_of(fleet);
    const auto cleared = lines_of(t.dir().read("CLEARED.dat"));
    const auto back = lines_of(t.dir().read("BACK.dat"));
    ASSERT_EQ(back.size(), original.size());
    ASSERT_EQ(cleared.size(), original.size());
    for (std::size_t i = 1; i <= 5; ++i) EXPECT_EQ(back[i], original[i]) << "line " << i + 1;
    // The radio carries the ANI code up to its first blank.
    EXPECT_EQ(back[6].substr(0, back[6].find(' ')), original[6].substr(0, original[6].find(' ')));
    EXPECT_NE(back[6].substr(0, 1), " ");
    EXPECT_NE(cleared[1], original[1]);
    std::size_t same_as_fleet = 0, same_as_cleared = 0;
    for (std::size_t i = 0; i < original.size(); ++i) {
        same_as_fleet += back[i] == original[i];
        same_as_cleared += back[i] == cleared[i];
    }
    EXPECT_GT(same_as_fleet, same_as_cleared);

    ASSERT_NO_FATAL_FAILURE(e2e::quit(t));
}

// The row of the first line holding caption, and whether value stands on it after the caption.
bool shows_after(Terminal& t, std::string_view caption, std::string_view value) {
    const int row = t.find_row(caption);
    if (row == 0) return false;
    const std::string line = t.text(row);
    return line.find(value, line.find(caption) + caption.size()) != std::string::npos;
}

// Sends keys and lets the program take them before the next ones: the editors' fields take
// keys one event at a time.
void step(Terminal& t, std::string_view bytes) {
    t.send(bytes);
    t.settle(60, 2000);
}

// Opens the control channel list (field 3) and the group editor (field 12) of the Motorola
// system editor on system 1; the caller has pressed F8.
void open_channels(Terminal& t) {
    step(t, keys::down);
    step(t, keys::down);
    step(t, keys::right);
    ASSERT_TRUE(t.wait_for("Please enter the Control FCC code for:")) << t.dump();
}
void open_group_from_channels_field(Terminal& t) {
    step(t, keys::up);  // 3 -> 2 -> 1 -> 12, the last field
    step(t, keys::up);
    step(t, keys::up);
    step(t, keys::right);
    ASSERT_TRUE(t.wait_for("Group Information For System 1")) << t.dump();
}

TEST(LinkEndToEnd, MotorolaSystemFromTheEditorsProgrammedAndReadBack) {
    Terminal t({"--demo"});
    ASSERT_TRUE(t.wait_for_at(20, 23, "  MERIDIAN FIELD RADIO LIMITED.  ")) << t.dump();

    // Data, System Data: a Motorola system with two control channels and its group.
    step(t, keys::fkey(8));
    ASSERT_TRUE(t.wait_for(" System 1 : Trunking MOTOROLA ")) << t.dump();
    open_channels(t);
    step(t, "100");
    step(t, keys::enter);
    step(t, "140");
    step(t, keys::enter);
    for (int k = 3; k <= 10; ++k) step(t, keys::enter);
    step(t, keys::enter);  // OK
    ASSERT_TRUE(t.wait_gone("Please enter the Control FCC code for:")) << t.dump();
    open_group_from_channels_field(t);
    step(t, "300");  // size code B follows from the fleet's first digit
    step(t, keys::enter);
    step(t, keys::enter);
    step(t, "023");
    step(t, keys::enter);
    step(t, "5");
    step(t, keys::enter);
    step(t, keys::enter);  // failsoft stays blank; the focus goes to OK
    step(t, keys::enter);
    ASSERT_TRUE(t.wait_gone("Group Information For System 1")) << t.dump();
    step(t, keys::tab);
    step(t, keys::enter);  // the system editor's OK stores the system
    ASSERT_TRUE(t.wait_gone(" System 1 : Trunking MOTOROLA ")) << t.dump();
    t.settle();

    // F6: the data check passes, the Monitor prompt, the protection question, the outcome.
    step(t, keys::fkey(6));
    ASSERT_TRUE(t.wait_for("Press the Monitor button down while")) << t.dump();
    step(t, keys::enter);
    ASSERT_TRUE(t.wait_for("Would you like password protection?", link_wait_ms)) << t.dump();
    step(t, keys::tab);
    step(t, keys::enter);
    ASSERT_TRUE(t.wait_for("KT730R radio is programmed", link_wait_ms)) << t.dump();
    step(t, keys::enter);
    ASSERT_TRUE(t.wait_gone("KT730R radio is programmed")) << t.dump();

    step(t, keys::fkey(3));
    ASSERT_TRUE(t.wait_for("Delete all systems ?")) << t.dump();
    step(t, keys::enter);
    ASSERT_TRUE(t.wait_gone("Delete all systems ?")) << t.dump();

    step(t, keys::fkey(7));
    ASSERT_TRUE(t.wait_for("Press the Monitor button down while")) << t.dump();
    step(t, keys::enter);
    ASSERT_TRUE(t.wait_for("Successfully read from", link_wait_ms)) << t.dump();
    step(t, keys::enter);
    ASSERT_TRUE(t.wait_for_at(22, 29, " Serial No.: U123456")) << t.dump();

    // The system is back: its channels and its group.
    step(t, keys::fkey(8));
    ASSERT_TRUE(t.wait_for(" System 1 : Trunking MOTOROLA ")) << t.dump();
    open_channels(t);
    EXPECT_TRUE(shows_after(t, "CH 01 :", "100")) << t.dump();
    EXPECT_TRUE(shows_after(t, "CH 02 :", "140")) << t.dump();
    step(t, keys::esc);
    ASSERT_TRUE(t.wait_gone("Please enter the Control FCC code for:")) << t.dump();
    open_group_from_channels_field(t);
    EXPECT_TRUE(shows_after(t, "Fleet Number", "300")) << t.dump();
    EXPECT_TRUE(shows_after(t, "Size Code", " B ")) << t.dump();
    EXPECT_TRUE(shows_after(t, "Unit Number", "023")) << t.dump();
    EXPECT_TRUE(shows_after(t, "Subfleet", "5")) << t.dump();
    step(t, keys::esc);
    ASSERT_TRUE(t.wait_gone("Group Information For System 1")) << t.dump();
    step(t, keys::esc);
    ASSERT_TRUE(t.wait_gone(" System 1 : Trunking MOTOROLA ")) << t.dump();

    step(t, keys::ctrl_x);
    ASSERT_TRUE(t.wait_for("Do you really want to go back to DOS ?")) << t.dump();
    step(t, keys::enter);
    EXPECT_EQ(t.wait_exit(), 0) << t.dump();
}

}  // namespace

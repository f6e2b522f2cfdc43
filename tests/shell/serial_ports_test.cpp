// SetUp, Serial ports on a fake device list: what is listed, the choice of COM1 and COM2,
// the names kept (by-id where there is one), what OK, Cancel and Esc change.
#include <string>
#include <vector>

#include "files/program_settings.hpp"
#include "option_screens/serial_ports_dialog.hpp"
#include "platform/serial_port.hpp"
#include "shell/serial_ports.hpp"
#include "shell/shell_fixture.hpp"
#include "ui/keys.hpp"

namespace {

using option_screens::PortDevice;
using shell_test::ShellScreen;
namespace key = ui::key;

// The adapter's by-id name. The tests expect this name, not /dev/ttyUSB0, wherever the adapter is
// chosen or kept.
const std::string adapter_id = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";

// A plain port that cannot be opened, with the reason, and a USB adapter that can and has a by-id
// name. The first is also COM1's built-in device in these tests, so COM1 has two choices
// (built-in, adapter) while COM2 has three (built-in /dev/ttyS1, /dev/ttyS0, adapter).
std::vector<PortDevice> two_devices() {
    return {
        {"/dev/ttyS0", {}, "", false, "join the group dialout"},
        {"/dev/ttyUSB0", {adapter_id}, "0403:6001", true, ""},
    };
}

TEST(SerialPortOptions, BuiltInThenEveryDeviceByItsKeptNameThenAMissingOne) {
    // names are the values that would be kept and texts are what the user reads, in the same
    // order. An empty name stands for the built-in device, so its kept value differs from its
    // text.
    struct Case {
        const char* name;
        std::string kept;
        std::vector<std::string> names, texts;
        std::string built_in = "/dev/ttyS1";
    };
    const Case cases[] = {
        {"nothing kept", "", {"", "/dev/ttyS0", adapter_id}, {"/dev/ttyS1 (built-in)", "/dev/ttyS0", adapter_id}},
        {"kept by by-id", adapter_id, {"", "/dev/ttyS0", adapter_id}, {"/dev/ttyS1 (built-in)", "/dev/ttyS0", adapter_id}},
        // Kept by its path before it had a by-id name: the path is what stays kept.
        {"kept by path", "/dev/ttyUSB0", {"", "/dev/ttyS0", "/dev/ttyUSB0"},
         {"/dev/ttyS1 (built-in)", "/dev/ttyS0", "/dev/ttyUSB0"}},
        {"kept, unplugged", "/dev/serial/by-id/usb-gone", {"", "/dev/ttyS0", adapter_id, "/dev/serial/by-id/usb-gone"},
         {"/dev/ttyS1 (built-in)", "/dev/ttyS0", adapter_id, "/dev/serial/by-id/usb-gone (missing)"}},
        // The built-in device found among the devices is one choice, not two that look alike;
        // kept by its path, it stays kept so.
        {"the built-in device found", "", {"", adapter_id}, {"/dev/ttyS0 (built-in)", adapter_id}, "/dev/ttyS0"},
        {"the built-in device kept by its path", "/dev/ttyS0", {"/dev/ttyS0", adapter_id},
         {"/dev/ttyS0 (built-in)", adapter_id}, "/dev/ttyS0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called without any screen: the device list, the built-in path and the kept name are the
        // whole input.
        const auto options = option_screens::port_options(two_devices(), c.built_in, c.kept);
        std::vector<std::string> names, texts;
        for (const auto& o : options) {
            names.push_back(o.name);
            texts.push_back(o.text);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(texts, c.texts);
    }
    // The by-id name wins where a device has one, otherwise the path is kept. An empty name must
    // match no device, because it already stands for the built-in choice.
    EXPECT_EQ(option_screens::saved_name(two_devices()[1]), adapter_id);
    EXPECT_EQ(option_screens::saved_name(two_devices()[0]), "/dev/ttyS0");
    EXPECT_FALSE(option_screens::names_device("", two_devices()[0]));
}

// Puts a fake device list behind the dialog. A test may change devices between runs, and the next
// listing sees the change.
class SerialPorts : public ShellScreen {
protected:
    void SetUp() override {
        ShellScreen::SetUp();
        // The lambda reads the member at the time of each call and returns a copy, so the list is
        // not fixed at this point.
        shell::set_device_lister([this] { return devices; });
    }
    void TearDown() override {
        // The lister holds a pointer to this fixture, so it is dropped before the fixture goes.
        // The COM paths are put back as well, so that a test's choice does not reach the next
        // test.
        shell::set_device_lister({});
        platform::set_com_path(1, platform::default_com1_path);
        platform::set_com_path(2, platform::default_com2_path);
        ShellScreen::TearDown();
    }
    void open_dialog() {
        // This just queues the keys; the dialog appears once the outer loop runs. Keys fed after
        // this call therefore go to the dialog.
        be().feed_key(key::alt('S'));
        be().feed_key('p');  // the hot letter of " Serial ports"
    }
    // The text after a port's caption and its key hint.
    std::string value_of(const std::string& port) {
        // Returns an empty string when the port's line is not on the screen, so a comparison fails
        // with a dump instead of cutting at a wrong place.
        const int r = find_row(port + " [+/-] :");
        if (r == 0) return "";
        // The marker is 7 characters long and find_col counts from 1. With the marker at column 10
        // the colon has 0-based index 15 and the cut starts at 17, past the character that follows
        // the colon.
        std::string v = row(r).substr(static_cast<std::size_t>(find_col(r, "[+/-] :") + 7));
        while (!v.empty() && (v.back() == ' ' || v.back() == '|')) v.pop_back();
        while (!v.empty() && v.front() == ' ') v.erase(0, 1);
        return v;
    }
    // Starts as the two devices in every test, since the test framework builds a new fixture
    // object for each one.
    std::vector<PortDevice> devices = two_devices();
};

TEST_F(SerialPorts, ListsEveryDeviceWithItsNameUsbIdsAndAccess) {
    start();
    open_dialog();
    ASSERT_TRUE(run_until_input_ends());
    ASSERT_TRUE(on_screen("SERIAL PORTS")) << dump();
    const int head = find_row("By-id name");
    ASSERT_NE(head, 0) << dump();
    EXPECT_NE(row(head).find("USB"), std::string::npos);
    EXPECT_NE(row(head).find("Open"), std::string::npos);
    // The two blanks at the end single out the row of the list: the port line has one blank before
    // "(built-in)", and the access line has a colon after the path.
    const int s0 = find_row("/dev/ttyS0  ");
    const int usb0 = find_row("/dev/ttyUSB0");
    ASSERT_EQ(s0, head + 1) << dump();
    ASSERT_EQ(usb0, head + 2) << dump();
    EXPECT_NE(row(usb0).find("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"), std::string::npos) << dump();
    EXPECT_NE(row(usb0).find("0403:6001"), std::string::npos);
    EXPECT_NE(row(usb0).find("yes"), std::string::npos);
    EXPECT_NE(row(s0).find(" no"), std::string::npos);
    EXPECT_TRUE(on_screen("/dev/ttyS0: join the group dialout")) << dump();
    // Nothing is kept after a plain start, so both ports show their built-in device, whether it is
    // among the devices found (COM1) or not (COM2).
    EXPECT_EQ(value_of("COM1"), "/dev/ttyS0 (built-in)") << dump();
    EXPECT_EQ(value_of("COM2"), "/dev/ttyS1 (built-in)") << dump();
    EXPECT_TRUE(on_screen("< OK >"));
    EXPECT_TRUE(on_screen("< Cancel >"));

    // The first run ended with the dialog still open, so a new one is needed before the list is
    // emptied and shown again.
    fresh();
    devices.clear();
    open_dialog();
    ASSERT_TRUE(run_until_input_ends());
    EXPECT_TRUE(on_screen("No serial devices found")) << dump();
}

TEST_F(SerialPorts, KeysStepEachPortThroughTheBuiltInDeviceAndTheDevicesFound) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        std::string com1, com2;
    };
    // The results are read from the open dialog, before any OK. In "left, left", Down goes to
    // COM2, the first Left wraps from the built-in device to the adapter at the end, and the
    // second stops at /dev/ttyS0. COM1 returns to its start after two steps, COM2 after three.
    const Case cases[] = {
        // COM1's built-in device is /dev/ttyS0, found among the devices: one choice.
        {"space", {key::space}, adapter_id, "/dev/ttyS1 (built-in)"},
        {"plus", {'+'}, adapter_id, "/dev/ttyS1 (built-in)"},
        {"right", {key::right}, adapter_id, "/dev/ttyS1 (built-in)"},
        {"minus wraps to the last", {key::down, '-'}, "/dev/ttyS0 (built-in)", adapter_id},
        {"left, left", {key::down, key::left, key::left}, "/dev/ttyS0 (built-in)", "/dev/ttyS0"},
        {"space wraps to the first", {key::space, key::space}, "/dev/ttyS0 (built-in)", "/dev/ttyS1 (built-in)"},
        {"COM2 round", {key::down, key::space, key::space, key::space}, "/dev/ttyS0 (built-in)",
         "/dev/ttyS1 (built-in)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        open_dialog();
        for (int k : c.keys) be().feed_key(k);
        ASSERT_TRUE(run_until_input_ends());
        EXPECT_EQ(value_of("COM1"), c.com1) << dump();
        EXPECT_EQ(value_of("COM2"), c.com2) << dump();
    }
}

TEST_F(SerialPorts, AClickAnywhereOnADeviceNamePicksThatPort) {
    start();
    open_dialog();
    ASSERT_TRUE(run_until_input_ends());
    const int r = find_row("COM2 [+/-] :");
    ASSERT_NE(r, 0) << dump();
    // Well inside the name, not on its first character.
    const int c = find_col(r, "(built-in)") + 3;
    // The first run served to find the position. The same start and the same device list put the
    // name in the same place again, so the click lands on it.
    fresh();
    open_dialog();
    be().feed_click(r, c);
    // Space steps the port that has the focus. COM2 moving on to /dev/ttyS0 while COM1 stays put
    // shows that the click moved the focus there.
    be().feed_key(key::space);
    ASSERT_TRUE(run_until_input_ends());
    EXPECT_EQ(value_of("COM1"), "/dev/ttyS0 (built-in)") << dump();
    EXPECT_EQ(value_of("COM2"), "/dev/ttyS0") << dump();
}

// Tab and Shift-Tab reach COM2 as well as the buttons; Space then steps the port reached.
TEST_F(SerialPorts, TabAndShiftTabVisitBothPortsAndEveryButton) {
    const int tab = key::tab, back = key::shift_tab;
    struct Case {
        const char* name;
        std::vector<int> keys;
    };
    // The focus starts on COM1 and goes round COM1, COM2, OK, Cancel, Help. Four steps back pass
    // Help, Cancel and OK and reach COM2; six steps forward go once round the five stops and one
    // further, again to COM2. A new button would change both counts.
    const Case cases[] = {
        {"Tab", {tab}},
        {"Shift-Tab over Help, Cancel and OK", {back, back, back, back}},
        {"Tab round the buttons and both ports", {tab, tab, tab, tab, tab, tab}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        open_dialog();
        for (int k : c.keys) be().feed_key(k);
        be().feed_key(key::space);
        ASSERT_TRUE(run_until_input_ends());
        EXPECT_TRUE(on_screen("SERIAL PORTS")) << dump();
        EXPECT_EQ(value_of("COM1"), "/dev/ttyS0 (built-in)") << dump();
        EXPECT_EQ(value_of("COM2"), "/dev/ttyS0") << dump();
    }
}

// A port that uses another device for this run only (--demo, --com1, --com2) says so, until
// a choice for it replaces that device.
TEST_F(SerialPorts, TellsWhatAPortUsesForThisRunOnly) {
    struct Case {
        const char* name;
        std::string com1, com2;
        std::vector<std::string> told;
    };
    // The line is made of the port's name and the text given to set_run_device, which already
    // names the option.
    const std::string demo = "This run only: COM1 is the emulated radio (--demo)";
    const std::string com2 = "This run only: COM2 is /dev/ttyUSB7 (--com2)";
    const Case cases[] = {
        {"--demo", "the emulated radio (--demo)", "", {demo}},
        {"--com2", "", "/dev/ttyUSB7 (--com2)", {com2}},
        {"both", "the emulated radio (--demo)", "/dev/ttyUSB7 (--com2)", {demo, com2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        // Both ports are set in every row, with an empty text for none, so a row does not lean on
        // what the row before it set.
        shell::set_run_device(1, c.com1);
        shell::set_run_device(2, c.com2);
        open_dialog();
        ASSERT_TRUE(run_until_input_ends());
        // Under the ports, a line each.
        const int com2_row = find_row("COM2 [+/-] :");
        // The lines follow the COM2 line without a gap: with both told, COM1's is one row below it
        // and COM2's two, but COM2's alone moves up to the first row.
        for (std::size_t i = 0; i < c.told.size(); ++i) EXPECT_EQ(find_row(c.told[i]), com2_row + 1 + static_cast<int>(i)) << dump();
        EXPECT_TRUE(on_screen("< OK >")) << dump();
    }
    // A new choice for COM1 replaces the run's device: the next time nothing is told of it.
    fresh();
    shell::set_run_device(1, "the emulated radio (--demo)");
    shell::set_run_device(2, "");
    open_dialog();
    // Space steps COM1 to the adapter. The first Enter then goes on to COM2, the second to OK, and
    // the third presses it.
    be().feed_key(key::space);
    be().feed_key(key::enter);
    be().feed_key(key::enter);
    be().feed_key(key::enter);  // OK
    open_dialog();
    ASSERT_TRUE(run_until_input_ends());
    EXPECT_TRUE(on_screen("SERIAL PORTS")) << dump();
    EXPECT_FALSE(on_screen("This run only")) << dump();
    // TearDown does not reset the devices of the run, so this test does it for the ones that
    // follow.
    shell::set_run_device(1, "");
}

TEST_F(SerialPorts, F1AndTheHelpButtonShowTheHelp) {
    // Two ways to the same page: F1 directly, or four Tabs from COM1 over COM2, OK and Cancel to
    // the Help button, then Enter.
    for (const std::vector<int>& keys : {std::vector<int>{key::f1}, std::vector<int>{key::tab, key::tab, key::tab,
                                                                                       key::tab, key::enter}}) {
        fresh();
        open_dialog();
        for (int k : keys) be().feed_key(k);
        ASSERT_TRUE(run_until_input_ends());
        EXPECT_TRUE(on_screen("--- HELP ---")) << dump();
        EXPECT_TRUE(on_screen("COM1, COM2 : Space, +, -, Left or Right choose the device")) << dump();
        // The dialog's own button is still expected on the screen while the help is shown.
        EXPECT_TRUE(on_screen("< Help >")) << dump();
    }
}

TEST_F(SerialPorts, OkKeepsTheChoiceByIdWhereThereIsOneAndUsesItAtOnce) {
    start();
    open_dialog();
    be().feed_key(key::space);  // COM1: the adapter (its built-in device is listed once)
    be().feed_key(key::down);
    be().feed_key(key::space);  // COM2: /dev/ttyS0
    be().feed_key(key::enter);
    be().feed_key(key::enter);  // OK
    be().feed_key(key::ctrl_x);
    be().feed_key(key::enter);
    // The confirmed Ctrl-X ends the loop before the keys run out, so it is called directly and
    // must return.
    shell::outer_loop();
    EXPECT_EQ(screens_state::state().com1_device, adapter_id);
    EXPECT_EQ(screens_state::state().com2_device, "/dev/ttyS0");
    // Checked before finish(), because OK has to point the ports at the new devices during the
    // run. The stored file is read after finish().
    EXPECT_EQ(platform::com_path(1), adapter_id);
    EXPECT_EQ(platform::com_path(2), "/dev/ttyS0");
    shell::finish();
    const auto kept = files::load_program_settings("kt730r.cfg");
    EXPECT_EQ(kept.com1, adapter_id);
    EXPECT_EQ(kept.com2, "/dev/ttyS0");
}

TEST_F(SerialPorts, CancelEscAndAnUnchangedOkChangeNothing) {
    const std::string gone = "/dev/serial/by-id/usb-gone";
    // A kept device that is not plugged in is shown as missing and stays chosen.
    start();
    // Set straight in the run state, after start(), in place of a name read from kt730r.cfg.
    screens_state::state().com1_device = gone;
    open_dialog();
    ASSERT_TRUE(run_until_input_ends());
    EXPECT_EQ(value_of("COM1"), gone + " (missing)") << dump();

    struct Case {
        const char* name;
        std::vector<int> keys;
    };
    // Esc and Cancel first step COM1 away from the missing device, so there is a change to throw
    // away. From COM1 two Tabs reach OK and three reach Cancel.
    const Case cases[] = {
        {"Esc", {key::space, key::esc}},
        {"Cancel", {key::space, key::tab, key::tab, key::tab, key::enter}},
        {"OK unchanged", {key::tab, key::tab, key::enter}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        // fresh() resets the run state, so the kept name has to be set after it.
        screens_state::state().com1_device = gone;
        platform::set_com_path(1, "/tmp/radio-of-this-run");  // as --com1 or --demo set it
        open_dialog();
        for (int k : c.keys) be().feed_key(k);
        ASSERT_TRUE(run_until_input_ends());
        EXPECT_FALSE(on_screen("SERIAL PORTS")) << dump();
        EXPECT_EQ(screens_state::state().com1_device, gone);
        EXPECT_EQ(screens_state::state().com2_device, "");
        // This matters most for the unchanged OK: it must not apply the kept device again, or the
        // device given for this run would be lost.
        EXPECT_EQ(platform::com_path(1), "/tmp/radio-of-this-run");
        EXPECT_EQ(platform::com_path(2), platform::default_com2_path);
    }
}

TEST_F(SerialPorts, BackToTheBuiltInDeviceForgetsTheKeptOne) {
    start();
    screens_state::state().com2_device = adapter_id;
    // Set along with the state, as a kept choice would have left it. Without this the path would
    // already be the default, and the last check would pass even if OK did nothing to it.
    platform::set_com_path(2, adapter_id);
    open_dialog();
    be().feed_key(key::down);
    be().feed_key(key::space);  // COM2: after the last device wraps to the built-in one
    // Tab goes from COM2 to OK, and Enter presses it.
    be().feed_key(key::tab);
    be().feed_key(key::enter);
    ASSERT_TRUE(run_until_input_ends());
    EXPECT_FALSE(on_screen("SERIAL PORTS")) << dump();
    EXPECT_EQ(screens_state::state().com2_device, "");
    EXPECT_EQ(platform::com_path(2), platform::default_com2_path);
}

}  // namespace

// The real program in a terminal: first screen, menus, help, exit and the settings file.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/program_steps.hpp"
#include "e2e/terminal.hpp"

extern char** environ;

namespace {

using e2e::Terminal;
namespace keys = e2e::keys;

constexpr const char* maker_line = "  MERIDIAN FIELD RADIO LIMITED.  ";
constexpr const char* confirm_text = "Do you really want to go back to DOS ?";

// Waits for the complete first screen: the title box is drawn after the menu bar.
void wait_first_screen(Terminal& t) {
    ASSERT_TRUE(t.wait_for_at(20, 23, maker_line)) << t.dump();
    ASSERT_TRUE(t.wait_for_at(21, 23, "       KT730R Version 1.8        ")) << t.dump();
}

TEST(Spine, FirstScreenInAnEmptyDirectory) {
    Terminal t;
    wait_first_screen(t);
    std::string bar = t.text(1);
    std::size_t at = 0;
    for (const char* title : {"File", "Data", "Transfer", "SetUp", "Alt= Menu", "** KT730R", "Version 1.8  **"}) {
        std::size_t found = bar.find(title, at);
        EXPECT_NE(found, std::string::npos) << title << "\n" << t.dump();
        if (found != std::string::npos) at = found;
    }
    // Monochrome at first: bright white on black around a black-on-white title box.
    EXPECT_EQ(t.cell(10, 40).bg, 0);
    EXPECT_EQ(t.cell(20, 30).bg, 7);
    EXPECT_EQ(t.cell(20, 30).fg, 0);
    e2e::quit(t);
    EXPECT_EQ(t.dir().read("display.cfg"), " 0 \r\n 1 \r\n\r\n");
}

TEST(Spine, MenusOpenWithF10AndAltLetterAndCloseWithEsc) {
    Terminal t;
    wait_first_screen(t);
    t.send(keys::fkey(10));
    ASSERT_TRUE(t.wait_for("Load      F4")) << t.dump();
    EXPECT_TRUE(t.wait_for("Exit      Ctrl-X")) << t.dump();
    t.send(keys::esc);
    ASSERT_TRUE(t.wait_gone("Load      F4")) << t.dump();
    EXPECT_TRUE(t.wait_for(maker_line)) << t.dump();  // redrawn after the menu is gone

    t.send(keys::alt('f'));
    ASSERT_TRUE(t.wait_for("Load      F4")) << t.dump();
    t.send(keys::esc);
    ASSERT_TRUE(t.wait_gone("Load      F4")) << t.dump();

    t.send(keys::alt('t'));
    ASSERT_TRUE(t.wait_for("Program      F6")) << t.dump();
    t.send(keys::esc);
    ASSERT_TRUE(t.wait_gone("Program      F6")) << t.dump();
    e2e::quit(t);
}

TEST(Spine, F1ShowsTheMainHelpPage) {
    Terminal t;
    wait_first_screen(t);
    t.send(keys::fkey(1));
    ASSERT_TRUE(t.wait_for(" File       : Load    - Loads a programming data file from disk")) << t.dump();
    EXPECT_TRUE(t.wait_for(" MOUSE      : Only use the left mouse button")) << t.dump();
    for (const char* later : {"Program fleet - ", "Verify after Program  - ", "Backup before Program - ",
                              "Serial ports - "})
        EXPECT_TRUE(t.screen_contains(later)) << later << t.dump();
    int first = t.find_row("Loads a programming data file");
    EXPECT_GE(first, 3);
    EXPECT_LE(first, 21);
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_gone("Loads a programming data file")) << t.dump();
    EXPECT_TRUE(t.wait_for_at(20, 23, maker_line)) << t.dump();
    e2e::quit(t);
}

TEST(Spine, SerialPortsTellsThatTheDemoRadioIsOnCom1) {
    Terminal t({"--demo"});
    wait_first_screen(t);
    t.send(keys::alt('s'));
    ASSERT_TRUE(t.wait_for("Serial ports")) << t.dump();
    t.send("p");
    ASSERT_TRUE(t.wait_for("SERIAL PORTS")) << t.dump();
    EXPECT_TRUE(t.wait_for("This run only: COM1 is the emulated radio (--demo)")) << t.dump();
    t.send(keys::esc);
    ASSERT_TRUE(t.wait_gone("SERIAL PORTS")) << t.dump();
    e2e::quit(t);
}

TEST(Spine, CancelledExitReturnsToTheMenu) {
    Terminal t;
    wait_first_screen(t);
    t.send(keys::ctrl_x);
    ASSERT_TRUE(t.wait_for(confirm_text)) << t.dump();
    t.send(keys::esc);
    ASSERT_TRUE(t.wait_gone(confirm_text)) << t.dump();
    EXPECT_TRUE(t.wait_for_at(20, 23, maker_line)) << t.dump();
    EXPECT_EQ(t.wait_exit(200), -1);
    EXPECT_FALSE(t.dir().exists("display.cfg"));
    e2e::quit(t);
}

TEST(Spine, ColourMonitorChoiceIsWrittenAtExit) {
    Terminal t;
    wait_first_screen(t);
    t.send(keys::alt('s'));
    ASSERT_TRUE(t.wait_for("Color Monitor")) << t.dump();
    t.send("c");
    ASSERT_TRUE(t.wait_gone("Monochrome Monitor")) << t.dump();
    // Colour set: bright white on blue, the title box on red.
    ASSERT_TRUE(t.process().pump_until([&] { return t.cell(20, 30).bg == 4; }, Terminal::default_wait_ms)) << t.dump();
    EXPECT_EQ(t.cell(10, 40).bg, 1);
    e2e::quit(t);
    std::string cfg = t.dir().read("display.cfg");
    EXPECT_EQ(cfg.substr(0, cfg.find("\r\n") + 2), "-1 \r\n");
}

TEST(Spine, SettingsFileIsReadAtStart) {
    Terminal t({}, {{"display.cfg", "-1 \r\n 2 \r\n\r\n"}});
    wait_first_screen(t);
    EXPECT_EQ(t.cell(20, 30).bg, 4) << t.dump();
    e2e::quit(t);
    EXPECT_EQ(t.dir().read("display.cfg"), "-1 \r\n 2 \r\n\r\n");
}

TEST(Spine, ExitScreenStaysOnTheTerminal) {
    Terminal t;
    wait_first_screen(t);
    e2e::quit(t);
    // Printed once the terminal is restored, so it is still there after the program.
    EXPECT_TRUE(t.wait_for_at(5, 15, "For more information, contact:", 1000)) << t.dump();
    EXPECT_TRUE(t.wait_for_at(7, 15, "MERIDIAN FIELD RADIO LIMITED.", 1000)) << t.dump();
    EXPECT_EQ(t.cell(5, 15).fg, 2) << t.dump();  // green heading
    EXPECT_EQ(t.text(1, 1, 80), std::string(80, ' ')) << t.dump();  // the screen was cleared
}

// --demo puts the emulated radio on COM1: Read gets its serial number into the title box.
TEST(Spine, DemoModeReadsTheEmulatedRadioOnCom1) {
    Terminal t({"--demo"});
    wait_first_screen(t);
    t.send(keys::fkey(7));
    ASSERT_TRUE(t.wait_for("Press the Monitor button down while")) << t.dump();
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_for("Successfully read from", 15000)) << t.dump();
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_for_at(22, 29, " Serial No.:")) << t.dump();
    EXPECT_EQ(t.text(22, 42, 7), "U123456") << t.dump();  // the radio's default serial
    e2e::quit(t);
}

// --- the command line, without a terminal where none is needed -----------------------

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs the program with stdin from /dev/null and stdout/stderr into files.
Outcome run_plain(const std::vector<std::string>& args) {
    e2e::TempDir dir;
    std::string out_path = (dir.path() / "out").string(), err_path = (dir.path() / "err").string();
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string program = Terminal::default_program();
    std::vector<char*> argv{program.data()};
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    Outcome o;
    if (posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ) != 0) return o;
    posix_spawn_file_actions_destroy(&fa);
    // Bounded: these runs end at once; a hang is killed after five seconds.
    for (int i = 0; i < 500; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        usleep(10000);
    }
    if (o.status == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    o.out = dir.read("out");
    o.err = dir.read("err");
    return o;
}

int line_count(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

TEST(CommandLine, VersionHelpAndRefusals) {
    Outcome version = run_plain({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "kt730r 1.8\n");

    Outcome help = run_plain({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--com1 PATH"), std::string::npos);

    Outcome unknown = run_plain({"--bogus"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(line_count(unknown.err), 1) << unknown.err;
    EXPECT_NE(unknown.err.find("--bogus"), std::string::npos);

    Outcome no_tty = run_plain({});
    EXPECT_EQ(no_tty.status, 2);
    EXPECT_EQ(line_count(no_tty.err), 1) << no_tty.err;
    EXPECT_EQ(no_tty.out, "");
}

TEST(CommandLine, UnusableTerminalTypeIsRefused) {
    for (const char* term : {"dumb", "no-such-terminal-kt730r"}) {
        e2e::TempDir dir;
        // ncurses keeps a small allocation of a terminal type it refused; that is no leak
        // of ours, so leak detection is off for this child of a sanitizer build.
        e2e::PtyProcess p(Terminal::default_program(), {}, dir.path(),
                          {std::string("TERM=") + term, "ASAN_OPTIONS=detect_leaks=0"});
        std::string seen;
        p.on_output([&](std::string_view b) { seen += b; });
        EXPECT_EQ(p.wait_exit(5000), 2) << term;
        EXPECT_NE(seen.find("kt730r:"), std::string::npos) << term << ": " << seen;
        EXPECT_FALSE(dir.exists("display.cfg"));
    }
}

}  // namespace

// The terminal backend in a child process on a pseudo-terminal: what it draws, which
// key codes the xterm sequences give, the size notice, and the refusal without a terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ui/backend.hpp"
#include "ui/keys.hpp"

namespace {

namespace k = ui::key;
using Clock = std::chrono::steady_clock;

// Loops because a write to a pipe or terminal may take just part of the text. An error or a zero
// count ends it silently, so a lost message shows up later as a failed expectation in the parent.
void say(int fd, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// A child running the backend on the slave side of a pty; the parent holds the master and
// a pipe on which the child reports what it saw.
class PtyChild {
public:
    // The terminal gets its size at creation, so the backend finds it at startup. If a call here
    // fails, pid_ stays at or below zero and started() tells the test.
    PtyChild(int rows, int cols, const std::function<void(int report)>& body) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        int slave = -1;
        if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) return;
        int p[2];
        if (pipe(p) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            ::close(master_);
            ::close(p[0]);
            // A session leader without a controlling terminal is what TIOCSCTTY needs, so this
            // must come first. With the slave as controlling terminal, a later size change reaches
            // the child as SIGWINCH.
            setsid();
            ioctl(slave, TIOCSCTTY, 0);
            // Only input and output move to the terminal. Standard error stays where the test run
            // has it, so stray messages do not mix with the drawing in output.
            dup2(slave, 0);
            dup2(slave, 1);
            // Were the slave itself one of descriptors 0 to 2, closing it would take away a
            // standard stream.
            if (slave > 2) ::close(slave);
            // A default for all bodies. A body that wants another type sets TERM again before it
            // makes the backend.
            setenv("TERM", "xterm", 1);
            alarm(20);  // never outlive a broken test
            body(p[1]);
            // Leaves without the exit handlers and buffers copied from the test runner. Returning
            // instead would let the child carry on with the rest of the tests.
            _exit(0);
        }
        ::close(slave);
        ::close(p[1]);
        report_ = p[0];
        // pump_until reads each descriptor until read fails. On a blocking descriptor that last
        // read would hang instead of ending the loop.
        fcntl(master_, F_SETFL, O_NONBLOCK);
        fcntl(report_, F_SETFL, O_NONBLOCK);
    }
    ~PtyChild() {
        // A child that has already ended stays a zombie until waitpid, so its pid cannot have
        // passed to another process when the signal is sent.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
        if (report_ >= 0) ::close(report_);
    }
    bool started() const { return pid_ > 0; }
    void send(const std::string& s) { say(master_, s); }
    // Setting the size on the master makes the kernel signal the foreground process group of the
    // terminal, which is the child's, as after dragging a window edge.
    void resize(int rows, int cols) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        ioctl(master_, TIOCSWINSZ, &ws);
    }
    // Pumps both channels until pred holds or the time is up.
    bool pump_until(const std::function<bool()>& pred, int ms = 5000) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        // The predicate is tested before the clock, so a condition met by the last read still
        // counts. A predicate that is never true turns the call into a timed drain: it collects
        // for ms milliseconds and returns false.
        while (!pred()) {
            if (Clock::now() > end) return false;
            pollfd fds[2] = {{master_, POLLIN, 0}, {report_, POLLIN, 0}};
            // The 50 ms slice bounds how long a quiet child can delay the next look at the
            // predicate and the deadline.
            poll(fds, 2, 50);
            char buf[4096];
            ssize_t n;
            while ((n = ::read(master_, buf, sizeof buf)) > 0) output.append(buf, static_cast<std::size_t>(n));
            while ((n = ::read(report_, buf, sizeof buf)) > 0) report.append(buf, static_cast<std::size_t>(n));
        }
        return true;
    }
    // Searches everything reported so far, so a line that came in earlier succeeds at once. It
    // matches substrings: "k1" would also be found in "k13", so exact order and content need a
    // comparison of the whole report.
    bool reported(const std::string& s) {
        return pump_until([&] { return report.find(s) != std::string::npos; });
    }
    // Both grow inside pump_until and are not cleared. output holds the raw bytes, escape
    // sequences included.
    std::string output, report;

private:
    pid_t pid_ = -1;
    int master_ = -1, report_ = -1;
};

void put(ui::Screen& s, int row, int col, const std::string& text) {
    // Without the cast a byte above 127 could be negative and widen into a huge code point. Only
    // the character is set, so the cell keeps its colours.
    for (std::size_t i = 0; i < text.size(); ++i) s.at(row, col + static_cast<int>(i)).ch = static_cast<unsigned char>(text[i]);
}

// One line per event, which lets a test compare a whole run as one string: the letter a gives
// "k97", a click in row 5, column 10 gives "c5,10", and a timeout gives "none".
void describe(int report, const ui::InputEvent& e) {
    if (e.type == ui::InputEvent::key) say(report, "k" + std::to_string(e.code) + "\n");
    else if (e.type == ui::InputEvent::click) say(report, "c" + std::to_string(e.row) + "," + std::to_string(e.col) + "\n");
    else say(report, "none\n");
}

// The child's side: reports every input until a 'q' or an input that is no key.
void report_keys_until_q(int report) {
    try {
        auto b = ui::make_terminal_backend(true);
        say(report, "ready\n");
        for (;;) {
            const ui::InputEvent e = b->wait_input(5000);
            describe(report, e);
            // The event is described before this check, so the closing q is part of the expected
            // report. A 5 second silence also ends the loop, as "none".
            if (e.type != ui::InputEvent::key || e.code == 'q') break;
        }
        b->shutdown();
        say(report, "end\n");
    } catch (const std::exception& e) {
        // The exception text travels to the parent, where the failed assertion prints it with the
        // report.
        say(report, std::string("error ") + e.what() + "\n");
    }
}

TEST(TerminalBackend, XtermKeysAndClicksBecomeKeyCodes) {
    // Eleven keys and one click from the first send, then Esc and q. The release of the mouse
    // button is not an event; if it gave one, the loop would end early and the report would
    // differ.
    const int events = 14;
    PtyChild child(25, 80, [&](int report) {
        try {
            auto b = ui::make_terminal_backend(false);
            ui::Screen s;
            put(s, 2, 3, "HELLO");
            s.at(3, 1).ch = U'\u250C';
            b->present(s);
            say(report, "ready\n");
            for (int i = 0; i < events; ++i) describe(report, b->wait_input(5000));
            b->shutdown();
            say(report, "end\n");
        } catch (const std::exception& e) {
            say(report, std::string("error ") + e.what() + "\n");
        }
    });
    ASSERT_TRUE(child.started());
    // Input must wait for the backend to take over the terminal. In the default line mode the
    // Ctrl+S byte sent below would stop the output instead of arriving as a key.
    ASSERT_TRUE(child.reported("ready")) << child.report;
    EXPECT_NE(child.output.find("HELLO"), std::string::npos);
    // The mouse sequence carries the column before the row: "<0;10;5M" is a press in column 10,
    // row 5, reported as "c5,10". The small m is its release.
    child.send("\033OP\033[21~\033[21;5~\033[Z\033OA\x13\x18\033x\x7f\ra\033[<0;10;5M\033[<0;10;5m");
    ASSERT_TRUE(child.pump_until([&] { return child.report.find("c5,10") != std::string::npos; })) << child.report;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    child.send("\033");
    // Esc is also the first byte of key sequences, so it counts as a key of its own only after a
    // silence. With q right behind it the two would read as Alt+Q, as "\033x" above reads as
    // Alt+X.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    child.send("q");
    ASSERT_TRUE(child.reported("end")) << child.report;
    std::string want = "ready\n";
    for (int code : {k::f1, k::f10, k::ctrl_f10, k::shift_tab, k::up, k::ctrl_s, k::ctrl_x, k::alt('x'),
                     k::backspace, k::enter, static_cast<int>('a')})
        want += "k" + std::to_string(code) + "\n";
    want += "c5,10\nk" + std::to_string(k::esc) + "\nk" + std::to_string('q') + "\nend\n";
    EXPECT_EQ(child.report, want);
}

// Sequences of other terminals than TERM names: each is its key, an unknown one is nothing
// (neither Esc nor typing), and a key that follows any of them is read as usual.
TEST(TerminalBackend, OtherTerminalsKeysAreTheirKeysAndUnknownSequencesNothing) {
    for (const char* term : {"xterm", "xterm-256color", "linux", "rxvt", "vt100"}) {
        PtyChild child(25, 80, [&](int report) {
            // Runs after the fork, so the change stays in this child and replaces the default from
            // the constructor.
            setenv("TERM", term, 1);
            report_keys_until_q(report);
        });
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.reported("ready")) << term << child.report;
        // Several sequences here must give no event: "[99~", "[1;2P", the press of mouse button 1,
        // "[23~", "O2P" and the last three before q. Modifiers on navigation keys are ignored, so
        // "[1;5H" is plain Home, while "[21;5~" stays Ctrl+F10.
        child.send("\033[4~\033[11~\033[1;5H\033[1;2F\033[[A\033[7~\033[8~\033[99~x\033[2~\033[3;5~"
                   "\033[1;2P\033[<1;2;3M\033[5~\033OF\033[6;3~\033[21;5~\033[1;5A\033[23~\033O2P"
                   // the keypad's 7 and 1 in application mode, whatever codes TERM has for
                   // them; Shift+F10 and rxvt's Shift+F12 and Ctrl+F12, which some name as F22, F34
                   "\033Ow\033Oq\033[21;2~\033[24$\033[24^q");
        ASSERT_TRUE(child.reported("end")) << term << child.report;
        std::string want = "ready\n";
        for (int code : {k::end, k::f1, k::home, k::end, k::f1, k::home, k::end, static_cast<int>('x'), k::insert,
                         k::del, k::page_up, k::end, k::page_down, k::ctrl_f10, k::up, static_cast<int>('7'),
                         static_cast<int>('1'), static_cast<int>('q')})
            want += "k" + std::to_string(code) + "\n";
        want += "end\n";
        EXPECT_EQ(child.report, want) << term;
    }
}

// A byte that starts no character (a Latin-1 terminal, a meta key, the C locale) is read
// as a byte, and the keys after it as usual: the keyboard never stalls on it.
TEST(TerminalBackend, AByteThatStartsNoCharacterNeverStallsTheKeyboard) {
    struct Locale {
        const char* name;
        // A byte with the high bit set is read as Alt plus the low seven bits: 0xE9 is 0x80 + 'i'
        // and 0xC3 is 0x80 + 'C'. 0xA9 leaves ')', which is no letter and gives nothing. In UTF-8
        // the first 0xE9 has no valid continuation and falls back to the byte, while 0xC3 0xA9
        // together are é again.
        std::vector<int> keys;
    };
    const Locale locales[] = {
        // é as one byte, then as UTF-8: in C two bytes, the second a meta key of no use.
        {"C", {k::alt('i'), k::alt('c'), 'a', 'q'}},
        {"C.UTF-8", {k::alt('i'), k::alt('i'), 'a', 'q'}},
    };
    for (const Locale& l : locales) {
        PtyChild child(25, 80, [&](int report) {
            // LC_ALL outranks the other locale variables, so the settings of the test machine have
            // no say.
            setenv("LC_ALL", l.name, 1);
            report_keys_until_q(report);
        });
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.reported("ready")) << l.name << child.report;
        child.send("\xe9\xc3\xa9");
        // The pause leaves the odd bytes alone at the end of the input, so the a that follows must
        // arrive as a key and not as the rest of a character.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        child.send("aq");
        ASSERT_TRUE(child.reported("end")) << l.name << child.report;
        std::string want = "ready\n";
        for (int code : l.keys) want += "k" + std::to_string(code) + "\n";
        EXPECT_EQ(child.report, want + "end\n") << l.name;
    }
}

// A click read right behind an Esc is still the click at its place, and clicks keep
// working after a sequence that curses left to the decoder.
TEST(TerminalBackend, AClickRightBehindAnEscKeepsItsPlace) {
    PtyChild child(25, 80, [&](int report) {
        setenv("TERM", "xterm-256color", 1);
        try {
            auto b = ui::make_terminal_backend(true);
            say(report, "ready\n");
            // Esc, click, End, click and q. The button releases must add nothing, or the last
            // events would be cut off.
            for (int i = 0; i < 5; ++i) describe(report, b->wait_input(5000));
            b->shutdown();
            say(report, "end\n");
        } catch (const std::exception& e) {
            say(report, std::string("error ") + e.what() + "\n");
        }
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.reported("ready")) << child.report;
    child.send("\033\033[<0;10;5M\033[<0;10;5m");
    // Waiting for each result before the next send keeps the steps apart, so the End sequence
    // really comes between two clicks.
    ASSERT_TRUE(child.reported("c5,10")) << child.report;
    child.send("\033[4~");
    ASSERT_TRUE(child.reported("k" + std::to_string(k::end))) << child.report;
    child.send("\033[<0;20;7M\033[<0;20;7m");
    ASSERT_TRUE(child.reported("c7,20")) << child.report;
    child.send("q");
    ASSERT_TRUE(child.reported("end")) << child.report;
    EXPECT_EQ(child.report, "ready\nk" + std::to_string(k::esc) + "\nc5,10\nk" + std::to_string(k::end) +
                                "\nc7,20\nk" + std::to_string('q') + "\nend\n");
}

// Red (or bright red) on blue text; returns what the backend sent for it.
std::string draw_red_on_blue(bool monochrome, const char* term, int fg) {
    PtyChild child(25, 80, [&](int report) {
        setenv("TERM", term, 1);
        try {
            auto b = ui::make_terminal_backend(monochrome);
            ui::Screen s;
            put(s, 4, 5, "RED");
            for (int c = 5; c < 8; ++c) {
                s.at(4, c).fg = static_cast<uint8_t>(fg);
                s.at(4, c).bg = 1;
            }
            b->present(s);
            say(report, "end\n");
        } catch (const std::exception& e) {
            say(report, std::string("error ") + e.what() + "\n");
        }
    });
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
    // returns a string.
    EXPECT_TRUE(child.started());
    EXPECT_TRUE(child.reported("end")) << child.report;
    // The report and the drawing come through different channels, so "end" may be seen before the
    // last screen bytes. This collects for another 100 ms.
    child.pump_until([] { return false; }, 100);
    return child.output;
}

TEST(TerminalBackend, ColoursMapToTerminalColoursOrReverseInMonochrome) {
    // The two palettes number red and blue the other way round: PC red 4 becomes terminal colour 1
    // (code 31) and PC blue 1 becomes colour 4 (code 44).
    const std::string colour = draw_red_on_blue(false, "xterm", 4);
    EXPECT_NE(colour.find("\033[31m"), std::string::npos);  // PC red is curses red
    EXPECT_NE(colour.find("\033[44m"), std::string::npos);  // PC blue is curses blue
    // 12 is 8 for bright plus 4 for red, which maps to 8 + 1 = 9.
    const std::string bright = draw_red_on_blue(false, "xterm-256color", 12);
    EXPECT_NE(bright.find("\033[91m"), std::string::npos);  // bright red as colour 9
    const std::string mono = draw_red_on_blue(true, "xterm", 4);
    EXPECT_EQ(mono.find("\033[31m"), std::string::npos);
    EXPECT_EQ(mono.find("\033[44m"), std::string::npos);
    EXPECT_NE(mono.find("7m"), std::string::npos);  // reverse video
}

TEST(TerminalBackend, PollingWaitReturnsNothingWhenIdle) {
    PtyChild child(25, 80, [&](int report) {
        try {
            auto b = ui::make_terminal_backend(true);
            describe(report, b->wait_input(0));
            // The zero wait covers plain polling, this one a timeout that really runs out. Both
            // must give an event that is neither key nor click.
            describe(report, b->wait_input(30));
            say(report, "end\n");
        } catch (const std::exception& e) {
            say(report, std::string("error ") + e.what() + "\n");
        }
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.reported("end")) << child.report;
    EXPECT_EQ(child.report, "none\nnone\nend\n");
}

TEST(TerminalBackend, SmallTerminalShowsANoticeUntilResized) {
    PtyChild child(20, 60, [&](int report) {
        try {
            auto b = ui::make_terminal_backend(false);
            ui::Screen s;
            // The text lies well inside 20 rows by 60 columns, so if it is missing, the notice has
            // replaced the screen and the text was not merely cut off.
            put(s, 10, 30, "WORLD");
            b->present(s);
            say(report, "ready\n");
            describe(report, b->wait_input(8000));  // keys are held back until it fits
            say(report, "end\n");
        } catch (const std::exception& e) {
            say(report, std::string("error ") + e.what() + "\n");
        }
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.reported("ready")) << child.report;
    ASSERT_TRUE(child.pump_until([&] { return child.output.find("needs 80 x 25") != std::string::npos; }));
    EXPECT_EQ(child.output.find("WORLD"), std::string::npos);
    child.send("x");
    child.pump_until([] { return false; }, 200);
    // "ready" contains no k, so a single k in the report would mean that a key got through.
    EXPECT_EQ(child.report.find("k"), std::string::npos);
    // Marks the output so far, so that only what is drawn after the resize can satisfy the search.
    const std::size_t seen = child.output.size();
    child.resize(25, 80);
    // The child sits in wait_input and does not present again, so the redraw has to come from
    // inside that wait.
    ASSERT_TRUE(child.pump_until([&] { return child.output.find("WORLD", seen) != std::string::npos; }))
        << child.output.substr(seen);
    child.send("y");
    ASSERT_TRUE(child.reported("end")) << child.report;
    // The child describes a single event. Since that is the y, the earlier x was dropped and not
    // queued.
    EXPECT_NE(child.report.find("k" + std::to_string('y')), std::string::npos);
}

TEST(TerminalBackend, WithoutATerminalTheConstructorThrows) {
    // A bare fork, because PtyChild would supply the very terminal that must be absent here.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        alarm(10);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        try {
            ui::make_terminal_backend(false);
        } catch (const std::runtime_error& e) {
            // Exit code 0 stands for a one-line message, 2 for a message with a line break, and 1
            // below for a constructor that did not throw.
            _exit(std::string(e.what()).find('\n') == std::string::npos ? 0 : 2);
        }
        _exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by the alarm signal is no normal exit, so a hanging constructor fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(TerminalBackend, UnknownTerminalTypeThrows) {
    PtyChild child(25, 80, [&](int report) {
        setenv("TERM", "no-such-terminal-kt", 1);
        try {
            ui::make_terminal_backend(false);
            say(report, "built\n");
        } catch (const std::runtime_error& e) {
            say(report, std::string("error ") + e.what() + "\n");
        }
    });
    ASSERT_TRUE(child.started());
    // Either outcome ends its line with a newline, so the wait does not depend on which one it is.
    ASSERT_TRUE(child.reported("\n")) << child.report;
    EXPECT_NE(child.report.find("error"), std::string::npos) << child.report;
    EXPECT_NE(child.report.find("no-such-terminal-kt"), std::string::npos);
}

}  // namespace

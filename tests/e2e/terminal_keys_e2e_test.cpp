// The real program in a terminal whose keys are not the ones TERM describes (PuTTY, rxvt,
// the Linux console, tmux and screen): their Home, End, Delete, page and function keys
// work as the keys they are, and a sequence of no key changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "e2e/program_steps.hpp"
#include "e2e/terminal.hpp"

namespace {

using e2e::Terminal;
namespace keys = e2e::keys;

constexpr const char* fcc_title = "***** FCC Codes *****";
constexpr const char* first_page = "001   851.0125   806.0125";
constexpr const char* second_page = "014   851.3375   806.3375";
constexpr const char* last_page = "830   868.9875   823.9875";

constexpr const char* common_heading = " COMMON DATA ";
constexpr const char* common_help = "ANI code can contain maximum";
// The ANI code field of the common data editor.
constexpr int ani_row = 13, ani_col = 50;

// Sequences of no key of the program: an unknown number, too many parameters, a private
// form, F11 and an older terminal's Shift+F1.
const std::string unknown_sequences = "\x1b[99~\x1b[1;2;3~\x1b[?5x\x1b[23~\x1bO2P";

class TerminalKeysE2e : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.wait_for_at(20, 23, "  MERIDIAN FIELD RADIO LIMITED.  ")) << t.dump();
    }

    // Shows one page mark and none of the others, with the pages still open.
    bool shows_page(const char* mark) {
        return t.process().pump_until(
            [&] {
                if (!t.screen_contains(fcc_title) || !t.screen_contains(mark)) return false;
                for (const char* other : {first_page, second_page, last_page})
                    if (other != mark && t.screen_contains(other)) return false;
                return true;
            },
            3000);
    }

    bool ani_shows(const std::string& text) {
        return t.wait_for_at(ani_row, ani_col, text + std::string(16 - text.size(), ' '), 3000) &&
               t.screen_contains(common_heading);
    }

    Terminal t;
};

TEST_F(TerminalKeysE2e, HomeEndAndPageKeysOfOtherTerminalsTurnTheFccCodePages) {
    t.send(keys::alt('d'));
    ASSERT_TRUE(t.wait_for("Display FCC code on monitor")) << t.dump();
    t.send("d");
    ASSERT_TRUE(shows_page(first_page)) << t.dump();

    struct Step {
        const char* name;
        std::string bytes;
        const char* page;
    };
    const Step steps[] = {
        {"End, vt220 / PuTTY / Linux console", "\x1b[4~", last_page},
        {"Home, vt220 / PuTTY / Linux console", "\x1b[1~", first_page},
        {"End, rxvt", "\x1b[8~", last_page},
        {"Home, rxvt", "\x1b[7~", first_page},
        {"End, xterm normal mode", "\x1b[F", last_page},
        {"Home, xterm normal mode", "\x1b[H", first_page},
        {"End, xterm application mode", "\x1bOF", last_page},
        {"Home, xterm application mode", "\x1bOH", first_page},
        {"Ctrl+End, xterm", "\x1b[1;5F", last_page},
        {"Ctrl+Home, xterm", "\x1b[1;5H", first_page},
        {"Shift+End, rxvt", "\x1b[8$", last_page},
        {"Ctrl+Home, rxvt", "\x1b[7^", first_page},
        {"PgDn", "\x1b[6~", second_page},
        {"PgUp", "\x1b[5~", first_page},
        {"Ctrl+PgDn, xterm", "\x1b[6;5~", second_page},
        // Not Esc: the pages stay open, and Home right behind the sequences is Home.
        {"unknown sequences, then Home", unknown_sequences + "\x1b[1~", first_page},
        {"End, then unknown sequences", "\x1b[4~" + unknown_sequences, last_page},
    };
    for (const Step& s : steps) {
        t.send(s.bytes);
        ASSERT_TRUE(shows_page(s.page)) << s.name << "\n" << t.dump();
    }
    // After the unknown sequences the pages still answer, and a lone Esc closes them.
    t.send("\x1b[1~");
    ASSERT_TRUE(shows_page(first_page)) << t.dump();
    t.send(keys::esc);
    ASSERT_TRUE(t.wait_gone(fcc_title)) << t.dump();
    e2e::quit(t);
}

TEST_F(TerminalKeysE2e, EditingAndHelpKeysOfOtherTerminalsKeepTheCommonDataEditorOpen) {
    t.send(keys::fkey(9));
    ASSERT_TRUE(t.wait_for(common_heading)) << t.dump();
    ASSERT_TRUE(t.wait_for("< F1: Help >")) << t.dump();
    for (int i = 0; i < 4; ++i) t.send(keys::down);  // Alert Tone to the ANI code
    t.send("123");
    ASSERT_TRUE(ani_shows("123")) << t.dump();

    struct Step {
        const char* name;
        std::string bytes;
        const char* ani;
    };
    const Step steps[] = {
        {"Home, vt220", "\x1b[1~9", "9123"},
        {"End, vt220", "\x1b[4~8", "91238"},
        {"Home and Delete, rxvt", "\x1b[7~\x1b[3~", "1238"},
        {"End, rxvt", "\x1b[8~7", "12387"},
        {"Home and End, xterm normal mode", "\x1b[H5\x1b[F4", "5123874"},
        {"Ctrl+Home and Ctrl+Delete, xterm", "\x1b[1;5H\x1b[3;5~", "123874"},
        {"unknown sequences between typing", "\x1b[4~" + unknown_sequences + "6" + unknown_sequences, "1238746"},
    };
    for (const Step& s : steps) {
        t.send(s.bytes);
        ASSERT_TRUE(ani_shows(s.ani)) << s.name << "\n" << t.dump();
    }

    // F1 as vt220, rxvt and PuTTY send it, and as the Linux console does: the help page
    // over the editor, which is still there with its text when the page is closed.
    for (const char* f1 : {"\x1b[11~", "\x1b[[A"}) {
        t.send(f1);
        ASSERT_TRUE(t.wait_for(common_help)) << testing::PrintToString(std::string(f1)) << "\n" << t.dump();
        t.send(keys::enter);
        ASSERT_TRUE(t.wait_gone(common_help)) << t.dump();
        EXPECT_TRUE(ani_shows("1238746")) << t.dump();
    }

    // OK keeps the changes: the editor opened again shows them.
    t.send(keys::enter);  // leaves the ANI code for OK
    t.send(keys::enter);  // OK
    ASSERT_TRUE(t.wait_gone(common_heading)) << t.dump();
    t.send(keys::fkey(9));
    ASSERT_TRUE(t.wait_for(common_heading)) << t.dump();
    EXPECT_TRUE(ani_shows("1238746")) << t.dump();
    t.send(keys::esc);
    ASSERT_TRUE(t.wait_gone(common_heading)) << t.dump();
    e2e::quit(t);
}

}  // namespace

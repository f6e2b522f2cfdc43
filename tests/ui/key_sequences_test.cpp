// The escape sequence decoder: which bytes are which key, which are dropped whole, and
// where a sequence ends so that what follows it is the next input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "ui/key_sequences.hpp"
#include "ui/keys.hpp"

namespace {

namespace k = ui::key;
using ui::keyseq::Decoded;
using ui::keyseq::decode;

std::string describe(const Decoded& d) {
    switch (d.kind) {
    case Decoded::need_more: return "need more";
    case Decoded::key: return "key " + std::to_string(d.code) + " after " + std::to_string(d.used);
    case Decoded::drop: return "drop " + std::to_string(d.used);
    }
    return "?";
}

std::string key_of(int code, std::size_t used) { return describe({Decoded::key, code, used}); }
std::string dropped(std::size_t used) { return describe({Decoded::drop, 0, used}); }

struct Case {
    std::string_view bytes;
    int code;  // the key, or 0 when the sequence is dropped
};

// Complete sequences, each decoded whole whether or not more input may follow.
TEST(KeySequences, CompleteSequencesAreTheirKeys) {
    const Case cases[] = {
        // Home and End as xterm, PuTTY, rxvt, the Linux console and tmux send them.
        {"\x1b[1~", k::home}, {"\x1b[7~", k::home}, {"\x1b[H", k::home}, {"\x1bOH", k::home},
        {"\x1b[4~", k::end}, {"\x1b[8~", k::end}, {"\x1b[F", k::end}, {"\x1bOF", k::end},
        // The editing block.
        {"\x1b[2~", k::insert}, {"\x1b[3~", k::del}, {"\x1b[5~", k::page_up}, {"\x1b[6~", k::page_down},
        // F1 .. F4 in both spellings, F1 .. F5 of the Linux console, F5 .. F10.
        {"\x1b[11~", k::f1}, {"\x1b[12~", k::f2}, {"\x1b[13~", k::f3}, {"\x1b[14~", k::f4},
        {"\x1bOP", k::f1}, {"\x1bOQ", k::f2}, {"\x1bOR", k::f3}, {"\x1bOS", k::f4},
        {"\x1b[[A", k::f1}, {"\x1b[[B", k::f2}, {"\x1b[[C", k::f3}, {"\x1b[[D", k::f4}, {"\x1b[[E", k::f5},
        {"\x1b[15~", k::f5}, {"\x1b[17~", k::f6}, {"\x1b[18~", k::f7}, {"\x1b[19~", k::f8},
        {"\x1b[20~", k::f9}, {"\x1b[21~", k::f10},
        // Arrows in normal and application cursor mode.
        {"\x1b[A", k::up}, {"\x1b[B", k::down}, {"\x1b[C", k::right}, {"\x1b[D", k::left},
        {"\x1bOA", k::up}, {"\x1bOB", k::down}, {"\x1bOC", k::right}, {"\x1bOD", k::left},
        // Modified cursor and editing keys are the plain key: xterm, older xterm, rxvt.
        {"\x1b[1;5H", k::home}, {"\x1b[1;2F", k::end}, {"\x1b[1;3A", k::up}, {"\x1b[1;8D", k::left},
        {"\x1b[3;5~", k::del}, {"\x1b[5;2~", k::page_up}, {"\x1b[2;3~", k::insert}, {"\x1b[4;5~", k::end},
        {"\x1bO5H", k::home}, {"\x1b[5B", k::down}, {"\x1b[;5C", k::right},
        {"\x1b[7^", k::home}, {"\x1b[8$", k::end}, {"\x1b[3@", k::del},
        {"\x1b[a", k::up}, {"\x1bOd", k::left},
        // Ctrl+F10, Shift+Tab and the keypad's Enter.
        {"\x1b[21;5~", k::ctrl_f10}, {"\x1b[21^", k::ctrl_f10}, {"\x1b[Z", k::shift_tab}, {"\x1bOM", k::enter},
        // The numeric keypad in application mode (PuTTY sends it with Num Lock on) types.
        {"\x1bOp", '0'}, {"\x1bOu", '5'}, {"\x1bOw", '7'}, {"\x1bOy", '9'}, {"\x1bOn", '.'},
        {"\x1bOl", '+'}, {"\x1bOk", '+'}, {"\x1bOm", '-'}, {"\x1bOj", '*'}, {"\x1bOo", '/'},
        // Keys the program has no use for, and what is no key at all, are dropped whole.
        {"\x1b[23~", 0}, {"\x1b[24~", 0},                             // F11, F12
        {"\x1b[1;2P", 0}, {"\x1b[15;5~", 0}, {"\x1bO2P", 0}, {"\x1b[11^", 0},  // modified F keys
        {"\x1b[21;2~", 0},                                           // Shift+F10
        {"\x1b[99~", 0}, {"\x1b[9~", 0}, {"\x1b[1;2;3~", 0}, {"\x1b[~", 0},
        {"\x1b[2;3H", 0}, {"\x1b[1;5;1A", 0},
        {"\x1b[E", 0}, {"\x1b[G", 0}, {"\x1bOE", 0}, {"\x1bO5w", 0},  // keypad 5, a modified digit
        {"\x1b[<0;10;5M", 0}, {"\x1b[?1;2c", 0}, {"\x1b[ q", 0}, {"\x1b[I", 0}, {"\x1b[O", 0},
        {"\x1b[99999999~", 0}, {"\x1b[[F", 0}, {"\x1b[M #!", 0},
        {"\x1b[27;5;13~", 0},  // a modified Enter in xterm's other-keys mode
    };
    for (const Case& c : cases) {
        const std::string want = c.code ? key_of(c.code, c.bytes.size()) : dropped(c.bytes.size());
        EXPECT_EQ(describe(decode(c.bytes, false)), want) << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(describe(decode(c.bytes, true)), want) << testing::PrintToString(std::string(c.bytes));
    }
}

// Every proper prefix of a sequence waits for more; when no more comes it is dropped (or,
// for what is also a key of its own, is that key), never the Esc key.
TEST(KeySequences, PrefixesWaitAndAreDroppedWhenNothingFollows) {
    for (std::string_view seq : {"\x1b[21;5~", "\x1b[[A", "\x1bO5H", "\x1b[M #!", "\x1b[<0;10;5M", "\x1b[ q"}) {
        for (std::size_t n = 1; n < seq.size(); ++n) {
            const std::string_view prefix = seq.substr(0, n);
            EXPECT_EQ(describe(decode(prefix, false)), "need more") << testing::PrintToString(std::string(prefix));
            if (n >= 3) {
                EXPECT_EQ(describe(decode(prefix, true)), dropped(n)) << testing::PrintToString(std::string(prefix));
            }
        }
    }
    EXPECT_EQ(describe(decode("\x1b[", true)), dropped(2));
    EXPECT_EQ(describe(decode("\x1b", true)), key_of(k::esc, 1));
    EXPECT_EQ(describe(decode("\x1bO", true)), key_of(k::alt('o'), 2));  // Alt+Shift+O
}

// Where a sequence is cut off or ends, the rest is the next input.
TEST(KeySequences, WhatFollowsIsLeftForTheNextInput) {
    struct Split {
        std::string_view bytes;
        std::string want;
    };
    const Split cases[] = {
        {"\x1b", "need more"},
        {"\x1bx", key_of(k::alt('x'), 2)},         // Alt+letter, either case
        {"\x1b" "D", key_of(k::alt('d'), 2)},
        {"\x1b" "1", key_of(k::esc, 1)},            // Esc, then a typed 1
        {"\x1b ", key_of(k::esc, 1)},
        {"\x1b\x1b", key_of(k::esc, 1)},            // Esc, then another Esc
        {"\x1b\r", key_of(k::esc, 1)},
        {"\x1bO\x1b", key_of(k::alt('o'), 2)},      // Alt+Shift+O, then Esc
        {"\x1b[4~x", key_of(k::end, 4)},           // End, then a typed x
        {"\x1bOPa", key_of(k::f1, 3)},
        {"\x1b[4\x1b[4~", dropped(3)},              // a cut-off sequence, then End
        {"\x1b[\x1b", dropped(2)},
        {"\x1b[1;\r", dropped(4)},
        {"\x1b[[\x7f", dropped(3)},
        {"\x1b[99~\x1b", dropped(5)},
    };
    for (const Split& c : cases) {
        EXPECT_EQ(describe(decode(c.bytes, false)), c.want) << testing::PrintToString(std::string(c.bytes));
    }
}

TEST(KeySequences, AnOverlongSequenceIsDroppedAsFarAsItCame) {
    std::string seq = "\x1b[" + std::string(ui::keyseq::max_length - 3, '1');
    EXPECT_EQ(describe(decode(seq, false)), "need more");
    seq += "1";
    EXPECT_EQ(describe(decode(seq, false)), dropped(ui::keyseq::max_length));
}

// The list the backend maps curses' own codes with holds keys only, each decoded whole.
TEST(KeySequences, EveryListedSequenceIsAKey) {
    const auto all = ui::keyseq::key_sequences();
    EXPECT_GT(all.size(), 100u);
    for (const std::string& seq : all) {
        const Decoded d = decode(seq, false);
        EXPECT_EQ(d.kind, Decoded::key) << testing::PrintToString(seq);
        EXPECT_EQ(d.used, seq.size()) << testing::PrintToString(seq);
        EXPECT_NE(d.code, k::esc) << testing::PrintToString(seq);
    }
    // Spot checks that the list spells what terminals send.
    for (std::string_view seq : {"\x1b[1;5H", "\x1b[4~", "\x1b[11~", "\x1b[[E", "\x1b[6;5~", "\x1bOS"})
        EXPECT_NE(std::find(all.begin(), all.end(), std::string(seq)), all.end()) << testing::PrintToString(std::string(seq));
}

}  // namespace

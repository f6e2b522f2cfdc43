#pragma once
// Steps through the real program that several end-to-end tests take: the data files through
// F2, F3 and F4, and the way out. Each waits for its dialog to come and to go.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/terminal.hpp"
#include "e2e/text_files.hpp"

namespace e2e {

inline std::string sample(const std::string& name) {
    return read_file(std::filesystem::path(KT_SAMPLES_DIR) / name);
}

// F2, the name, OK.
inline void save_as(Terminal& t, const std::string& name) {
    t.send(keys::fkey(2));
    ASSERT_TRUE(t.wait_for("SAVE DATA FILE")) << t.dump();
    t.send(name);
    t.send(keys::enter);
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_gone("SAVE DATA FILE")) << t.dump();
    t.settle();
}

// F4, the name, OK.
inline void load_named(Terminal& t, const std::string& name) {
    t.send(keys::fkey(4));
    ASSERT_TRUE(t.wait_for("LOAD DATA FILE")) << t.dump();
    t.send(name);
    t.send(keys::enter);
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_gone("LOAD DATA FILE")) << t.dump();
    t.settle();
}

// F3, confirmed.
inline void clear_data(Terminal& t) {
    t.send(keys::fkey(3));
    ASSERT_TRUE(t.wait_for("Delete all systems ?")) << t.dump();
    t.send(keys::enter);
    ASSERT_TRUE(t.wait_gone("Delete all systems ?")) << t.dump();
    t.settle();
}

// Ctrl+X, confirmed: the program ends with status 0.
inline void quit(Terminal& t) {
    t.send(keys::ctrl_x);
    ASSERT_TRUE(t.wait_for("Do you really want to go back to DOS ?")) << t.dump();
    t.send(keys::enter);
    EXPECT_EQ(t.wait_exit(), 0) << t.dump();
}

}  // namespace e2e

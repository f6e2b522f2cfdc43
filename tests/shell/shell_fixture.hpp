#pragma once
// A fresh run state, a scripted toolkit and an empty working directory for each test of
// the shell's screens.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "screens_state/state.hpp"
#include "shell/dispatch.hpp"
#include "shell/session.hpp"
#include "ui/toolkit.hpp"

namespace shell_test {

class ShellScreen : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kt730r-shell-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        old_cwd_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        screens_state::reset_state();
        shell::quit_request = false;
        be_ = &ui::start_scripted();
    }
    void TearDown() override {
        ui::stop();
        std::filesystem::current_path(old_cwd_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    ui::ScriptedBackend& be() { return *be_; }

    void write_file(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    std::string read_file(const std::string& name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool file_exists(const std::string& name) { return std::filesystem::exists(dir_ / name); }

    // Start-up with a display.cfg of the given monitor and port.
    void start(int colour_monitor = 0, int com_port = 1) {
        auto number = [](int v) { return (v < 0 ? std::to_string(v) : " " + std::to_string(v)) + " \r\n"; };
        write_file("display.cfg", number(colour_monitor) + number(com_port) + "\r\n");
        shell::start_up();
    }

    // A fresh run: new state, new toolkit, then start-up. Needed between runs of one
    // test, since a run that ran out of input leaves its windows open.
    void fresh(int colour_monitor = 0, int com_port = 1) {
        restart();
        start(colour_monitor, com_port);
    }
    // New state and toolkit, no start-up yet.
    void restart() {
        screens_state::reset_state();
        shell::quit_request = false;
        be_ = &ui::start_scripted();
    }

    // Runs the outer loop on the keys fed so far; true when the input ran out while the
    // program waited (the screen then shows that moment), false when the user left.
    bool run_until_input_ends() {
        try {
            shell::outer_loop();
        } catch (const ui::ScriptExhausted&) {
            return true;
        }
        return false;
    }

    std::string row(int r, int col = 1, int len = ui::screen_cols) { return be().row_text(r, col, len); }
    const ui::Cell& cell(int r, int c) { return be().cell(r, c); }
    // The first row containing text, 0 when none does.
    int find_row(const std::string& text) {
        for (int r = 1; r <= ui::screen_rows; ++r)
            if (row(r).find(text) != std::string::npos) return r;
        return 0;
    }
    bool on_screen(const std::string& text) { return find_row(text) != 0; }
    // 1-based column of text on row r, 0 when absent.
    int find_col(int r, const std::string& text) {
        auto at = row(r).find(text);
        return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
    }
    std::string dump() {
        std::string out;
        for (int r = 1; r <= ui::screen_rows; ++r) out += row(r) + "\n";
        return out;
    }

private:
    std::filesystem::path dir_, old_cwd_;
    ui::ScriptedBackend* be_ = nullptr;
};

}  // namespace shell_test

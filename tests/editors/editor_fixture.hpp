#pragma once
// A fresh run-wide state and a scripted screen for every editor test, with short hands
// for keys and for reading the screen at window-relative places.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "data/operations.hpp"
#include "screens_state/operations.hpp"
#include "screens_state/state.hpp"
#include "dialogs/help_texts.hpp"
#include "ui/keys.hpp"
#include "ui/toolkit.hpp"

namespace editors_test {

namespace k = ui::key;

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        screens_state::reset_state();
        screens_state::initialise_data();
        be = &ui::start_scripted();
    }
    void TearDown() override { ui::stop(); }

    void keys(std::initializer_list<int> codes) {
        for (int c : codes) be->feed_key(c);
    }
    void type(std::string_view text) { be->feed_keys(text); }
    // Runs a dialog until its script runs out, leaving it open on the screen.
    template <class F>
    void run_open(F&& dialog) {
        EXPECT_THROW(dialog(), ui::ScriptExhausted);
    }
    // The text at a place of a window whose inside starts at (row1, col1).
    std::string text(int row, int col, int len) const { return be->row_text(origin_row + row, origin_col + col, len); }
    const ui::Cell& cell(int row, int col) const { return be->cell(origin_row + row, origin_col + col); }
    bool highlighted(int row, int col) const {
        const ui::Cell& c = cell(row, col);
        return c.fg == ui::white && c.bg == ui::black;
    }
    void window_at(int row1, int col1) {
        origin_row = row1 - 1;
        origin_col = col1 - 1;
    }
    std::string screen_text() const {
        std::string s;
        for (int r = 1; r <= ui::screen_rows; ++r) s += be->row_text(r) + "\n";
        return s;
    }
    bool on_screen(std::string_view what) const { return screen_text().find(what) != std::string::npos; }
    // Every line of the help page of a context stands at its place on the screen.
    bool shows_help_page(int context) const {
        const dialogs::HelpPage* page = dialogs::help_page(context);
        if (page == nullptr) return false;
        for (std::size_t i = 0; i < page->lines.size(); ++i) {
            const std::string& line = page->lines[i];
            if (be->row_text(page->row1 + static_cast<int>(i), page->col1, static_cast<int>(line.size())) != line)
                return false;
        }
        return true;
    }

    screens_state::RunState& st() { return screens_state::state(); }
    data::SystemRecord& sys(int i) { return screens_state::state().data.systems[static_cast<std::size_t>(i)]; }
    data::GroupRecord& group(int i) { return screens_state::state().data.groups[static_cast<std::size_t>(i)]; }

    ui::ScriptedBackend* be = nullptr;
    int origin_row = 0, origin_col = 0;
};

}  // namespace editors_test

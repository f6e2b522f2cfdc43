// The status windows that stand while a file is saved or loaded or a printout is made:
// shown with their lines while the work runs, gone afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "screens_state/state.hpp"
#include "file_screens/dialog_fixture.hpp"
#include "file_screens/file_dialogs.hpp"
#include "files/file_format.hpp"
#include "print_screens/print_report.hpp"
#include "platform/printer_port.hpp"
#include "ui/toolkit.hpp"

namespace {

// Keeps every screen the program presented.
class FrameRecorder : public ui::ScriptedBackend {
public:
    void present(const ui::Screen& s) override {
        frames.push_back(s);
        ui::ScriptedBackend::present(s);
    }
    std::vector<ui::Screen> frames;
};

struct Window {
    int width;
    std::vector<std::string> lines;  // top to bottom; an empty one is a blank line
};

class StatusWindows;
struct StatusCase {
    const char* name;
    std::function<void(StatusWindows&)> prepare;  // files and keys
    std::function<void()> command;
    std::vector<Window> windows;  // each must have stood at some moment
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class StatusWindows : public dialog_test::DialogTest, public ::testing::WithParamInterface<StatusCase> {
public:
    void data_file(const std::string& name) {
        dialog_test::write_text(dir_ / name, files::serialise_data(screens_state::state().data));
    }

protected:
    void SetUp() override {
        DialogTest::SetUp();
        auto b = std::make_unique<FrameRecorder>();
        recorder_ = b.get();
        ui::start(std::move(b));
        backend_ = recorder_;
        screens_state::state().data_path = dir_.string();
        platform::set_printer_destination((dir_ / "printout.txt").string());
    }
    void TearDown() override {
        platform::set_printer_destination("lp");
        DialogTest::TearDown();
    }
    FrameRecorder* recorder_ = nullptr;
};

// The inside of the window spans columns 37 - width / 2 to 43 + width / 2 with its lines
// centred on rows 7, 9 and 11.
std::string centred(const std::string& t, int inner) {
    const std::size_t pad = (static_cast<std::size_t>(inner) - t.size()) / 2;
    std::string s = std::string(pad, ' ') + t;
    return s + std::string(static_cast<std::size_t>(inner) - s.size(), ' ');
}

bool stands_in(const ui::Screen& s, const Window& w) {
    const int left = 37 - w.width / 2, inner = 7 + 2 * (w.width / 2);
    for (std::size_t i = 0; i < w.lines.size(); ++i)
        if (s.text(7 + 2 * static_cast<int>(i), left, inner) != centred(w.lines[i], inner)) return false;
    return true;
}

TEST_P(StatusWindows, StandWhileTheWorkRunsAndAreGoneAfterwards) {
    const StatusCase& c = GetParam();
    c.prepare(*this);
    c.command();
    ui::flush();  // what the next wait for a key would show
    for (const Window& w : c.windows) {
        SCOPED_TRACE(w.lines[0]);
        bool stood = false;
        for (const ui::Screen& s : recorder_->frames) stood = stood || stands_in(s, w);
        EXPECT_TRUE(stood) << "no presented screen showed the window";
        for (int r = 6; r <= 12; ++r)
            EXPECT_EQ(recorder_->row_text(r).find(w.lines[0]), std::string::npos) << "still shown on row " << r;
    }
}

const StatusCase status_cases[] = {
    {"Save", [](StatusWindows& t) { t.name_then_ok("CUST"); }, file_screens::save_data_file,
     {{14, {"....Saving....", "Please Wait", "<ESC : Abort>"}}}},
    {"LoadByName",
     [](StatusWindows& t) {
         t.data_file("CUST.dat");
         t.name_then_ok("CUST");
     },
     file_screens::load_data_file, {{15, {"....Loading....", "", "Please Wait"}}}},
    {"LoadFromTheList",
     [](StatusWindows& t) {
         t.data_file("CUST.dat");
         t.name_then_ok("");
         t.enter();  // the one file of the list
     },
     file_screens::load_data_file, {{15, {"....Loading....", "", "Please Wait"}}}},
    {"Delete",
     [](StatusWindows& t) {
         t.data_file("CUST.dat");
         screens_state::state().default_path = t.dir().string();
         t.enter();  // the one file of the list
         t.enter();  // OK, delete it
     },
     file_screens::delete_data_file, {{26, {"....Loading file names....", "", "Please Wait"}}}},
    {"PrintFccCodes", [](StatusWindows&) {}, [] { print_screens::print_report(print_screens::fcc_code_list_kind); },
     {{16, {"....Checking....", "Please Wait", "<ESC : Abort>"}},
      {16, {"....Printing....", "Please Wait", "<ESC : Abort>"}}}},
};
INSTANTIATE_TEST_SUITE_P(Cases, StatusWindows, ::testing::ValuesIn(status_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

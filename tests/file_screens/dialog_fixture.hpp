#pragma once
// A scripted screen, a fresh run state and a temporary working directory for the file
// dialog tests.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <linux/capability.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "screens_state/state.hpp"
#include "files/temp_dir.hpp"
#include "ui/keys.hpp"
#include "ui/toolkit.hpp"

namespace dialog_test {

namespace fs = std::filesystem;

using testing_files::slurp;

inline void write_text(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

class DialogTest : public ::testing::Test {
public:
    // Keys for the dialogs; public so that case tables can script them.
    void keys(std::string_view text) { backend_->feed_keys(text); }
    void key(int code) { backend_->feed_key(code); }
    void enter() { key(ui::key::enter); }
    void esc() { key(ui::key::esc); }
    // Types into the focused name field and presses OK (Enter to the buttons, Enter).
    void name_then_ok(std::string_view name) {
        keys(name);
        enter();
        enter();
    }
    const fs::path& dir() const { return dir_; }

protected:
    void SetUp() override {
        char tmpl[] = "/tmp/ktdlgXXXXXX";
        dir_ = mkdtemp(tmpl);
        old_cwd_ = fs::current_path();
        fs::current_path(dir_);
        screens_state::reset_state();
        backend_ = &ui::start_scripted();
    }
    void TearDown() override {
        ui::stop();
        fs::current_path(old_cwd_);
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }

    // Runs a command whose script ends while a box is up, and gives the screen as it was
    // then, one row per line.
    std::string screen_when_script_ends(const std::function<void()>& command) {
        bool exhausted = false;
        try {
            command();
        } catch (const ui::ScriptExhausted&) {
            exhausted = true;
        }
        EXPECT_TRUE(exhausted) << "the command ended before its script";
        std::string out;
        for (int r = 1; r <= ui::screen_rows; ++r) out += backend_->row_text(r) + "\n";
        return out;
    }

    std::string shown() const {
        std::string out;
        for (int r = 1; r <= ui::screen_rows; ++r) out += backend_->row_text(r) + "\n";
        return out;
    }

    fs::path dir_;
    fs::path old_cwd_;
    ui::ScriptedBackend* backend_ = nullptr;
};

// Root passes every permission check; while this lives the process has no such override,
// so a read-only directory refuses it as it refuses anyone. It gives the capabilities
// back at the end.
class WithoutDacOverride {
public:
    WithoutDacOverride() {
        if (::geteuid() != 0) return;
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutDacOverride() {
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    }
    // False when running as root and the override could not be dropped.
    bool effective() const { return ::geteuid() != 0 || dropped_; }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

}  // namespace dialog_test

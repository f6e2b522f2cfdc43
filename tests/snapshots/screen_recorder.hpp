#pragma once
// Screen snapshots of key scripts: the program runs in-process on a scripted backend, and
// each time it waits for a key the 80 x 25 cells (text, colours, cursor) are written down.
// The record is compared with the one stored under tests/snapshots/screens/, so that work
// under the screens can show that nothing the user sees has changed.
//
// Re-recording is deliberate: KT_SNAPSHOT_UPDATE=1 in the environment rewrites the stored
// files from this run instead of comparing, e.g.
//   KT_SNAPSHOT_UPDATE=1 ctest --test-dir build -R Snapshot
// then review the change with git diff before committing it.
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/backend.hpp"

namespace snapshot {

// One input of a script, with the name it is written down under.
struct ScriptInput {
    ui::InputEvent event;
    std::string label;
};

// A script is a line of space-separated inputs:
//   key names   Enter Esc Tab BTab Space Bksp Up Down Left Right Home End PgUp PgDn Ins Del
//               F1 .. F10 Ctrl-F10 Ctrl-X Alt-F (any letter)
//   'text'      each character typed, blanks too
//   NxKEY       the key N times (3xDown)
//   @R,C        a left click at row R, column C
// Throws std::invalid_argument on an unknown input.
std::vector<ScriptInput> parse_script(std::string_view script);

// The user presses a key only when the program waits for one: polls for Esc between
// blocks see nothing, so that a transfer runs the same however fast the radio answers.
class Recorder : public ui::ScriptedBackend {
public:
    void feed(std::string_view script);
    ui::InputEvent wait_input(int timeout_ms) override;

    // Writes the screen down now (after the program ended, say).
    void record(std::string_view why);
    // Replaces text (a temporary directory, say) wherever it appears in the record.
    void mask(std::string text, std::string placeholder);
    std::string record_text() const;

private:
    std::deque<std::string> labels_;
    std::string last_label_ = "start";
    std::optional<ui::Screen> last_;
    int last_beeps_ = 0;
    int step_ = 0;
    std::string out_;
    std::vector<std::pair<std::string, std::string>> masks_;
};

// The stored file of a script.
std::string stored_path(std::string_view name);
// Compares record with the stored file (or rewrites it when KT_SNAPSHOT_UPDATE=1). Returns
// an empty string when they agree, else what differs: the first differing step, its lines
// as stored and as run.
std::string compare_with_stored(std::string_view name, const std::string& record);

}  // namespace snapshot

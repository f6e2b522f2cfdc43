/*
 * Turns a line of key names into input events, plays them to the program and writes down as text
 * what the screen shows whenever it blocks for input. Recorder::feed queues the events in
 * ScriptedBackend and their labels beside them; wait_input records the screen before handing over
 * the next event, so a step shows the result of the input named in its header. Steps after the
 * first hold just the rows that changed, so a record reads as a chain of differences. record_text
 * masks what varies between runs, and compare_with_stored checks the result against its file or
 * rewrites it.
 */
#include "snapshots/screen_recorder.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "ui/keys.hpp"

namespace snapshot {

namespace {

namespace key = ui::key;

// Built on the first call and kept. Alt keys are missing here because parse_token works them out
// from their letter.
const std::map<std::string, int, std::less<>>& key_names() {
    static const std::map<std::string, int, std::less<>> names{
        {"Enter", key::enter}, {"Esc", key::esc},   {"Tab", key::tab},       {"BTab", key::shift_tab},
        {"Space", key::space}, {"Bksp", key::backspace}, {"Up", key::up},    {"Down", key::down},
        {"Left", key::left},   {"Right", key::right}, {"Home", key::home},   {"End", key::end},
        {"PgUp", key::page_up}, {"PgDn", key::page_down}, {"Ins", key::insert}, {"Del", key::del},
        {"F1", key::f1},       {"F2", key::f2},     {"F3", key::f3},         {"F4", key::f4},
        {"F5", key::f5},       {"F6", key::f6},     {"F7", key::f7},         {"F8", key::f8},
        {"F9", key::f9},       {"F10", key::f10},   {"Ctrl-F10", key::ctrl_f10}, {"Ctrl-X", key::ctrl_x},
    };
    return names;
}

ui::InputEvent key_event(int code) { return {ui::InputEvent::key, code, 0, 0}; }

// The order of the tests matters: quoted text goes first, so that an x, an @ or a digit inside
// quotes is typed as it stands. One token may append several inputs, or none for ''.
void parse_token(const std::string& token, std::vector<ScriptInput>& out) {
    if (token.size() >= 2 && token.front() == '\'' && token.back() == '\'') {
        // The cast keeps characters above 0x7F from becoming negative key codes where char is
        // signed.
        for (char c : token.substr(1, token.size() - 2))
            out.push_back({key_event(static_cast<unsigned char>(c)), std::string("'") + c + "'"});
        return;
    }
    if (token.front() == '@') {
        int row = 0, col = 0;
        char comma = 0;
        std::istringstream in(token.substr(1));
        if (!(in >> row >> comma >> col) || comma != ',') throw std::invalid_argument("bad click: " + token);
        out.push_back({{ui::InputEvent::click, 0, row, col}, token});
        return;
    }
    // 3xDown gives n = 3 and parses Down three times. The rest goes through parse_token again, so
    // a click or a quoted text without blanks can be repeated too.
    if (auto x = token.find('x'); x != std::string::npos && x > 0 && std::isdigit(static_cast<unsigned char>(token[0]))) {
        int n = std::stoi(token.substr(0, x));
        for (int i = 0; i < n; ++i) parse_token(token.substr(x + 1), out);
        return;
    }
    if (token.size() == 5 && token.rfind("Alt-", 0) == 0) {
        int code = key::alt(token[4]);
        if (code == 0) throw std::invalid_argument("bad Alt key: " + token);
        out.push_back({key_event(code), token});
        return;
    }
    auto named = key_names().find(token);
    if (named == key_names().end()) throw std::invalid_argument("unknown key: " + token);
    out.push_back({key_event(named->second), token});
}

// Encodes code points up to U+FFFF; a box line such as U+2500 becomes the three bytes E2 94 80.
void put_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// "NN |text|" and "NN c fg/bg*count ..." (hex colours, runs of equal cells).
std::string row_lines(const ui::Screen& s, int row) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d", row);
    std::string text = std::string(number) + " |";
    std::string colours = std::string(number) + " c";
    int run = 0;
    for (int c = 1; c <= ui::screen_cols; ++c) {
        const ui::Cell& cell = s.at(row, c);
        put_utf8(text, cell.ch);
        ++run;
        // The test for the last column comes first, so that column c + 1 is not read past the
        // row's end. The runs of a row add up to screen_cols: a row in one colour pair gives a
        // single part such as 7/1*80.
        if (c == ui::screen_cols || s.at(row, c + 1).fg != cell.fg || s.at(row, c + 1).bg != cell.bg) {
            char part[24];
            std::snprintf(part, sizeof part, " %X/%X*%d", cell.fg, cell.bg, run);
            colours += part;
            run = 0;
        }
    }
    return text + "|\n" + colours + "\n";
}

bool row_differs(const ui::Screen& a, const ui::Screen& b, int row) {
    for (int c = 1; c <= ui::screen_cols; ++c)
        if (!(a.at(row, c) == b.at(row, c))) return true;
    return false;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Index of the step header that line i belongs to.
std::size_t step_start(const std::vector<std::string>& lines, std::size_t i) {
    while (i > 0 && lines[i].rfind("== ", 0) != 0) --i;
    // Lines before the first header give 0.
    return i;
}

}  // namespace

// Cuts the script into tokens and leaves their meaning to parse_token. The closing quote ends a
// quoted token, so a quote character itself cannot be typed this way.
std::vector<ScriptInput> parse_script(std::string_view script) {
    std::vector<ScriptInput> out;
    std::size_t at = 0;
    while (at < script.size()) {
        if (script[at] == ' ') {
            ++at;
            continue;
        }
        // A quoted text runs to its closing quote, blanks and all.
        std::size_t end = script[at] == '\'' ? script.find('\'', at + 1) : script.find(' ', at);
        if (script[at] == '\'' && end == std::string_view::npos) throw std::invalid_argument("unclosed quote");
        // Steps past the closing quote, because parse_token recognises typed text by having both
        // quotes.
        if (end != std::string_view::npos && script[at] == '\'') ++end;
        if (end == std::string_view::npos) end = script.size();
        parse_token(std::string(script.substr(at, end - at)), out);
        at = end;
    }
    return out;
}

// The whole script is parsed before the first event is queued, so a bad token throws with nothing
// fed. One label goes in per event, which keeps labels_ in step with the backend's queue.
void Recorder::feed(std::string_view script) {
    for (auto& input : parse_script(script)) {
        if (input.event.type == ui::InputEvent::click)
            feed_click(input.event.row, input.event.col);
        else
            feed_key(input.event.code);
        labels_.push_back(std::move(input.label));
    }
}

ui::InputEvent Recorder::wait_input(int timeout_ms) {
    if (timeout_ms == 0) return {};
    // Recording has to come before the base call, which can throw ScriptExhausted; the last screen
    // would otherwise be lost. The label is that of the input delivered before, or "start" at the
    // first wait. Waits with a positive timeout are passed on without a record.
    if (timeout_ms < 0) record(last_label_);
    ui::InputEvent e = ScriptedBackend::wait_input(timeout_ms);
    // A wait that ends without input leaves the label in place for the event it belongs to.
    if (e.type != ui::InputEvent::none && !labels_.empty()) {
        last_label_ = labels_.front();
        labels_.pop_front();
    }
    return e;
}

// Appends one step, such as "== 3 after F4: cursor 5,10 shown, beep". step_start finds steps by
// the leading "== ", which row lines, starting with their number, cannot have.
void Recorder::record(std::string_view why) {
    const ui::Screen& s = screen();
    std::string head = "== " + std::to_string(++step_) + " after " + std::string(why) + ": cursor " +
                       std::to_string(s.cursor_row) + "," + std::to_string(s.cursor_col) +
                       (s.cursor_visible ? " shown" : " hidden");
    // Several beeps since the last record are written as one.
    if (beep_count() != last_beeps_) head += ", beep";
    last_beeps_ = beep_count();
    out_ += head + "\n";
    bool changed = false;
    for (int r = 1; r <= ui::screen_rows; ++r) {
        // last_ is empty at the first record, so that step holds the full screen.
        if (last_ && !row_differs(*last_, s, r)) continue;
        out_ += row_lines(s, r);
        changed = true;
    }
    // Reached also when just the cursor moved or a beep sounded, as neither counts as a changed
    // row.
    if (!changed) out_ += "(no change)\n";
    last_ = s;
}

void Recorder::mask(std::string text, std::string placeholder) {
    // An empty text would match at every position and keep the loop in record_text from ending.
    if (!text.empty()) masks_.emplace_back(std::move(text), std::move(placeholder));
}

// Masks apply in the order they were added, to a copy of the record. The search goes on behind
// each placeholder, so one that contains the masked text is not replaced again. A masked row may
// end up wider or narrower than the screen.
std::string Recorder::record_text() const {
    std::string text = out_;
    for (const auto& [from, to] : masks_)
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    return text;
}

std::string stored_path(std::string_view name) {
    return std::string(KT_SOURCE_DIR) + "/tests/snapshots/screens/" + std::string(name) + ".txt";
}

std::string compare_with_stored(std::string_view name, const std::string& record) {
    const std::string path = stored_path(name);
    const char* update = std::getenv("KT_SNAPSHOT_UPDATE");
    if (update && std::string_view(update) == "1") {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << record;
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return "no stored snapshot " + path + " (record it with KT_SNAPSHOT_UPDATE=1)";
    std::ostringstream stored;
    stored << in.rdbuf();
    if (stored.str() == record) return {};

    const auto want = lines_of(stored.str()), got = lines_of(record);
    // If one record is the beginning of the other, i stops at the shorter one's length; the min in
    // show then falls back to its last line.
    std::size_t i = 0;
    while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
    std::ostringstream why;
    why << path << " differs (re-record on purpose with KT_SNAPSHOT_UPDATE=1)\n";
    // The differing step's header, then the lines around the first difference.
    auto show = [&](const char* what, const std::vector<std::string>& lines) {
        why << "--- " << what << ":\n";
        if (lines.empty()) return;
        const std::size_t head = step_start(lines, std::min(i, lines.size() - 1));
        why << lines[head] << "\n";
        for (std::size_t k = std::max(head + 1, i < 3 ? 0 : i - 3); k < lines.size() && k < i + 8; ++k)
            why << lines[k] << "\n";
    };
    show("stored", want);
    show("this run", got);
    return why.str();
}

}  // namespace snapshot

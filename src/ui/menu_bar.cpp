// The pull-down menu bar on row 1.
#include <algorithm>
#include <cctype>
#include <optional>

#include "data/text.hpp"
#include "ui/toolkit.hpp"
#include "ui/toolkit_state.hpp"

namespace ui {

using namespace detail;

namespace {

constexpr const char* refusal_text = "Menu bar longer than screen!  Cannot function!";

MenuState& ms() { return st().menu; }

// Item 0 is the menu's title, so it is allowed here; menus count from 1.
bool valid(int menu, int item) {
    return menu >= 1 && menu <= max_menus && item >= 0 && item <= max_menu_items;
}

// Does not check the range. Functions that get their numbers from a caller must ask valid first.
MenuItem& item_at(int menu, int item) {
    return ms().items[static_cast<std::size_t>(menu)][static_cast<std::size_t>(item)];
}

// Without a defined item 0 a menu has no place on the bar, whatever items it holds.
bool has_title(int menu) { return item_at(menu, 0).defined; }

std::vector<int> titled_menus() {
    std::vector<int> out;
    for (int m = 1; m <= max_menus; ++m)
        if (has_title(m)) out.push_back(m);
    return out;
}

// Screen column of the first character of a title: the bar starts with one blank and
// the titles follow each other; they carry their own spacing.
int title_col(int menu) {
    // With two titles of 6 characters each, the first starts at column 2 and the second at 8.
    int col = 2;
    for (int m = 1; m < menu; ++m)
        if (has_title(m)) col += static_cast<int>(item_at(m, 0).text.size());
    return col;
}

int bar_width() {
    int w = 1;
    for (int m : titled_menus()) w += static_cast<int>(item_at(m, 0).text.size());
    return w;
}

bool is_separator(const MenuItem& it) { return it.text == "-"; }
// The one test for whether an item may be highlighted or chosen. Drawing, moving, clicks and keys
// in an open menu all ask it, so they agree.
bool selectable(const MenuItem& it) {
    return it.defined && !is_separator(it) && it.state != item_disabled;
}

// Item numbers may have gaps. The result closes them, so a position in it is not an item number.
std::vector<int> items_of(int menu) {
    std::vector<int> out;
    for (int i = 1; i <= max_menu_items; ++i)
        if (item_at(menu, i).defined) out.push_back(i);
    return out;
}

char hot_letter(const MenuItem& it) {
    // hot counts from 1. A position outside the text means no hot letter, and the 0 returned
    // matches no key, as callers look only for real letters or characters above 32.
    if (it.hot < 1 || it.hot > static_cast<int>(it.text.size())) return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(it.text[static_cast<std::size_t>(it.hot - 1)])));
}

// Draws text with its hot letter in the hot colour.
void draw_label(int row, int col, const MenuItem& it, int fg, int hot, int bg, int last_col = screen_cols) {
    for (std::size_t i = 0; i < it.text.size() && col + static_cast<int>(i) <= last_col; ++i) {
        // A disabled label shows no hot letter, since that letter would not choose it.
        const bool is_hot = static_cast<int>(i) + 1 == it.hot && it.state != item_disabled;
        put_cell(row, col + static_cast<int>(i), static_cast<unsigned char>(it.text[i]), is_hot ? hot : fg, bg);
    }
}

void draw_bar(int open_menu) {
    const MenuColours& m = ms().colours;
    // Blanks the whole row first, as the titles need not fill it. An open_menu of 0 highlights
    // none, because menus count from 1.
    for (int c = 1; c <= screen_cols; ++c) put_cell(1, c, U' ', m.text, m.background);
    for (int menu : titled_menus()) {
        const MenuItem& t = item_at(menu, 0);
        const bool hl = menu == open_menu;
        const int fg = t.state == item_disabled ? m.disabled : hl ? m.highlight_text : m.text;
        draw_label(1, title_col(menu), t, fg, hl ? m.highlight_hot : m.hot,
                   hl ? m.highlight_background : m.background);
    }
}

// Records the choice for the program to fetch. Both read flags start afresh, so the choice stays
// pending until menu and item have each been read; a later choice replaces one not yet read.
void choose(int menu, int item) {
    MenuState& m = ms();
    m.chosen_menu = menu;
    m.chosen_item = item;
    m.pending = true;
    m.menu_read = m.item_read = false;
}

// The name a key carries at the end of a menu label, or empty.
std::string key_name(int code) {
    if (code >= key::f1 && code <= key::f10) return "F" + std::to_string(code - key::f1 + 1);
    if (code == key::ctrl_x) return "Ctrl-X";
    return {};
}

// A pulled-down menu: its box below the title, with the area it covers kept.
class PulledMenu {
public:
    // Starts on the first item that can be chosen. If there is none, sel_ stays 0 and current()
    // refuses it.
    explicit PulledMenu(int menu) : menu_(menu), items_(items_of(menu)) {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (selectable(item_at(menu_, items_[i]))) {
                sel_ = static_cast<int>(i);
                break;
            }
        draw_bar(menu_);
        // An empty menu only highlights its title. The destructor makes the same test, so it
        // restores only an area that was saved.
        if (items_.empty()) return;
        int width = 0;
        for (int i : items_) width = std::max(width, static_cast<int>(item_at(menu_, i).text.size()));
        width += 2;  // check mark column and a blank on the right
        const int height = static_cast<int>(items_.size());
        // The frame stands one cell outside these columns, hence the lower bound of 2. On the
        // right, a width of 20 allows col1_ 60 at most: col2_ is then 79 and the frame is at 80.
        col1_ = std::clamp(title_col(menu_) + 1, 2, std::max(2, screen_cols - width));
        col2_ = std::min(screen_cols - 1, col1_ + width - 1);
        row1_ = 3;
        row2_ = std::min(screen_rows - 1, row1_ + height - 1);
        save_.frame_style = frame_single;
        save_.row1 = row1_;
        save_.col1 = col1_;
        save_.row2 = row2_;
        save_.col2 = col2_;
        // Must come before the frame is drawn, or the menu itself would be saved as the
        // background.
        save_area(save_);
        draw_frame(row1_, col1_, row2_, col2_, frame_single, ms().colours.text, ms().colours.background);
        draw_items();
    }
    // Puts back the covered area and takes the highlight off the title, so closing a menu is
    // nothing more than destroying the object.
    ~PulledMenu() {
        if (!items_.empty()) restore_area(save_);
        draw_bar(0);
    }
    // A copy would restore the same area a second time, over whatever had been drawn since.
    PulledMenu(const PulledMenu&) = delete;
    PulledMenu& operator=(const PulledMenu&) = delete;

    int menu() const { return menu_; }
    bool empty() const { return items_.empty(); }

    void move(int step) {
        const int n = static_cast<int>(items_.size());
        for (int k = 1; k <= n; ++k) {
            // Wraps both ways: with 5 items, one step up from 0 gives (-1 % 5 + 5) % 5 = 4. At k =
            // n it is back at the current item, so the selection stays where no other can be
            // chosen.
            const int i = ((sel_ + step * k) % n + n) % n;
            if (selectable(item_at(menu_, items_[static_cast<std::size_t>(i)]))) {
                sel_ = i;
                break;
            }
        }
        draw_items();
    }

    // The item chosen now, if the current one can be chosen.
    std::optional<int> current() const {
        // Enter on an empty menu chooses the title itself, item 0. That differs from nullopt,
        // which means nothing can be chosen.
        if (items_.empty()) return 0;
        const int item = items_[static_cast<std::size_t>(sel_)];
        if (!selectable(item_at(menu_, item))) return std::nullopt;
        return item;
    }

    std::optional<int> by_hot_letter(char c) const {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (int i : items_)
            if (selectable(item_at(menu_, i)) && hot_letter(item_at(menu_, i)) == c) return i;
        return std::nullopt;
    }

    std::optional<int> by_key_name(const std::string& name) const {
        for (int i : items_) {
            // Blanks after the key name are cut off first, so a label such as "Exit  Ctrl-X "
            // still ends in "Ctrl-X". The length test below keeps the subtraction from going under
            // zero.
            const std::string t(data::trim_trailing_blanks(item_at(menu_, i).text));
            if (selectable(item_at(menu_, i)) && t.size() >= name.size() &&
                t.compare(t.size() - name.size(), name.size(), name) == 0)
                return i;
        }
        return std::nullopt;
    }

    // The item under a screen cell: 0 none, -1 inside the box but not choosable.
    int at(int row, int col) const {
        // The frame counts as part of the box, so a click on it gives -1 and leaves the menu open;
        // only a click beyond it gives 0.
        if (items_.empty() || row < row1_ - 1 || row > row2_ + 1 || col < col1_ - 1 || col > col2_ + 1)
            return 0;
        const int i = row - row1_;
        // Must precede the lookup, because i is a valid index only for rows inside the frame.
        if (i < 0 || row > row2_ || col < col1_ || col > col2_) return -1;
        const int item = items_[static_cast<std::size_t>(i)];
        return selectable(item_at(menu_, item)) ? item : -1;
    }

private:
    void draw_items() {
        const MenuColours& m = ms().colours;
        for (int r = row1_; r <= row2_; ++r) {
            const int idx = r - row1_;
            const MenuItem& it = item_at(menu_, items_[static_cast<std::size_t>(idx)]);
            if (is_separator(it)) {
                for (int c = col1_; c <= col2_; ++c) put_cell(r, c, box::h, m.text, m.background);
                // The side frame is joined to the line here. Ordinary rows draw their own side
                // cells below, so each row is complete by itself.
                put_cell(r, col1_ - 1, box::lt, m.text, m.background);
                put_cell(r, col2_ + 1, box::rt, m.text, m.background);
                continue;
            }
            // sel_ may rest on an item that cannot be chosen when the menu has no other; it is
            // then not highlighted.
            const bool hl = idx == sel_ && selectable(it);
            const int bg = hl ? m.highlight_background : m.background;
            const int fg = it.state == item_disabled ? m.disabled : hl ? m.highlight_text : m.text;
            for (int c = col1_; c <= col2_; ++c) put_cell(r, c, U' ', fg, bg);
            // The mark has the first column to itself; labels start one further right, checked or
            // not, and so stay aligned.
            if (it.checked) put_cell(r, col1_, box::check, fg, bg);
            draw_label(r, col1_ + 1, it, fg, hl ? m.highlight_hot : m.hot, bg, col2_);
            put_cell(r, col1_ - 1, box::v, m.text, m.background);
            put_cell(r, col2_ + 1, box::v, m.text, m.background);
        }
    }

    int menu_;
    std::vector<int> items_;
    int sel_ = 0;
    int row1_ = 0, col1_ = 0, row2_ = -1, col2_ = -1;
    WindowRec save_;
};

int title_at(int row, int col) {
    if (row != 1) return 0;
    for (int m : titled_menus()) {
        // A title's spacing belongs to it, so a click on the blanks around the word counts as
        // well.
        const int c = title_col(m);
        if (col >= c && col < c + static_cast<int>(item_at(m, 0).text.size())) return m;
    }
    return 0;
}

int menu_of_alt(int code) {
    const char c = key::alt_letter(code);
    if (!c) return 0;
    for (int m : titled_menus())
        if (hot_letter(item_at(m, 0)) == c) return m;
    return 0;
}

// What one event asks of the pulled-down menu.
struct MenuStep {
    // stay is the default, so an empty MenuStep means that the event changes nothing in run_menu.
    enum What { stay, close, switch_menu, choose_item } what = stay;
    int menu = 0, item = 0;
};

MenuStep choose_step(int menu, int item) { return {MenuStep::choose_item, menu, item}; }
// Asking for the menu that is already open gives stay, which spares closing it and drawing it
// again.
MenuStep switch_step(const PulledMenu& pulled, int menu) {
    return menu != pulled.menu() ? MenuStep{MenuStep::switch_menu, menu} : MenuStep{};
}

// A click: another title switches, this title of an empty menu chooses it, an item is
// chosen, anywhere else closes the menu.
MenuStep click_step(PulledMenu& pulled, const InputEvent& e) {
    if (int m = title_at(e.row, e.col)) {
        if (m != pulled.menu()) return switch_step(pulled, m);
        return pulled.empty() ? choose_step(m, 0) : MenuStep{};
    }
    const int item = pulled.at(e.row, e.col);
    if (item > 0) return choose_step(pulled.menu(), item);
    return item == 0 ? MenuStep{MenuStep::close} : MenuStep{};
}

// A key: Left and Right go round the titled menus, Up and Down move in this one; Enter,
// an item's key name or its hot letter chooses.
MenuStep key_step(PulledMenu& pulled, const std::vector<int>& menus, int code) {
    if (code == key::left || code == key::right) {
        auto it = std::find(menus.begin(), menus.end(), pulled.menu());
        const int n = static_cast<int>(menus.size());
        int i = static_cast<int>(it - menus.begin()) + (code == key::right ? 1 : -1);
        // Goes round at both ends: of 3 menus, Right from the last gives 3, then 0, and Left from
        // the first gives -1, then 2.
        return {MenuStep::switch_menu, menus[static_cast<std::size_t>((i % n + n) % n)]};
    }
    if (code == key::up || code == key::down) {
        if (!pulled.empty()) pulled.move(code == key::down ? 1 : -1);
        return {};
    }
    if (code == key::esc || code == key::menu) return {MenuStep::close};  // Alt alone toggles the bar, as F10
    std::optional<int> picked;
    if (code == key::enter) {
        picked = pulled.current();
    } else if (const std::string name = key_name(code); !name.empty()) {
        picked = pulled.by_key_name(name);
        // An item whose label ends in "F10" and can be chosen comes first; the key closes the menu
        // only when there is none.
        if (!picked && code == key::f10) return {MenuStep::close};  // F10 toggles the bar
    } else if (int m = menu_of_alt(code)) {
        return switch_step(pulled, m);
    } else if (code > 32 && code < 127) {
        picked = pulled.by_hot_letter(static_cast<char>(code));
    }
    return picked ? choose_step(pulled.menu(), *picked) : MenuStep{};
}

// Runs a pulled-down menu until a choice or until it closes.
void run_menu(int menu) {
    const std::vector<int> menus = titled_menus();
    auto pulled = std::make_unique<PulledMenu>(menu);
    for (;;) {
        const InputEvent e = next_input();
        const MenuStep step = e.type == InputEvent::click ? click_step(*pulled, e) : key_step(*pulled, menus, e.code);
        switch (step.what) {
        case MenuStep::stay: break;
        case MenuStep::close: return;
        case MenuStep::switch_menu:
            // The old menu must go before the new one is made. Assigning directly would build the
            // new one first: it would save the old box as its background, and the old destructor
            // would then draw over it.
            pulled.reset();
            pulled = std::make_unique<PulledMenu>(step.menu);
            break;
        case MenuStep::choose_item:
            // The screen is restored before the choice is recorded. step holds plain numbers, so
            // it outlives the menu.
            pulled.reset();
            choose(step.menu, step.item);
            return;
        }
    }
}

}  // namespace

void menu_init() {
    ms() = MenuState{};
}

void menu_colours(const MenuColours& colours) { ms().colours = colours; }

void menu_item_set(int menu, int item, int state, std::string_view text, int hot_position) {
    if (!valid(menu, item)) return;
    MenuItem& it = item_at(menu, item);
    // The check mark and the shortcut survive a new text or state; everything else in the item
    // starts from its defaults.
    const bool checked = it.checked;
    const int shortcut = it.shortcut;
    it = MenuItem{};
    it.defined = true;
    it.state = state;
    it.text = std::string(text);
    it.hot = hot_position;
    it.checked = checked;
    it.shortcut = shortcut;
}

void menu_item_state(int menu, int item, int state) {
    // Does not mark the item as defined, so setting a state alone puts nothing on the bar or in a
    // menu.
    if (valid(menu, item)) item_at(menu, item).state = state;
}

void menu_item_check(int menu, int item, bool checked) {
    if (valid(menu, item)) item_at(menu, item).checked = checked;
}

void shortcut_key_set(int menu, int item, int key_code) {
    if (valid(menu, item)) item_at(menu, item).shortcut = key_code;
}

void menu_on() { ms().on = true; }

bool show_menu_bar() {
    if (bar_width() > screen_cols) {
        // menu_key_poll and redraw_menu_bar both test this flag, so a bar that does not fit
        // neither reacts nor is drawn.
        ms().shown = false;
        message_box(print_centred, refusal_text, 11, 15, 14, 65, "OK");
        return false;
    }
    ms().shown = true;
    draw_bar(0);
    return true;
}

void redraw_menu_bar() {
    if (ms().shown) draw_bar(0);
}

void menu_key_poll() {
    // The event is taken before the bar is tested, so it is used up even while the menus are off.
    const InputEvent e = next_input();
    MenuState& m = ms();
    if (!m.shown || !m.on) return;
    if (e.type == InputEvent::click) {
        if (int menu = title_at(e.row, e.col)) run_menu(menu);
        return;
    }
    const int code = e.code;
    // These keys end here even when no menu has a title, so neither can serve as a shortcut.
    if (code == key::f10 || code == key::menu) {
        std::vector<int> menus = titled_menus();
        if (!menus.empty()) run_menu(menus.front());
        return;
    }
    // A title's Alt letter comes before the shortcuts: an equal shortcut code is not reached.
    if (int menu = menu_of_alt(code)) {
        run_menu(menu);
        return;
    }
    // Begins at item 0, so a title can have a shortcut too, and takes in menus that have no title.
    for (int menu = 1; menu <= max_menus; ++menu)
        for (int item = 0; item <= max_menu_items; ++item) {
            const MenuItem& it = item_at(menu, item);
            if (it.defined && it.shortcut != 0 && it.shortcut == code) {
                // The first match settles it: a disabled item swallows its key, and no later item
                // with the same shortcut is tried.
                if (it.state != item_disabled) choose(menu, item);
                return;
            }
        }
}

namespace {

// The choice is no longer pending once both its menu and its item were read.
void note_read() {
    MenuState& m = ms();
    if (m.menu_read && m.item_read) m.pending = false;
}

}  // namespace

bool choice_pending() { return ms().pending; }

int chosen_menu() {
    // Marked before note_read looks, so whichever of the two reads comes second ends the pending
    // state. The numbers themselves stay and can be read again.
    ms().menu_read = true;
    note_read();
    return ms().chosen_menu;
}

int chosen_item() {
    ms().item_read = true;
    note_read();
    return ms().chosen_item;
}

}  // namespace ui

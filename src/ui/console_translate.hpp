#pragma once
// What the Windows console backend makes of the console's records and of the toolkit's
// cells, as plain functions: the backend itself only moves records in and cells out.
#include <array>
#include <cstdint>
#include <string>

#include "ui/backend.hpp"
#include "ui/console_codes.hpp"

namespace ui::wincon {

// A KEY_EVENT_RECORD's fields.
struct KeyRecord {
    bool down = true;
    uint16_t repeat = 1;
    uint16_t vk = 0;
    char16_t ch = 0;
    uint32_t modifiers = 0;
};

// A MOUSE_EVENT_RECORD's fields; x and y are buffer cells, 0-based.
struct MouseRecord {
    int x = 0, y = 0;
    uint32_t buttons = 0;
    uint32_t modifiers = 0;
    uint32_t flags = 0;
};

// A CHAR_INFO's fields.
struct ConsoleCell {
    char16_t ch = u' ';
    uint16_t attr = 0x07;
    bool operator==(const ConsoleCell&) const = default;
};

// The key code of a key press (keys.hpp), 0 for a release or a key of no use to the
// program. Alt+letter is the menus' hot letter; the cursor and editing keys are the plain
// key whatever modifier is held; a function key with a modifier is no key, but Ctrl-F10.
int key_code(const KeyRecord& k);

// Keys as they come, one record after another. The console sees Alt pressed and released
// with nothing between, which a terminal never can: that is key::menu. An Alt release
// that carries a character (Alt and digits on the keypad) is that character.
class KeyReader {
public:
    // The key code of the record, or 0.
    int feed(const KeyRecord& k);
    // A click between Alt's press and release: Alt was not alone.
    void interrupt() { alt_alone_ = false; }
    // The window lost the keyboard (Alt+Tab): a release may never come.
    void focus_lost() { alt_alone_ = alt_held_ = false; }

private:
    bool alt_held_ = false;
    bool alt_alone_ = false;
};

// Left clicks: a left button that was up and now is down, at a cell of the 80 x 25 screen
// drawn with its top-left at the buffer cell (origin_x, origin_y). Moves, wheels and other
// buttons are no click.
class MouseReader {
public:
    InputEvent feed(const MouseRecord& m, int origin_x = 0, int origin_y = 0);

private:
    bool left_down_ = false;
};

// The UTF-16 character of a cell: the Basic Multilingual Plane as it is (the frames'
// line-drawing characters among it), a control character or one beyond the plane '?'.
char16_t console_char(char32_t ch);
// The console attribute of PC colours: the same bits (blue 1, green 2, red 4, bright 8),
// the background in the high nibble. Monochrome has white on black, bright white on black
// and reverse (black on white; black on bright white for a bright foreground).
uint16_t console_attribute(uint8_t fg, uint8_t bg, bool monochrome);
ConsoleCell console_cell(const Cell& c, bool monochrome);

// The rectangle of cells that differ between two screens (0-based, inclusive); empty when
// none does.
struct DirtyRect {
    int top = 0, left = 0, bottom = -1, right = -1;
    bool empty() const { return bottom < top; }
};
DirtyRect dirty_rect(const Screen& before, const Screen& after);

// The two lines shown while the window is smaller than 80 x 25, naming its size.
std::array<std::string, 2> size_notice(int cols, int rows);

}  // namespace ui::wincon

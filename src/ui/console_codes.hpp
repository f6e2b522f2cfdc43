#pragma once
// The few numbers of the Win32 console API that the console backend's translation needs,
// spelt out here so that the translation builds and is tested on Linux without a Windows
// header. The values are the console API's own (wincon.h, winuser.h).
#include <cstdint>

namespace ui::wincon {

// Control-key state of a key or mouse record.
constexpr uint32_t right_alt = 0x1, left_alt = 0x2, right_ctrl = 0x4, left_ctrl = 0x8, shift = 0x10;
constexpr uint32_t any_alt = right_alt | left_alt, any_ctrl = right_ctrl | left_ctrl;

// Mouse records: the button state's left button and the event flags.
constexpr uint32_t left_button = 0x1;
constexpr uint32_t mouse_moved = 0x1, double_click = 0x2, mouse_wheeled = 0x4, mouse_hwheeled = 0x8;

// Character attributes.
constexpr uint16_t fg_blue = 0x1, fg_green = 0x2, fg_red = 0x4, fg_intensity = 0x8;
constexpr uint16_t bg_blue = 0x10, bg_green = 0x20, bg_red = 0x40, bg_intensity = 0x80;

// Virtual-key codes.
namespace vk {
constexpr uint16_t back = 0x08, tab = 0x09, clear = 0x0C, enter = 0x0D;
constexpr uint16_t shift = 0x10, control = 0x11, menu = 0x12, pause = 0x13, capital = 0x14;
constexpr uint16_t escape = 0x1B;
constexpr uint16_t prior = 0x21, next = 0x22, end = 0x23, home = 0x24;
constexpr uint16_t left = 0x25, up = 0x26, right = 0x27, down = 0x28;
constexpr uint16_t insert = 0x2D, del = 0x2E;
constexpr uint16_t f1 = 0x70, f10 = 0x79, f11 = 0x7A;
constexpr uint16_t numlock = 0x90, scroll = 0x91;
constexpr uint16_t lshift = 0xA0, rshift = 0xA1, lcontrol = 0xA2, rcontrol = 0xA3, lmenu = 0xA4, rmenu = 0xA5;
constexpr uint16_t lwin = 0x5B, rwin = 0x5C, apps = 0x5D;
}  // namespace vk

}  // namespace ui::wincon

#pragma once
// Key codes as the program sees them: a plain character is its code (1..255); an extended
// key is 256 + its PC scan code, which is the "zero character followed by the scan code"
// that shortcut keys are registered with.
namespace ui::key {

constexpr int none = 0;
constexpr int ctrl_s = 19;
constexpr int ctrl_x = 24;
constexpr int backspace = 8;
constexpr int tab = 9;
constexpr int enter = 13;
constexpr int esc = 27;
constexpr int space = 32;

constexpr int extended = 256;
constexpr int ext(int scan) { return extended + scan; }

constexpr int shift_tab = ext(15);
constexpr int f1 = ext(59), f2 = ext(60), f3 = ext(61), f4 = ext(62), f5 = ext(63);
constexpr int f6 = ext(64), f7 = ext(65), f8 = ext(66), f9 = ext(67), f10 = ext(68);
constexpr int ctrl_f10 = ext(103);
constexpr int home = ext(71), up = ext(72), page_up = ext(73), left = ext(75);
constexpr int right = ext(77), end = ext(79), down = ext(80), page_down = ext(81);
constexpr int insert = ext(82), del = ext(83);
// Alt pressed and released alone (the scan code of Alt). Only the Windows console sees it;
// it opens the menu bar, as F10 does.
constexpr int menu = ext(56);

// Alt+letter: the PC scan code of the letter's key. 0 when c is no letter.
int alt(char letter);
// The letter of an Alt key code, or 0.
char alt_letter(int code);

}  // namespace ui::key

#pragma once
// The title box in the lower middle of the screen: the maker, the program and version,
// and the serial number and identification message of the radio last read.
#include <string_view>

namespace shell {

constexpr int title_box_col = 23;
constexpr int title_box_width = 33;

// Where a message of n characters (trailing blanks dropped) starts on row 23: centred in
// the box, a half column rounded to the even neighbour.
int message_column(int n);

void draw_title_box();

}  // namespace shell

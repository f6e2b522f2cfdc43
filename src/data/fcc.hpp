#pragma once
// FCC channel numbering of the 800 MHz band: codes the dealer types, channel indexes the
// radio stores, and the frequencies.
#include <cstdint>
#include <string>
#include <string_view>

namespace data {

constexpr int fcc_channel_count = 720;
extern const int16_t fcc_code_group_starts[7];   // [1..6], [6] is the end mark 831
extern const int16_t fcc_index_group_starts[7];  // [1..6], [6] is the end mark 721

int fcc_code_to_index(int code);
int fcc_index_to_code(int index);
bool is_valid_fcc_code(int code);

struct FccFrequencies {
    std::string receive;   // "851.0125"
    std::string transmit;  // "806.0125"
};
FccFrequencies fcc_index_to_frequencies(int index);
// The line of channel index n in the code pages: code (3 digits), receive and transmit
// frequency.
std::string fcc_channel_line(int index);

struct FccLookup {
    bool valid = false;
    int code = 0;
    bool is_tx = false;
    bool border_offset = false;
};
// Text in the edit format "DDD.DDDD" (blanks allowed around it).
FccLookup frequency_to_fcc_code(std::string_view text);

}  // namespace data

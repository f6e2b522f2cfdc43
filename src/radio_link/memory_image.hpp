#pragma once
// The programming data as the radio's memory holds it: every block as 32 hexadecimal
// digits, the frames Program writes, the blocks Read asks for and their decoding.
// Pure: no port, no screen, no run-wide state.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/programming_data.hpp"
#include "radio_link/image_apply.hpp"

namespace radio_link::image {

// Block numbers as Program and Read count them.
constexpr uint16_t block_address(int block) { return static_cast<uint16_t>(block * 16 + 48); }

constexpr uint16_t serial_number_address = 0x0030;
constexpr uint16_t directory_address = 0x0040;      // blocks 1..5, two entries each
constexpr uint16_t common_block_a_address = 0x0090;  // block 6
constexpr uint16_t common_block_b_address = 0x00A0;  // block 7
constexpr uint16_t system_area_address = 0x0100;     // block 13
constexpr uint16_t first_zero_block_address = 0x07E0;   // block 123
constexpr uint16_t second_zero_block_address = 0x07F0;  // block 124
constexpr int directory_entry_digits = 16;

int blocks_of_kind(int system_type);  // 2, 3 or 5

// Systems in use as the image counts them: system_count kept within 0..10.
int systems_in_use(const data::ProgrammingData& d);

// Where each system in use lies in the system area: first and last block address.
struct SystemPlace {
    uint16_t first = 0;
    uint16_t last = 0;
};
// [1..10]; slots above the systems in use are left at 0.
std::array<SystemPlace, data::max_systems + 1> system_places(const data::ProgrammingData& d);

// --- encoders: 32 digits (the directory entry 16); s selects the system and its group ----
std::string encode_directory_entry(const data::ProgrammingData& d, int s);
std::string encode_common_block_a(const data::ProgrammingData& d);
std::string encode_common_block_b(const data::ProgrammingData& d);
std::string encode_conventional_header(const data::ProgrammingData& d, int s);
std::string encode_conventional_channel(const data::ProgrammingData& d, int s);
std::string encode_motorola_channels(const data::ProgrammingData& d, int s);
std::string encode_motorola_system(const data::ProgrammingData& d, int s);
std::string encode_motorola_group(const data::ProgrammingData& d, int s);
std::array<std::string, 3> encode_ltr_repeaters(const data::ProgrammingData& d, int s);
std::string encode_ltr_system(const data::ProgrammingData& d, int s);
std::string encode_ltr_group(const data::ProgrammingData& d, int s);

// The system blocks of system s in the order they are written.
std::vector<std::string> encode_system_blocks(const data::ProgrammingData& d, int s);

// --- decoders: false (and d unchanged) when the text is not exactly its digits -----------
bool decode_directory_entry(std::string_view digits16, data::ProgrammingData& d, int s);
bool decode_common_block_a(std::string_view text, data::ProgrammingData& d);
bool decode_common_block_b(std::string_view text, data::ProgrammingData& d);
bool decode_conventional_header(std::string_view text);  // carries nothing; checked only
bool decode_conventional_channel(std::string_view text, data::ProgrammingData& d, int s);
bool decode_motorola_channels(std::string_view text, data::ProgrammingData& d, int s);
bool decode_motorola_system(std::string_view text, data::ProgrammingData& d, int s);
bool decode_motorola_group(std::string_view text, data::ProgrammingData& d, int s);
// part 0, 1, 2: repeaters 1-8, 9-16, 17-20.
bool decode_ltr_repeaters(std::string_view text, int part, data::ProgrammingData& d, int s);
bool decode_ltr_system(std::string_view text, data::ProgrammingData& d, int s);
bool decode_ltr_group(std::string_view text, data::ProgrammingData& d, int s);

// The system blocks of system s, as read in order, by the system's current kind.
bool decode_system_blocks(const std::vector<std::string>& texts, data::ProgrammingData& d, int s);

// The Motorola ID word of a group (high byte first), and the digits it gives back.
uint16_t motorola_id_word(const data::GroupRecord& g);
struct MotorolaIdDigits {
    std::string fleet_number;  // three digits
    std::string unit_number;   // three digits
    std::string subfleet;      // one digit
};
MotorolaIdDigits motorola_id_digits(int size_code, uint16_t word);

// --- Program ------------------------------------------------------------------------------
// The changes Program makes to the records before it writes them (an LTR data rate
// outside 1..41 becomes 21).
void prepare_program_data(data::ProgrammingData& d);

// The block writes Program sends after the reset, in order: the directory, the common
// blocks, the system blocks, the two zero blocks. With no systems in use only the first
// directory block. Encodes d as prepare_program_data would leave it.
std::vector<Frame> program_frames(const data::ProgrammingData& d);

// --- Read ---------------------------------------------------------------------------------
using BlockMap = std::map<uint16_t, std::string>;  // address -> 32 digits as read

// The directory and common blocks, read after the serial number block: 0x0040 .. 0x00A0.
std::vector<uint16_t> read_common_addresses();

// True when the first directory block says the radio holds no systems; Read stops there.
bool directory_holds_no_systems(std::string_view first_directory_block);

// The system blocks Read asks for next, one list per system in use in reading order, from
// the directory blocks already read; nothing when one of those is missing or malformed.
std::optional<std::vector<std::vector<uint16_t>>> read_system_addresses(const BlockMap& blocks);

// "U" and the six digits of bytes 0x0031..0x0033; nothing for a malformed block.
std::optional<std::string> decode_serial_number(std::string_view text);

struct ReadImage {
    data::ProgrammingData data;
    std::optional<std::string> serial_number;  // only when the serial block was read
};

// Decodes the blocks read into a copy of base (fields the radio does not carry keep base's
// values). All or nothing: a missing or malformed block gives nothing.
std::optional<ReadImage> decode_read_blocks(const BlockMap& blocks, const data::ProgrammingData& base);

// The blocks Read would get from a memory image: the serial block, the directory and common
// blocks and the system blocks the directory names.
BlockMap read_blocks_from(const MemoryImage& image);

}  // namespace radio_link::image

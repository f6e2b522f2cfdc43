// Arbitrary radio memory and arbitrary block texts through the image decoders. Whatever
// they accept must program back as whole blocks of hexadecimal digits inside the memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "radio_link/memory_image.hpp"

using namespace radio_link::image;

namespace {

void check_frames(const data::ProgrammingData& d) {
    MemoryImage image{};
    for (const Frame& f : program_frames(d)) {
        if (f.digits.size() != block_digits || !is_hex_text(f.digits)) __builtin_trap();
        if (!apply_frame(image, f)) __builtin_trap();
    }
}

// A whole memory image, taken from the input (the rest 0xFF).
void fuzz_image(const uint8_t* data, size_t size) {
    MemoryImage image;
    image.fill(0xFF);
    for (size_t i = 0; i < size && i < image.size(); ++i) image[i] = data[i];
    BlockMap blocks = read_blocks_from(image);
    auto read = decode_read_blocks(blocks, data::ProgrammingData{});
    if (!read) __builtin_trap();  // every block of a memory image is well formed
    if (read->data.common.system_count < 0 || read->data.common.system_count > data::max_systems) __builtin_trap();
    check_frames(read->data);
}

// Block texts as a link could deliver them: cut at newlines, keyed by the blocks Read asks for.
void fuzz_texts(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    BlockMap blocks;
    std::vector<uint16_t> addresses = {serial_number_address};
    for (uint16_t a : read_common_addresses()) addresses.push_back(a);
    for (uint16_t a = system_area_address; a < 0x0420; a += block_bytes) addresses.push_back(a);
    std::size_t k = 0;
    while (!in.empty() && k < addresses.size()) {
        std::size_t nl = in.find('\n');
        std::string_view text = in.substr(0, nl);
        blocks[addresses[k++]] = std::string(text);
        in = nl == std::string_view::npos ? std::string_view{} : in.substr(nl + 1);
    }
    (void)read_system_addresses(blocks);
    if (auto read = decode_read_blocks(blocks, data::ProgrammingData{})) check_frames(read->data);

    data::ProgrammingData d;
    for (const auto& [address, text] : blocks) {
        int s = 1 + address % data::max_systems;
        decode_directory_entry(text, d, s);
        decode_common_block_a(text, d);
        decode_common_block_b(text, d);
        decode_conventional_header(text);
        decode_conventional_channel(text, d, s);
        decode_motorola_channels(text, d, s);
        decode_motorola_system(text, d, s);
        decode_motorola_group(text, d, s);
        decode_ltr_repeaters(text, address % 3, d, s);
        decode_ltr_system(text, d, s);
        decode_ltr_group(text, d, s);
        decode_serial_number(text);
    }
    check_frames(d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1)
        fuzz_image(data + 1, size - 1);
    else
        fuzz_texts(data + 1, size - 1);
    return 0;
}

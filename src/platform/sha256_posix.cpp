/*
 * Feeds the bytes of successive add calls into one nettle context and turns the final digest into
 * 64 hex characters.
 */
#include "platform/sha256.hpp"

#include <nettle/sha2.h>

#include <array>
#include <cstdint>

namespace platform {

struct Sha256::State {
    sha256_ctx ctx;
};

Sha256::Sha256() : state_(std::make_unique<State>()) { sha256_init(&state_->ctx); }
Sha256::~Sha256() = default;

void Sha256::add(std::string_view bytes) {
    sha256_update(&state_->ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
}

std::string Sha256::hex() {
    std::array<uint8_t, SHA256_DIGEST_SIZE> digest{};
    sha256_digest(&state_->ctx, digest.size(), digest.data());
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * digest.size());
    for (uint8_t byte : digest) {
        // High nibble first: byte 0x0A gives '0', then 'a', so leading zeros are kept.
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
    return out;
}

}  // namespace platform

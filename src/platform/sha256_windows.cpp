/*
 * Runs the hash through two CNG handles: the constructor opens both or aborts, add feeds the hash
 * in pieces, and hex finishes it and spells the 32 bytes as 64 characters.
 */
#include "platform/sha256.hpp"

#include <windows.h>
#include <bcrypt.h>

#include <array>
#include <cstdlib>

namespace platform {

struct Sha256::State {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
};

// CNG: a failure to open the system's own SHA-256 leaves no way to go on.
Sha256::Sha256() : state_(std::make_unique<State>()) {
    if (BCryptOpenAlgorithmProvider(&state_->algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0 ||
        BCryptCreateHash(state_->algorithm, &state_->hash, nullptr, 0, nullptr, 0, 0) != 0)
        std::abort();
}

Sha256::~Sha256() {
    // The hash goes before the provider it was created from.
    if (state_->hash) BCryptDestroyHash(state_->hash);
    if (state_->algorithm) BCryptCloseAlgorithmProvider(state_->algorithm, 0);
}

void Sha256::add(std::string_view bytes) {
    while (!bytes.empty()) {
        // CNG takes a 32-bit length, so a larger view goes in pieces of at most 1 GiB: 2.5 GiB
        // becomes 1, 1 and 0.5.
        const ULONG chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<ULONG>(bytes.size());
        BCryptHashData(state_->hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())), chunk, 0);
        bytes.remove_prefix(chunk);
    }
}

std::string Sha256::hex() {
    std::array<UCHAR, 32> digest{};
    BCryptFinishHash(state_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * digest.size());
    for (UCHAR byte : digest) {
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
    return out;
}

}  // namespace platform

#pragma once
// What the radio's read protection holds: a password of up to 8 characters and an
// identification message of up to 23. The command line and the option screens both hold
// what the dealer gives to these rules; each front says a refusal in its own words.
#include <cstddef>
#include <string>
#include <string_view>

namespace check {

// The lengths of the radio's protection area (radio_link/protection_area.hpp): what the
// area holds is what these rules let in.
inline constexpr std::size_t password_length = 8;
inline constexpr std::size_t message_length = 23;

// Printable ASCII; the password's blank would read back as its padding.
constexpr bool is_password_character(char c) { return c > ' ' && c <= '~'; }
constexpr bool is_message_character(char c) { return c >= ' ' && c <= '~'; }

// Empty when the password passes, otherwise why not.
std::string password_problem(std::string_view password);
// Empty when the message passes (it may be empty), otherwise why not.
std::string message_problem(std::string_view message);

}  // namespace check

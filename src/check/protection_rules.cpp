/*
 * Holds a password or a message to its length limit, then to its permitted characters, and returns
 * the first broken rule as text; an empty result means it passed.
 */
#include "check/protection_rules.hpp"

namespace check {

std::string password_problem(std::string_view password) {
    // Needs its own test, since an empty text would pass both checks below.
    if (password.empty()) return "the password is empty";
    if (password.size() > password_length)
        return "a password has at most " + std::to_string(password_length) + " characters";
    for (char c : password)
        if (!is_password_character(c)) return "a password holds only printable characters without blanks";
    return {};
}

std::string message_problem(std::string_view message) {
    // An empty message is accepted, unlike an empty password.
    if (message.size() > message_length)
        return "a message has at most " + std::to_string(message_length) + " characters";
    for (char c : message)
        if (!is_message_character(c)) return "a message holds only printable characters";
    return {};
}

}  // namespace check

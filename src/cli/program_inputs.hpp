#pragma once
// What program, verify and program --watch take from their options before any radio is
// touched: the data file, the passwords, the identities; each refused with its message.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cli/commands.hpp"
#include "data/programming_data.hpp"
#include "fleet/identities.hpp"
#include "radio_link/passes.hpp"

namespace cli {

// The inputs of a program run, each refused before any radio is touched.
struct ProgramInputs {
    data::ProgrammingData data;
    std::optional<std::string> password;
    radio_link::ProtectionChoice choice;
    std::unique_ptr<fleet::IdentitySource> identities;
};

// --password / --password-file / $KT730R_PASSWORD; false (usage) with a message.
bool reading_password(const Context& c, std::optional<std::string>& out);
// --protect / --protect-file / --message; false (usage) with a message.
bool protection_choice(const Context& c, radio_link::ProtectionChoice& choice);
// What identifies each radio of the run: a plan, counting up, or the file's own. Every
// value is checked here, before any radio is touched; nothing (usage) with the message told.
std::unique_ptr<fleet::IdentitySource> identity_source(const Context& c, const data::ProgrammingData& d,
                                                       std::size_t radios);
// Rows left over are told, so that a radio bound to a cable or serial that was not there
// is not taken for done.
void tell_rows_left(const Context& c, const fleet::IdentitySource& source);
// Empty when the run may go on; else the reason every radio is refused with (its message
// told already), and the status.
std::string program_inputs(const Context& c, std::size_t radios, const std::function<bool()>& distinct,
                           ProgramInputs& in, int& status);

// program --watch: hands-free, until a signal, the count or the plan ends it.
int run_watch(const Context& c);

}  // namespace cli

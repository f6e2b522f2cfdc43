#pragma once
// Program: writes the programming data into the radio over the open link, after the
// identity check and the reading-protection questions, and tells the user the outcome.
namespace radio {

void program_radio();

}  // namespace radio

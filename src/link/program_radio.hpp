#pragma once
// Program: writes the programming data into the radio over the open link, after the
// identity check and the reading-protection questions, and tells the user the outcome.
namespace radio_link {

void program_radio();

}  // namespace radio_link

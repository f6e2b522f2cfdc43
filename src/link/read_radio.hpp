#pragma once
// Read: reads the radio's memory over the open link and, when the whole read succeeded,
// replaces the programming data and the serial number with what the radio holds.
namespace radio_link {

void read_radio();

}  // namespace radio_link

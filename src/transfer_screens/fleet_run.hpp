#pragma once
// What both ways of Program fleet share: the run's identities and numbers, the lines that say
// what became of a radio, and the one box they are shown in.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/programming_data.hpp"
#include "fleet/identities.hpp"
#include "jobs/job.hpp"
#include "transfer_screens/program_front.hpp"
#include "transfer_screens/transfer_texts.hpp"

namespace transfer_screens {

// A run of Program fleet: its identities, the front whose protection answer goes to every
// radio, and the radios' numbers.
struct FleetRun {
    FleetRun(fleet::IdentitySource& source, std::string plan_port);
    fleet::IdentitySource& identities;
    std::string port;           // as the plan rows name it: COM1, COM2
    std::set<int> serial_rows;  // the plan's rows bound to a serial, for a radio on this port
    ProgramFront front;
    // What a backup keeps of the fields the radio does not carry.
    const data::ProgrammingData base;
    // The numbers of the radios of this run, by serial; the identity source knows which
    // were done.
    std::map<std::string, int> numbers;
    // Each radio a box names gets the next number: a radio tried again (its serial known)
    // keeps its own, and no other radio takes one that was shown.
    int next_number = 1;
};

// The lines of the box after a radio, what became of it first, the radio numbered; beeps
// for a radio that was not plainly programmed.
std::vector<std::string> radio_lines(FleetRun& run, const jobs::Result& r);

// What the next radio will get, for "Next radio: ".
std::string next_values(const FleetRun& run);

// The lines of the fleet's box: what became of the radio (cut, with "... and N more", when
// long), then what the dealer is asked, whole; each wrapped to the box.
std::vector<std::string> fleet_box_text(const std::vector<std::string>& radio_lines,
                                        const std::vector<std::string>& tail);

// A box of one message and OK.
void tell(const std::string& message, const text::Box& b);

// The hands-free run on the SetUp COM port (the plan step chose "When changed"): the
// Monitor prompt and the password question once, then every radio as it answers, until
// Done, Esc, the failures in a row or the identities end it.
void hands_free_fleet(FleetRun& run);

}  // namespace transfer_screens

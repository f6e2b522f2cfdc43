#pragma once
// The multi-port runner of read, program and verify, for a subcommand of its own on the
// radios: each "demo" an emulated radio of its own, a device given twice refused, every
// port opened before any radio is touched (--keep-going), one thread, Link and progress
// line per radio, and its failure told at once on stderr. The result lines are the
// subcommand's.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "cli/arguments.hpp"
#include "cli/commands.hpp"
#include "cli/progress.hpp"
#include "jobs/result.hpp"
#include "radio_link/radio_link.hpp"

namespace cli {

// What became of one radio.
struct RadioEnd {
    jobs::Outcome outcome = jobs::Outcome::failed;  // its word ends its progress line
    std::string reason;  // why it is not a plain success, told at once; empty when it is
    std::string brief;   // the reason in a few words, for a count
    int status = exit_status::done;
};

// One --port, in --port order.
struct PortEnd {
    std::string port;      // as given, or "demo<k>" for the k-th of several demos
    bool touched = false;  // its port opened and job ran on it
    RadioEnd end;          // untouched: its port failed, or another's (said already)
    double seconds = 0;
};

// Runs on a radio whose port is open, in its own thread: index is its place in --port order.
using RadioJob = std::function<RadioEnd(std::size_t index, radio_link::Link& link, Progress& progress)>;

std::vector<PortEnd> run_on_ports(const Context& c, const RadioJob& job);

}  // namespace cli

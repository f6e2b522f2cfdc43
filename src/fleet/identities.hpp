#pragma once
// The one place a run's radios get their identities from, for the screens (one radio at a
// time) and the command line (many at once): a plan's rows, counting up, or the data as
// loaded. A radio that got nothing written gives its identity back for the next radio;
// once a block went out it keeps it, so that a radio put aside never shares one. A radio
// of this run that comes back (the same serial) is not programmed again once it was done,
// and gets its own identity again when it was not. Safe to share between threads.
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fleet/plan.hpp"

namespace fleet {

// Words the identity source gives for a radio it cannot serve.
inline constexpr std::string_view programmed_already = "was programmed in this run already";
inline constexpr std::string_view plan_used_up = "Every row of the plan is used";
inline constexpr std::string_view plan_left_for_other_ports = "Every row of the plan left is for another port";
inline constexpr std::string_view row_of_its_serial = "the plan row of its serial";

// One radio's identity and where it came from.
struct Handout {
    Identity identity;
    std::optional<int> row;    // the plan row it came from
    std::optional<int> count;  // the radio number counting gave it (from 1)
    bool again = false;        // the radio was written in this run already and gets its own back
};

class IdentitySource {
public:
    // Every radio gets the data as loaded.
    IdentitySource() = default;
    // The rows of a plan; plan_name is how the run's messages name it.
    IdentitySource(Plan plan, std::string plan_name);
    // Counting up from the first values; data holds the fleet map the values must fit.
    IdentitySource(const data::ProgrammingData& d, Counting counting);

    bool planned() const { return assigner_.has_value(); }
    bool counting() const { return counting_.active(); }
    // The plan binds rows to serials: a radio's identity waits for its serial.
    bool needs_serial() const { return binds_serials_; }
    const std::string& plan_name() const { return plan_name_; }

    // Every counted identity of radios 1..radios is fit; false with error naming the first
    // that is not. Told before any radio is touched.
    bool check_counting(int radios, std::string& error) const;

    // The identity of the radio on port (serial empty while unknown), taken for it. Nothing
    // with why when there is none: the row it half matched, that it was programmed in this
    // run already (prefixed with its serial), the counting's limit, or empty when no row of
    // the plan is left for it.
    std::optional<Handout> take(std::string_view port, std::string_view serial, std::string& why);
    // The identity a radio of this run was written with, done or not, to program it again
    // with its own (again is set); nothing for a radio not written in this run.
    std::optional<Handout> kept_for(std::string_view serial) const;
    // What became of the radio that got h: written (a block of the data went out to it)
    // keeps the identity used, else it goes back for the next radio; done (programmed and,
    // when asked, verified) keeps that radio from being programmed again in this run.
    void settle(const Handout& h, std::string_view serial, bool written, bool done);

    // No radio on port can get an identity any more, whatever its serial; why says so.
    bool used_up(std::string_view port, std::string& why) const;
    // What the next radio on port will get as far as it is known now.
    std::string preview(std::string_view port) const;
    // The plan's rows no radio took: "p.csv: no radio took row 2"; empty when none.
    std::string rows_not_taken() const;
    std::vector<int> rows_left() const;
    // "no row of p.csv is left for this radio".
    std::string no_row_left() const;

private:
    int next_count() const;  // the lock is held

    mutable std::mutex mutex_;
    std::optional<Assigner> assigner_;
    bool binds_serials_ = false;
    std::string plan_name_;
    std::optional<data::ProgrammingData> data_;
    Counting counting_;
    std::set<int> counts_held_;
    struct Written {
        Handout handout;
        bool done = false;
    };
    std::map<std::string, Written> written_;
};

}  // namespace fleet

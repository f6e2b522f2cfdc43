#pragma once
// program --watch as the command line shows it: on a terminal a board of one line per
// cable redrawn in place with the totals below and the bell for a radio done or failed;
// without one a line per event (state changes, not every percent); --json one object per
// radio result on stdout as it ends. The run itself is the core's (jobs::watch).
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.hpp"
#include "cli/progress.hpp"
#include "cli/radio_run.hpp"
#include "jobs/watch.hpp"

namespace cli {

class WatchLines : public jobs::WatchFront {
public:
    struct Style {
        bool board = false;   // redrawn in place (stderr is a terminal)
        bool events = false;  // a line per state change
        bool bell = false;
    };
    // names: how each cable is shown (a demo's link is a temporary path); file: the data file.
    WatchLines(const Context& c, std::vector<std::string> names, std::string file, Style style);
    // The style the options and stderr ask for.
    static Style style_of(const Context& c);

    std::optional<std::string> password;  // the radios' reading password
    radio_link::ProtectionChoice choice;  // what each radio's protection area becomes

    void cable(const jobs::CableEvent& e) override;
    void radio_result(int cable, const std::string& port, const jobs::Result& r) override;
    void totals(const jobs::WatchTotals& t) override;
    radio_link::ProtectionChoice protection(const std::string& flag) override;
    radio_link::Clearance clearance(const radio_link::ProtectionArea& area) override;
    std::string reason(const jobs::Result& r) override;

    // A line above the board (or on stderr): "kt730r: line".
    void say(const std::string& line);
    // The board wiped, and the run's last line.
    void end(const jobs::WatchSummary& summary);

    // "PORT: programming 60 %, U00A001 (ANI 1001)"; percent: shown for the transfer states.
    static std::string cable_line(const std::string& name, const jobs::CableEvent& e, bool percent);
    // A radio's result line: program's, but a refusal says why, and a radio never written
    // has no "verified" part ("demo: refused: U00D001 was programmed in this run already, 0.0 s").
    static std::string result_text(const Report& report);
    // "done 3, failed 1, 42 radios per hour"
    static std::string totals_line(const jobs::WatchTotals& t);

private:
    std::string name_of(int cable) const;
    void ring(int times);

    const Context& c_;
    std::vector<std::string> names_;
    std::string file_;
    Style style_;
    Board board_;
    std::vector<jobs::CableState> last_;  // each cable's state last told as an event
    std::vector<std::string> shown_;      // each cable's last line before the run ended
    std::vector<std::string> finished_;   // each cable's "PORT: finished: why", once told
    std::vector<std::chrono::steady_clock::time_point> found_;  // each cable's radio found
    jobs::WatchTotals totals_;
};

}  // namespace cli

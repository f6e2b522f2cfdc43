#pragma once
// The command line as the front of a job on several radios at once: the progress lines of
// the board, the lines on stderr that tell a radio's trouble at once, and the result lines
// or JSON objects at the end. The run itself is the core's (jobs::ManyLinks).
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.hpp"
#include "cli/progress.hpp"
#include "jobs/on_many_links.hpp"

namespace cli {

// What became of one radio: its link's end and what the command line adds to it.
struct Report {
    jobs::LinkEnd link;
    std::string file;
    std::string output;
    std::string brief;  // the reason in a few words, for the count at the end
    int status = exit_status::done;
    bool decided = false;  // the command line gave brief and status itself

    const jobs::Result& job() const { return link.result; }
    const std::string& port() const { return link.port; }
    bool program() const { return job().operation == radio_link::Operation::program; }
    // A read has no verified column; a Program that was not read back says no.
    std::string_view verified() const {
        return job().operation == radio_link::Operation::read ? "" : jobs::word(job().verified);
    }
};

// The end of a job in a few words, for the count at the end.
std::string brief_text(const jobs::Result& r);
// The core's words for why a job did not plainly succeed, with what a script can do about
// it and the signal that stopped it; file: the data file of a program or verify.
std::string job_reason(const jobs::Result& r, const std::string& file);
// The exit status of one radio's job.
int status_of(const jobs::Result& r);
// One radio's result line on stderr (its differences on stdout), or its JSON object.
void print_report(const Context& c, const Report& r, bool several);
// "U123456 on /dev/ttyUSB0: programmed (ANI 1001), verified yes, 12.3 s, backup FILE"
std::string result_line(const Report& r);
// The count that ends the result of several radios:
// "7 programmed and verified, 1 failed: /dev/ttyUSB3 no answer".
std::string count_line(const std::vector<Report>& reports);

class Run : public jobs::ManyFront {
public:
    // file: the data file the radios are programmed with or verified against.
    Run(const Context& c, jobs::JobKind kind, std::string file = "");

    std::size_t size() const { return links_.size(); }
    bool several() const { return links_.size() > 1; }
    // "kt730r: line" on stderr, above the progress.
    void say(const std::string& line) { board_.message("kt730r: " + line); }
    // Two names of one device are refused before anything is opened. False (usage) with
    // the message given.
    bool distinct_devices();

    // What each radio's front answers with: its reading password, and what a Program
    // makes of its protection area.
    std::optional<std::string> password;
    radio_link::ProtectionChoice choice;
    // Run in a radio's thread once its job has ended, before its last word on the board.
    std::function<void(std::size_t index, jobs::LinkEnd& end, Report& report)> after;

    // Every radio refused before any was touched (the reason was told already).
    void refuse(const std::string& reason, int status);
    // The same, then the results, and the status.
    int refuse_all(const std::string& reason, int status) {
        refuse(reason, status);
        return finish_all();
    }
    // The job on every radio (kind, keep-going and the identities are filled in).
    void run(jobs::ManyJob job);
    // The radios' reports in --port order, every clock stopped.
    std::vector<Report> reports();
    // The result lines (or JSON objects) in --port order, the count, and the worst status.
    int finish_all();

    std::unique_ptr<jobs::JobFront> link_front(std::size_t index) override;
    void message(const std::string& line) override { c_.message(line); }
    void refused(std::size_t index, const jobs::LinkEnd& end) override;
    void skipped(std::size_t index, const jobs::LinkEnd& end) override;
    void records_trouble(const std::string& error) override;
    void ended(std::size_t index, jobs::LinkEnd& end) override;

private:
    const Context& c_;
    jobs::JobKind kind_;
    std::string file_;
    Board board_;
    jobs::ManyLinks links_;
    std::vector<Report> extra_;  // what the command line adds to each link's end
};

}  // namespace cli

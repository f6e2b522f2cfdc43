#pragma once
// One job on several links at once, one thread and Link each: the ports as given (a
// "demo" is an emulated radio of its own), every port opened before any radio is touched,
// each link's identity drawn from the run's one source, and each link's own Result. The
// front hears what happens (a port that fails, a radio refused, a link's end) and words
// it; nothing here prints.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fleet/identities.hpp"
#include "jobs/job.hpp"
#include "radio_link/emulated_radio.hpp"
#include "radio_link/passes.hpp"

namespace jobs {

// A port as the run names it: as given, or "demo<k>" for the k-th of several demos, whose
// emulated radio has a serial of its own.
struct PortName {
    std::string name;
    std::string demo_serial;  // a demo: the six digits of its emulated radio
};
std::vector<PortName> name_ports(const std::vector<std::string>& given);
// "A and B are the same device: give each port once"; empty when each device is given once.
std::string same_device(const std::vector<PortName>& ports);

// A radio's port: a device opened through the platform, or the emulated radio of a demo.
class OpenPort {
public:
    // False with error "DEV: reason" and brief the reason alone.
    bool open(const PortName& port, std::string& error, std::string& brief);
    radio_link::Link& link() { return *link_; }

private:
    std::unique_ptr<radio_link::EmulatedRadio> demo_;  // stopped after the link is closed
    std::unique_ptr<radio_link::Link> link_;
};

// Where the results of a run's links go, from each link's own thread; the sink may add to
// a result before it is kept (a read's output file).
class ResultSink {
public:
    virtual ~ResultSink() = default;
    virtual void result(std::size_t index, Result& r) = 0;
};

// One link at work, as the per-link function sees it: what the run shares is the identity
// source and the sink.
struct LinkWork {
    std::size_t index = 0;  // its place among the ports
    std::string name;
    radio_link::Link* link = nullptr;
    fleet::IdentitySource* identities = nullptr;  // null: the data as they are
    ResultSink* results = nullptr;
};
using PerLink = std::function<void(LinkWork&)>;

// work on each link at once, a thread each (one link: in the caller's thread); back when
// every one has returned. The one way to run a function on several links at once: the run
// of a fixed job and the hands-free watch (whose link may be null until its port comes).
void on_each_link(std::vector<LinkWork> links, const PerLink& work);

enum class JobKind { program, read, verify, info };

// The job a run does on each link; port, identities and handout of the program and verify
// jobs are filled in for each link.
struct ManyJob {
    JobKind kind = JobKind::read;
    ProgramJob program;
    ReadJob read;
    VerifyJob verify;
    fleet::IdentitySource* identities = nullptr;
    bool keep_going = false;  // a port that cannot be opened leaves the others to go on
};

// What became of one link of the run.
struct LinkEnd {
    std::string port;
    Result result;         // seconds: from its port's opening to its end
    std::string brief;     // the run's own end of it in a few words ("not touched"); empty for a job's end
    bool ended = false;    // it has its outcome
    bool touched = false;  // its port opened and its job ran
    std::optional<radio_link::InfoResult> info;  // info: what the radio told
};

// The front of a run: each link's questions and progress, and the run's events.
class ManyFront {
public:
    virtual ~ManyFront() = default;
    // The front of one link's job, in its thread, kept until its end is told.
    virtual std::unique_ptr<JobFront> link_front(std::size_t index) = 0;
    // A port failed, or the run stops for one: a line for the dealer.
    virtual void message(const std::string& line) = 0;
    // No identity for the radio on this link: it is refused before its thread starts.
    virtual void refused(std::size_t index, const LinkEnd& end) = 0;
    // A link whose job does not run, as the others start.
    virtual void skipped(std::size_t index, const LinkEnd& end) = 0;
    // The records cannot be written: told once per run.
    virtual void records_trouble(const std::string& error) = 0;
    // A link's job has ended, in its thread; the front may add to its result.
    virtual void ended(std::size_t index, LinkEnd& end) = 0;
};

// The links of one run, from the moment the ports are named: their clocks run from then.
class ManyLinks {
public:
    ManyLinks(const std::vector<std::string>& ports, Operation operation);
    ~ManyLinks();
    ManyLinks(const ManyLinks&) = delete;
    ManyLinks& operator=(const ManyLinks&) = delete;

    const std::vector<PortName>& ports() const { return ports_; }
    std::size_t size() const { return links_.size(); }

    // Every link refused before any is touched (the front told why); a Program's links
    // each leave their log line.
    void refuse_all(const std::string& reason, const ManyJob& job, ManyFront& front);
    // The job on every link whose port opens, at once.
    void run(const ManyJob& job, ManyFront& front);
    // The ends in port order, every clock stopped.
    std::vector<LinkEnd> ends();

private:
    struct Link;
    void start_clocks();
    bool open_ports(const ManyJob& job, ManyFront& front);
    void hand_out_identities(const ManyJob& job, ManyFront& front,
                             std::vector<std::optional<fleet::Handout>>& handouts);
    Result one_job(const ManyJob& job, Link& link, std::optional<fleet::Handout> handout, JobFront& front);
    void log_untouched(const ManyJob& job, Link& link, ManyFront& front);
    void records_trouble(const std::string& error, ManyFront& front);

    std::vector<PortName> ports_;
    std::vector<std::unique_ptr<Link>> links_;
    std::atomic<bool> trouble_told_{false};
};

// A link ended by the run rather than its job.
void set_outcome(LinkEnd& end, Outcome outcome, const std::string& reason, const std::string& brief);

}  // namespace jobs

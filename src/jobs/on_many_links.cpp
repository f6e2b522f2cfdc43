#include "jobs/on_many_links.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/serial_port.hpp"
#include "platform/utf8_path.hpp"
#include "records/records.hpp"

namespace jobs {

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

std::string without_bars(std::string s) {
    for (char& c : s)
        if (c == '|') c = ' ';
    return s;
}

// The end of an info read as a job's result: a radio of another model told what it is,
// which is no failure of the link.
Result info_result(const radio_link::InfoResult& info) {
    Result r;
    r.operation = Operation::read;
    r.transfer = info.outcome;
    r.fault = info.fault;
    switch (info.outcome) {
    case radio_link::PassOutcome::done: r.outcome = Outcome::read; break;
    case radio_link::PassOutcome::another_model: r.outcome = Outcome::refused; break;
    default:
        r.outcome = ended_by(info.outcome);
        r.stage = Stage::transfer;
        r.detail = info.detail;
        r.reason = info.detail;
        break;
    }
    return r;
}

}  // namespace

std::vector<PortName> name_ports(const std::vector<std::string>& given) {
    const auto demos = std::count(given.begin(), given.end(), "demo");
    std::vector<PortName> ports;
    int demo = 0;
    for (const std::string& name : given) {
        PortName p{name, ""};
        if (name == "demo") {
            // Each demo is a radio of its own, with a serial of its own.
            char digits[16];
            std::snprintf(digits, sizeof digits, "%06X", 0x123456 + demo);
            p.demo_serial = digits;
            if (demos > 1) p.name = "demo" + std::to_string(demo + 1);
            ++demo;
        }
        ports.push_back(std::move(p));
    }
    return ports;
}

std::string same_device(const std::vector<PortName>& ports) {
    std::vector<std::pair<fs::path, std::string>> seen;
    for (const PortName& port : ports) {
        if (!port.demo_serial.empty()) continue;
        std::error_code ec;
        fs::path p = fs::weakly_canonical(platform::utf8_path(port.name), ec);
        if (ec) p = platform::utf8_path(port.name);
        for (const auto& [other, name] : seen)
            if (other == p) return name + " and " + port.name + " are the same device: give each port once";
        seen.emplace_back(p, port.name);
    }
    return {};
}

bool OpenPort::open(const PortName& port, std::string& error, std::string& brief) {
    std::string device = port.name;
    if (!port.demo_serial.empty()) {
        demo_ = std::make_unique<radio_link::EmulatedRadio>(std::vector<std::string>{"--quiet", "--serial", port.demo_serial});
        if (!demo_->started()) {
            brief = "cannot start the emulated radio";
            error = port.name + ": " + brief + ": " + demo_->error();
            return false;
        }
        device = demo_->link_path();
    }
    platform::SerialPort serial;
    platform::PortError why;
    if (!serial.open(device, &why)) {
        const std::string reason = without_bars(platform::port_failure_reason(why));
        error = port.name + ": " + reason;
        brief = reason;
        if (!brief.empty() && brief.back() == '.') brief.pop_back();
        if (auto paren = brief.find(" ("); paren != std::string::npos) brief.resize(paren);
        return false;
    }
    link_ = std::make_unique<radio_link::Link>(std::move(serial));
    return true;
}

void on_each_link(std::vector<LinkWork> links, const PerLink& work) {
    if (links.size() == 1) return work(links[0]);
    std::vector<std::thread> threads;
    threads.reserve(links.size());
    for (LinkWork& link : links) threads.emplace_back([&work, &link] { work(link); });
    for (std::thread& t : threads) t.join();
}

void set_outcome(LinkEnd& end, Outcome outcome, const std::string& reason, const std::string& brief) {
    end.ended = true;
    end.result.outcome = outcome;
    end.result.reason = reason;
    end.brief = brief;
    if (end.result.stage == Stage::none) end.result.stage = Stage::inputs;
}

// One link of the run: its port, its clocks and its end.
struct ManyLinks::Link {
    std::size_t index = 0;
    PortName name;
    OpenPort port;
    bool opened = false;
    LinkEnd end;
    Steady::time_point start{};
    records::Clock::time_point started{};  // the time its log line gives
    bool timed = false;   // end.result.seconds holds its time
    bool logged = false;  // program: its log line is written

    void start_clock() {
        start = Steady::now();
        started = records::Clock::now();
    }
    void stop_clock() {
        end.result.seconds = std::chrono::duration<double>(Steady::now() - start).count();
        timed = true;
    }
};

ManyLinks::ManyLinks(const std::vector<std::string>& ports, Operation operation) : ports_(name_ports(ports)) {
    for (std::size_t i = 0; i < ports_.size(); ++i) {
        auto link = std::make_unique<Link>();
        link->index = i;
        link->name = ports_[i];
        link->end.port = ports_[i].name;
        link->end.result.operation = operation;
        link->end.result.verified = operation == Operation::read ? Verified::not_asked : Verified::no;
        link->start_clock();
        links_.push_back(std::move(link));
    }
}

ManyLinks::~ManyLinks() = default;

void ManyLinks::records_trouble(const std::string& error, ManyFront& front) {
    if (!trouble_told_.exchange(true)) front.records_trouble(error);
}

// The log line of a Program's link whose job never ran: every program leaves one.
void ManyLinks::log_untouched(const ManyJob& job, Link& link, ManyFront& front) {
    if (job.kind != JobKind::program || link.logged) return;
    link.logged = true;
    std::string error;
    if (!log_program(link.end.result, {link.name.name, job.program.data_file, job.program.records}, link.started, error))
        records_trouble(error, front);
}

void ManyLinks::refuse_all(const std::string& reason, const ManyJob& job, ManyFront& front) {
    for (auto& link : links_) set_outcome(link->end, Outcome::refused, reason, "");
    for (auto& link : links_) log_untouched(job, *link, front);
}

// Every port opened before any radio is touched. False when one could not be opened and
// the run stops (several ports without keep_going, or the only one).
bool ManyLinks::open_ports(const ManyJob& job, ManyFront& front) {
    bool all = true;
    for (auto& link : links_) {
        link->start_clock();
        std::string error, brief;
        link->opened = link->port.open(link->name, error, brief);
        if (link->opened) continue;
        front.message(error);
        set_outcome(link->end, Outcome::failed, error, brief);
        link->end.result.stage = Stage::port;
        link->end.result.detail = brief;
        link->stop_clock();
        all = false;
    }
    const bool any = std::any_of(links_.begin(), links_.end(), [](auto& l) { return l->opened; });
    if (all || job.keep_going) return any;
    // The radios whose ports did open are left alone: say why, and how to go on.
    if (any) front.message("no radio was touched: a port cannot be opened (--keep-going goes on without it)");
    for (auto& link : links_) {
        if (!link->opened) continue;
        set_outcome(link->end, Outcome::refused,
                    "not touched: another port cannot be opened (--keep-going goes on without it)", "not touched");
        link->stop_clock();
    }
    return false;
}

// Identities go out in port order before the threads start, so that unbound rows go to
// the radios in that order; a radio left without one is refused. Counting numbers every
// radio by its place among the ports, also one whose port did not open. Nothing for a
// radio whose row waits for its serial: its job takes it once the serial is read.
void ManyLinks::hand_out_identities(const ManyJob& job, ManyFront& front,
                                    std::vector<std::optional<fleet::Handout>>& handouts) {
    handouts.assign(links_.size(), std::nullopt);
    fleet::IdentitySource* source = job.identities;
    if (!source || job.kind == JobKind::read || job.kind == JobKind::info || source->needs_serial()) return;
    for (auto& link : links_) {
        const bool waiting = link->opened && !link->end.ended;
        if (!waiting && !source->counting()) continue;
        std::string why;
        handouts[link->index] = source->take(link->name.name, "", why);
        if (!waiting || handouts[link->index]) continue;
        link->end.result.stage = Stage::identity;
        set_outcome(link->end, Outcome::refused, why.empty() ? source->no_row_left() : why, "no plan row left");
        link->stop_clock();
        front.refused(link->index, link->end);
    }
}

Result ManyLinks::one_job(const ManyJob& job, Link& link, std::optional<fleet::Handout> handout, JobFront& front) {
    switch (job.kind) {
    case JobKind::program: {
        ProgramJob p = job.program;
        p.port = link.name.name;
        p.identities = job.identities;
        p.handout = std::move(handout);
        link.logged = p.log;
        return program(link.port.link(), p, front);
    }
    case JobKind::read: return read(link.port.link(), job.read, front);
    case JobKind::verify: {
        VerifyJob v = job.verify;
        v.port = link.name.name;
        v.identities = job.identities;
        v.handout = std::move(handout);
        return verify(link.port.link(), v, front);
    }
    case JobKind::info: {
        link.end.info = radio_link::read_info(link.port.link(), front);
        return info_result(*link.end.info);
    }
    }
    return {};
}

void ManyLinks::run(const ManyJob& job, ManyFront& front) {
    if (!open_ports(job, front)) {
        for (auto& link : links_) log_untouched(job, *link, front);
        return;
    }
    std::vector<std::optional<fleet::Handout>> handouts;
    hand_out_identities(job, front, handouts);

    // The run's own sink: each link's result kept as its end, as it comes.
    class Sink : public ResultSink {
    public:
        Sink(ManyLinks& run, ManyFront& front) : run_(run), front_(front) {}
        void result(std::size_t index, Result& r) override {
            LinkEnd& end = run_.links_[index]->end;
            const double seconds = end.result.seconds;
            end.result = std::move(r);
            end.result.seconds = seconds;
            end.ended = end.touched = true;
            if (!end.result.records_error.empty()) run_.records_trouble(end.result.records_error, front_);
            front_.ended(index, end);
        }

    private:
        ManyLinks& run_;
        ManyFront& front_;
    } sink(*this, front);

    std::vector<LinkWork> work;
    for (auto& link : links_) {
        if (!link->opened || link->end.ended) {
            log_untouched(job, *link, front);
            front.skipped(link->index, link->end);
            continue;
        }
        work.push_back({link->index, link->name.name, &link->port.link(), job.identities, &sink});
    }
    on_each_link(std::move(work), [&](LinkWork& w) {
        Link& link = *links_[w.index];
        std::unique_ptr<JobFront> link_front = front.link_front(w.index);
        Result r = one_job(job, link, handouts[w.index], *link_front);
        w.results->result(w.index, r);
        link.stop_clock();
    });
    for (auto& link : links_) log_untouched(job, *link, front);
}

std::vector<LinkEnd> ManyLinks::ends() {
    std::vector<LinkEnd> out;
    for (auto& link : links_) {
        if (!link->timed) link->stop_clock();
        out.push_back(link->end);
    }
    return out;
}

}  // namespace jobs

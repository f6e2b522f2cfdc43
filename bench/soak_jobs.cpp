// Faults in a row: Program, Read and Verify through the core's jobs against the emulated
// radio, each run with a fault drawn at random (NAK on a block, garbled answers, silence
// after some requests, late answers, no echo, another model, no radio on the cable, or
// none). Checks after every run that no descriptor was left open, that the result agrees
// with the log line (Program) or the backup (Read), and that no temporary file is left;
// at the end that the memory stayed flat and that a clean Program gives the exact image.
//
//   build/bench/bench_soak_jobs [runs] [seed]
//
// The waits run on passes of 10 ms instead of 105, so that a silent radio costs a fifth of
// a second rather than two: the requests and their order are the same.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "files/fresh_start.hpp"
#include "bench_data.hpp"
#include "jobs/job.hpp"
#include "radio_link/emulated_radio.hpp"
#include "radio_link/image_apply.hpp"
#include "radio_link/memory_image.hpp"
#include "radio_link/protection_area.hpp"
#include "platform/serial_port.hpp"
#include "records/records.hpp"

namespace {

namespace fs = std::filesystem;

// The walk itself holds a descriptor on the directory, so the count is one higher than without it.
// This is the same on every call, so counts can be compared with each other.
int open_descriptors() {
    int n = 0;
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) (void)e, ++n;
    return n;
}

// The second field of statm is the resident set in pages. Multiplying by the page size in KiB
// gives the result: 5000 pages of 4096 bytes are 5000 * 4 = 20000 KiB. A file that cannot be read
// gives 0.
long rss_kib() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Every file under dir that is not a finished record: a temporary left by a write.
std::vector<std::string> strays(const fs::path& dir) {
    std::vector<std::string> out;
    // A directory that does not exist yet sets ec and gives the end iterator, so the list comes
    // back empty instead of an exception being thrown.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file()) continue;
        const std::string name = it->path().filename().string();
        // A .dat file counts as a record only directly inside a directory named backups; the same
        // file beside the log is reported as a stray.
        const bool record = name == records::log_file_name || (it->path().extension() == ".dat" &&
                                                               it->path().parent_path().filename() == "backups");
        if (!record) out.push_back(it->path().string());
    }
    return out;
}

// Splits one log line at its commas, except those inside quotes. The list starts with one empty
// field, so an empty line gives one field, not none. For example a,"b ""c"", d" gives the two
// fields a and b "c", d.
std::vector<std::string> csv_fields(const std::string& line) {
    std::vector<std::string> out(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // A doubled quote inside a quoted field stands for one quote; the extra step of i
            // skips the second, which would otherwise end the field.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') out.back() += '"', ++i;
            else if (c == '"') quoted = false;
            else out.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

// Reads the log through and keeps the last line, which is the newest as long as lines are
// appended. A missing or empty log gives an empty string, which splits into one field and so fails
// the field count in main.
std::string last_log_line(const fs::path& records_dir) {
    std::ifstream in(records_dir / records::log_file_name);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return last;
}

// The options go to the emulated radio as they stand; the name is used only in messages.
struct Fault {
    std::string name;
    std::vector<std::string> options;
};

// Each of the eight cases is equally likely. The draws come from the caller's generator, so the
// same seed repeats the same faults. frames must not be empty, as a NAK picks one of their
// addresses.
Fault draw_fault(std::mt19937& rng, const std::vector<radio_link::image::Frame>& frames) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    switch (pick(0, 7)) {
    case 0: return {"none", {}};
    // Both ends of pick are inclusive, hence the size less one.
    case 1: return {"nak-block", {"--nak-block", radio_link::address_text(frames[pick(0, int(frames.size()) - 1)].address)}};
    case 2: return {"garble", {"--garble"}};
    case 3: return {"silent-after", {"--silent-after", std::to_string(pick(0, 160))}};
    case 4: return {"late", {"--late", std::to_string(pick(1, 300))}};
    case 5: return {"no-echo", {"--no-echo"}};
    case 6: return {"another model", {"--id1", "7F"}};
    default: return {"no radio", {"--silent-after", "0"}};
    }
}

class QuietFront : public jobs::JobFront {};

struct Tally {
    std::map<std::string, int> by_outcome;
    int disagreements = 0;
    int strays = 0;
    int fd_growth = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 210;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 730u;
    std::mt19937 rng(seed);
    const fs::path work = fs::temp_directory_path() / ("kt-soak-" + std::to_string(::getpid()));
    // Created before TMPDIR is pointed at it and before any radio starts, so what the radios leave
    // behind can be found by testing this one directory for emptiness.
    fs::create_directories(work / "radios");
    ::setenv("TMPDIR", (work / "radios").c_str(), 1);
    const fs::path records_dir = work / "records";
    radio_link::set_pass_length_ms(10);

    data::ProgrammingData d = bench_data::ltr_systems(10);
    // Has to come before the frames are taken: they serve as the NAK addresses and, at the end, as
    // the expected image for this same data.
    radio_link::image::prepare_program_data(d);
    const auto frames = radio_link::image::program_frames(d);
    const data::ProgrammingData base = files::fresh_start(files::FreshStart::run_start, work.string());
    Tally tally;
    int fds_before = 0;
    long rss_start = 0, rss_peak = 0;
    const char* ops[] = {"program", "read", "verify"};

    for (int i = 0; i < runs; ++i) {
        const int op = i % 3;
        const Fault fault = draw_fault(rng, frames);
        {
            std::vector<std::string> options = fault.options;
            options.push_back("--unpaced");
            options.push_back("--quiet");
            radio_link::EmulatedRadio radio(options, KT_RADIO_BIN);
            platform::SerialPort port;
            if (!radio.started() || !port.open(radio.link_path())) {
                std::fprintf(stderr, "run %d: the emulated radio did not start: %s\n", i, radio.error().c_str());
                return 2;
            }
            // The link takes over the port here, so port must not be used after this line.
            radio_link::Link link(std::move(port));
            QuietFront front;
            jobs::Result r;
            bool agrees = true;
            if (op == 0) {
                jobs::ProgramJob job;
                job.data = &d;
                job.base = &base;
                job.port = radio.link_path();
                job.data_file = "soak.dat";
                // Program runs are i = 0, 3, 6, 9 and so on, so this alternates between them: with
                // a backup at 0 and 6, without at 3 and 9.
                job.backup = i % 2 == 0;
                job.verify = true;
                job.serial_first = true;
                job.records = records_dir;
                r = jobs::program(link, job, front);
                const auto f = csv_fields(last_log_line(records_dir));
                // The size is tested first, since the indexes after it go up to 10. A failed
                // Program must have its line too, with the same outcome and reason as the result.
                agrees = f.size() == 11 && f[2] == r.serial && f[4] == r.frames_sha256 && f[5] == jobs::word(r.outcome) &&
                         f[6] == jobs::word(r.verified) && f[8] == r.backup && f[10] == r.reason;
            } else if (op == 1) {
                r = jobs::read(link, {&base, true, records_dir}, front);
                // Holds in both directions: a Read that succeeded must name a backup that exists,
                // and one that failed must not.
                agrees = (r.outcome == jobs::Outcome::read) == (!r.backup.empty() && fs::exists(r.backup));
            } else {
                jobs::VerifyJob job;
                job.data = &d;
                r = jobs::verify(link, job, front);
                agrees = (r.outcome == jobs::Outcome::differs) == !r.differences.empty();
            }
            // A job that ran to its end has no stage it ended at, a Program whose read back failed
            // its verify.
            const bool whole = r.outcome == jobs::Outcome::programmed || r.outcome == jobs::Outcome::read ||
                               r.outcome == jobs::Outcome::verified || r.outcome == jobs::Outcome::differs;
            // A refused or failed job must name the stage it ended at: such an outcome with stage
            // none is a disagreement, while programmed with stage verify is accepted.
            agrees = agrees && whole == (r.stage == jobs::Stage::none || r.stage == jobs::Stage::verify);
            if (!agrees) {
                ++tally.disagreements;
                std::fprintf(stderr, "run %d (%s, %s): the result does not agree with its record: %s\n", i, ops[op],
                             fault.name.c_str(), r.reason.c_str());
            }
            ++tally.by_outcome[std::string(ops[op]) + " " + std::string(jobs::word(r.outcome))];
        }
        // Checked after the block above has destroyed the link and the radio, so whatever is still
        // there was really left behind.
        for (const auto& s : strays(records_dir)) std::fprintf(stderr, "run %d: left behind: %s\n", i, s.c_str()), ++tally.strays;
        if (!fs::is_empty(work / "radios")) std::fprintf(stderr, "run %d: a radio's directory is left\n", i), ++tally.strays;
        const int fds = open_descriptors();
        // The first runs settle the library's own descriptors and allocations.
        if (i == 9) fds_before = fds, rss_start = rss_kib();
        // Counts runs that end above the level of the tenth, not single increases: one descriptor
        // lost for good at i = 20 of 210 runs counts 190 times.
        if (i > 9 && fds > fds_before) ++tally.fd_growth;
        if (i >= 9) rss_peak = std::max(rss_peak, rss_kib());
    }
    const int fds_end = open_descriptors();
    const long rss_end = rss_kib();

    // A clean Program at the end gives the exact image.
    bool exact = false;
    {
        const std::string memory = (work / "clean.img").string();
        {
            radio_link::EmulatedRadio radio({"--unpaced", "--quiet", "--save", memory}, KT_RADIO_BIN);
            platform::SerialPort port;
            port.open(radio.link_path());
            radio_link::Link link(std::move(port));
            QuietFront front;
            jobs::ProgramJob job;
            job.data = &d;
            job.base = &base;
            job.port = radio.link_path();
            job.backup = true;
            job.verify = true;
            job.records = records_dir;
            const jobs::Result r = jobs::program(link, job, front);
            exact = r.outcome == jobs::Outcome::programmed && r.verified == jobs::Verified::yes;
        }
        // Read once the block above has ended the radio, so its memory no longer changes.
        std::ifstream in(memory, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        radio_link::image::MemoryImage want;
        // The expected image is built in layers: 0xFF throughout, then the bytes set below, then
        // the frames over them. The order matters, as a later layer replaces an earlier one.
        want.fill(0xFF);
        want[0x001F] = 0x80;
        want[0x0028] = 0xF0;
        want[0x0031] = 0x12;
        want[0x0032] = 0x34;
        want[0x0033] = 0x56;
        radio_link::image::apply_frames(want, frames);
        // Comes after the frames, so that whatever they put from the password address up to 0x07DF
        // is expected as 0xFF in the radio.
        for (int a = radio_link::protection::password_address; a < 0x07E0; ++a) want[a] = 0xFF;
        // Compares the length as well as the bytes, so a missing or short file is not exact.
        exact = exact && bytes == std::string(want.begin(), want.end());
    }

    std::printf("%d runs (seed %u), a random fault each\n", runs, seed);
    for (const auto& [what, n] : tally.by_outcome) std::printf("  %-22s %d\n", what.c_str(), n);
    std::printf("descriptors: %d after run 10, %d at the end; runs that grew them: %d\n", fds_before, fds_end,
                tally.fd_growth);
    std::printf("RSS: %ld KiB after run 10, %ld KiB at the end, %ld KiB at most\n", rss_start, rss_end, rss_peak);
    std::printf("results that disagree with their record: %d\n", tally.disagreements);
    std::printf("temporary files left behind: %d\n", tally.strays);
    std::printf("clean Program at the end gives the exact image: %s\n", exact ? "yes" : "NO");
    std::error_code ec;
    fs::remove_all(work, ec);
    // Compares the descriptors at the very end with those after the tenth run, so a rise that has
    // gone again by then does not fail the run.
    const bool ok = tally.disagreements == 0 && tally.strays == 0 && fds_end <= fds_before && exact;
    return ok ? 0 : 1;
}

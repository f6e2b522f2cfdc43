#include "records/records.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "files/file_format.hpp"
#include "platform/file_errors.hpp"

namespace records {

namespace fs = std::filesystem;

namespace {

std::mutex& dir_mutex() {
    static std::mutex m;
    return m;
}
fs::path& chosen_dir() {
    static fs::path dir;
    return dir;
}
// Two reads of one radio within a second get a counter in the name; the lock keeps two
// transfers of this process from taking the same name.
std::mutex& backup_mutex() {
    static std::mutex m;
    return m;
}
std::mutex& log_mutex() {
    static std::mutex m;
    return m;
}

std::string home_dir() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

std::string format_utc(Clock::time_point when, const char* format) {
    const std::time_t t = Clock::to_time_t(when);
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char buf[40];
    const std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

bool fit_for_file_name(std::string_view serial) {
    if (serial.empty() || serial.size() > 32) return false;
    for (char c : serial) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
                        c == '_';
        if (!ok) return false;
    }
    return true;
}

// Creates dir and its parents; false with error set when it cannot be used.
bool make_directory(const fs::path& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        error = dir.string() + ": " + (ec ? ec.message() : std::string("not a directory"));
        return false;
    }
    return true;
}

bool write_all(int fd, std::string_view bytes) {
    // One write for the whole line: O_APPEND then puts it at the end in one piece, so lines
    // of transfers running at once never interleave.
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    return n == static_cast<ssize_t>(bytes.size());
}

std::string csv_field(std::string_view s) {
    // A line of the log is one line: a reason taken from a radio's answer must not end it.
    std::string plain(s);
    for (char& c : plain)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    if (plain.find_first_of(",\"") == std::string::npos) return plain;
    std::string out = "\"";
    for (char c : plain) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace

fs::path records_dir() {
    {
        std::lock_guard lock(dir_mutex());
        if (!chosen_dir().empty()) return chosen_dir();
    }
    // A relative XDG_DATA_HOME is to be ignored.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return fs::path(x) / "kt730r";
    return fs::path(home_dir()) / ".local" / "share" / "kt730r";
}

void set_records_dir(const fs::path& dir) {
    // The log names backups by this path; a relative one would be lost with the directory.
    fs::path chosen = dir;
    if (!dir.empty()) {
        std::error_code ec;
        const fs::path absolute = fs::absolute(dir, ec);
        if (!ec) chosen = absolute.lexically_normal();
    }
    std::lock_guard lock(dir_mutex());
    chosen_dir() = chosen;
}

std::string compact_utc(Clock::time_point when) { return format_utc(when, "%Y%m%dT%H%M%SZ"); }
std::string iso_utc(Clock::time_point when) { return format_utc(when, "%Y-%m-%dT%H:%M:%SZ"); }

std::optional<fs::path> keep_backup(const data::ProgrammingData& d, std::string_view serial,
                                    Clock::time_point when, std::string& error) {
    const fs::path dir = records_dir() / "backups";
    if (!make_directory(dir, error)) return std::nullopt;
    const std::string stem = (fit_for_file_name(serial) ? std::string(serial) : std::string("UNKNOWN")) + "-" +
                             compact_utc(when);
    std::lock_guard lock(backup_mutex());
    fs::path path = dir / (stem + ".dat");
    std::error_code ec;
    for (int n = 2; fs::exists(path, ec) && n < 1000; ++n) path = dir / (stem + "-" + std::to_string(n) + ".dat");
    const platform::FileCondition c = files::write_data_file(path.string(), d);
    if (c != platform::FileCondition::ok) {
        const std::string reason = platform::condition_reason(c);
        error = path.string() + ": " + (reason.empty() ? "cannot write the file" : reason);
        return std::nullopt;
    }
    return path;
}

std::string log_line(const LogEntry& e) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", e.seconds);
    std::string line = iso_utc(e.when);
    for (std::string_view f : {std::string_view(e.port), std::string_view(e.serial), std::string_view(e.data_file),
                               std::string_view(e.frames_sha256), std::string_view(e.outcome),
                               std::string_view(e.verified), std::string_view(seconds), std::string_view(e.backup),
                               std::string_view(e.identity), std::string_view(e.reason)}) {
        line += ',';
        line += csv_field(f);
    }
    return line;
}

bool append_log(const LogEntry& entry, std::string& error) {
    const fs::path dir = records_dir();
    if (!make_directory(dir, error)) return false;
    const fs::path path = dir / log_file_name;
    const std::string line = log_line(entry) + "\n";

    std::lock_guard lock(log_mutex());
    // The header goes with the first line in the same write, so a second process that
    // finds the file already there never sees a file without its header.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0644);
    std::string bytes;
    if (fd >= 0) {
        bytes = std::string(log_header) + "\n" + line;
    } else if (errno == EEXIST) {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
        bytes = line;
    }
    if (fd < 0) {
        error = path.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = path.string() + ": not a regular file";
        return false;
    }
    const bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!ok) {
        error = path.string() + ": " + std::strerror(err);
        return false;
    }
    return true;
}

// --- SHA-256 (FIPS 180-4) --------------------------------------------------------------

namespace {

constexpr std::array<uint32_t, 64> k_round = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void compress(std::array<uint32_t, 8>& h, const unsigned char* block) {
    std::array<uint32_t, 64> w{};
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 | uint32_t(block[4 * i + 2]) << 8 |
               uint32_t(block[4 * i + 3]);
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
        const uint32_t ch = (e & f) ^ (~e & g);
        const uint32_t t1 = hh + s1 + ch + k_round[i] + w[i];
        const uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
        const uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
        const uint32_t t2 = s0 + maj;
        hh = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += hh;
}

}  // namespace

std::string sha256_hex(std::string_view bytes) {
    std::array<uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    for (; n >= 64; p += 64, n -= 64) compress(h, p);
    // The tail, the 0x80 mark and the bit length, in one or two blocks.
    std::array<unsigned char, 128> tail{};
    std::memcpy(tail.data(), p, n);
    tail[n] = 0x80;
    const std::size_t blocks = n + 9 > 64 ? 2 : 1;
    const uint64_t bits = uint64_t(bytes.size()) * 8;
    for (int i = 0; i < 8; ++i) tail[blocks * 64 - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    for (std::size_t b = 0; b < blocks; ++b) compress(h, tail.data() + 64 * b);

    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(64);
    for (uint32_t word : h)
        for (int shift = 28; shift >= 0; shift -= 4) out += digits[(word >> shift) & 0xF];
    return out;
}

std::string frames_digest(const std::vector<std::string>& frames) {
    std::string all;
    for (const auto& f : frames) all += f;
    return sha256_hex(all);
}

}  // namespace records

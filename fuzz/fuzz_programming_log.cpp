// The programming log reader on arbitrary bytes: a log copied from another bench, cut by
// a crash or edited by hand must never crash the reading, and every line read keeps its
// place in the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "records/log_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const records::LogRead read = records::parse_log(text);
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    std::size_t previous = 0;
    for (const records::LoggedProgram& l : read.lines) {
        if (l.line < previous || l.line > lines) std::abort();
        previous = l.line;
        for (const std::string* f : {&l.port, &l.serial, &l.outcome, &l.reason})
            if (f->find('\n') != std::string::npos) std::abort();
    }
    for (std::size_t n : read.unreadable)
        if (n == 0 || n > lines) std::abort();
    (void)records::parse_utc(text.substr(0, 24));
    return 0;
}

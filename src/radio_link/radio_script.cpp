#include "radio_link/radio_script.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "radio_link/protection_area.hpp"

namespace radio_script {

namespace {

namespace protection = radio_link::protection;

constexpr double longest_seconds = 86400;
constexpr long most_requests = 1000000000L;

struct Bad {
    std::string why;
};

bool upper_hex(std::string_view s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return !s.empty();
}

// Up to digits hex digits, either case, "0x" allowed: as the command line takes them.
std::optional<unsigned> hex_value(std::string_view text, std::size_t digits) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    if (text.empty() || text.size() > digits) return std::nullopt;
    unsigned v = 0;
    for (char c : text) {
        const char u = (c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c;
        if (!upper_hex(std::string_view(&u, 1))) return std::nullopt;
        v = v * 16 + static_cast<unsigned>(u <= '9' ? u - '0' : u - 'A' + 10);
    }
    return v;
}

std::optional<long> whole(std::string_view text, long least, long most) {
    long n = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n < least || n > most) return std::nullopt;
    return n;
}

// "2s", "0.5s", "250ms": seconds, more than none and at most a day.
std::optional<double> seconds_value(std::string_view text) {
    double scale = 1;
    if (text.ends_with("ms")) {
        text.remove_suffix(2);
        scale = 0.001;
    } else if (text.ends_with("s")) {
        text.remove_suffix(1);
    } else {
        return std::nullopt;
    }
    if (text.empty() || !(text[0] >= '0' && text[0] <= '9')) return std::nullopt;
    double v = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    v *= scale;
    if (!(v > 0) || v > longest_seconds) return std::nullopt;
    return v;
}

// "40req": a count of requests, one or more.
std::optional<long> requests_value(std::string_view text) {
    if (!text.ends_with("req")) return std::nullopt;
    text.remove_suffix(3);
    return whole(text, 1, most_requests);
}

// The words of a line, up to its comment; a word may hold "quoted text" (no escapes).
std::vector<std::string> words_of(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false, quoted = false;
    for (char c : line) {
        if (quoted) {
            if (c == '"') quoted = false;
            else word += c;
            continue;
        }
        if (c == '#') break;
        if (c == ' ' || c == '\t' || c == '\r') {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
            continue;
        }
        in_word = true;
        if (c == '"') quoted = true;
        else word += c;
    }
    if (quoted) throw Bad{"a quote is not closed"};
    if (in_word) words.push_back(word);
    return words;
}

std::array<uint8_t, 3> serial_of(std::string_view text) {
    std::string_view digits = text;
    if (digits.starts_with("U")) digits.remove_prefix(1);
    if (digits.size() != 6 || !upper_hex(digits))
        throw Bad{"a serial number is U and six upper-case hex digits: " + std::string(text)};
    std::array<uint8_t, 3> bytes{};
    for (std::size_t k = 0; k < 3; ++k) bytes[k] = static_cast<uint8_t>(*hex_value(digits.substr(2 * k, 2), 2));
    return bytes;
}

std::string text_value(const std::string& key, const std::string& value, std::size_t most) {
    if (value.size() > most) throw Bad{key + " takes up to " + std::to_string(most) + " characters"};
    for (unsigned char c : value)
        if (c < 0x20 || c > 0x7E) throw Bad{key + " takes printable ASCII characters"};
    return value;
}

Radio radio_of(const std::vector<std::string>& words) {
    if (words.size() < 2) throw Bad{"radio needs a serial number (U and six hex digits)"};
    Radio r;
    r.serial = serial_of(words[1]);
    std::set<std::string> seen;
    for (std::size_t k = 2; k < words.size(); ++k) {
        const std::string& word = words[k];
        if (word == "garble") {
            r.garble = true;
            continue;
        }
        const auto eq = word.find('=');
        if (eq == std::string::npos || eq == 0) throw Bad{"unknown word '" + word + "' (key=value or garble)"};
        const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
        if (key != "nak-block" && key != "nak-byte" && !seen.insert(key).second) throw Bad{key + " is given twice"};
        const auto byte = [&] {
            const auto v = hex_value(value, 2);
            if (!v) throw Bad{key + " takes up to two hex digits: " + value};
            return static_cast<uint8_t>(*v);
        };
        if (key == "id1") r.id1 = byte();
        else if (key == "id2") r.id2 = byte();
        else if (key == "model") {
            if (value == "other") r.id1 = 0x7F;
            else if (value != "kt730r") throw Bad{"model is kt730r or other: " + value};
        } else if (key == "password") r.password = text_value(key, value, protection::password_length);
        else if (key == "message") r.message = text_value(key, value, protection::message_length);
        else if (key == "nak-block") {
            const auto v = hex_value(value, 4);
            if (!v) throw Bad{"nak-block takes up to four hex digits: " + value};
            r.nak_blocks.push_back(*v);
        } else if (key == "nak-byte") {
            const auto v = hex_value(value, 4);
            if (!v) throw Bad{"nak-byte takes up to four hex digits: " + value};
            r.nak_bytes.push_back(*v);
        } else if (key == "silent-after") {
            const auto n = whole(value, 0, most_requests);
            if (!n) throw Bad{"silent-after takes a count: " + value};
            r.silent_after = *n;
        } else if (key == "stays") {
            std::string_view v = value;
            if (v.ends_with("-after-write")) {
                v.remove_suffix(std::string_view("-after-write").size());
                r.only_after_write = true;
                if (!(r.stays_requests = requests_value(v)))
                    throw Bad{"stays takes Nreq-after-write with a count of one or more: " + value};
            } else if (auto n = requests_value(v)) {
                r.stays_requests = n;
            } else if (auto s = seconds_value(v)) {
                r.stays_seconds = s;
            } else {
                throw Bad{"stays takes Ns, Nms, Nreq or Nreq-after-write: " + value};
            }
        } else if (key == "pull-after") {
            if (!(r.pull_after = requests_value(value))) throw Bad{"pull-after takes Nreq, a count of one or more: " + value};
        } else {
            throw Bad{"unknown key '" + key + "'"};
        }
    }
    if (seen.count("model") && seen.count("id1")) throw Bad{"model and id1 both set the first identity byte"};
    return r;
}

bool memory_keys(const Radio& r) { return r.id1 || r.id2 || r.password || r.message; }

bool for_good(const Step& s) {
    return s.kind == Kind::radio && !s.radio.stays_seconds && !s.radio.stays_requests && !s.radio.pull_after;
}

}  // namespace

std::string serial_text(const std::array<uint8_t, 3>& serial) {
    char text[8];
    std::snprintf(text, sizeof text, "U%02X%02X%02X", serial[0], serial[1], serial[2]);
    return text;
}

Parsed parse(std::string_view text) {
    Parsed result;
    std::map<std::array<uint8_t, 3>, int> first_line;
    int line_number = 0;
    std::size_t at = 0;
    try {
        while (at <= text.size()) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            const std::string_view line = text.substr(at, end - at);
            at = end + 1;
            ++line_number;
            const std::vector<std::string> words = words_of(line);
            if (words.empty()) continue;
            if (!result.steps.empty() && for_good(result.steps.back()))
                throw Bad{"the radio on line " + std::to_string(result.steps.back().line) +
                          " stays for good, so no step may follow it (give it stays= or pull-after=)"};
            Step step;
            step.line = line_number;
            if (words[0] == "radio") {
                step.kind = Kind::radio;
                step.radio = radio_of(words);
                const auto [it, fresh] = first_line.emplace(step.radio.serial, line_number);
                if (!fresh && memory_keys(step.radio))
                    throw Bad{serial_text(step.radio.serial) + " came on at line " + std::to_string(it->second) +
                              " and keeps its memory: id1, id2, model, password and message go on its first line"};
            } else if (words[0] == "gap" || words[0] == "vanish") {
                const bool gap = words[0] == "gap";
                step.kind = gap ? Kind::gap : Kind::vanish;
                const std::string takes = gap ? "gap takes one duration: Ns, Nms or Nreq" : "vanish takes one duration: Ns or Nms";
                if (words.size() != 2) throw Bad{takes};
                step.seconds = seconds_value(words[1]);
                if (gap && !step.seconds) step.requests = requests_value(words[1]);
                if (!step.seconds && !step.requests) throw Bad{takes + ": " + words[1]};
            } else {
                throw Bad{"unknown step '" + words[0] + "' (radio, gap or vanish)"};
            }
            result.steps.push_back(std::move(step));
            if (end == text.size()) break;
        }
        if (result.steps.empty()) {
            line_number = 1;
            throw Bad{"the script has no steps"};
        }
    } catch (const Bad& bad) {
        result.steps.clear();
        result.error_line = line_number;
        result.error = bad.why;
    }
    return result;
}

// --- Schedule ---------------------------------------------------------------------------

void Schedule::start(double now) {
    index_ = 0;
    begun_ = steps_.empty() ? 0 : 1;
    changes_ = 0;
    began_ = now;
    requests_ = since_write_ = 0;
    written_ = false;
}

std::optional<double> Schedule::seconds_of(const Step& s) const {
    return s.kind == Kind::radio ? s.radio.stays_seconds : s.seconds;
}

void Schedule::next(double at) {
    if (index_ >= steps_.size()) return;
    ++index_;
    ++changes_;
    if (index_ == steps_.size() && loop_) index_ = 0;
    if (index_ < steps_.size()) ++begun_;
    began_ = at;
    requests_ = since_write_ = 0;
    written_ = false;
}

bool Schedule::request(bool wrote, double now) {
    const Step* s = step();
    if (!s || s->kind == Kind::vanish) return false;
    ++requests_;
    if (s->kind == Kind::gap) {
        if (s->requests && requests_ >= *s->requests) {
            next(now);
            return true;
        }
        return false;
    }
    if (wrote) {
        written_ = true;
        since_write_ = 0;
    } else {
        ++since_write_;
    }
    const Radio& r = s->radio;
    const bool pulled = r.pull_after && requests_ >= *r.pull_after;
    const bool stayed = r.stays_requests && (written_ || !r.only_after_write) && since_write_ >= *r.stays_requests;
    if (pulled || stayed) {
        next(now);
        return true;
    }
    return false;
}

bool Schedule::tick(double now) {
    bool changed = false;
    // Bounded: every step that ends by time lasts more than nothing.
    for (std::size_t guard = 0; guard <= steps_.size() * 2 + 1; ++guard) {
        const Step* s = step();
        if (!s) break;
        const auto seconds = seconds_of(*s);
        if (!seconds || began_ + *seconds > now) break;
        next(began_ + *seconds);
        changed = true;
    }
    return changed;
}

std::optional<double> Schedule::due_in(double now) const {
    const Step* s = step();
    if (!s) return std::nullopt;
    const auto seconds = seconds_of(*s);
    if (!seconds) return std::nullopt;
    return std::max(0.0, began_ + *seconds - now);
}

}  // namespace radio_script

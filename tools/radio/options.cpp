/*
 * Turns the command line of an emulated radio into an Options record and writes the matching help
 * text. parser() binds a CLI11 app to the Options it is given and files the same options under
 * help sections; parse_options(), usage_text() and declared_options() each build a fresh one. Only
 * parse_options() runs it: checks refuse bad values first, callbacks then convert and store what
 * passed, and script_problem() last judges how options combine. The app writes through references,
 * so the Options must outlive the parser.
 */
#include "radio/options.hpp"

#include <charconv>
#include <climits>
#include <cstdio>
#include <functional>
#include <memory>

#include "data/text.hpp"
#include "radio_link/protection_area.hpp"
#include "platform/command_line.hpp"

namespace radio_tool {

namespace {

namespace protection = radio_link::protection;

// "0x07C0", "AA": the addresses and bytes the help names.
std::string hex(unsigned value, int digits, bool prefix = true) {
    // Room for "0x", the eight digits of a 32-bit value and the terminator. digits is a minimum
    // width filled with zeros: 0x7C0 with 4 gives "0x07C0", while a longer value is not cut to it.
    char text[16];
    std::snprintf(text, sizeof text, "%s%0*X", prefix ? "0x" : "", digits, value);
    return text;
}

// Up to max_digits hex digits, either case, "0x" allowed in front.
std::optional<unsigned> hex_number(std::string_view text, std::size_t max_digits) {
    // Upper-casing first lets one prefix test and one digit test serve both cases: "0x7c" becomes
    // "0X7C", then "7C", which is 124.
    std::string s = data::upper(text);
    if (s.starts_with("0X")) s = s.substr(2);
    // The prefix is already off, so it does not count towards max_digits, and a bare "0x" is
    // refused as empty. These tests also keep stoul from throwing: it gets hex digits only, and at
    // most the 2 or 4 that the callers allow.
    if (s.empty() || s.size() > max_digits || !is_upper_hex(s)) return std::nullopt;
    return static_cast<unsigned>(std::stoul(s, nullptr, 16));
}

// Decimal digits only, 0 to most.
std::optional<long> count(std::string_view text, long most) {
    long n = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // from_chars stops at the first character it cannot use, so "12x" parses as 12 and is refused
    // because end falls short of the text. Empty text and a number too big for long come back as
    // an error code; "-5" parses and is refused by its sign.
    if (ec != std::errc() || end != text.data() + text.size() || n < 0 || n > most) return std::nullopt;
    return n;
}

// Tests with the same hex_number() that the callbacks convert with, so a value that passes here
// can be dereferenced there without another test. The wording knows two widths: whatever is not 2
// is reported as four.
std::string hex_problem(std::string_view v, std::size_t digits) {
    if (hex_number(v, digits)) return "";
    return "takes up to " + std::string(digits == 2 ? "two" : "four") + " hex digits: " + std::string(v);
}

// Stricter than hex_number(): exactly six characters, no prefix and no lower case, so that the
// --serial callback can cut the text into three pairs blindly.
std::string serial_problem(std::string_view v) {
    return v.size() == 6 && is_upper_hex(v) ? "" : "takes six upper-case hex digits: " + std::string(v);
}

// Lengths are counted in bytes, so a UTF-8 character of two bytes uses up two; a value of exactly
// most bytes is taken.
std::string length_problem(std::string_view v, std::size_t most) {
    return v.size() <= most ? "" : "takes up to " + std::to_string(most) + " characters";
}

// A value CLI11 hands over is checked by one of these: "" when it is taken, else why not.
CLI::Validator rule(std::function<std::string(std::string_view)> problem) {
    // CLI11 reads an empty string from a validator as success and other text as the error to
    // report. problem is captured by value because the validator lives on in the app after this
    // call.
    return CLI::Validator([problem](std::string& v) { return problem(v); }, "", "");
}

// One block of the help text. The options are borrowed from the CLI::App, which owns them.
struct Section {
    std::string title;  // "" for none
    std::vector<const CLI::Option*> options;
    std::string note;
};

// Keeps the app together with the sections that point into it, so the pointers stay good for as
// long as the Parser is held. Handing the Parser on by unique_ptr does not move the app or its
// options.
struct Parser {
    std::unique_ptr<CLI::App> app = std::make_unique<CLI::App>("", "kt730r-radio");
    std::vector<Section> sections;
};

// The options, each declared once: the parser and the help read them.
std::unique_ptr<Parser> parser(Options& o) {
    auto p = std::make_unique<Parser>();
    CLI::App& app = *p->app;
    app.set_help_flag("-h,--help", "this text");
    // Opens a new last section. listed() and the notes work on sections.back(), so one must be
    // open before the first option is declared, and a note must be set before the next section
    // begins.
    const auto section = [&](std::string title) { p->sections.push_back({std::move(title), {}, {}}); };
    const auto listed = [&](CLI::Option* option) {
        p->sections.back().options.push_back(option);
        return option;
    };
    // Gives the option back so that the caller can add to it, as --link does with required().
    const auto path = [&](const char* name, std::string& target, const char* value, const std::string& what) {
        return listed(app.add_option(name, target, what)->type_name(value)->check(command_line::not_empty()));
    };
    const auto text = [&](const char* name, std::optional<std::string>& target, std::size_t most, const std::string& what) {
        // most is copied into the check, which runs during parsing, long after this helper has
        // returned.
        listed(app.add_option(name, target, what)->type_name("TEXT")->check(rule([most](std::string_view v) {
            return length_problem(v, most);
        })));
    };
    const auto byte = [&](const char* name, std::optional<uint8_t>& target, const std::string& what) {
        // Dereferencing without a test relies on CLI11 running the check before the callback.
        // target refers to the field of o, not to something local to the helper; the optional
        // stays empty when the option is not given.
        listed(app.add_option_function<std::string>(
                      name, [&target](const std::string& v) { target = static_cast<uint8_t>(*hex_number(v, 2)); }, what)
                   ->type_name("HH")
                   ->check(rule([](std::string_view v) { return hex_problem(v, 2); })));
    };
    const auto flag = [&](const char* name, bool& target, const std::string& what) {
        // Without the override a flag can only be switched on: "--quiet=false" is an error instead
        // of a silent off.
        listed(app.add_flag(name, target, what)->disable_flag_override());
    };

    section("");
    path("--link", o.link, "PATH", "where to link the pseudo-terminal's device (required)")->required();

    section("Memory (2048 bytes):");
    path("--memory", o.memory_file, "FILE",
         "load the memory from FILE (when it exists) and save it back there after every write and at exit");
    path("--save", o.save_file, "FILE", "save to FILE instead (after every write and at exit)");
    byte("--id1", o.id1, "identity byte at " + hex(id1_address, 4) + " (default " + hex(default_id1, 2, false) + ")");
    byte("--id2", o.id2, "identity byte at " + hex(id2_address, 4) + " (default " + hex(default_id2, 2, false) + ")");
    std::string serial_default;
    for (uint8_t b : default_serial) serial_default += hex(b, 2, false);
    listed(app.add_option_function<std::string>(
                  "--serial",
                  [&o](const std::string& v) {
                      // Pairs go in from left to right: "07C0AA" is cut at 0, 2 and 4 into 0x07,
                      // 0xC0 and 0xAA. The bytes are built apart and assigned whole.
                      std::array<uint8_t, 3> bytes{};
                      for (std::size_t k = 0; k < bytes.size(); ++k)
                          bytes[k] = static_cast<uint8_t>(*hex_number(v.substr(2 * k, 2), 2));
                      o.serial = bytes;
                  },
                  "serial number, six hex digits at " + hex(serial_address, 4) + ".." + hex(serial_address + 2, 4) +
                      " (default " + serial_default + ")")
               ->type_name("DDDDDD")
               ->check(rule(serial_problem)));
    text("--password", o.password, protection::password_length,
         "a read-protected radio: password (up to " + std::to_string(protection::password_length) +
             " characters, blank padded) at " + hex(protection::password_address, 4) + ", protection flag " +
             hex(protection::protected_flag, 2) + " at " + hex(protection::flag_address, 4));
    text("--message", o.message, protection::message_length,
         "identification message (up to " + std::to_string(protection::message_length) + " characters) at " +
             hex(protection::message_address, 4));
    p->sections.back().note =
        "Without a file the memory starts as all 0xFF except the identity bytes and the serial number, and is not "
        "kept. Given options override a loaded memory file.";

    section("Timing:");
    flag("--unpaced", o.unpaced,
         "answer at once: the echo and the answer go out in one write (default: every character paced at 9600 baud, "
         "about 1.04 ms)");
    // Check and callback must use the same limit, longest_late_ms: with a wider one in the check,
    // count() could return nothing here and the dereference would be undefined.
    listed(app.add_option_function<std::string>(
                  "--late", [&o](const std::string& v) { o.late_ms = static_cast<int>(*count(v, longest_late_ms)); },
                  "send each answer MS milliseconds after the echo of its request")
               ->type_name("MS")
               ->check(rule([](std::string_view v) {
                   return count(v, longest_late_ms) ? "" : "takes milliseconds (0 to " + std::to_string(longest_late_ms) +
                                                               "): " + std::string(v);
               })));

    section("Faults:");
    // The callback gets the values of all occurrences at once and appends them in order. With
    // extra arguments off, each --nak-block takes one value: in "--nak-block 0100 0200" the second
    // is left over and reported as unexpected, not taken as another block.
    listed(app.add_option_function<std::vector<std::string>>(
                  "--nak-block",
                  [&o](const std::vector<std::string>& blocks) {
                      for (const std::string& b : blocks) o.nak_blocks.push_back(*hex_number(b, 4));
                  },
                  "answer NAK to the write of the block at hex address AAAA (the block is not written); may be given "
                  "more than once")
               ->type_name("AAAA")
               ->allow_extra_args(false)
               ->check(rule([](std::string_view v) { return hex_problem(v, 4); })));
    listed(app.add_option_function<std::vector<std::string>>(
                  "--nak-byte",
                  [&o](const std::vector<std::string>& bytes) {
                      for (const std::string& b : bytes) o.nak_bytes.push_back(*hex_number(b, 4));
                  },
                  "answer NAK to the write of the byte at hex address AAAA (the byte is not written); may be given "
                  "more than once")
               ->type_name("AAAA")
               ->allow_extra_args(false)
               ->check(rule([](std::string_view v) { return hex_problem(v, 4); })));
    // LONG_MAX leaves the range of long as the only upper limit, and 0 is a valid count.
    listed(app.add_option_function<std::string>(
                  "--silent-after", [&o](const std::string& v) { o.silent_after = *count(v, LONG_MAX); },
                  "answer only the first N requests (a reset counts); later ones are neither answered nor carried "
                  "out. The echo goes on: the cable makes it, not the radio")
               ->type_name("N")
               ->check(rule([](std::string_view v) {
                   return count(v, LONG_MAX) ? "" : "takes a count: " + std::string(v);
               })));
    flag("--no-echo", o.no_echo, "no echo (a cable without the transmit/receive join)");
    flag("--garble", o.garble,
         "garble every answer to a byte or block read (wrong command digit and a non-hex data digit, same length)");

    section("Radios on and off the cable:");
    path("--script", o.script_file, "FILE",
         "radios taken on and off the cable, one step a line (below); the radios' memories and faults are given "
         "there, not by the options above");
    path("--memory-dir", o.memory_dir, "DIR",
         "with --script: each radio's memory is DIR/SERIAL.bin (U and six hex digits), loaded when it first comes "
         "on and the file exists, saved after every write, when it leaves and at exit");
    flag("--script-loop", o.script_loop, "with --script: after the last step begin again (default: the cable stays empty)");
    p->sections.back().note =
        "Steps: 'radio SERIAL [key=value]... [garble]', 'gap DURATION' (the echo goes on, nothing answers), "
        "'vanish DURATION' (the link and the device are gone, then made again at the same path); '#' begins a "
        "comment. DURATION is Ns or Nms, or for a gap Nreq (requests carried). A radio's keys: stays=Ns|Nms, "
        "stays=Nreq (N requests after its last write, or after it came on), stays=Nreq-after-write (the same, "
        "but not before it was written), pull-after=Nreq (pulled after N requests, mid-write or not), id1=HH, "
        "id2=HH, model=kt730r|other, password=TEXT, message=\"TEXT\" (these five on a radio's first line only: "
        "a radio that comes back keeps its memory), nak-block=AAAA, nak-byte=AAAA, silent-after=N, garble. A radio with neither "
        "stays= nor pull-after= stays for good and must be the last step. A bad script is refused at start with "
        "FILE:LINE.";

    section("Other:");
    path("--log", o.log_file, "FILE", "one line per request received: command, address, data, answer");
    flag("--quiet", o.quiet, "no start-up line on stderr");
    flag("--with-parent", o.with_parent, "stop (as on SIGTERM) when the process that started it ends");
    // The help flag was made by set_help_flag() and never went through listed(), so it is put in
    // the section by hand.
    p->sections.back().options.push_back(app.get_help_ptr());

    // The last of a repeated option counts; the blocks and bytes to refuse add up.
    for (CLI::Option* option : app.get_options())
        if (option->get_name() != "--nak-block" && option->get_name() != "--nak-byte")
            option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Arguments the app does not know are collected rather than raised as a CLI11 error, which
    // lets parse_options() word the message itself.
    app.allow_extras();
    return p;
}

// A scripted radio's memory and faults are on its line; the cable's options stay here.
std::string script_problem(const CLI::App& app, const Options& o) {
    // Asks whether the option was on the command line, not what it holds, so a value equal to the
    // default still counts as given. get_option() throws for a name that was not declared:
    // renaming an option in parser() means renaming it in the lists below too.
    const auto given = [&](const char* name) { return app.get_option(name)->count() > 0; };
    if (o.script_file.empty()) {
        for (const char* name : {"--memory-dir", "--script-loop"})
            if (given(name)) return std::string(name) + " needs --script";
        return "";
    }
    // Only options about a single radio are listed. Those about the cable, such as --late,
    // --unpaced and --no-echo, still go with a script. The first one found in this order is the
    // one reported.
    for (const char* name : {"--memory", "--save", "--id1", "--id2", "--serial", "--password", "--message",
                             "--nak-block", "--nak-byte", "--silent-after", "--garble"})
        if (given(name)) return std::string(name) + " does not go with --script: each radio's line says its own";
    return "";
}

}  // namespace

// Empty text passes, since no character fails; hex_number() therefore tests for it separately, and
// serial_problem() asks for six characters.
bool is_upper_hex(std::string_view s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// result is declared before the parser, which writes into result.options, and so outlives it.
Parsed parse_options(const std::vector<std::string>& args) {
    Parsed result;
    const auto p = parser(result.options);
    const command_line::Outcome parsed = command_line::parse(*p->app, args);
    result.help = parsed.help;
    const std::string option = command_line::extra_option(parsed.extras);
    // The order ranks the outcomes: a parse error wins even over help, help makes leftover
    // arguments not matter, and an unknown option is named ahead of a stray argument.
    // parsed.extras[0] is reached only when extras is not empty.
    if (!parsed.error.empty()) result.error = parsed.error;
    else if (parsed.help || parsed.extras.empty()) result.error.clear();
    else if (!option.empty()) result.error = "unknown option '" + option + "'";
    else result.error = "unexpected argument '" + parsed.extras[0] + "'";
    // Combinations are judged only after a parse without errors, and not when help was asked for.
    // "--script-loop" alone gets through the parser and fails here with "--script-loop needs
    // --script".
    if (result.error.empty() && !result.help) result.error = script_problem(*p->app, result.options);
    return result;
}

// Nothing is parsed here: scratch only gives the declarations fields to bind to, and the text
// comes from the sections parser() filled.
std::string usage_text() {
    Options scratch;
    const auto p = parser(scratch);
    std::string text =
        "Usage: kt730r-radio --link PATH [options]\n"
        "\n" +
        command_line::wrap("Emulates a KT730R radio on its programming cable: opens a pseudo-terminal, links its device "
                           "at PATH and answers the programmer there (9600 8N1). Stops on SIGTERM, SIGINT or SIGHUP, "
                           "saving its memory and removing the link. The programmer may open and close the port as "
                           "often as it likes.",
                           0, 0) +
        "\n";
    // Sections appear in the order they were declared. The first has no title, so its options
    // follow directly after a blank line.
    for (const Section& s : p->sections) {
        text += "\n" + (s.title.empty() ? std::string() : s.title + "\n") + command_line::option_lines(s.options);
        if (!s.note.empty()) text += "  " + command_line::wrap(s.note, 2, 2) + "\n";
    }
    text += "\n" +
            command_line::wrap("Requests answered: CAN -> ACK; SOH 12 aaaa CR (read byte) -> SOH 12 vv CR; SOH 11 aaaa "
                               "vv CR (write byte) -> ACK; SOH 13 aaaa +32 hex CR (write block) -> ACK; SOH 14 aaaa CR "
                               "(read block) -> SOH 14 +32 hex CR. A request it cannot carry out (an address outside "
                               "the memory, a block address that is no multiple of 16, lower-case or missing digits, "
                               "an unknown command) gets NAK.",
                               0, 0) +
            "\n";
    return text;
}

// Lists the names from the real declarations, so an option added to parser() needs no second entry
// here. The pointers belong to p's app, so p has to live until all_names() has read them.
std::vector<std::vector<std::string>> declared_options() {
    Options scratch;
    const auto p = parser(scratch);
    std::vector<const CLI::Option*> options = command_line::declared(*p->app);
    options.push_back(p->app->get_help_ptr());
    return command_line::all_names(options);
}

}  // namespace radio_tool

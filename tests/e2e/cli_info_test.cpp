// kt730r info against the emulated radio: what each radio is, from reads alone. Every
// radio's requests are checked in its log: byte and block reads only, and never a byte of
// the password.
#include <gtest/gtest.h>

#include "e2e/cli_process.hpp"
#include "e2e/pty_process.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::CliRun;
using e2e::lines_of;
using e2e::read_file;
using e2e::run_cli;

// One emulated radio of a case, in a directory of its own.
struct Bench {
    std::vector<std::string> options;  // the emulated radio's
    std::string line;                  // what its line holds after "<port>: " (the serial before it aside)
    std::string json;                  // a piece of its JSON object
};

struct InfoCase {
    const char* name;
    std::vector<Bench> radios;
    int status;
    std::string count;  // several radios: the count on stderr
};

void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.name; }

// The requests a radio's log holds that info must never send: a write, or a read of a
// password byte (0x07C0 .. 0x07C7).
std::vector<std::string> forbidden_requests(const std::string& log) {
    std::vector<std::string> bad;
    for (const std::string& line : lines_of(log)) {
        const bool read = line.starts_with("12 ") || line.starts_with("14 ");
        const bool password_byte = line.starts_with("12 07C") && line.size() > 6 && line[6] >= '0' && line[6] <= '7';
        if (!read || password_byte) bad.push_back(line);
    }
    return bad;
}

class CliInfo : public ::testing::TestWithParam<InfoCase> {
protected:
    e2e::TempDir dir;
};

// The radios of a case started afresh (a radio silent after N requests counts from its
// start), info run on them, and each radio's requests.
struct Outcome {
    CliRun run;
    std::vector<std::string> ports, logs;
};

Outcome run_info_on(const fs::path& dir, const InfoCase& c, bool json) {
    Outcome o;
    std::vector<std::unique_ptr<e2e::RadioProcess>> radios;
    std::vector<std::string> args{"info"};
    for (std::size_t k = 0; k < c.radios.size(); ++k) {
        const fs::path bench = dir / ((json ? "json" : "line") + std::to_string(k));
        fs::create_directories(bench);
        std::vector<std::string> options{"--unpaced", "--log", (bench / "requests.log").string()};
        options.insert(options.end(), c.radios[k].options.begin(), c.radios[k].options.end());
        radios.push_back(std::make_unique<e2e::RadioProcess>(bench, options));
        o.ports.push_back(radios.back()->port());
        args.insert(args.end(), {"--port", o.ports.back()});
    }
    if (json) args.push_back("--json");
    o.run = run_cli(args, dir);
    for (std::size_t k = 0; k < radios.size(); ++k) {
        radios[k]->stop();
        o.logs.push_back(read_file(dir / ((json ? "json" : "line") + std::to_string(k)) / "requests.log"));
    }
    return o;
}

TEST_P(CliInfo, TellsWhatEachRadioIsAndWritesNothing) {
    const InfoCase& c = GetParam();
    for (const bool json : {false, true}) {
        const Outcome o = run_info_on(dir.path(), c, json);
        EXPECT_EQ(o.run.status, c.status) << o.run.err;
        const std::vector<std::string> lines = lines_of(o.run.out);
        ASSERT_EQ(lines.size(), c.radios.size()) << o.run.out;
        for (std::size_t k = 0; k < c.radios.size(); ++k) {
            if (json) {
                EXPECT_TRUE(lines[k].starts_with("{\"port\":\"" + o.ports[k] + "\"")) << lines[k];
                EXPECT_NE(lines[k].find(c.radios[k].json), std::string::npos) << lines[k];
            } else {
                EXPECT_NE(lines[k].find(o.ports[k] + ": " + c.radios[k].line), std::string::npos) << lines[k];
            }
            EXPECT_FALSE(o.logs[k].empty());
            EXPECT_EQ(forbidden_requests(o.logs[k]), std::vector<std::string>{}) << o.logs[k];
        }
        if (!json && !c.count.empty()) {
            EXPECT_NE(o.run.err.find(c.count), std::string::npos) << o.run.err;
        }
        for (const std::string& text : {o.run.out, o.run.err})
            EXPECT_EQ(text.find("SeCr3t"), std::string::npos) << text;  // the password of the protected case
    }
}

const Bench plain_radio{{"--serial", "654321"}, "KT730R, identity 80 F0, not protected",
                        "\"serial\":\"U654321\",\"operation\":\"info\",\"outcome\":\"identified\","
                        "\"identity_bytes\":{\"001F\":\"80\",\"0028\":\"F0\"},\"protected\":false,\"message\":null"};
const Bench protected_radio{{"--password", "SeCr3t", "--message", "CALL SHOP 555"},
                            "KT730R, identity 80 F0, protected, message \"CALL SHOP 555\"",
                            "\"protected\":true,\"message\":\"CALL SHOP 555\""};
const Bench other_model{{"--id1", "7F"}, "another model, not a KT730R, identity 7F F0",
                        "\"serial\":null,\"operation\":\"info\",\"outcome\":\"another model\","
                        "\"identity_bytes\":{\"001F\":\"7F\",\"0028\":\"F0\"},\"protected\":null"};
const Bench silent_radio{{"--silent-after", "0"}, "failed (no answer)",
                         "\"outcome\":\"failed\",\"identity_bytes\":{\"001F\":null,\"0028\":null},"
                         "\"protected\":null,\"message\":null"};
// Its identity and serial answer, its flag does not: not told as unprotected.
const Bench silent_at_flag{{"--silent-after", "3"}, "failed (no answer)",
                           "\"serial\":\"U123456\",\"operation\":\"info\",\"outcome\":\"failed\""};

INSTANTIATE_TEST_SUITE_P(
    Table, CliInfo,
    ::testing::Values(InfoCase{"plain", {plain_radio}, 0, ""},
                      InfoCase{"protected", {protected_radio}, 0, ""},
                      InfoCase{"another_model", {other_model}, 1, ""},
                      InfoCase{"silent", {silent_radio}, 1, ""},
                      InfoCase{"silent_at_the_flag", {silent_at_flag}, 1, ""},
                      InfoCase{"several_at_once",
                               {plain_radio, protected_radio, other_model, silent_radio},
                               1,
                               "2 identified, 1 another model: "}),
    [](const auto& info) { return std::string(info.param.name); });

// A message with bytes outside printable ASCII: '?' in the line, the JSON's own escapes.
TEST(CliInfoMessage, OddBytesAreQuestionMarksInTheLineAndEscapedInTheJson) {
    e2e::TempDir dir;
    std::ofstream(dir.path() / "radio.img", std::ios::binary) << e2e::protected_radio_image("OPEN1", "\xE9\x01\x1B[31mX");
    e2e::RadioProcess radio(dir.path(), {"--unpaced"});

    const CliRun plain = run_cli({"info", "--port", radio.port()}, dir.path());
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(plain.out.find("protected, message \"???[31mX\""), std::string::npos) << plain.out;
    for (char ch : plain.out) EXPECT_TRUE(ch == '\n' || (ch >= 0x20 && ch < 0x7F)) << int(static_cast<unsigned char>(ch));
    const CliRun json = run_cli({"info", "--port", radio.port(), "--json"}, dir.path());
    EXPECT_NE(json.out.find("\"message\":\"\\u00e9\\u0001\\u001b[31mX\""), std::string::npos) << json.out;
    for (const std::string& text : {plain.out, plain.err, json.out, json.err})
        EXPECT_EQ(text.find("OPEN1"), std::string::npos) << text;
}

// Each demo is a radio of its own; a port that cannot be opened is told as the transfers
// tell it, and the radios of the other ports are not touched without --keep-going.
TEST(CliInfoPorts, DemosAndPortsThatCannotBeOpened) {
    e2e::TempDir dir;
    const CliRun demos = run_cli({"info", "--port", "demo", "--port", "demo"}, dir.path());
    EXPECT_EQ(demos.status, 0) << demos.err;
    EXPECT_EQ(lines_of(demos.out),
              (std::vector<std::string>{"U123456 on demo1: KT730R, identity 80 F0, not protected",
                                        "U123457 on demo2: KT730R, identity 80 F0, not protected"}));
    EXPECT_NE(demos.err.find("2 identified"), std::string::npos) << demos.err;

    const std::string missing = (dir.path() / "no-such-tty").string();
    const CliRun stopped = run_cli({"info", "--port", missing, "--port", "demo"}, dir.path());
    EXPECT_EQ(stopped.status, 1);
    EXPECT_NE(stopped.err.find("no radio was touched"), std::string::npos) << stopped.err;
    EXPECT_NE(stopped.out.find("demo: refused (not touched)"), std::string::npos) << stopped.out;
    const CliRun going = run_cli({"info", "--port", missing, "--port", "demo", "--keep-going"}, dir.path());
    EXPECT_EQ(going.status, 1);
    EXPECT_NE(going.out.find("U123456 on demo: KT730R"), std::string::npos) << going.out;
    EXPECT_NE(going.out.find(missing + ": failed"), std::string::npos) << going.out;

    const CliRun password = run_cli({"info", "--port", "demo", "--password", "X"}, dir.path());
    EXPECT_EQ(password.status, 2);  // it never needs one
}

}  // namespace

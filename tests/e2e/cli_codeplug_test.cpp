// export and import through the real program: a text codeplug programs the emulated radio
// as its data file does, every command takes one, and a refused document leaves the
// output as it was, with one line per fault and the documented exit status.
#include <gtest/gtest.h>

#include <fstream>

#include "e2e/cli_process.hpp"
#include "e2e/pty_process.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::CliRun;
using e2e::RadioProcess;
using e2e::read_file;
using e2e::run_cli;

const std::string samples = KT_SAMPLES_DIR;

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class CliCodeplug : public ::testing::Test {
protected:
    fs::path here() const { return dir.path(); }
    CliRun run(const std::vector<std::string>& args, const std::string& input = {}) const {
        return run_cli(args, here(), {}, input);
    }
    // FLEET42 with its ANI code as the radio keeps it whole (the sample's holds a blank).
    fs::path fleet() const {
        std::string text = read_file(samples + "/FLEET42.dat");
        const std::size_t at = text.find("1*#81960013 8908");
        text.replace(at, 16, "1*#819600138908 ");
        write(here() / "F.dat", text);
        return here() / "F.dat";
    }
    e2e::TempDir dir;
};

TEST_F(CliCodeplug, ATextCodeplugGoesEverywhereADataFileGoes) {
    const std::string f = fleet().string();
    ASSERT_EQ(run({"export", f, "-o", "F.yaml"}).status, 0);
    ASSERT_EQ(run({"export", f, "-o", "F.txt", "--format", "json"}).status, 0);
    EXPECT_EQ(read_file(here() / "F.txt").front(), '{');
    // --json asks for JSON as every subcommand takes it; --format says it otherwise.
    EXPECT_EQ(run({"export", f, "--json"}).out, read_file(here() / "F.txt"));
    EXPECT_EQ(run({"export", f, "--json", "--format", "yaml"}).out, read_file(here() / "F.yaml"));
    for (const char* doc : {"F.yaml", "F.txt"}) {
        SCOPED_TRACE(doc);
        const CliRun imported = run({"import", doc, "-o", "G.dat"});
        ASSERT_EQ(imported.status, 0) << imported.err;
        EXPECT_EQ(read_file(here() / "G.dat"), read_file(f));
        const CliRun diff = run({"diff", f, doc});
        EXPECT_EQ(diff.status, 0) << diff.out << diff.err;
        EXPECT_EQ(diff.out, "");
        EXPECT_EQ(run({"check", doc}).status, 0);
    }
    // Through stdin, and to stdout.
    const CliRun piped = run({"import", "-"}, read_file(here() / "F.yaml"));
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, read_file(f));
    const CliRun show_dat = run({"show", f}), show_yaml = run({"show", (here() / "F.yaml").string()});
    EXPECT_EQ(show_yaml.status, 0) << show_yaml.err;
    EXPECT_EQ(show_yaml.out, show_dat.out);
}

TEST_F(CliCodeplug, AYamlCodeplugProgramsAndVerifiesTheRadioAsItsDataFileDoes) {
    const std::string f = fleet().string();
    ASSERT_EQ(run({"export", f, "-o", "F.yaml"}).status, 0);
    std::string images[2];
    int i = 0;
    for (const std::string& file : {f, (here() / "F.yaml").string()}) {
        SCOPED_TRACE(file);
        fs::remove(here() / "radio.img");
        RadioProcess radio(here(), {"--unpaced"});
        const CliRun program = run({"program", file, "--port", radio.port(), "--records", "rec"});
        ASSERT_EQ(program.status, 0) << program.err;
        const CliRun verify = run({"verify", file, "--port", radio.port(), "--records", "rec"});
        EXPECT_EQ(verify.status, 0) << verify.err;
        // read -o writes the text form; backups stay data files.
        const CliRun read = run({"read", "--port", radio.port(), "-o", "R.json", "--records", "rec"});
        ASSERT_EQ(read.status, 0) << read.err;
        EXPECT_EQ(read_file(here() / "R.json").front(), '{');
        EXPECT_EQ(run({"check", "R.json"}).status, 0);
        for (const auto& b : fs::directory_iterator(here() / "rec" / "backups")) EXPECT_EQ(b.path().extension(), ".dat");
        radio.stop();
        images[i++] = read_file(here() / "radio.img");
    }
    EXPECT_EQ(images[0], images[1]);
}

TEST_F(CliCodeplug, ARefusedDocumentLeavesTheOutputAsItWas) {
    const std::string f = fleet().string();
    ASSERT_EQ(run({"export", f, "-o", "F.yaml"}).status, 0);
    const std::string good = read_file(here() / "F.yaml");
    struct Case {
        const char* file;
        std::string doc;
        int status;
        const char* line;  // the start of the first fault's line on stderr
    };
    auto changed = [&](const std::string& was, const std::string& is) {
        std::string d = good;
        d.replace(d.find(was), was.size(), is);
        return d;
    };
    const Case cases[] = {
        {"D.yaml", changed("alert_tone:", "alert_tones:"), 2, "D.yaml:4:3: common.alert_tones: unknown key, did you mean \"alert_tone\"?"},
        {"D.yaml", changed("ani_code: \"1*#819600138908\"", "ani_code: \"1*#8196 0013\""), 2,
         "D.yaml:8:13: common.ani_code: \"1*#8196 0013\" a blank inside the ANI code: the radio would end the code at the blank"},
        {"D.json", "{\"common\": {\"alert_tone\": ENABLE}}", 2, "D.json:1:27: not valid JSON"},
        {"D.json", "{\"common\": {\"alert_tone\": \"ENABLE\", \"alert_tone\": \"ENABLE\"}}", 2,
         "D.json:1:37: common.alert_tone: duplicate key, first given at line 1, column 13"},
        {"D.yaml", "common: {alert_tone: DISABLE}\n---\ncommon: {alert_tone: ENABLE}\n", 2,
         "D.yaml:2:1: a second document (after ---): a codeplug is one document"},
        {"D.yaml", "", 2, "D.yaml:1:1: the document is empty"},
        {"D.yaml", "systems: [{system_type: LTR TRUNK.}]", 3,
         "kt730r: D.yaml: system 1: Blank system is not allowed / Please enter Repeater channel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        write(here() / c.file, c.doc);
        write(here() / "OUT.dat", "old");
        const CliRun r = run({"import", c.file, "-o", "OUT.dat"});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err.rfind(c.line, 0), 0u) << r.err;
        EXPECT_EQ(read_file(here() / "OUT.dat"), "old");
        EXPECT_EQ(r.out, "");
    }
    // Text under a data file's name would be a file nothing loads: export refuses it.
    for (const char* out : {"OUT.dat", "OUT.DAT"}) {
        write(here() / out, "old");
        const CliRun r = run({"export", f, "-o", out});
        EXPECT_EQ(r.status, 2) << out;
        EXPECT_EQ(r.err, std::string("kt730r: ") + out +
                             ": export writes a text codeplug (.yaml, .yml or .json); import makes a .dat\n");
        EXPECT_EQ(read_file(here() / out), "old");
    }
    // With a base, a partial document is enough.
    write(here() / "P.yaml", "common: {ani_code: \"24680\"}\n");
    const CliRun partial = run({"import", "P.yaml", "--base", f, "-o", "OUT.dat"});
    ASSERT_EQ(partial.status, 0) << partial.err;
    const CliRun diff = run({"diff", f, "OUT.dat"});
    EXPECT_EQ(diff.out, "Common data: ANI code 1*#819600138908 -> 24680\n");
}

}  // namespace

namespace {

// What the radio does not keep as written is a warning on stderr where a text codeplug is
// written or read; the exit status is the command's own, and a data file alone says nothing.
TEST_F(CliCodeplug, AValueTheRadioChangesIsAWarningAndNoFault) {
    const std::string doc = R"(common: {ani_code: "1"}
systems:
  - system_type: MOTOROLA TRUNK.
    system_id: "8B2E"
    tx_timeout_timer: ENABLE
    tx_timeout_time: 1.5
    control_channels: {1: 186}
    group: {fleet_number: "600", size_code: M, unit_number: "0D5", subfleet: "A"}
)";
    write(here() / "D.yaml", doc);
    const std::string told = "warning: D.yaml:4:16: systems[1].system_id: \"8B2E\" the radio keeps the last two digits "
                             "of a System ID: it reads back as 002E";
    const CliRun imported = run({"import", "D.yaml", "-o", "D.dat"});
    EXPECT_EQ(imported.status, 0);
    EXPECT_NE(imported.err.find(told), std::string::npos) << imported.err;
    const CliRun checked = run({"check", "D.yaml"});
    EXPECT_EQ(checked.status, 0);
    EXPECT_NE(checked.err.find(told), std::string::npos) << checked.err;
    const CliRun exported = run({"export", "D.dat", "-o", "E.yaml"});
    EXPECT_EQ(exported.status, 0);
    // Told at its line in the document written.
    const std::string written = read_file(here() / "E.yaml");
    const std::size_t id_at = written.find("system_id: \"8B2E\"");
    ASSERT_NE(id_at, std::string::npos) << written;
    const std::string line = std::to_string(1 + std::count(written.begin(), written.begin() + static_cast<long>(id_at), '\n'));
    EXPECT_NE(exported.err.find("warning: E.yaml:" + line + ":16: systems[1].system_id: \"8B2E\""), std::string::npos)
        << exported.err;
    const CliRun data_file = run({"check", "D.dat"});
    EXPECT_EQ(data_file.status, 0);
    EXPECT_EQ(data_file.err.find("warning"), std::string::npos) << data_file.err;
    // As the radio keeps it, nothing is told.
    std::string kept = doc;
    kept.replace(kept.find("8B2E"), 4, "002E");
    write(here() / "K.yaml", kept);
    const CliRun quiet = run({"import", "K.yaml", "-o", "K.dat"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err.find("warning"), std::string::npos) << quiet.err;
}

}  // namespace

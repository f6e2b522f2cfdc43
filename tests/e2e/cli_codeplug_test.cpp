// export and import through the real program: a text codeplug programs the emulated radio
// as its data file does, every command takes one, and a refused document leaves the
// output as it was, with one line per fault and the documented exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "e2e/cli_process.hpp"
#include "e2e/pty_process.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::CliRun;
using e2e::RadioProcess;
using e2e::read_file;
using e2e::run_cli;

// KT_SAMPLES_DIR is a macro this file doesn't define, so the build has to pass it in as a string
// literal.
const std::string samples = KT_SAMPLES_DIR;

// The stream is a temporary, so the file is flushed and closed by the end of the statement and a
// program started next reads it whole. Binary mode keeps bytes and line ends as given, and old
// content is replaced.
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
    // FLEET7 with its ANI code whole (the sample's holds a blank), and its export.
    fs::path fleet7() const {
        std::string text = read_file(samples + "/FLEET7.dat");
        text.replace(text.find("90 3 "), 5, "903  ");
        write(here() / "F7.dat", text);
        return here() / "F7.dat";
    }
    e2e::TempDir dir;
};

// The lines of a YAML export from the one that starts with `from` up to the next `to`.
std::pair<std::size_t, std::size_t> block(const std::string& doc, const std::string& from, const std::string& to) {
    const std::size_t a = doc.find(from);
    const std::size_t b = doc.find(to, a + from.size());
    return {a, b == std::string::npos ? doc.size() : b};
}
std::string system_block(const std::string& doc, int s) {
    const auto [a, b] = block(doc, "  # system " + std::to_string(s) + ":", "  # system ");
    return doc.substr(a, b - a);
}

TEST_F(CliCodeplug, ATextCodeplugGoesEverywhereADataFileGoes) {
    const std::string f = fleet().string();
    ASSERT_EQ(run({"export", f, "-o", "F.yaml"}).status, 0);
    ASSERT_EQ(run({"export", f, "-o", "F.txt", "--format", "json"}).status, 0);
    EXPECT_EQ(read_file(here() / "F.txt").front(), '{');
    // --json asks for JSON as every subcommand takes it; --format says it otherwise.
    EXPECT_EQ(run({"export", f, "--json"}).out, read_file(here() / "F.txt"));
    // With both options given, --format wins over --json.
    EXPECT_EQ(run({"export", f, "--json", "--format", "yaml"}).out, read_file(here() / "F.yaml"));
    for (const char* doc : {"F.yaml", "F.txt"}) {
        SCOPED_TRACE(doc);
        const CliRun imported = run({"import", doc, "-o", "G.dat"});
        ASSERT_EQ(imported.status, 0) << imported.err;
        // F.txt holds JSON under a name that doesn't say so, and import gets no format option, so
        // this also checks that such a document is still read as JSON.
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
        // A leftover image from the first pass could otherwise stand in for the second pass's
        // result.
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
        // The image is read after the radio has stopped, so it is the final memory that gets
        // compared.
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
    // Works on a copy, so the cases don't affect one another. It changes the first match and
    // throws if the text is absent, so a case can't silently test the unchanged document.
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
        // rfind from position 0 can match only at the start, so this is a "starts with" test.
        EXPECT_EQ(r.err.rfind(c.line, 0), 0u) << r.err;
        EXPECT_EQ(read_file(here() / "OUT.dat"), "old");
        EXPECT_EQ(r.out, "");
    }
    // Text under a data file's name would be a file nothing loads: export refuses it.
    for (const char* out : {"OUT.dat", "OUT.DAT"}) {
        // The two spellings check that the extension is refused whatever its case.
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
    // A single line of differences shows that everything the partial document leaves out came from
    // the base.
    EXPECT_EQ(diff.out, "Common data: ANI code 1*#819600138908 -> 24680\n");
}

// An edited export means what it shows, over a base or not: the lists it gives are whole.
TEST_F(CliCodeplug, AnEditedExportImportsAsItReads) {
    const std::string f = fleet7().string();
    ASSERT_EQ(run({"export", f, "-o", "F7.yaml"}).status, 0);
    const std::string doc = read_file(here() / "F7.yaml");
    const auto replaced = [&](const std::string& was, const std::string& is) {
        std::string d = doc;
        const std::size_t at = d.find(was);
        EXPECT_NE(at, std::string::npos) << was;
        if (at != std::string::npos) d.replace(at, was.size(), is);
        return d;
    };
    const auto systems = [&](const std::vector<int>& order) {
        std::string d = doc.substr(0, doc.find("  # system 1:"));
        for (int s : order) d += system_block(doc, s);
        return d;
    };
    struct Case {
        const char* what;
        std::string doc;
    };
    const Case cases[] = {
        {"a control channel deleted", replaced("      3: 601\n", "")},
        {"a control channel added", replaced("      1: 186\n", "      1: 186\n      2: 604\n")},
        {"two control channels swapped", replaced("      1: 186\n      3: 601\n", "      1: 601\n      3: 186\n")},
        {"a repeater channel deleted", replaced("      2: {fcc_code: 292, network: DISABLE}\n", "")},
        {"a system deleted", systems({1, 3, 4, 5, 6, 7, 8, 9, 10})},
        {"the last system deleted", systems({1, 2, 3, 4, 5, 6, 7, 8, 9})},
        {"a system deleted and another added", systems({2, 3, 4, 5, 6, 7, 8, 9, 10, 6})},
        {"two systems swapped", systems({2, 1, 3, 4, 5, 6, 7, 8, 9, 10})},
        {"every system deleted", doc.substr(0, doc.find("systems:")) + "systems: []\n"},
    };
    for (const Case& c : cases) {
        write(here() / "A.yaml", c.doc);
        for (bool base : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (base ? " over the base" : " alone"));
            std::vector<std::string> args = {"import", "A.yaml", "-o", "OUT.dat"};
            if (base) args.insert(args.end(), {"--base", f});
            const CliRun imported = run(args);
            ASSERT_EQ(imported.status, 0) << imported.err;
            // Only what the radio will not keep as written (the sample's System IDs and timers).
            std::istringstream told(imported.err);
            for (std::string line; std::getline(told, line);)
                EXPECT_NE(line.find(": it reads back as "), std::string::npos) << line;
            const CliRun same = run({"diff", "A.yaml", "OUT.dat"});
            EXPECT_EQ(same.status, 0) << same.err;
            EXPECT_EQ(same.out, "");
            EXPECT_NE(run({"diff", f, "OUT.dat"}).out, "");  // the edit was taken
        }
    }
}

// A file cut off inside a quote or a flow is refused by every command that loads it.
TEST_F(CliCodeplug, ACutOffDocumentIsRefusedEverywhere) {
    const std::string f = fleet7().string();
    ASSERT_EQ(run({"export", f, "-o", "F7.yaml"}).status, 0);
    const std::string doc = read_file(here() / "F7.yaml");
    // Cut in the middle of system 3, just after an opening quote.
    const std::size_t quote = doc.find('"', doc.find("  # system 3:")) + 1;
    const std::string cut = doc.substr(0, quote);
    const std::string line = std::to_string(std::count(cut.begin(), cut.end(), '\n') + 1);
    const std::string column = std::to_string(quote - cut.rfind('\n') - 1);
    struct Case {
        std::string doc, where;
    };
    const Case cases[] = {
        {cut, "D.yaml:" + line + ":" + column + ": not valid YAML: the input ends before the quote opened here is closed"},
        {cut + "\n", "D.yaml:" + line + ":" + column + ": not valid YAML: the input ends before the quote opened here"},
        {"format: kt730r-codeplug/1\ncommon:\n  ani_code: \"5001\n", "D.yaml:3:13: not valid YAML: the input ends before the quote"},
        {"common: {ani_code: '5001\n", "D.yaml:1:20: not valid YAML: the input ends before the quote"},
        {"common: {ani_code: \"5001\"\n", "D.yaml:1:9: not valid YAML: the input ends before the '{' opened here is closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        write(here() / "D.yaml", c.doc);
        write(here() / "OUT.dat", "old");
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"import", "D.yaml", "-o", "OUT.dat"}, {"check", "D.yaml"}, {"show", "D.yaml"}, {"diff", f, "D.yaml"},
                 {"export", "D.yaml", "-o", "E.yaml"}}) {
            SCOPED_TRACE(args[0]);
            const CliRun r = run(args);
            EXPECT_EQ(r.status, 2) << r.err;
            EXPECT_NE(r.err.find(c.where), std::string::npos) << r.err;
            EXPECT_EQ(r.out, "");
        }
        EXPECT_EQ(read_file(here() / "OUT.dat"), "old");
        EXPECT_FALSE(fs::exists(here() / "E.yaml"));
    }
    // Through standard input, as the issue's dealer did.
    const CliRun piped = run({"import", "-"}, "format: kt730r-codeplug/1\ncommon:\n  ani_code: \"5001\n");
    EXPECT_EQ(piped.status, 2);
    EXPECT_EQ(piped.out, "");
    // A block scalar that ends with the input is whole.
    write(here() / "B.yaml", "common:\n  ani_code: |-\n    5001");
    const CliRun block_scalar = run({"import", "B.yaml", "-o", "OUT.dat"});
    EXPECT_EQ(block_scalar.status, 0) << block_scalar.err;
}

TEST_F(CliCodeplug, ADirectoryIsToldAsADirectoryByEveryCommand) {
    fs::create_directory(here() / "D");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"import", "D"}, {"check", "D"}, {"export", "D"}, {"show", "D"}, {"import", "P.yaml", "--base", "D"}}) {
        SCOPED_TRACE(args[0]);
        write(here() / "P.yaml", "common: {ani_code: \"1\"}\n");
        const CliRun r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "kt730r: D: is a directory\n");
    }
}

// A value that is only a comment is taken as empty, with a word on why.
TEST_F(CliCodeplug, AValueThatIsOnlyACommentWarns) {
    write(here() / "C.yaml", "common:\n  ani_code: #5001\n");
    const std::string warning =
        "kt730r: warning: C.yaml:2:13: common.ani_code: # starts a comment, so the value is empty; write \"#5001\" in quotes if "
        "that is the value\n";
    const CliRun imported = run({"import", "C.yaml", "-o", "OUT.dat"});
    EXPECT_EQ(imported.status, 0);
    EXPECT_EQ(imported.err, warning);
    const CliRun checked = run({"check", "C.yaml"});
    EXPECT_EQ(checked.err, warning);
    write(here() / "Q.yaml", "common:\n  ani_code: \"#5001\"  # quoted\n");
    EXPECT_EQ(run({"import", "Q.yaml", "-o", "OUT.dat"}).err, "");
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

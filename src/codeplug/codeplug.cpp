/*
 * Exports programming data as a YAML or JSON document, and chooses between such a document and the
 * data file when loading or writing. An export first builds one tree from the field tables in
 * check, and both writers walk that tree, so a field added there reaches both formats. Loading
 * decides by the content's first bytes, then by the path; a document goes through import_document,
 * and its problems become lines of text for the caller. The functions share no changing state, so
 * they need no order of calls.
 */
#include "codeplug/codeplug.hpp"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "check/field_rules.hpp"
#include "check/fields.hpp"
#include "check/fleet_map.hpp"
#include "data/tables.hpp"
#include "data/text.hpp"
#include "files/file_format.hpp"
#include "files/file_paths.hpp"
#include "platform/file_errors.hpp"

namespace codeplug {

using check::DocScalar;
using check::DocValue;
using check::Field;
using check::Place;
using check::Shape;

namespace {

// Callers count s from 1 up to this number and index systems and groups with it. A negative stored
// count gives no systems, and one above max_systems stops at max_systems.
int systems_in_use(const data::ProgrammingData& pd) { return std::clamp<int>(pd.common.system_count, 0, data::max_systems); }

int channel_count(int kind) { return kind == data::motorola ? check::control_channel_count : data::max_channels; }

// A field is written for a system when its kind uses it; a tone only with its tone type.
bool written(const Field& f, int kind, const check::ConstFieldRecords& r) {
    // A field with an empty key has no name in a document, and kinds is a bit mask: the field is
    // left out unless the bit of this system's kind is set.
    if (f.key.empty() || !(f.kinds & check::kind_bit(kind))) return false;
    if (f.value == check::Value::rx_tone) return r.group->rx_tone_type() != data::no_tone;
    if (f.value == check::Value::tx_tone) return r.group->tx_tone_type() != data::no_tone;
    // The editor sets the flag whenever it stores a Motorola system: only its absence tells.
    if (f.value == check::Value::system_id_flag) return r.system->system_id_flag == 0;
    return true;
}

// --- the document as a tree, written as YAML or JSON ----------------------------------------
struct Node {
    // Left empty for the entries of a list: there the YAML writer puts a dash and the JSON writer
    // appends to an array, so neither reads the key.
    std::string key;
    DocValue value;                // a leaf when children is empty and !container
    // list makes the children dashes or array elements instead of keyed entries; flow puts a
    // container on one line in braces in YAML and changes nothing in JSON.
    bool container = false, list = false, flow = false;
    std::string comment;           // YAML only: a line before a list entry
    std::vector<Node> children;

    // Returns this node, not the new child, so further leaves can be chained onto the same parent;
    // add_container returns the child instead.
    Node& add(std::string k, DocValue v) {
        Node n;
        n.key = std::move(k);
        n.value = std::move(v);
        children.push_back(std::move(n));
        return *this;
    }
    // The reference points into the children vector, so the next child added to the same parent
    // may invalidate it. Fill a container before adding its sibling, as document_tree does.
    Node& add_container(std::string k, bool is_list = false) {
        Node n;
        n.key = std::move(k);
        n.container = true;
        n.list = is_list;
        children.push_back(std::move(n));
        return children.back();
    }
};

Node document_tree(const data::ProgrammingData& pd) {
    Node root;
    root.container = true;
    root.add(std::string(format_key), {Shape::word, std::string(format_name)});
    Node& common = root.add_container("common");
    for (const Field& f : check::common_fields())
        if (!f.key.empty()) common.add(std::string(f.key), check::document_value(f, {&pd.common}));
    Node& systems = root.add_container("systems", true);
    for (int s = 1; s <= systems_in_use(pd); ++s) {
        const data::SystemRecord& sys = pd.systems[s];
        const data::GroupRecord& g = pd.groups[s];
        const check::ConstFieldRecords r{&pd.common, &sys, &g};
        // The kind steers the rest of the entry: which fields written() lets through, which
        // channel list is used and how long it is.
        const int kind = check::kind_of(sys.system_type);
        Node& n = systems.add_container("");
        n.comment = "system " + std::to_string(s) + ": " + check::kind_name(kind);
        n.add(std::string(check::system_type_key), {Shape::word, check::kind_name(kind)});
        for (const Field& f : check::system_fields())
            if (f.place == Place::system && written(f, kind, r)) n.add(std::string(f.key), check::document_value(f, r));
        // A conventional system gets no channel key at all, while the other kinds get one even
        // when no channel is set; it then comes out as an empty map.
        if (kind != data::conventional) {
            Node& list = n.add_container(std::string(kind == data::motorola ? check::control_channels_key
                                                                             : check::repeater_channels_key));
            for (int k = 1; k <= channel_count(kind); ++k) {
                const int code = sys.channel_code[static_cast<std::size_t>(k)];
                // Unset channels are skipped but the numbers stay: with codes in channels 1 and 3
                // alone, the keys are 1 and 3, so the gap survives in the document.
                if (code == 0) continue;
                const DocValue fcc{Shape::integer, std::to_string(code)};
                // A Motorola channel is just its number and code; the other kinds need a small
                // map, because their channels carry flags as well.
                if (kind == data::motorola) {
                    list.add(std::to_string(k), fcc);
                    continue;
                }
                const int flags = sys.channel_flags[static_cast<std::size_t>(k)];
                Node& e = list.add_container(std::to_string(k));
                e.flow = true;
                e.add(std::string(check::fcc_code_key), fcc);
                e.add(std::string(check::network_key), {Shape::word, check::on_off_word(flags & data::channel_network)});
                // The network word is written whether on or off, but this flag appears only when
                // set, so its absence stands for off.
                if (flags & data::channel_from_radio)
                    e.add(std::string(check::radio_flag_key), {Shape::word, check::radio_flag_word(true)});
            }
        }
        // Added after the channel list is complete, since growing n's children can move the list
        // that the reference above points to.
        Node& group = n.add_container(std::string(check::group_key));
        for (const Field& f : check::system_fields())
            if (f.place == Place::group && written(f, kind, r)) group.add(std::string(f.key), check::document_value(f, r));
    }
    return root;
}

// Gives a double-quoted YAML scalar in pure ASCII. YAML reads \x as a code point, so the Latin-1
// byte E9 written as \xE9 comes back as the same character that the JSON export gives in UTF-8.
std::string yaml_quoted(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "\"";
    for (char ch : s) {
        // char may be signed: without the cast a byte such as E9 would be negative and its shifted
        // value would index outside hex.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c >= 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// A word stays plain unless a YAML reader could take it for a number, a truth value or null.
bool plain_word(std::string_view w) {
    // A plain YAML scalar loses its outer spaces, and an empty one reads as null, so these need
    // quotes.
    if (w.empty() || w.front() == ' ' || w.back() == ' ') return false;
    for (char c : w)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '.' ||
              c == '/' || c == '-' || c == '+'))
            return false;
    // Compared in lower case because YAML readers also accept forms such as No and TRUE.
    const std::string lower = data::lower(w);
    static const std::string_view special[] = {"null", "true", "false", "yes", "no", "on", "off", "y", "n", "~"};
    for (std::string_view sp : special)
        if (lower == sp) return false;
    // The first character is enough to rule out numbers: 154.5 and -1 get quotes, while A-1 stays
    // plain.
    return !((w.front() >= '0' && w.front() <= '9') || w.front() == '.' || w.front() == '+' || w.front() == '-');
}

// Numbers go out as they are, but text is quoted without exception, so a text of 1001 stays a
// string for the reader. A word such as on is quoted through plain_word.
std::string yaml_scalar(const DocValue& v) {
    switch (v.shape) {
    case Shape::null: return "null";
    case Shape::integer:
    case Shape::decimal: return v.text;
    case Shape::word: return plain_word(v.text) ? v.text : yaml_quoted(v.text);
    case Shape::text: return yaml_quoted(v.text);
    }
    return "null";
}

// By hand, not through yaml-cpp's emitter: the emitter puts a comment at the end of the line
// before it, never on a line of its own above a list entry, spells null "~" and puts an
// empty list on a line of its own, so a document would no longer read as it does today.
void write_yaml(const Node& n, int indent, std::string& out) {
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    for (const Node& c : n.children) {
        std::string lead = pad;
        if (n.list) {
            if (!c.comment.empty()) out += pad + "# " + c.comment + "\n";
            lead = pad + "- ";
        } else {
            lead += c.key + ":";
        }
        if (!c.container) {
            out += lead + " " + yaml_scalar(c.value) + "\n";
        } else if (c.flow) {
            // Children are written as scalars without a look at their own children, so a flow
            // container may hold leaves only.
            std::string line = lead + " {";
            for (std::size_t i = 0; i < c.children.size(); ++i)
                line += (i ? ", " : "") + c.children[i].key + ": " + yaml_scalar(c.children[i].value);
            out += line + "}\n";
        } else if (c.children.empty()) {
            // A key with nothing after it would read as null in YAML, so an empty container is
            // spelled out.
            out += lead + (c.list ? " []" : " {}") + "\n";
        } else if (n.list) {
            // The first key of a list entry shares the dash's line.
            std::string entry;
            // The entry is written two columns deeper and its first padding is cut off, because
            // the dash's lead is just as wide. At indent 2 the children are padded by 4 and four
            // characters go, replaced by two spaces, the dash and a space.
            write_yaml(c, indent + 2, entry);
            out += lead + entry.substr(static_cast<std::size_t>(indent) + 2);
        } else {
            out += lead + "\n";
            write_yaml(c, indent + 2, out);
        }
    }
}

// The ordered JSON type keeps keys in the order of insertion, so the document has the same order
// as the YAML; the plain type would sort them.
nlohmann::ordered_json json_value(const Node& n) {
    if (n.container) {
        nlohmann::ordered_json j = n.list ? nlohmann::ordered_json::array() : nlohmann::ordered_json::object();
        for (const Node& c : n.children) {
            if (n.list) j.push_back(json_value(c));
            else j[c.key] = json_value(c);
        }
        return j;
    }
    switch (n.value.shape) {
    case Shape::null: return nullptr;
    // stoi and stod throw on text that is no number, so the shape of a value must match its text.
    case Shape::integer: return std::stoi(n.value.text);
    // The text becomes a number here, so 12.50 ends up as 12.5 in JSON while YAML keeps the digits
    // as given.
    case Shape::decimal: return std::stod(n.value.text);
    case Shape::word:
    // The library's dump throws on invalid UTF-8, so a lone byte E9 has to become C3 A9 first.
    case Shape::text: return data::latin1_to_utf8(n.value.text);  // only a damaged file brings bytes past ASCII
    }
    return nullptr;
}

}  // namespace

std::string export_document(const data::ProgrammingData& pd, Format format) {
    const Node root = document_tree(pd);
    // JSON has no comments, so the heading line and the system comments go into YAML alone.
    if (format == Format::json) return json_value(root).dump(2) + "\n";
    std::string out = "# KT730R programming data (doc/codeplug.md)\n";
    write_yaml(root, 0, out);
    return out;
}

// Lists the values that would differ after a trip through the radio, without altering pd. The
// system numbers in the paths start at 1, like those in the YAML comments.
std::vector<Problem> read_back_changes(const data::ProgrammingData& pd) {
    std::vector<Problem> out;
    const auto change = [&](int s, std::string_view key, const DocValue& written, std::string message) {
        Problem p;
        p.path = "systems[" + std::to_string(s) + "]." + std::string(key);
        p.has_value = true;
        p.value = written.text;
        p.message = std::move(message);
        out.push_back(std::move(p));
    };
    for (int s = 1; s <= systems_in_use(pd); ++s) {
        const data::SystemRecord& sys = pd.systems[s];
        const check::ConstFieldRecords r{&pd.common, &sys, &pd.groups[s]};
        const int kind = check::kind_of(sys.system_type);
        if (kind == data::motorola) {
            // The radio stores one byte of the ID: its last two digits.
            const Field& f = *check::field_by_key(Place::system, "system_id");
            const DocValue id = check::document_value(f, r);
            // For 1A2B this takes 2B, and since 1A2B is not 002B the change is reported; 002B
            // itself passes in silence. Shorter text is padded to two digits, and as last never
            // exceeds two, the subtraction cannot wrap.
            std::string last = id.text.size() >= 2 ? id.text.substr(id.text.size() - 2) : id.text;
            last.insert(0, 2 - last.size(), '0');
            if (id.text != "00" + last)
                change(s, f.key, id, "the radio keeps the last two digits of a System ID: it reads back as 00" + last);
        }
        // With the timer off the radio stores no time.
        if (!sys.tx_timeout_enabled && sys.tx_timeout_time != 1) {
            // The key must exist in check's table, as the result is used directly. A stored time
            // of 1 is what reads back as 0.5, so it is not reported.
            const Field& f = *check::field_by_key(Place::system, "tx_timeout_time");
            change(s, f.key, check::document_value(f, r),
                   "the radio keeps no TX time-out time while the timer is off: it reads back as 0.5");
        }
    }
    return out;
}

// Any other ending, or none, means YAML, so this does not tell whether a path names a document;
// is_text_codeplug_path does that.
Format format_of_path(std::string_view path) {
    return data::ends_with_any_case(path, ".json") ? Format::json : Format::yaml;
}

bool is_text_codeplug_path(std::string_view path) {
    for (std::string_view e : {".yaml", ".yml", ".json"})
        if (data::ends_with_any_case(path, e)) return true;
    return false;
}

bool is_data_file_content(std::string_view content) { return content.starts_with("KT730RV"); }

// Builds for example a.yaml:12:5: systems[2].system_id: "1A2B" and then the message. A line of 0
// drops the position, and an empty path or a missing value drops that part.
std::string problem_line(std::string_view name, const Problem& p) {
    std::string out(name);
    if (p.line > 0) out += ":" + std::to_string(p.line) + ":" + std::to_string(p.column);
    out += ": ";
    if (!p.path.empty()) out += p.path + ": ";
    if (p.has_value) {
        // The value as given, with what a terminal must not get shown as escapes.
        std::string v = "\"";
        for (char ch : p.value) {
            const auto c = static_cast<unsigned char>(ch);
            // Bytes from 0x80 up pass unchanged, unlike in yaml_quoted, so UTF-8 input stays
            // readable in the message.
            if (c < 0x20 || c == 0x7F) {
                static const char* hex = "0123456789ABCDEF";
                v += "\\x";
                v += hex[c >> 4];
                v += hex[c & 0xF];
            } else if (c == '"' || c == '\\') {
                v += '\\';
                v += ch;
            } else {
                v += ch;
            }
        }
        // No colon follows the value: the message continues the sentence that the value begins.
        out += v + "\" ";
    }
    return out + p.message;
}

}  // namespace codeplug

namespace codeplug {

// faults receives the reasons for a false return. For a document pd is replaced on success alone;
// for a data file parse_data is given pd itself.
bool load_content(std::string_view name, std::string_view path, std::string_view content, data::ProgrammingData& pd,
                  std::vector<std::string>& faults, std::vector<std::string>* warnings,
                  std::vector<std::string>* read_back) {
    // The content counts before the name, so a data file called x.yaml is still read as one. A
    // path of the data file pattern goes this way even without the marker.
    if (is_data_file_content(content) || files::matches_data_pattern(path)) {
        const platform::FileCondition c = files::parse_data(content, pd);
        if (c == platform::FileCondition::ok) return true;
        const std::string reason = platform::condition_reason(c);
        faults.push_back(std::string(name) + ": " + (reason.empty() ? "cannot be read" : reason));
        return false;
    }
    Imported im = import_document(content, nullptr, format_of_path(path));
    if (warnings)
        for (const Problem& p : im.warnings) warnings->push_back(problem_line(name, p));
    for (const Problem& p : im.problems) faults.push_back(problem_line(name, p));
    // The whole list is tested, so lines left in it by the caller also fail a document: start with
    // an empty one. Warnings have been passed on by now, read-back notes have not.
    if (!faults.empty()) return false;
    if (read_back)
        for (const Problem& p : im.read_back) read_back->push_back(problem_line(name, p));
    pd = im.data;
    return true;
}

// The output path alone picks the form, so a YAML input can be written as JSON. A document is a
// single piece; a path without a document ending gets the data file's pieces.
std::vector<std::string> output_pieces(std::string_view path, const data::ProgrammingData& pd) {
    if (is_text_codeplug_path(path)) return {export_document(pd, format_of_path(path))};
    return files::serialise_data_pieces(pd);
}

ImportRun import_for_output(std::string_view text, std::string_view document_name, const data::ProgrammingData* base,
                            const std::optional<std::string>& output) {
    ImportRun run;
    // Assigns just the Imported part of the run, so the data, problems and finding sit in the
    // result itself and pieces stays empty for now.
    static_cast<Imported&>(run) = import_document(text, base, format_of_path(document_name));
    // Either a problem or a finding ends the run before anything is serialised, and the caller
    // gets the reasons with no pieces to write.
    if (!run.problems.empty() || run.finding.fault != check::Fault::none) return run;
    run.pieces = output ? output_pieces(*output, run.data) : files::serialise_data_pieces(run.data);
    return run;
}

}  // namespace codeplug

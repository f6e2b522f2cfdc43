// Reading a text codeplug. YAML and JSON both go through yaml-cpp, which keeps every
// node's line and column and every duplicated key; a JSON document is first held to
// JSON's own grammar by nlohmann-json, so that what YAML alone would let through (single
// quotes, comments, bare words) is refused as JSON refuses it.
#include <yaml-cpp/depthguard.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <nlohmann/json.hpp>

#include "check/data_check.hpp"
#include "check/field_rules.hpp"
#include "check/fields.hpp"
#include "check/fleet_map.hpp"
#include "codeplug/codeplug.hpp"
#include "data/text.hpp"
#include "files/fresh_start.hpp"

namespace codeplug {

using check::DocScalar;
using check::Field;
using check::Place;

namespace {

// That is 1,048,576 bytes. import_document tests the size before it scans or parses, so an
// oversized input costs no more than that comparison; a document of exactly this size still
// passes.
constexpr std::size_t largest_document = 1 << 20;  // far above any codeplug

// Counts the least number of single-character inserts, deletes and replacements that turn a into
// b; "sytems" to "systems" is 1. One row is enough: after step i, row[j] is the distance from the
// first i characters of a to the first j of b.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diag = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // diag must carry the old row[j - 1], which the step before has already overwritten,
            // so the old row[j] is saved here before its own cell changes.
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

// The line and column of byte at of text, counted from 1.
void place_at(std::string_view text, std::size_t at, Problem& p) {
    p.line = 1;
    p.column = 1;
    for (std::size_t i = 0; i < at && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
}

// One key of a map with its nodes.
struct Entry {
    std::string key;
    YAML::Node key_node, value;
};

// Turns nodes into checked keys and scalars and gathers the faults as it goes. A fault does not
// end the reading, so one run can tell several; a caller learns of a refusal from the return value
// and skips just that part.
struct Reader {
    bool json = false;
    std::string_view text;  // the document, for what the parser does not keep: comments
    std::vector<Problem> problems, warnings;
    std::map<std::string, YAML::Mark> taken;  // where each value taken stood, by path

    static Problem at(const YAML::Node& n, std::string path) {
        Problem p;
        // Marks count from 0 and a node without a place has line -1, so 1 is added for a real
        // place and the Problem keeps its 0, 0 otherwise.
        const YAML::Mark m = n.Mark();
        if (m.line >= 0) {
            p.line = m.line + 1;
            p.column = m.column + 1;
        }
        p.path = std::move(path);
        return p;
    }
    // For a fault of form, where there is no single value to quote back: has_value stays false.
    // value_fault is its counterpart for a value that was read and refused.
    void fault(const YAML::Node& n, const std::string& path, std::string message) {
        Problem p = at(n, path);
        p.message = std::move(message);
        problems.push_back(std::move(p));
    }
    void value_fault(const YAML::Node& n, const std::string& path, std::string message) {
        Problem p = at(n, path);
        p.has_value = true;
        // A list or a map has no text of its own, and asking yaml-cpp for the scalar of one
        // throws, so its value is left empty.
        p.value = n.IsScalar() ? n.Scalar() : std::string();
        p.message = check::one_line(message);
        problems.push_back(std::move(p));
    }

    // The entries of a map, each key once; unknown and duplicated keys are faults. known
    // says which keys the place has; other_place names a key that belongs elsewhere.
    std::vector<Entry> entries(const YAML::Node& map, const std::string& path, const std::vector<std::string>& known,
                               const std::function<std::string(const std::string&)>& other_place = {}) {
        std::vector<Entry> out;
        // Merging would hide where a value came from, and export never writes one. The map
        // is not judged further: what the merge would have given would only be missed.
        for (auto it = map.begin(); it != map.end(); ++it)
            if (it->first.IsScalar() && it->first.Scalar() == "<<" && it->first.Tag() == "?") {
                // Only a plain << merges. A quoted "<<" carries the tag "!" and not "?", so it
                // goes on to the loop below and is judged like other keys.
                fault(it->first, path.empty() ? "<<" : path + ".<<", "merge keys are not supported");
                return out;
            }
        std::map<std::string, YAML::Mark> seen;
        for (auto it = map.begin(); it != map.end(); ++it) {
            const YAML::Node k = it->first;
            const std::string key = k.IsScalar() ? k.Scalar() : std::string();
            const std::string here = path.empty() ? key : path + "." + key;
            if (!k.IsScalar()) {
                fault(k, path, "a key must be a name");
                continue;
            }
            // The first of two equal keys is the one that counts; the later one is refused and
            // never reaches the caller, so find can stop at its first match. The stored mark
            // counts from 0, hence the added 1 in the message.
            if (const auto s = seen.find(key); s != seen.end()) {
                fault(k, here, "duplicate key, first given at line " + std::to_string(s->second.line + 1) +
                                   ", column " + std::to_string(s->second.column + 1));
                continue;
            }
            // Noted before the key is known to be valid, so an unknown key given twice is told
            // once as unknown and once as a duplicate.
            seen.emplace(key, k.Mark());
            if (std::find(known.begin(), known.end(), key) == known.end()) {
                // A key that belongs elsewhere is told so and gets no spelling hint. An empty
                // answer from other_place means it does not know the key either.
                std::string why = other_place ? other_place(key) : std::string();
                if (why.empty()) {
                    why = "unknown key";
                    std::string best;
                    // The limit grows with the key: up to 8 characters allow 2 edits, 12
                    // characters allow 4. The 1 is added because the test below is a strict
                    // less-than, which also lets the first of equally near names win.
                    std::size_t best_d = std::max<std::size_t>(2, key.size() / 3) + 1;
                    for (const std::string& c : known) {
                        const std::size_t d = edit_distance(key, c);
                        if (d < best_d) {
                            best_d = d;
                            best = c;
                        }
                    }
                    if (!best.empty()) why += ", did you mean \"" + best + "\"?";
                }
                fault(k, here, why);
                continue;
            }
            const YAML::Node v(it->second);
            // The entry is still handed on with its null value. The warning only points out that a
            // # may have swallowed what was meant, and does not make the import fail.
            if (v.IsNull()) comment_only(k, here);
            out.push_back({key, k, v});
        }
        return out;
    }

    // `ani_code: #5001` reads as an empty value with a comment: say so, as the parser cannot.
    void comment_only(const YAML::Node& key, const std::string& path) {
        // Works on the raw text from the key's position, since the parsed tree has no trace of the
        // comment. Where the text does not look as expected the method returns without a warning.
        const YAML::Mark m = key.Mark();
        if (m.pos < 0 || static_cast<std::size_t>(m.pos) >= text.size()) return;
        std::size_t i = static_cast<std::size_t>(m.pos);
        const char open = text[i];
        // A quoted key may hold a colon or a # of its own, so it is stepped over whole. A
        // backslash hides the next character in double quotes only.
        if (open == '"' || open == '\'') {
            for (++i; i < text.size() && text[i] != open; ++i)
                if (text[i] == '\\' && open == '"') ++i;
            ++i;
        }
        // A colon ends the key only before a blank or at the end of the text, so the one in a:b is
        // passed over. A colon right before a line break does not match either; the loop then
        // stops at the break and no warning is given.
        while (i < text.size() && text[i] != '\n' && !(text[i] == ':' && (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\t')))
            ++i;
        if (i >= text.size() || text[i] != ':') return;
        ++i;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i >= text.size() || text[i] != '#') return;
        // The hint quotes the comment up to the line's end without trailing blanks or a carriage
        // return: for `ani_code: #5001` it suggests "#5001", and the warning stands at the #.
        std::size_t end = text.find('\n', i);
        if (end == std::string_view::npos) end = text.size();
        while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
        Problem p;
        place_at(text, i, p);
        p.path = path;
        p.message = "# starts a comment, so the value is empty; write \"" + std::string(text.substr(i, end - i)) +
                    "\" in quotes if that is the value";
        warnings.push_back(std::move(p));
    }

    // yaml-cpp gives a plain scalar the tag "?" and a quoted one "!", so those two and an empty
    // tag are normal. An explicit tag such as !!str is a fault, and true tells the caller to stop
    // there.
    bool tagged(const YAML::Node& n, const std::string& path) {
        const std::string& t = n.Tag();
        if (t.empty() || t == "?" || t == "!") return false;
        fault(n, path, "a tag (" + t + ") is not taken here");
        return true;
    }

    // An empty optional means the fault is already recorded, so callers add none of their own.
    // Null is a result and not a fault: what an empty value means is for the place that reads it
    // to decide.
    std::optional<DocScalar> scalar(const YAML::Node& n, const std::string& path) {
        if (tagged(n, path)) return std::nullopt;
        if (n.IsNull()) return DocScalar{true, false, json, {}};
        if (!n.IsScalar()) {
            fault(n, path, "expected a single value, not a " + std::string(n.IsMap() ? "map" : "list"));
            return std::nullopt;
        }
        // Whether the text was quoted is kept because it changes the answer later: take_code takes
        // 5 but refuses "5", and in JSON a word such as ENABLE must be quoted.
        return DocScalar{false, n.Tag() == "!", json, n.Scalar()};
    }

    // Null is refused here too, so a caller that allows an empty value has to test for it first,
    // as run, read_system and read_group do.
    bool is_map(const YAML::Node& n, const std::string& path) {
        if (tagged(n, path)) return false;
        if (n.IsMap()) return true;
        fault(n, path, "expected a map of keys");
        return false;
    }

    // Takes one field's value; false when refused.
    bool take(const Field& f, const Entry& e, const std::string& path, const check::FieldRecords& r) {
        const std::optional<DocScalar> s = scalar(e.value, path);
        if (!s) return false;
        const std::string problem = check::take_value(f, *s, r);
        if (problem.empty()) {
            // Noted only for a value that was taken. run looks up the same path to give a
            // read-back change its line and column, so the path built here has to match the one
            // read_back_changes uses.
            taken[path] = e.value.Mark();
            return true;
        }
        value_fault(e.value, path, problem);
        return false;
    }
};

// Lists the keys entries may accept at a place. Fields of the system and its group are filtered by
// kind; for the common data kind is ignored, which is why read_common can pass 0. A field without
// a key cannot be named by a document and is left out.
std::vector<std::string> keys_of(Place place, int kind) {
    std::vector<std::string> out;
    for (const Field& f : place == Place::common ? check::common_fields() : check::system_fields())
        if (!f.key.empty() && f.place == place && (place == Place::common || (f.kinds & check::kind_bit(kind))))
            out.emplace_back(f.key);
    return out;
}

// The pointer leads into es, so it holds only while that vector lives and does not change. Null
// means the document did not give the key.
const Entry* find(const std::vector<Entry>& es, std::string_view key) {
    for (const Entry& e : es)
        if (e.key == key) return &e;
    return nullptr;
}

// A system of the document: where it is, what it gave.
struct GivenSystem {
    int number = 0;
    YAML::Node node;
    std::vector<Entry> fields, group;
    YAML::Node group_node;
    std::map<int, YAML::Node> channels;  // the list entries given, by number
};

std::string system_path(int s) { return "systems[" + std::to_string(s) + "]"; }

// Reads one document into pd_, while r_ gathers what was refused. run moves the problems and
// warnings out of r_, so an Importer serves one document.
class Importer {
public:
    Importer(bool json, std::string_view text, const data::ProgrammingData* base) {
        r_.json = json;
        r_.text = text;
        // The base is copied, so the caller's own data stays as it is whatever the document does.
        pd_ = base ? *base : files::fresh_start(files::FreshStart::import_blank);
    }

    Imported run(const YAML::Node& root) {
        // A null root gets here only with a base, as import_document refuses it otherwise. It
        // changes nothing, and the base goes through the data check as it stands.
        if (!root.IsNull() && r_.is_map(root, "")) {
            // Each of the three keys may be left out, and what it covers then stays as the
            // constructor set it. They are read in the order below and not the document's, so the
            // system count that read_systems stores comes after the common fields.
            const std::vector<Entry> top = r_.entries(root, "", {std::string(format_key), "common", "systems"});
            if (const Entry* e = find(top, format_key)) read_format(*e);
            if (const Entry* e = find(top, "common")) read_common(*e);
            if (const Entry* e = find(top, "systems")) read_systems(*e);
        }
        Imported out;
        out.warnings = std::move(r_.warnings);
        out.problems = std::move(r_.problems);
        std::stable_sort(out.problems.begin(), out.problems.end(), [](const Problem& a, const Problem& b) {
            return std::tie(a.line, a.column) < std::tie(b.line, b.column);
        });
        // The data check runs only on data whose every value was taken. After a refusal the field
        // still holds its earlier value, and a finding about that would point at something the
        // document did not say.
        if (out.problems.empty()) {
            out.finding = check::find_data_fault(pd_);
            out.read_back = read_back_changes(pd_);
            // Told where the document gave the value; the timer's place when only it was given.
            for (Problem& w : out.read_back) {
                auto at = r_.taken.find(w.path);
                if (at == r_.taken.end() && w.path.ends_with(".tx_timeout_time"))
                    at = r_.taken.find(w.path + "r");
                if (at == r_.taken.end() || at->second.line < 0) continue;
                w.line = at->second.line + 1;
                w.column = at->second.column + 1;
            }
        }
        // Filled even when there are problems, and then it holds a mix of taken and earlier
        // values. A caller has to look at problems before it uses data.
        out.data = pd_;
        return out;
    }

private:
    Reader r_;
    data::ProgrammingData pd_;

    void read_format(const Entry& e) {
        const auto s = r_.scalar(e.value, "format");
        if (!s) return;
        if (!s->null && s->text == format_name) return;
        // The stem keeps the slash: "kt730r-codeplug/". So "kt730r-codeplug/2" is told as another
        // version, while a text without that start is told as not the format at all.
        const std::string stem(format_name.substr(0, format_name.find('/') + 1));
        if (!s->null && s->text.starts_with(stem))
            r_.value_fault(e.value, "format", "is another version of the format; this program reads " + std::string(format_name));
        else
            r_.value_fault(e.value, "format", "is not the KT730R codeplug format " + std::string(format_name));
    }

    void read_common(const Entry& e) {
        if (!r_.is_map(e.value, "common")) return;
        // There is no system or group to write to here, so both pointers are null; only fields of
        // the common data may be taken with this record.
        const check::FieldRecords rec{&pd_.common, nullptr, nullptr};
        const auto es = r_.entries(e.value, "common", keys_of(Place::common, 0), [](const std::string& k) {
            return check::field_by_key(Place::system, k) || check::field_by_key(Place::group, k) || k == "systems"
                       ? "is not a field of the common data"
                       : "";
        });
        // The loop goes over the vocabulary and looks each field up, so the fields are taken in
        // one fixed order however the document arranges them.
        for (const Field& f : check::common_fields())
            if (const Entry* x = find(es, f.key)) r_.take(f, *x, "common." + x->key, rec);
    }

    // The list is the document's whole: the systems it leaves out are not in use and a
    // base gives nothing to the ones it lists, so that an edited export means what it shows.
    void read_systems(const Entry& e) {
        if (r_.tagged(e.value, "systems")) return;
        if (!e.value.IsNull() && !e.value.IsSequence()) {
            r_.fault(e.value, "systems", "expected a list of systems");
            return;
        }
        // Cleared only once the value is known to be a list or empty. With a base of 5 systems and
        // a document that lists 2, slots 3 to 5 end up blank and the count becomes 2.
        for (int s = 1; s <= data::max_systems; ++s) {
            pd_.systems[s] = {};
            pd_.groups[s] = {};
        }
        // `systems:` with every entry deleted is no systems, as `[]` is.
        int count = 0;
        for (std::size_t i = 0; e.value.IsSequence() && i < e.value.size(); ++i) {
            // Slots and paths are numbered from 1, the list from 0: the first entry goes to
            // pd_.systems[1] and is told as systems[1].
            const int s = static_cast<int>(i) + 1;
            if (s > data::max_systems) {
                r_.fault(e.value[i], system_path(s), "a KT730R holds at most 10 systems");
                break;
            }
            // An empty or refused entry still counts and keeps its slot, so the entries after it
            // do not move up. A list of three whose second is null gives a count of 3 with system
            // 2 blank.
            count = s;
            read_system(s, e.value[i]);
        }
        pd_.common.system_count = static_cast<int16_t>(count);
    }

    void read_system(int s, const YAML::Node& node) {
        const std::string path = system_path(s);
        data::SystemRecord& sys = pd_.systems[s];
        data::GroupRecord& g = pd_.groups[s];
        // An entry left empty is a fresh slot, which the data check refuses as blank.
        if (node.IsNull()) return;
        if (!r_.is_map(node, path)) return;

        GivenSystem given;
        given.number = s;
        given.node = node;
        // The record was cleared by read_systems, so this is the kind of a blank record. It stands
        // when the document gives no system type.
        int kind = check::kind_of(sys.system_type);
        // The kind first: it says which keys the system has.
        for (auto it = node.begin(); it != node.end(); ++it) {
            // Found by a walk of its own, because entries needs the list of valid keys and that
            // list depends on the kind. The walk ends at the first match; a second system type is
            // left for entries to tell as a duplicate.
            if (!it->first.IsScalar() || it->first.Scalar() != check::system_type_key) continue;
            const auto v = r_.scalar(it->second, path + ".system_type");
            // YAML may give the name bare or quoted, JSON only as a string. Without a usable kind
            // there is no telling which keys are valid, so the system is not read further; one
            // wrong type then gives one fault and not one for each key.
            const int k = v && !v->null && (v->quoted || !v->json) ? check::kind_named(v->text) : -1;
            if (k < 0) {
                if (v) r_.value_fault(it->second, path + ".system_type", "takes CONVENTIONAL, MOTOROLA TRUNK. or LTR TRUNK.");
                return;
            }
            kind = k;
            break;
        }
        // The type and the flag below are stored before the fields are taken, so a flag the
        // document gives replaces the one set here.
        sys.system_type = static_cast<int16_t>(kind);
        // The Motorola editor sets the flag as it stores a system; a document may say it was not.
        if (kind == data::motorola) sys.system_id_flag = 1;
        std::vector<std::string> known = keys_of(Place::system, kind);
        known.emplace_back(check::system_type_key);
        known.emplace_back(check::group_key);
        // A conventional system has no channel list, so neither list's key is valid for it and
        // entries refuses both.
        if (kind != data::conventional)
            known.emplace_back(kind == data::motorola ? check::control_channels_key : check::repeater_channels_key);
        const std::string kind_word = check::kind_name(kind);
        // The order decides the answer for a key: first a system field of another kind, then the
        // group, then the common data. An empty text hands the key back to entries for its
        // spelling hint.
        const auto elsewhere = [&](const std::string& k) -> std::string {
            if (check::field_by_key(Place::system, k) || k == check::control_channels_key || k == check::repeater_channels_key)
                return "is not a field of a " + kind_word + " system";
            if (check::field_by_key(Place::group, k)) return "belongs in the system's group";
            if (check::field_by_key(Place::common, k)) return "belongs in common";
            return "";
        };
        given.fields = r_.entries(node, path, known, elsewhere);

        // What the editor does as it opens on a system.
        if (kind == data::conventional && sys.monitor_or_decode_time > 1) sys.monitor_or_decode_time = 1;
        // Both adjustments come before the fields are taken, so they settle the blank record's
        // values and not one the document gives.
        if (kind == data::ltr) sys.data_rate = static_cast<int16_t>(check::settled_data_rate(sys.data_rate));

        // The record points straight into pd_, so a field taken through it is stored at once;
        // there is no later step that copies the system back.
        const check::FieldRecords rec{&pd_.common, &sys, &g};
        for (const Field& f : check::system_fields())
            if (f.place == Place::system)
                if (const Entry* x = find(given.fields, f.key)) r_.take(f, *x, path + "." + x->key, rec);

        // For a conventional system this looks for the repeater list, but entries has already
        // refused that key, so read_channels is never called with that kind.
        if (const Entry* x = find(given.fields, kind == data::motorola ? check::control_channels_key
                                                                       : check::repeater_channels_key))
            read_channels(kind, *x, path + "." + x->key, sys, given);
        if (const Entry* x = find(given.fields, check::group_key)) read_group(kind, *x, path + ".group", rec, given);
        // Rules that span fields are tested only while the whole document is free of faults,
        // earlier systems and common data included. Otherwise a field could be blamed for not
        // fitting one whose value was just refused.
        if (r_.problems.empty()) cross_checks(kind, path, sys, g, given);
    }

    void read_channels(int kind, const Entry& e, const std::string& path, data::SystemRecord& sys, GivenSystem& given) {
        if (!r_.is_map(e.value, path)) return;
        const int count = kind == data::motorola ? check::control_channel_count : data::max_channels;
        std::vector<std::string> known;
        // The channel numbers are turned into text and serve as the valid keys, so entries handles
        // range, duplicates and unknown names for a channel list as it does elsewhere.
        for (int k = 1; k <= count; ++k) known.push_back(std::to_string(k));
        const auto beyond = [&](const std::string& k) -> std::string {
            int n = 0;
            // A key that is a number but not on the list is told the range; one that is no number
            // is told how channels are named.
            return check::read_integer(k, n) ? "takes channels 1 to " + std::to_string(count) : "a channel is named by its number";
        };
        for (const Entry& c : r_.entries(e.value, path, known, beyond)) {
            // Cannot fail: entries lets through only the keys made above, which are plain decimal
            // numbers from 1 to count.
            const int k = std::stoi(c.key);
            const std::string here = path + "." + c.key;
            given.channels[k] = c.value;
            // References into the record, so take_code stores the code and its flags directly. The
            // arrays are indexed by channel number from 1.
            int16_t& code = sys.channel_code[static_cast<std::size_t>(k)];
            int16_t& flags = sys.channel_flags[static_cast<std::size_t>(k)];
            const check::FccField which =
                kind == data::motorola ? check::FccField::control_channel : check::FccField::repeater_channel;
            // The two lists have different forms. A Motorola control channel is a bare code or
            // null; a repeater channel is a map with its fcc_code, or null for an empty channel,
            // and a bare number is refused.
            if (kind == data::motorola || c.value.IsNull() || c.value.IsScalar()) {
                if (kind != data::motorola && c.value.IsScalar()) {
                    r_.fault(c.value, here, "expected {fcc_code: ..., network: ...} or null");
                    continue;
                }
                take_code(c.value, here, which, code, flags);
                continue;
            }
            if (!r_.is_map(c.value, here)) continue;
            const auto es = r_.entries(c.value, here,
                                       {std::string(check::fcc_code_key), std::string(check::network_key),
                                        std::string(check::radio_flag_key)});
            if (const Entry* x = find(es, check::fcc_code_key)) {
                // A refused code ends the channel here. The network and radio flags below are
                // judged by the code, and would otherwise be held against the value from before.
                if (!take_code(x->value, here + "." + x->key, which, code, flags)) continue;
            } else {
                r_.fault(c.value, here, "a repeater channel needs its fcc_code");
                continue;
            }
            if (const Entry* x = find(es, check::network_key)) {
                const auto s = r_.scalar(x->value, here + ".network");
                const int on = s && !s->null && (s->quoted || !s->json) ? check::on_off_named(s->text) : -1;
                if (on < 0) {
                    if (s) r_.value_fault(x->value, here + ".network", "takes ENABLE or DISABLE");
                } else if (on && code == 0) {
                    r_.value_fault(x->value, here + ".network", "a channel without an FCC code cannot be Network");
                } else {
                    // Changes the network bit and leaves the others, so the programmed bit that
                    // take_code has just set stays.
                    flags = static_cast<int16_t>(on ? flags | data::channel_network : flags & ~data::channel_network);
                }
            }
            if (const Entry* x = find(es, check::radio_flag_key)) {
                const auto s = r_.scalar(x->value, here + "." + x->key);
                // Case and surrounding blanks do not matter, so " set " counts as SET. For a
                // channel without a code the word is still checked, but the flags stay at the 0
                // that take_code gave them.
                const std::string w = s && !s->null && (s->quoted || !s->json) ? data::upper(data::trim_blanks(s->text)) : "";
                if (w != "SET" && w != "CLEAR") {
                    if (s) r_.value_fault(x->value, here + "." + x->key, "takes SET or CLEAR");
                } else if (code != 0) {
                    flags = static_cast<int16_t>(w == "SET" ? flags | data::channel_from_radio : flags & ~data::channel_from_radio);
                }
            }
        }
    }

    // An FCC code of a channel list; null or absent is an empty channel.
    bool take_code(const YAML::Node& n, const std::string& path, check::FccField which, int16_t& code, int16_t& flags) {
        const auto s = r_.scalar(n, path);
        if (!s) return false;
        int v = 0;
        if (!s->null) {
            double d = 0;
            // A quoted number is told apart from other text, so the message for "5" says that the
            // quotes are the trouble.
            if (s->quoted && check::read_number(s->text, d)) {
                r_.value_fault(n, path, "expected a number, not a quoted text");
                return false;
            }
            if (s->quoted || !check::read_whole_number(s->text, v)) {
                r_.value_fault(n, path, "expected a number");
                return false;
            }
            // Reached only for a value that was given; null skips the range rule and stores 0, the
            // empty channel.
            if (const std::string p = check::fcc_code_problem(which, v); !p.empty()) {
                r_.value_fault(n, path, p);
                return false;
            }
        }
        // Nothing is stored before this point, so each refusal above leaves the channel's code and
        // flags as they were.
        code = static_cast<int16_t>(v);
        // The repeater list sets the programmed bit with a code and clears the word without
        // one; the control list leaves the flags alone.
        if (which == check::FccField::repeater_channel)
            flags = v == 0 ? 0 : static_cast<int16_t>(flags | data::channel_programmed);
        return true;
    }

    void read_group(int kind, const Entry& e, const std::string& path, const check::FieldRecords& rec, GivenSystem& given) {
        // An empty group counts as one not given: the record stays fresh, and later faults are
        // placed at the system.
        if (e.value.IsNull()) return;
        if (!r_.is_map(e.value, path)) return;
        given.group_node = e.value;
        const std::string kind_word = check::kind_name(kind);
        given.group = r_.entries(e.value, path, keys_of(Place::group, kind), [&](const std::string& k) -> std::string {
            if (check::field_by_key(Place::group, k)) return "is not a field of the group of a " + kind_word + " system";
            if (check::field_by_key(Place::system, k)) return "belongs in the system, not its group";
            return "";
        });
        data::GroupRecord& g = *rec.group;
        // The order of the vocabulary matters here. A tone type has to come before its tone, or
        // the reset below would overwrite a tone just taken from the document.
        for (const Field& f : check::system_fields()) {
            if (f.place != Place::group) continue;
            const Entry* x = find(given.group, f.key);
            if (!x) continue;
            // Remembered from before the field is taken, since take writes into the same record
            // and only the comparison shows whether the type changed.
            const int16_t rx = g.rx_tone_type(), tx = g.tx_tone_type();
            r_.take(f, *x, path + "." + x->key, rec);
            // A new tone type starts at the first tone of its table, as in the editor.
            if (f.value == check::Value::tone_type && (g.rx_tone_type() != rx || g.tx_tone_type() != tx)) {
                // RX and TX are reset each on their own, so a type that did not change keeps its
                // tone. A tone the document gives is then taken in a later round and replaces the
                // 1.
                if (g.rx_tone_type() != rx) g.rx_tone() = 1;
                if (g.tx_tone_type() != tx) g.tx_tone() = 1;
            }
        }
    }

    // Where a fault of two fields is told: the field given, else its group, else the system.
    YAML::Node place_of(const GivenSystem& given, std::string_view key) const {
        if (const Entry* x = find(given.group, key)) return x->value;
        if (const Entry* x = find(given.fields, key)) return x->value;
        return given.group_node ? given.group_node : given.node;
    }
    void cross_fault(const GivenSystem& given, const std::string& path, std::string_view key, const std::string& message) {
        const YAML::Node n = place_of(given, key);
        // A field the document left out still gets its full path: the vocabulary says whether it
        // sits in the group, even though the fault is placed at the group or the system.
        const bool in_group = find(given.group, key) || check::field_by_key(Place::group, key);
        const std::string where = path + (in_group ? ".group." : ".") + std::string(key);
        if (find(given.group, key) || find(given.fields, key)) r_.value_fault(n, where, message);
        else {
            // There is no value to quote for a field that was not given. value_fault would show
            // the text of whatever node stands in for its place.
            Problem p = Reader::at(n, where);
            p.message = check::one_line(message);
            r_.problems.push_back(std::move(p));
        }
    }

    // Holds the fields of one system against each other, after each has passed its own rule. A
    // group that was left blank is passed over, because the data check of run looks at the
    // finished data anyway.
    void cross_checks(int kind, const std::string& path, const data::SystemRecord& sys, const data::GroupRecord& g,
                      const GivenSystem& given) {
        const data::GroupRecord fresh{};
        if (kind == data::motorola) {
            const std::string fleet = g.fleet_number.trimmed(), unit = g.unit_number.trimmed(), sub = g.subfleet.trimmed();
            const bool blank = g.size_code == 0 && fleet.empty() && unit.empty() && sub.empty() && g.failsoft_channel.blank();
            if (blank) return;  // a group never accepted: the data check tells
            using check::FleetPart;
            // Each part is held to its own rule for the size code before the group is judged as a
            // whole. The first part that fails ends the check, so one wrong number is not told
            // twice.
            for (const auto& [key, part, text] : {std::tuple{"fleet_number", FleetPart::fleet, fleet},
                                                  std::tuple{"unit_number", FleetPart::unit, unit},
                                                  std::tuple{"subfleet", FleetPart::subfleet, sub}}) {
                const std::string m = check::fleet_map_message(g.size_code, part, text);
                if (!m.empty()) return cross_fault(given, path, key, m);
            }
            const std::string m = check::motorola_group_problem(g.size_code, fleet, unit, sub);
            // The fault is put on the first part that is missing: with a size code and a fleet
            // number but no unit number, it is told at unit_number. When the first three are
            // there, it falls to subfleet.
            const char* key = g.size_code == 0 ? "size_code" : fleet.empty() ? "fleet_number" : unit.empty() ? "unit_number" : "subfleet";
            if (!m.empty()) cross_fault(given, path, key, m);
        } else if (kind == data::conventional) {
            if (g.fcc_channel() == 0) {
                bool untouched = true;
                // A group without a channel is a fault only when something else in it was filled
                // in. One word that differs from a fresh group's is enough for that.
                for (int w : {4, 6, 7, 8, 9, 10, 11, 12}) untouched = untouched && g.words[w] == fresh.words[w];
                if (!untouched) cross_fault(given, path, "fcc_channel_number", check::conventional_group_problem(0));
                return;
            }
            // A mismatched pair ends the check, so the squelch test below can go by the RX type
            // alone.
            if (!check::tone_types_coupled(g.rx_tone_type(), g.tx_tone_type()))
                return cross_fault(given, path, "tx_tone_type",
                                   "the RX and TX tone types must be both NO TONE, both CTCSS or both DCS");
            if (g.squelch_tail_elimination() != 0 && !check::squelch_tail_problem(g.rx_tone_type()).empty())
                cross_fault(given, path, "squelch_tail_elimination", check::squelch_tail_problem(g.rx_tone_type()));
        } else {
            // Unlike the conventional branch, this one goes on after its fault, so a group without
            // usable IDs can also be told about its network or home channel.
            if (!check::ltr_group_problem(g.rx1_id(), g.rx2_id(), g.rx3_id()).empty()) {
                bool untouched = true;
                for (int w : {4, 5, 6, 13, 14}) untouched = untouched && g.words[w] == fresh.words[w];
                if (!untouched) cross_fault(given, path, "rx1_id", check::ltr_group_problem(0, 0, 0));
            }
            // A system without repeaters is the data check's to tell.
            if (!check::blank_system_problem(sys).empty()) return;
            // The home channel is tested only once the network rule holds, so at most one of the
            // two is told for a system.
            if (const std::string m = check::ltr_network_problem(sys, g); !m.empty())
                return cross_fault(given, path, "group_type", m);
            if (const std::string m = check::ltr_home_channel_problem(sys, g); !m.empty())
                cross_fault(given, path, "home_channel", m);
        }
    }
};

// A JSON grammar fault at its line and column.
bool json_fault(std::string_view text, Problem& p) {
    try {
        // parse throws on a fault unless told otherwise, so coming back from it means that the
        // text is valid JSON and the result is false.
        const nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end());
        return parsed.is_discarded();
    } catch (const nlohmann::json::out_of_range& e) {
        // A number no double holds (1e999): the library names it, not where it stands.
        std::string what = e.what();
        // The message quotes the number, as in '1e999', so it is cut out from between the first
        // and the last quote. With fewer than two quotes the number stays empty and the fault is
        // placed at the start of the document.
        const std::size_t open = what.find('\''), close = what.rfind('\'');
        const std::string number = open < close ? what.substr(open + 1, close - open - 1) : std::string();
        const std::size_t at = number.empty() ? std::string_view::npos : text.find(number);
        place_at(text, at == std::string_view::npos ? 0 : at, p);
        p.message = "not valid JSON: a number out of range" + (number.empty() ? std::string() : ": " + number);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        // The library counts bytes from 1 and may give 0 for none. Byte 5 becomes offset 4, which
        // is column 5 on the first line; the limit keeps an error at the end of the input inside
        // the text.
        std::size_t at = std::min<std::size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
        p.line = 1;
        p.column = 1;
        for (std::size_t i = 0; i < at; ++i) {
            if (text[i] == '\n') {
                ++p.line;
                p.column = 1;
            } else {
                ++p.column;
            }
        }
        // The library's prefix with its own line and column is cut off at the first ": ", since
        // the Problem carries the place itself.
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..."
        if (const std::size_t colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
        p.message = "not valid JSON: " + what;
        return true;
    }
}

}  // namespace

namespace {

// What the parser's events tell of the form: where the documents start, the quoted
// scalars and the flow collections still open.
struct Survey : YAML::EventHandler {
    std::vector<YAML::Mark> starts, quoted;
    // A stack of the collections entered and not yet left, the outermost first. When the parser
    // throws, what is left on it are the ones the input never closed. flow marks those written
    // with brackets, which need a closing one; block collections end by indentation.
    struct Open {
        YAML::Mark mark;
        bool flow;
    };
    std::vector<Open> open;
    void OnDocumentStart(const YAML::Mark& mark) override { starts.push_back(mark); }
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark&, YAML::anchor_t) override {}
    void OnAlias(const YAML::Mark&, YAML::anchor_t) override {}
    void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t, const std::string&) override {
        // Limited to the first document, the only one that is read. A block scalar or a plain one
        // with a tag is noted here as well; unclosed_quote passes over those when it finds no
        // quote.
        if (starts.size() == 1 && tag != "?") quoted.push_back(mark);
    }
    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value s) override {
        open.push_back({mark, s == YAML::EmitterStyle::Flow});
    }
    void OnSequenceEnd() override { open.pop_back(); }
    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value s) override {
        open.push_back({mark, s == YAML::EmitterStyle::Flow});
    }
    void OnMapEnd() override { open.pop_back(); }
};

// The parser is asked for two documents at the most: yaml-cpp's LoadAll never ends on a
// stray ',' outside a flow, which it reads as one empty document after another.
void survey(std::string_view text, Survey& found) {
    std::istringstream in{std::string(text)};
    YAML::Parser parser(in);
    // found is filled as the events come, so it keeps what was seen even when the parser throws
    // halfway. yaml_fault depends on that to name the open quote or bracket.
    for (int n = 0; n < 2 && parser.HandleNextDocument(found); ++n) {
    }
}

// Where a quoted scalar the parser took runs to the end of the input: yaml-cpp takes a cut
// file's open quote as a value that ends with it, where YAML refuses it.
std::optional<std::size_t> unclosed_quote(std::string_view text, const std::vector<YAML::Mark>& quoted) {
    for (const YAML::Mark& m : quoted) {
        if (m.pos < 0) continue;
        std::size_t i = static_cast<std::size_t>(m.pos);
        // A tag or an anchor stands before the quote.
        while (i < text.size() && (text[i] == '!' || text[i] == '&')) {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\n') ++i;
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        }
        if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) continue;  // a block scalar
        const char q = text[i];
        const std::size_t at = i;
        bool closed = false;
        // A quote that is part of the value must not count as the end: a backslash hides the next
        // character in double quotes, and two single quotes stand for one. So 'it''s' closes at
        // its last quote, while "a\" at the end of the input never does.
        for (++i; i < text.size() && !closed; ++i) {
            if (q == '"' && text[i] == '\\') ++i;
            else if (text[i] == q && q == '\'' && i + 1 < text.size() && text[i + 1] == '\'') ++i;
            else closed = text[i] == q;
        }
        // Gives the position of the opening quote, because the end of the input would not show a
        // person which quote was left open.
        if (!closed) return at;
    }
    return std::nullopt;
}

// Shared by the two ways a cut file shows up: inside brackets the parser throws and yaml_fault
// tells it, elsewhere the parser accepts the value and import_document does.
constexpr const char* cut_quote = "not valid YAML: the input ends before the quote opened here is closed (was the file cut off?)";

bool leading_tab(std::string_view text, int line, Problem& p) {
    std::size_t start = 0;
    // Walks to the start of the given line, counted from 1. A line of 0, for an error without a
    // place, ends up at the first line; a line beyond the text gives npos and no finding.
    for (int l = 1; l < line && start != std::string_view::npos; ++l) {
        start = text.find('\n', start);
        if (start != std::string_view::npos) ++start;
    }
    if (start == std::string_view::npos) return false;
    std::size_t i = start;
    while (i < text.size() && text[i] == ' ') ++i;
    // Only a tab before the line's first other character is indentation. A tab further along is no
    // cause for this message, and p then keeps what the caller had put in it.
    if (i >= text.size() || text[i] != '\t') return false;
    place_at(text, i, p);
    p.message = "not valid YAML: tabs cannot indent YAML; use spaces";
    return true;
}

// A parser's refusal as a line a person can act on.
Problem yaml_fault(std::string_view text, const YAML::Exception& e, const Survey& found) {
    Problem p;
    p.line = e.mark.line >= 0 ? e.mark.line + 1 : 0;
    p.column = e.mark.column >= 0 ? e.mark.column + 1 : 0;
    p.message = "not valid YAML: " + e.msg;
    // Tested before the guesses from the text, since nesting that is too deep has nothing to do
    // with tabs or a missing bracket.
    if (dynamic_cast<const YAML::DeepRecursion*>(&e)) {
        p.message = "nested too deeply for a codeplug";
        return p;
    }
    if (leading_tab(text, p.line, p)) return p;
    // Nothing but blanks after the mark means the input ran out. The same parser messages also
    // come from a wrong character in the middle of a list, and there they are kept as they are.
    const bool at_end = e.mark.pos >= 0 && text.find_first_not_of(" \t\r\n", static_cast<std::size_t>(e.mark.pos)) == std::string_view::npos;
    if (at_end && (e.msg == YAML::ErrorMsg::END_OF_SEQ_FLOW || e.msg == YAML::ErrorMsg::END_OF_MAP_FLOW)) {
        // An open quote inside the flow took the rest of the input: the quote is the fault.
        if (const auto q = unclosed_quote(text, found.quoted)) {
            place_at(text, *q, p);
            p.message = cut_quote;
            return p;
        }
        for (const Survey::Open& o : found.open) {
            // Block collections are passed over, so the first match is the outermost open bracket:
            // for a cut `systems: [{` it is the [ and not the {.
            if (!o.flow || o.mark.pos < 0) continue;
            place_at(text, static_cast<std::size_t>(o.mark.pos), p);
            const char bracket = text[static_cast<std::size_t>(o.mark.pos)];
            p.message = "not valid YAML: the input ends before the '" + std::string(1, bracket) +
                        "' opened here is closed (was the file cut off?)";
            break;
        }
    }
    return p;
}

}  // namespace

Imported import_document(std::string_view text, const data::ProgrammingData* base, Format hint) {
    Imported out;
    Problem p;
    if (text.size() > largest_document) {
        p.message = "too large for a codeplug";
        out.problems.push_back(p);
        return out;
    }
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    const bool braced = first != std::string_view::npos && text[first] == '{';
    bool json = hint == Format::json;
    // The JSON grammar is tested when either the content or the name suggests it. Braces alone are
    // no proof, as a YAML flow map opens the same way.
    if (braced || json) {
        const bool bad = json_fault(text, p);
        // A document in braces that is no JSON may still be YAML, unless the name says JSON.
        if (bad && json) {
            out.problems.push_back(p);
            return out;
        }
        // With braces that are no valid JSON the document goes on as YAML, and bare words are
        // allowed again. p may still hold the JSON fault; each later use sets its line, column and
        // message anew.
        json = !bad;
    }
    // The events are surveyed before the tree is built, because YAML::Load reads the first
    // document and says nothing of a second one or of a quote cut off by the end of the input.
    Survey found;
    try {
        // An open quote at the very end is refused whether or not a newline follows it.
        survey(text.ends_with('\n') ? text : std::string(text) + "\n", found);
    } catch (const YAML::Exception& e) {
        out.problems.push_back(yaml_fault(text, e, found));
        return out;
    }
    if (const auto at = unclosed_quote(text, found.quoted)) {
        place_at(text, *at, p);
        p.message = cut_quote;
        out.problems.push_back(p);
        return out;
    }
    // A second document would be read by nobody: say so rather than drop it.
    if (found.starts.size() > 1) {
        const YAML::Mark second = found.starts[1];
        p.line = second.line >= 0 ? second.line + 1 : 0;
        p.column = second.column >= 0 ? second.column + 1 : 0;
        // The parser also starts a second document at a stray character after the first, so the
        // text itself has to show whether a real --- stands there.
        const bool marked = second.pos >= 0 && text.substr(static_cast<std::size_t>(second.pos), 3) == "---";
        p.message = marked ? "a second document (after ---): a codeplug is one document"
                           : "not valid YAML: '" + std::string(1, text[static_cast<std::size_t>(second.pos)]) +
                                 "' after the end of the document";
        out.problems.push_back(p);
        return out;
    }
    YAML::Node root;
    try {
        root = YAML::Load(std::string(text));
    } catch (const YAML::Exception& e) {
        out.problems.push_back(yaml_fault(text, e, found));
        return out;
    }
    // Nothing at all is more likely a wrong or cut file than a wish for blank data.
    if (!base && root.IsNull()) {
        p.line = 1;
        p.column = 1;
        p.message = "the document is empty; {} is the data after File, Clear";
        out.problems.push_back(p);
        return out;
    }
    return Importer(json, text, base).run(root);
}

}  // namespace codeplug

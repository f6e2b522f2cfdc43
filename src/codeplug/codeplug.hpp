#pragma once
// The text codeplug: the programming data as a YAML or JSON document, for version control,
// scripts and people (doc/codeplug.md). Names and values are the editors' own, from the
// one field vocabulary (check/fields.hpp), and every value a document gives is held to the
// rule of the editor that would have taken it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/data_check.hpp"
#include "data/programming_data.hpp"

namespace codeplug {

inline constexpr std::string_view format_key = "format";
inline constexpr std::string_view format_name = "kt730r-codeplug/1";

enum class Format { yaml, json };

// The document of the data: the systems in use, each with the fields its kind uses.
std::string export_document(const data::ProgrammingData& pd, Format format);

// One fault of a document, at its line and column (from 1; 0 when it has no place).
struct Problem {
    int line = 0, column = 0;
    std::string path;     // systems[3].group.unit_number (systems are numbered from 1)
    std::string value;    // the value as the document gave it; empty for a fault of form
    bool has_value = false;
    std::string message;  // one line: the editor's message, or what the place takes
};
// "NAME:LINE:COLUMN: path: "value" message"
std::string problem_line(std::string_view name, const Problem& p);

struct Imported {
    data::ProgrammingData data;
    std::vector<Problem> problems;  // by place in the document; empty when every value was taken
    std::vector<Problem> warnings;  // taken as written, but likely not as meant
    check::Finding finding;         // the data check of Program, once the values were taken
    std::vector<Problem> read_back; // read_back_changes of the data, placed where the document gave them
};

// The values the radio does not keep as written, each with the value as a document writes
// it and what a read of the radio gives instead: a System ID keeps its last two digits, a
// TX time-out time is 0.5 while its timer is off. Not faults: the radio works as it is
// programmed, but a document exported after a read differs there.
std::vector<Problem> read_back_changes(const data::ProgrammingData& pd);
// Reads a document. Without a base, a field it leaves out keeps its value of
// files::fresh_start(files::FreshStart::import_blank). With
// one, the document changes only the common fields it gives, and a `systems` list it gives
// is the whole of the systems, read as without a base. hint is the format the name suggests; the
// content decides (a document opening with "{" is JSON when it is valid JSON).
Imported import_document(std::string_view text, const data::ProgrammingData* base, Format hint);

// The format a path names by its extension (.yaml, .yml, .json; yaml otherwise).
Format format_of_path(std::string_view path);
bool is_text_codeplug_path(std::string_view path);
// A DOS data file opens with its mark; anything else is taken as a text codeplug.
bool is_data_file_content(std::string_view content);

}  // namespace codeplug

namespace codeplug {

// The one way a command takes its data: a DOS data file, or a text codeplug of the same
// data. name is what the faults are told under ("standard input" for "-"); path gives the
// extension that hints at the format. False with the faults, one line each ("NAME: reason",
// or "NAME:LINE:COLUMN: path: ..."); pd is then untouched. warnings, when given, gets the
// document's warnings in the same form; read_back, when given, the read-back changes of a
// text codeplug, one line each. A data file gives neither.
bool load_content(std::string_view name, std::string_view path, std::string_view content, data::ProgrammingData& pd,
                  std::vector<std::string>& faults, std::vector<std::string>* warnings = nullptr,
                  std::vector<std::string>* read_back = nullptr);

// What an output named path gets: a text codeplug for .yaml, .yml and .json, else the
// data file's lines.
std::vector<std::string> output_pieces(std::string_view path, const data::ProgrammingData& pd);

// An import whole, as the command line runs it: the document named document_name, in the
// format its name suggests, over base when there is one. When every value was taken and
// the data check passes, pieces holds what output gets (output_pieces), or the data
// file's lines without one; empty otherwise.
struct ImportRun : Imported {
    std::vector<std::string> pieces;
};
ImportRun import_for_output(std::string_view text, std::string_view document_name, const data::ProgrammingData* base,
                            const std::optional<std::string>& output);

}  // namespace codeplug

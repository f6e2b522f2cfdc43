/*
 * Writes and reads records by walking a layout table, calling the get or set function each entry
 * carries for its field. The template bodies live here, so the instantiations at the end decide
 * which record types can be linked; a new record type needs its own pair.
 */
#include "files/data_file_layout.hpp"

#include "files/file_format.hpp"

namespace files {

// type_identity_t keeps the layout out of deduction: Record comes from r alone, and a span of
// fixed size can convert to the one wanted here.
template <class Record>
void write_lines(std::string& out, std::type_identity_t<std::span<const LineField<Record>>> layout,
                 const Record& r) {
    for (const LineField<Record>& f : layout) {
        if (f.form == LineForm::number)
            out += number_line(f.get_number(r, f.slot));
        else
            out += f.get_text(r);
        out += "\r\n";
    }
}

template <class Record>
bool read_lines(std::span<const std::string_view> lines, std::size_t& at,
                std::type_identity_t<std::span<const LineField<Record>>> layout, Record& r) {
    bool ok = true;
    for (const LineField<Record>& f : layout) {
        if (at >= lines.size()) {
            // With 3 lines left for a layout of 6, the first three fields are read, the other
            // three keep their values and the answer is false.
            ok = false;
            continue;
        }
        // The line is used up before its content is checked, so a bad number does not shift the
        // lines of the fields after it.
        const std::string_view line = lines[at++];
        if (f.form == LineForm::text) {
            f.set_text(r, read_text(line));
            continue;
        }
        int16_t v = 0;
        if (read_number(line, v))
            f.set_number(r, f.slot, v);
        else
            ok = false;
    }
    return ok;
}

template void write_lines<data::CommonData>(std::string&, std::span<const LineField<data::CommonData>>,
                                            const data::CommonData&);
template void write_lines<data::SystemRecord>(std::string&, std::span<const LineField<data::SystemRecord>>,
                                              const data::SystemRecord&);
template void write_lines<data::GroupRecord>(std::string&, std::span<const LineField<data::GroupRecord>>,
                                             const data::GroupRecord&);
template bool read_lines<data::CommonData>(std::span<const std::string_view>, std::size_t&,
                                           std::span<const LineField<data::CommonData>>, data::CommonData&);
template bool read_lines<data::SystemRecord>(std::span<const std::string_view>, std::size_t&,
                                             std::span<const LineField<data::SystemRecord>>,
                                             data::SystemRecord&);
template bool read_lines<data::GroupRecord>(std::span<const std::string_view>, std::size_t&,
                                            std::span<const LineField<data::GroupRecord>>, data::GroupRecord&);

}  // namespace files

// The text codeplug's import on arbitrary bytes, read as YAML and as JSON: it must never
// crash, and whatever it takes must be data the editors could have made, which exports
// to a document that imports back to the same data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "codeplug/codeplug.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    for (codeplug::Format hint : {codeplug::Format::yaml, codeplug::Format::json}) {
        const codeplug::Imported im = codeplug::import_document(text, nullptr, hint);
        if (!im.problems.empty()) continue;
        if (im.data.common.system_count < 0 || im.data.common.system_count > data::max_systems) std::abort();
        for (codeplug::Format out : {codeplug::Format::yaml, codeplug::Format::json}) {
            const codeplug::Imported again = codeplug::import_document(codeplug::export_document(im.data, out), nullptr, out);
            if (!again.problems.empty()) std::abort();
            // Slots above the systems in use are not part of the document.
            data::ProgrammingData a = im.data, b = again.data;
            for (int s = a.common.system_count + 1; s <= data::max_systems; ++s) {
                a.systems[s] = b.systems[s] = {};
                a.groups[s] = b.groups[s] = {};
            }
            if (!(a == b)) std::abort();
        }
    }
    return 0;
}

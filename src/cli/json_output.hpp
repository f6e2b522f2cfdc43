#pragma once
// The JSON the command line writes, one value on one line, built with nlohmann::json
// (ordered: the keys stay in the order they are given).
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace cli {

using Json = nlohmann::ordered_json;

// s as well-formed UTF-8: a byte that starts no well-formed UTF-8 character (no overlong
// form, no surrogate, nothing above U+10FFFF) is taken as Latin-1, so that a name or a
// radio's message in another encoding still reads (0xE9 is U+00E9).
std::string utf8_text(std::string_view s);

// null for an empty text.
Json text_or_null(std::string_view s);

// value on one line, in ASCII. Every string is made UTF-8 as utf8_text does, then every
// character outside printable ASCII is escaped (\u001b, \u00e9), since a terminal acts on
// control characters and a reader of the line may not take UTF-8.
std::string json_line(const Json& value);

// The JSON string of s, as json_line writes it.
std::string json_string(std::string_view s);

}  // namespace cli

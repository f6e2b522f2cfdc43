#pragma once
// The records of the data file described as data: the lines of a record in file order, each
// a number line or a text line bound to one field. One writer and one reader walk every
// layout, so the order of the fields is stated once, here.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "data/programming_data.hpp"

namespace files {

enum class LineForm : uint8_t { number, text };

// One line of a record: a number line holds an int16_t of the record (slot `slot` of an array
// field), a text line a fixed-width text.
template <class Record>
struct LineField {
    LineForm form = LineForm::number;
    int slot = 0;
    int16_t (*get_number)(const Record& r, int slot) = nullptr;
    void (*set_number)(Record& r, int slot, int16_t value) = nullptr;
    std::string_view (*get_text)(const Record& r) = nullptr;
    void (*set_text)(Record& r, std::string_view value) = nullptr;
};

namespace layout_detail {
template <class T>
struct member_of;
template <class R, class F>
struct member_of<F R::*> {
    using record = R;
};
template <auto Member>
using record_of = typename member_of<decltype(Member)>::record;
}  // namespace layout_detail

// The line of an int16_t member.
template <auto Member>
constexpr LineField<layout_detail::record_of<Member>> number_field() {
    using R = layout_detail::record_of<Member>;
    LineField<R> f;
    f.get_number = [](const R& r, int) -> int16_t { return r.*Member; };
    f.set_number = [](R& r, int, int16_t v) { r.*Member = v; };
    return f;
}

// The line of slot k of an array of int16_t.
template <auto Member>
constexpr LineField<layout_detail::record_of<Member>> slot_field(int k) {
    using R = layout_detail::record_of<Member>;
    LineField<R> f;
    f.slot = k;
    f.get_number = [](const R& r, int s) -> int16_t { return (r.*Member)[static_cast<std::size_t>(s)]; };
    f.set_number = [](R& r, int s, int16_t v) { (r.*Member)[static_cast<std::size_t>(s)] = v; };
    return f;
}

// The line of a fixed-width text member; a value is padded or cut to the width.
template <auto Member>
constexpr LineField<layout_detail::record_of<Member>> text_field() {
    using R = layout_detail::record_of<Member>;
    LineField<R> f;
    f.form = LineForm::text;
    f.get_text = [](const R& r) { return (r.*Member).view(); };
    f.set_text = [](R& r, std::string_view v) { r.*Member = v; };
    return f;
}

namespace layout_detail {
// Fills an array of exactly N lines; a count that does not come out at N stops the build.
template <class Record, std::size_t N>
struct LayoutBuilder {
    std::array<LineField<Record>, N> lines{};
    std::size_t count = 0;
    constexpr void add(const LineField<Record>& f) {
        if (count >= N) throw "layout longer than its record";
        lines[count++] = f;
    }
    constexpr std::array<LineField<Record>, N> done() const {
        if (count != N) throw "layout shorter than its record";
        return lines;
    }
};
}  // namespace layout_detail

// The common data: lines 2 to 7 of the file, after the mark.
inline constexpr std::array<LineField<data::CommonData>, 6> common_layout = [] {
    using C = data::CommonData;
    layout_detail::LayoutBuilder<C, 6> b;
    b.add(number_field<&C::system_count>());
    b.add(number_field<&C::alert_tone>());
    b.add(number_field<&C::failsoft_alert>());
    b.add(number_field<&C::first_digit_delay>());
    b.add(number_field<&C::ani_speed>());
    b.add(text_field<&C::ani_code>());
    return b.done();
}();

// One system, 59 lines.
inline constexpr std::array<LineField<data::SystemRecord>, 59> system_layout = [] {
    using S = data::SystemRecord;
    layout_detail::LayoutBuilder<S, 59> b;
    b.add(number_field<&S::system_type>());
    b.add(number_field<&S::border_offset>());
    b.add(number_field<&S::tx_timeout_enabled>());
    b.add(number_field<&S::tx_timeout_time>());
    b.add(number_field<&S::reserved_a>());
    b.add(number_field<&S::reserved_b>());
    b.add(number_field<&S::tx_inhibit>());
    b.add(number_field<&S::end_of_tx_tone>());
    b.add(number_field<&S::busy_lockout>());
    b.add(number_field<&S::busy_call_back>());
    b.add(number_field<&S::system_id_flag>());
    b.add(number_field<&S::talk_permit>());
    b.add(number_field<&S::connect_tone>());
    b.add(text_field<&S::system_id>());
    b.add(number_field<&S::area>());
    for (int k = 1; k <= data::max_channels; ++k) {  // code and flags of a channel together
        b.add(slot_field<&S::channel_code>(k));
        b.add(slot_field<&S::channel_flags>(k));
    }
    b.add(number_field<&S::monitor_or_decode_time>());
    b.add(number_field<&S::data_rate>());
    b.add(number_field<&S::five_channel_restriction>());
    b.add(number_field<&S::quick_access>());
    return b.done();
}();

// One group, 19 lines, whatever the kind of its system.
inline constexpr std::array<LineField<data::GroupRecord>, 19> group_layout = [] {
    using G = data::GroupRecord;
    layout_detail::LayoutBuilder<G, 19> b;
    for (int w = 1; w <= 14; ++w) b.add(slot_field<&G::words>(w));
    b.add(text_field<&G::fleet_number>());
    b.add(number_field<&G::size_code>());
    b.add(text_field<&G::unit_number>());
    b.add(text_field<&G::subfleet>());
    b.add(text_field<&G::failsoft_channel>());
    return b.done();
}();

// Calls visit(record, layout) for every record of the data in file order: the common data,
// systems 1 to 10, groups 1 to 10. Data may be const (writing) or not (reading).
template <class Data, class Visit>
void for_each_record(Data& pd, Visit&& visit) {
    visit(pd.common, std::span(common_layout));
    for (int i = 1; i <= data::max_systems; ++i) visit(pd.systems[i], std::span(system_layout));
    for (int i = 1; i <= data::max_systems; ++i) visit(pd.groups[i], std::span(group_layout));
}

// Appends the record's lines, each ended by CR LF.
template <class Record>
void write_lines(std::string& out, std::type_identity_t<std::span<const LineField<Record>>> layout,
                 const Record& r);

// Takes the record's lines from lines[at] on and moves at past them. A line that is missing
// or does not hold a number leaves its field as it was; the answer is false when any did.
template <class Record>
bool read_lines(std::span<const std::string_view> lines, std::size_t& at,
                std::type_identity_t<std::span<const LineField<Record>>> layout, Record& r);

}  // namespace files

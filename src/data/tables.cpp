/*
 * Builds the fixed label tables, each held in a function-local static and returned by reference.
 * The first call cuts and pads the literals to the table's width; later calls hand back the same
 * table, so its views last until the program exits. Positions follow the order of the literals, so
 * inserting or sorting entries changes what an already stored position means.
 */
#include "data/tables.hpp"

#include <array>
#include <string>
#include <vector>

namespace data {

namespace {

// Owns the padded texts of one table; the LabelTable points into them.
struct PaddedTable {
    // The views point at the characters in texts, and table points at the array in views. A copy
    // would still point into the original, so the object has to stay where it was built.
    std::vector<std::string> texts;
    std::vector<std::string_view> views;
    LabelTable table{};

    PaddedTable(std::initializer_list<std::string_view> literals, int width) {
        texts.reserve(literals.size());
        for (std::string_view lit : literals) {
            // An over-long literal is cut here and a short one is filled up below: the four
            // characters of code 23 get one more blank at width 5.
            std::string s(lit.substr(0, static_cast<std::size_t>(width)));
            s.resize(static_cast<std::size_t>(width), ' ');
            texts.push_back(std::move(s));
        }
        // Views are taken only after the last push_back. A short string can keep its characters
        // inside the string object, so moving the elements of texts afterwards would leave views
        // dangling.
        for (const std::string& s : texts) views.emplace_back(s);
        table = LabelTable{views.data(), static_cast<int>(views.size()), width};
    }
};

}  // namespace

const LabelTable& ctcss_tones() {
    // Not sorted: the stored positions refer to this order (77.0 before 76.6).
    static const PaddedTable t({
        " 67.0 ",   " 69.4 ",   " 71.9 ",   " 74.4 ",   " 77.0 ",   " 76.6 ",   " 79.7 ",
        " 82.5 ",   " 83.72 ",  " 85.4 ",   " 88.5 ",   " 90.0 ",   " 91.5 ",   " 94.8 ",
        " 97.3 ",   " 97.4 ",   " 100.0 ",  " 103.5 ",  " 105.88 ", " 107.2 ",  " 110.9 ",
        " 114.8 ",  " 116.13 ", " 118.8 ",  " 123.0 ",  " 127.3 ",  " 128.57 ", " 131.8 ",
        " 136.5 ",  " 138.46 ", " 141.3 ",  " 146.2 ",  " 151.4 ",  " 156.7 ",  " 159.8 ",
        " 162.2 ",  " 165.5 ",  " 167.9 ",  " 171.3 ",  " 173.8 ",  " 177.3 ",  " 179.9 ",
        " 183.5 ",  " 186.2 ",  " 189.9 ",  " 192.8 ",  " 196.8 ",  " 199.5 ",  " 203.5 ",
        " 206.5 ",  " 210.7 ",  " 218.1 ",  " 225.7 ",  " 229.1 ",  " 233.6 ",  " 241.8 ",
        " 250.3 ",  " 254.1 ",
    }, 8);
    return t.table;
}

const LabelTable& dcs_codes() {
    static const PaddedTable t({
        " 23 ",  " 25 ",  " 26 ",  " 31 ",  " 32 ",  " 36 ",  " 43 ",  " 47 ",  " 51 ",
        " 53 ",  " 54 ",  " 65 ",  " 71 ",  " 72 ",  " 73 ",  " 74 ",  " 114 ", " 115 ",
        " 116 ", " 122 ", " 125 ", " 131 ", " 132 ", " 134 ", " 143 ", " 145 ", " 152 ",
        " 155 ", " 156 ", " 162 ", " 165 ", " 172 ", " 174 ", " 205 ", " 212 ", " 223 ",
        " 225 ", " 226 ", " 243 ", " 244 ", " 245 ", " 246 ", " 251 ", " 252 ", " 255 ",
        " 261 ", " 263 ", " 265 ", " 266 ", " 271 ", " 274 ", " 306 ", " 311 ", " 315 ",
        " 325 ", " 331 ", " 332 ", " 343 ", " 346 ", " 351 ", " 356 ", " 364 ", " 365 ",
        " 371 ", " 411 ", " 412 ", " 413 ", " 423 ", " 431 ", " 432 ", " 445 ", " 446 ",
        " 452 ", " 454 ", " 455 ", " 462 ", " 464 ", " 465 ", " 466 ", " 503 ", " 506 ",
        " 516 ", " 523 ", " 526 ", " 532 ", " 546 ", " 565 ", " 606 ", " 612 ", " 624 ",
        " 627 ", " 631 ", " 632 ", " 654 ", " 662 ", " 664 ", " 703 ", " 712 ", " 723 ",
        " 731 ", " 732 ", " 734 ", " 743 ", " 754 ",
    }, 5);
    return t.table;
}

const LabelTable& connect_tones() {
    // These tones also occur in ctcss_tones, but at other positions: 76.6 is 1 here and 6 there. A
    // position of one table must not be looked up in the other.
    static const PaddedTable t({
        " 76.6 ", " 83.72 ", " 90.0 ", " 97.3 ", " 105.88 ", " 116.13 ", " 128.57 ", " 138.46 ",
    }, 8);
    return t.table;
}

// The left-out letters close up the positions: M follows K at 12, and Q is 14.
const LabelTable& size_codes() {
    // No L, N or P.
    static const PaddedTable t({
        " A ", " B ", " C ", " D ", " E ", " F ", " G ", " H ", " I ", " J ", " K ", " M ",
        " O ", " Q ",
    }, 3);
    return t.table;
}

const LabelTable& ani_sequences() {
    // The last label fills the width of 12 exactly; a longer one would lose its end.
    static const PaddedTable t({" ANI OFF ", " PTT ON ", " PTT OFF ", " PTT ON/OFF "}, 12);
    return t.table;
}

const LabelTable& ani_speeds() {
    static const PaddedTable t({
        " 50/50 ", " 80/40 ", " 80/80 ", " 160/80 ", " 160/160 ", " 300/160 ", " 300/300 ",
        " 600/300 ", " 600/600 ",
    }, 9);
    return t.table;
}

const LabelTable& system_kind_labels() {
    // SystemKind starts at 0 and the table at 1, so the label of a kind is at kind + 1: motorola
    // is 1 and its label is entry 2.
    static const PaddedTable t({" CONVENTIONAL ", " MOTOROLA TRUNK.", " LTR TRUNK. "}, 16);
    return t.table;
}

const LabelTable& channel_slot_labels() {
    // Positions equal the slot numbers 1..20 of a system's channel arrays, so no shift is needed.
    static const PaddedTable t({
        "CH01: ", "CH02: ", "CH03: ", "CH04: ", "CH05: ", "CH06: ", "CH07: ", "CH08: ",
        "CH09: ", "CH10: ", "CH11: ", "CH12: ", "CH13: ", "CH14: ", "CH15: ", "CH16: ",
        "CH17: ", "CH18: ", "CH19: ", "CH20: ",
    }, 6);
    return t.table;
}

// An accessor called before this builds its own table just the same; calling this early only moves
// the work forward.
void build_domain_tables() {
    // Touch every table once so that later calls only read.
    ctcss_tones();
    dcs_codes();
    connect_tones();
    size_codes();
    ani_sequences();
    ani_speeds();
    system_kind_labels();
    channel_slot_labels();
}

}  // namespace data

/*
 * Converts between an FCC code, a channel index and a pair of frequency texts. Up to 600 code and
 * index are equal; above that the indexes run without gaps while the codes skip numbers, and the
 * two start tables tie their five groups together. Validity is tested by going from code to index
 * and back, and frequencies are computed from the index alone. The way from a typed frequency to a
 * code has its own arithmetic and reports failure through the valid flag.
 */
#include "data/fcc.hpp"

#include <cmath>
#include <cstdio>

#include "data/fixed_text.hpp"

namespace data {

const int16_t fcc_code_group_starts[7] = {0, 601, 639, 677, 715, 753, 831};
const int16_t fcc_index_group_starts[7] = {0, 601, 621, 641, 661, 681, 721};

int fcc_index_to_code(int index) {
    int result = index;
    // Within a group the first two codes are adjacent and the later ones go up by 2: indexes 601,
    // 602 and 603 give codes 601, 602 and 604, and 620 gives 638. An index outside the groups
    // comes back unchanged.
    for (int g = 1; g <= 5; ++g) {
        if (fcc_index_group_starts[g] <= index && index < fcc_index_group_starts[g + 1]) {
            int k = index - fcc_index_group_starts[g];
            result = (k == 0) ? fcc_code_group_starts[g] : fcc_code_group_starts[g] + 2 * k - 1;
        }
    }
    return result;
}

int fcc_code_to_index(int code) {
    // Codes from the end mark on give index 0, which maps back to code 0, so is_valid_fcc_code
    // turns them down.
    if (code >= fcc_code_group_starts[6]) return 0;
    int result = code;
    for (int g = 1; g <= 5; ++g) {
        // The division drops the half, so a skipped code shares the index of the code below it:
        // 602 and 603 both give 602.
        if (fcc_code_group_starts[g] <= code && code < fcc_code_group_starts[g + 1])
            result = fcc_index_group_starts[g] + (code - fcc_code_group_starts[g] + 1) / 2;
    }
    return result;
}

bool is_valid_fcc_code(int code) {
    // The round trip exposes skipped codes: 603 goes to index 602 and comes back as 602.
    return code > 0 && fcc_index_to_code(fcc_code_to_index(code)) == code;
}

FccFrequencies fcc_index_to_frequencies(int index) {
    // Floor division keeps a damaged index from producing a negative fraction.
    int n = index - 1;
    // Each MHz holds 40 channels. Index 41 has n 40, step 1 and p 1, giving 852.0125; index 0 has
    // n -1, step -1 and p 40, giving 850.9875.
    int mhz_step = (n >= 0) ? n / 40 : -((-n + 39) / 40);
    int p = n - mhz_step * 40 + 1;
    int fraction = 125 + 250 * (p - 1);
    int rx = 851 + mhz_step;
    char buf[32];
    FccFrequencies out;
    std::snprintf(buf, sizeof buf, "%d.%04d", rx, fraction);
    out.receive = buf;
    std::snprintf(buf, sizeof buf, "%d.%04d", rx - 45, fraction);
    out.transmit = buf;
    return out;
}

namespace {

// The leading number of a text (blanks, sign, digits, a point and digits), rounded.
int leading_number(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = (s[i++] == '-');
    double value = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') value = value * 10 + (s[i++] - '0');
    if (i < s.size() && s[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            value += (s[i++] - '0') * scale;
            scale /= 10;
        }
    }
    return static_cast<int>(std::nearbyint(negative ? -value : value));
}

std::string_view chars(std::string_view s, std::size_t first, std::size_t count) {
    // substr throws when first lies beyond the end; an empty view instead makes leading_number
    // return 0 for short input.
    if (first >= s.size()) return {};
    return s.substr(first, count);
}

}  // namespace

FccLookup frequency_to_fcc_code(std::string_view text) {
    FccLookup out;
    std::string_view t = trim_blanks(text);
    // The layout is fixed: three characters of MHz, one separator that is skipped unread, then
    // four of fraction.
    int mhz = leading_number(chars(t, 0, 3));
    int fraction = leading_number(chars(t, 4, 4));  // units of 100 Hz

    if (fraction % 250 == 0) {
        // On the 25 kHz raster: the channel is the one 12.5 kHz above it.
        out.border_offset = true;
        fraction += 125;
        if (fraction >= 10000) {
            mhz += 1;
            fraction -= 10000;
        }
    }
    if (mhz < 851) {
        mhz += 45;
        out.is_tx = true;
    }
    // Single precision on purpose: the limits below are tuned to float rounding.
    const float f = static_cast<float>(mhz) + static_cast<float>(fraction) / 10000.0f;
    // is_tx and border_offset may already be set on a failing return, so a caller has to look at
    // valid first.
    if (fraction % 125 != 0) return out;

    int code = 0;
    if (f > 851.0124f && f < 866.0376f) {
        code = static_cast<int>(std::floor((f - 851.0125f) / 0.025f + 1.499f));
    } else if (f <= 866.0499f || f >= 868.9876f) {
        return out;
    } else {
        code = static_cast<int>(std::floor((f - 866.05f) / 0.0125f + 603.499f));
        // The formula counts straight on in 12.5 kHz steps, but a group start lies one code after
        // the previous group's end, not two. Each boundary passed takes one off: 866.5125 first
        // gives 640, passes 638 and ends as 639, while 868.9875 gives 838 and ends as 830.
        static constexpr int boundaries[] = {638, 639, 676, 677, 714, 715, 752, 753};
        for (int b : boundaries) {
            if (b < code) {
                if (b + 1 == code) return out;
                code -= 1;
            }
        }
    }
    out.valid = true;
    out.code = code;
    return out;
}

std::string fcc_channel_line(int index) {
    char code[8];
    std::snprintf(code, sizeof code, "%03d", fcc_index_to_code(index));
    const FccFrequencies f = fcc_index_to_frequencies(index);
    return std::string(code) + "   " + f.receive + "   " + f.transmit;
}

}  // namespace data

/*
 * Decodes characters under a locale that the constructor switches in for the calling thread and
 * the destructor puts back, so an object must be destroyed on the thread that made it.
 */
#include "platform/terminal_text.hpp"

#include <locale.h>
#include <wchar.h>

#include <cwchar>
#include <cwctype>

namespace platform {

struct TerminalCharset::State {
    locale_t locale = locale_t{};
    locale_t previous = locale_t{};
    std::mbstate_t shift{};
};

TerminalCharset::TerminalCharset() : state_(std::make_unique<State>()) {
    state_->locale = ::newlocale(LC_CTYPE_MASK, "", locale_t{});
    if (state_->locale) state_->previous = ::uselocale(state_->locale);
}

TerminalCharset::~TerminalCharset() {
    if (!state_->locale) return;
    ::uselocale(state_->previous);
    ::freelocale(state_->locale);
}

std::size_t TerminalCharset::next(const std::string& s, std::size_t i, int& columns) {
    wchar_t wc = 0;
    const std::size_t n = std::mbrtowc(&wc, s.data() + i, s.size() - i, &state_->shift);
    // The two casts stand for an invalid sequence and one cut short by the end of s; clearing the
    // shift state lets the next call start afresh.
    if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2) || n == 0) {
        state_->shift = {};
        return 0;
    }
    columns = std::iswprint(static_cast<wint_t>(wc)) ? ::wcwidth(wc) : -1;
    return n;
}

}  // namespace platform

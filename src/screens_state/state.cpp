/*
 * Keeps one RunState, built on first use; resetting assigns into it, so references stay valid.
 */
#include "screens_state/state.hpp"

namespace screens_state {

namespace {
RunState& instance() {
    static RunState s;
    return s;
}
}  // namespace

RunState& state() { return instance(); }
void reset_state() { instance() = RunState{}; }

}  // namespace screens_state

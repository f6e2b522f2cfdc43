/*
 * Keeps the single RunState in a function-local static, built on first use.
 */
#include "data/state.hpp"

namespace data {

namespace {
RunState& instance() {
    static RunState s;
    return s;
}
}  // namespace

RunState& state() { return instance(); }
// Assigns in place, so references obtained from state() stay valid.
void reset_state() { instance() = RunState{}; }

}  // namespace data

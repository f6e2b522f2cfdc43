/*
 * Picks the group editor by the current system's type, with LTR for any other type, and returns 0
 * whatever happens.
 */
#include "editors/group_editors.hpp"

#include "screens_state/state.hpp"

namespace editors {

int run_group_editor(int border_offset) {
    switch (screens_state::current_system_record().system_type) {
    case data::conventional: return edit_conventional_group(border_offset), 0;
    case data::motorola: return edit_motorola_group(border_offset), 0;
    default: return edit_ltr_group(), 0;
    }
}

}  // namespace editors

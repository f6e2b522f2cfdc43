// Stand-ins for group editors that are not in the tree yet: each opens nothing. A kind's
// stand-in drops out as soon as the header of its real editor exists.
#include "editors/group_editors.hpp"

namespace editors {

#if !__has_include("editors/group_conventional_editor.hpp")
int edit_conventional_group() { return 0; }
#endif
#if !__has_include("editors/group_motorola_editor.hpp")
int edit_motorola_group() { return 0; }
#endif
#if !__has_include("editors/group_ltr_editor.hpp")
int edit_ltr_group() { return 0; }
#endif

}  // namespace editors

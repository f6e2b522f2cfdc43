#pragma once
namespace editors {

// Data, Common Data: alert tone, failsoft alert and the ANI settings. OK stores the five
// values into the common data; Cancel and Esc drop them.
void edit_common_data();

}  // namespace editors

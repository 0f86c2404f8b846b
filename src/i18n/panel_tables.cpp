/*
 * Hands out a view of the generated table array without copying it.
 */
#include "i18n/panel_tables.hpp"

namespace vorn::i18n {

std::span<const BuiltInPanelTable> built_in_panel_tables() { return generated::built_in_panel_table_list; }

}  // namespace vorn::i18n

#pragma once

// The path panel's line-number block "线号块": it must carry the four attribute definitions the panel
// reads and writes. A definition that lacks them is replaced from the template "线号模版.dwg".

#include <expected>
#include <string>
#include <string_view>

#include "previewer/templates/template_import.hpp"

namespace vorn::previewer::templates {

inline constexpr std::string_view kLineNumberBlock = "线号块";
inline constexpr std::string_view kLineNumberTemplate = "线号模版.dwg";
inline constexpr std::string_view kLineNumberTemplateIncomplete = "线号模版.dwg 缺少必要属性定义";

// The block is complete when its entities hold an ATTDEF for each of the four tags.
bool line_number_block_complete(const zaruziru::Document& document);

// Makes sure the drawing defines a complete line-number block; with `force`, it is taken from the
// template again. The old definition is replaced only by a checked complete new one, so a failed
// import leaves the drawing's inserts with their definition.
std::expected<void, std::string> import_line_number_template(scene::Scene& scene, bool force,
                                                             const TemplateFolders& folders = default_template_folders());

}  // namespace vorn::previewer::templates

#pragma once

// The blocks the serial and media panels place, brought into every drawing that is installed, and
// the attachment markers such a drawing already holds.

#include <array>
#include <filesystem>
#include <set>
#include <string_view>

#include "previewer/templates/template_import.hpp"

namespace vorn::previewer::templates {

struct MarkerTemplate {
  std::string_view file_name;
  std::string_view block_name;
};

// In the order the installation imports them.
inline constexpr std::array<MarkerTemplate, 3> kMarkerTemplates{{
    {"Single.dwg", "Single"},
    {"TOTALBLK.dwg", "TOTALBLK"},
    {"Attachment.dwg", "Attachment"},
}};

// The scene's side of installing a loaded drawing, in a scene made around it: the drawing's folder,
// the model background and the "Model" layout, and the model space takes the annotation scale the
// drawing was saved with (1 / $CANNOSCALEVALUE), as the loading worker's build did.
void settle_loaded_document(scene::Scene& scene, const std::filesystem::path& path);

// Imports the three marker templates; a missing or unreadable template leaves its block out quietly.
void import_marker_templates(scene::Scene& scene, const TemplateFolders& folders = default_template_folders());

// The INSERTs that are attachment markers: an attribute tagged "url" (trimmed, any case) or extended
// data of the application "TVL_ATTACHMENT".
std::set<zaruziru::Handle> collect_attachment_markers(const zaruziru::Document& document);

}  // namespace vorn::previewer::templates

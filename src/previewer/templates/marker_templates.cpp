/*
 * Settles the scene of a freshly loaded drawing, imports the marker blocks and finds the
 * attachment markers already placed. The functions keep no state of their own and work on the
 * scene or document passed in.
 */
#include "previewer/templates/marker_templates.hpp"

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records.hpp"

namespace vorn::previewer::templates {

void settle_loaded_document(scene::Scene& scene, const std::filesystem::path& path) {
  // Line weights always show in this viewer, whatever the drawing was saved with.
  scene.document.header.lwdisplay = true;
  scene.drawing_dir = path.has_parent_path() ? std::optional(path.parent_path()) : std::nullopt;
  scene.model_background = scene::kModelBackground;
  const double cannoscale = scene.document.header.cannoscalevalue;
  // A saved scale of 0.02 gives a factor of 50. Zero, negative and tiny values give 1, which also
  // avoids a division by zero.
  scene.annotation_scale_factor = cannoscale > 1e-9 ? static_cast<float>(1.0 / cannoscale) : 1.0f;
  scene.layout_name = "Model";
}

void import_marker_templates(scene::Scene& scene, const TemplateFolders& folders) {
  for (const MarkerTemplate& entry : kMarkerTemplates)
    (void)import_template_blocks(scene, entry.file_name, entry.block_name, folders);
}

std::set<zaruziru::Handle> collect_attachment_markers(const zaruziru::Document& document) {
  std::set<zaruziru::Handle> out;
  for (const auto& entity : document.iter_entities()) {
    const auto* insert = entity ? entity->get_if<zaruziru::Insert>() : nullptr;
    if (!insert) continue;
    bool marker = false;
    for (const auto& attribute : insert->attributes)
      if (zaruziru::ascii_iequals(zaruziru::trim_unicode_whitespace(attribute.tag), "url")) {
        marker = true;
        break;
      }
    // The extended data is searched just for an INSERT without a "url" attribute; either sign is
    // enough.
    if (!marker)
      marker = zaruziru::find_named_entry(entity->common.extra().extended_data.records, "TVL_ATTACHMENT") != nullptr;
    if (marker) out.insert(entity->handle());
  }
  return out;
}

}  // namespace vorn::previewer::templates

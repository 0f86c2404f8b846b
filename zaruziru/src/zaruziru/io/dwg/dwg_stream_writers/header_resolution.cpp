// The header variables as a DWG file carries them: handles of the standard records and the current
// settings resolved from the tables and objects, the seed and the extents of the write.
#include <algorithm>
#include <cctype>

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/section_builders.hpp"

#include "zaruziru/basic_types/unicode_text.hpp"

namespace zaruziru {

namespace {

// Fills in a copy of the document's header and returns it; the document itself is not changed.
// Table handles come first, then the root dictionary, whose entries give the other dictionary
// handles, then the standard linetypes and blocks. The current settings follow, because some of
// their fallbacks use handles resolved earlier. The list of written records decides the material
// and the handle seed at the end.
template <class Table>
bool has_handle(const Table& table, Handle h) {
  // Refusing the null handle first keeps an unset setting from matching a table entry whose own
  // handle is still 0.
  if (h.value == 0) return false;
  return std::any_of(table.begin(), table.end(), [&](const auto& e) { return e.handle == h; });
}

// Gives the null handle when the name is missing, so a caller can either keep its old value or
// accept the null.
template <class Table>
Handle handle_of(const Table& table, std::string_view name) {
  const auto* e = table.get(name);
  return e ? e->handle : Handle{};
}

}  // namespace

// The offsets must list all records written: a material absent from them is dropped, and the seed
// has to lie above their highest handle. The other checks go by the document's tables and objects.
HeaderVariables resolve_header_handles(const Document& d, std::span<const HandleOffset> offsets,
                                       const std::optional<BoundingBox3>& extents) {
  HeaderVariables h = d.header;
  h.block_record_table_handle = d.block_records.handle;
  h.layer_table_handle = d.layers.handle;
  h.text_style_table_handle = d.text_styles.handle;
  h.linetype_table_handle = d.linetypes.handle;
  h.view_table_handle = d.views.handle;
  h.ucs_table_handle = d.ucss.handle;
  h.vport_table_handle = d.vports.handle;
  h.app_id_table_handle = d.app_ids.handle;
  h.dim_style_table_handle = d.dim_styles.handle;

  // A stored handle stands if the document has an object under it; the search below is the
  // fallback.
  if (h.named_objects_dictionary_handle.value == 0 || !d.get_object(h.named_objects_dictionary_handle)) {
    Handle best;
    std::size_t best_count = 0;
    for (const auto& [handle, object] : d.objects) {
      const auto* dict = object->get_if<Dictionary>();
      if (!dict || object->owner_handle.value != 0) continue;
      // The ownerless dictionary with the most entries wins, and on a tie the later one: counts of
      // 3, 9 and 9 pick the second 9. With no candidate the handle becomes null.
      if (best.value == 0 || dict->entries.size() >= best_count) {
        best = handle;
        best_count = dict->entries.size();
      }
    }
    h.named_objects_dictionary_handle = best;
  }
  const Dictionary* root = d.get_object_as<Dictionary>(h.named_objects_dictionary_handle);
  // Names match without regard to ASCII case and the first match counts. Without a root or a
  // matching entry the result is null, which replaces whatever handle the header had stored.
  const auto entry = [&](std::string_view name) {
    if (!root) return Handle{};
    for (const NamedHandle& e : root->entries)
      if (ascii_iequals(e.name, name)) return e.handle;
    return Handle{};
  };
  h.group_dictionary_handle = entry("ACAD_GROUP");
  h.mline_style_dictionary_handle = entry("ACAD_MLINESTYLE");
  h.layout_dictionary_handle = entry("ACAD_LAYOUT");
  h.plot_settings_dictionary_handle = entry("ACAD_PLOTSETTINGS");
  h.plot_style_name_dictionary_handle = entry("ACAD_PLOTSTYLENAME");
  h.material_dictionary_handle = entry("ACAD_MATERIAL");
  h.color_dictionary_handle = entry("ACAD_COLOR");
  h.visual_style_dictionary_handle = entry("ACAD_VISUALSTYLE");

  // Unlike the dictionaries above, a linetype or block that is not found leaves the stored handle
  // as it was.
  if (const Handle x = handle_of(d.linetypes, "ByLayer"); x.value != 0) h.bylayer_linetype_handle = x;
  if (const Handle x = handle_of(d.linetypes, "ByBlock"); x.value != 0) h.byblock_linetype_handle = x;
  if (const Handle x = handle_of(d.linetypes, "Continuous"); x.value != 0) h.continuous_linetype_handle = x;
  if (const auto* e = d.block_records.get("*Model_Space")) h.model_space_block_handle = e->handle;
  if (const auto* e = d.block_records.get("*Paper_Space")) h.paper_space_block_handle = e->handle;

  if (!has_handle(d.layers, h.current_layer_handle))
    if (const auto* e = d.layers.get("0")) h.current_layer_handle = e->handle;
  if (!has_handle(d.text_styles, h.current_text_style_handle))
    h.current_text_style_handle = handle_of(d.text_styles, "Standard");
  if (!has_handle(d.dim_styles, h.current_dim_style_handle))
    h.current_dim_style_handle = handle_of(d.dim_styles, "Standard");
  // Relies on the ByLayer handle resolved above, so it must stay after that step.
  if (!has_handle(d.linetypes, h.current_linetype_handle)) h.current_linetype_handle = h.bylayer_linetype_handle;
  // Multiline styles are objects, not table entries, so the type of the object is checked too. The
  // handle is cleared before the search and stays null if no style is named exactly "Standard".
  if (h.current_mline_style_handle.value == 0 || !d.get_object_as<MLineStyle>(h.current_mline_style_handle)) {
    h.current_mline_style_handle = Handle{};
    for (const auto& [handle, object] : d.objects)
      if (const auto* style = object->get_if<MLineStyle>(); style && style->name == "Standard") {
        h.current_mline_style_handle = handle;
        break;
      }
  }
  // A material can exist in the document and still not be among the written records, so the check
  // uses the offsets.
  const bool material_written = std::any_of(offsets.begin(), offsets.end(), [&](const HandleOffset& o) {
    return o.handle == h.current_material_handle;
  });
  if (!material_written) h.current_material_handle = Handle{};
  if (!has_handle(d.text_styles, h.dim_text_style_handle)) h.dim_text_style_handle = handle_of(d.text_styles, "Standard");
  // These references have no standard record to fall back on, so an unknown handle becomes null.
  if (!has_handle(d.ucss, h.ucs_ortho_ref_handle)) h.ucs_ortho_ref_handle = Handle{};
  if (!has_handle(d.ucss, h.paper_ucs_ortho_ref_handle)) h.paper_ucs_ortho_ref_handle = Handle{};
  for (Handle* lt : {&h.dim_linetype_handle, &h.dim_ext_line1_linetype_handle, &h.dim_ext_line2_linetype_handle})
    if (!has_handle(d.linetypes, *lt)) *lt = Handle{};

  // The seed must be above every written handle. With 0x2F as the highest, a seed of 0x2F becomes
  // 0x30, while 0x30 or more is kept.
  std::uint64_t highest = 0;
  for (const HandleOffset& o : offsets) highest = std::max(highest, o.handle.value);
  if (highest >= h.handseed.value) h.handseed = Handle{highest + 1};
  if (extents) {
    h.extmin = extents->min;
    h.extmax = extents->max;
  }
  return h;
}

}  // namespace zaruziru

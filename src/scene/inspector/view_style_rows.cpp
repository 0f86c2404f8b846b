// Rows of the detail and section view styles, the model documentation objects and the
// view-representation objects.
#include "scene/inspector/debug_notation.hpp"
#include "scene/inspector/kind_rows.hpp"
#include "scene/inspector/record_format.hpp"
#include "scene/inspector/value_format.hpp"

namespace vorn::scene {

using namespace zaruziru;

namespace {

// A null handle comes out as "None", so a missing reference still fills its place in a row.
std::string handle(Handle h) { return format_optional_handle(h); }
// Both elements keep their stored order, and a null one still takes its place as "None". The array
// is repacked as a std::pair because format_handle_pair takes one.
std::string pair_list(const std::array<Handle, 2>& pair) { return debug_list(format_handle_pair({pair[0], pair[1]})); }

// The first version and flags come from the shared base record, the second pair from the style
// itself, which the caller has to pass because `base` does not hold it. Base version 1 with flags
// 0 and own version 2 with flags 3 read "base v1 flags 0; … v2 flags 3". Flags are written as
// signed numbers, so a word with all bits set shows as -1, where format_unsigned_flags would give
// 4294967295.
std::string base_state(const ModelDocViewStyle& base, std::int16_t version, std::int32_t flags) {
  return fmt::format("base v{} flags {}; modified {}; v{} flags {}", base.base_version, base.base_flags, base.modified,
                     version, flags);
}

// Takes any type with the seven label_ members read here, so the detail and the section style
// share one row text. Renaming one of them in either struct stops that style's kind_group from
// compiling.
template <class Style>
std::string view_label(const Style& s) {
  // Lengths have six decimals, so a height of 2.5 reads 2.500000. The pattern stands in quotes to
  // make an empty one visible as ''.
  return fmt::format("style {} color {} height {}; attachment {}; offset {}; alignment {}; pattern '{}'",
                     handle(s.label_style), debug_text(s.label_color), fixed(s.label_height, 6), s.label_attachment,
                     fixed(s.label_offset, 6), s.label_alignment, s.label_pattern);
}

// A group of one row, for objects of which the inspector shows nothing but the class version.
ObjectPropertyGroup version_only(std::string_view title, std::int16_t version) {
  // The title is copied into a string of its own, so the group does not depend on the text behind
  // the view.
  return ObjectPropertyGroup{std::string(title), {new_object_property("Version", fmt::format("{}", version))}};
}

}  // namespace

// Returns a group for every style, even one with null handles and empty texts, which read "None"
// and ''. The rows appear in the order of the initializer list. Placeholders and arguments are
// matched by position alone: swapping two arguments of the same type still compiles and puts the
// values under the wrong words, so a change to a format text needs the same change in its argument
// list.
OptionalGroup kind_group(const DetailViewStyle& s) {
  // The escape is a middle dot: the display name "A" gives "Detail View Style · A". An empty name
  // leaves the dot and a space at the end of the title.
  return ObjectPropertyGroup{
      fmt::format("Detail View Style \u00b7 {}", s.base.display_name),
      {
          new_object_property("Description", s.base.description),
          new_object_property("State", base_state(s.base, s.version, s.flags)),
          new_object_property("Identifier",
                              fmt::format("style {}; color {}; height {}; excluded '{}'; offset {}; placement {}",
                                          handle(s.identifier_style), debug_text(s.identifier_color),
                                          fixed(s.identifier_height, 6), s.identifier_excluded,
                                          fixed(s.identifier_offset, 6), s.identifier_placement)),
          new_object_property("Arrow / Boundary",
                              fmt::format("symbol {} color {} size {}; boundary {} weight {} color {}",
                                          handle(s.arrow_symbol), debug_text(s.arrow_color), fixed(s.arrow_size, 6),
                                          handle(s.boundary_linetype), s.boundary_line_weight,
                                          debug_text(s.boundary_color))),
          new_object_property("View Label", view_label(s)),
          new_object_property("Connection / Border",
                              fmt::format("{} weight {} color {}; {} weight {} color {}; model edge {}",
                                          handle(s.connection_linetype), s.connection_line_weight,
                                          debug_text(s.connection_color), handle(s.border_linetype),
                                          s.border_line_weight, debug_text(s.border_color), s.model_edge)),
      }};
}

// The identifier is spread over two rows here: style, colour, height and excluded letters stand
// with the arrows, while its placement and offset are under "Placement". The hatch angles go
// through join_reals, so 45 and 90 read "[45.000000; 90.000000]", no angles read "[]", and 70
// angles end in "… +6" after the first 64.
OptionalGroup kind_group(const SectionViewStyle& s) {
  // The two booleans are gathered in one array so that debug_list can write them as a single list,
  // first_flag before second_flag.
  const std::array<bool, 2> reserved{s.first_flag, s.second_flag};
  // The title is built as for the detail style. The State row extends the text of base_state with
  // the two reserved booleans, so a change to base_state shows in both styles.
  return ObjectPropertyGroup{
      fmt::format("Section View Style \u00b7 {}", s.base.display_name),
      {
          new_object_property("Description", s.base.description),
          new_object_property("State",
                              fmt::format("{}; reserved {}", base_state(s.base, s.version, s.flags), debug_list(reserved))),
          new_object_property(
              "Identifier / Arrows",
              fmt::format("style {} color {} height {}; symbols {}/{} color {} size {}; excluded '{}'; extension {}",
                          handle(s.identifier_style), debug_text(s.identifier_color), fixed(s.identifier_height, 6),
                          handle(s.arrow_start_symbol), handle(s.arrow_end_symbol), debug_text(s.arrow_color),
                          fixed(s.arrow_size, 6), s.identifier_excluded, fixed(s.arrow_extension, 6))),
          new_object_property("Plane / Bend",
                              fmt::format("plane {} weight {} color {}; bend {} weight {} color {}; lengths {}/{}",
                                          handle(s.plane_linetype), s.plane_line_weight, debug_text(s.plane_color),
                                          handle(s.bend_linetype), s.bend_line_weight, debug_text(s.bend_color),
                                          fixed(s.bend_length, 6), fixed(s.end_length, 6))),
          new_object_property("View Label", view_label(s)),
          new_object_property("Hatch", fmt::format("color {}; background {}; pattern '{}'; scale {}; transparency {}; "
                                                   "angles [{}]",
                                                   debug_text(s.hatch_color), debug_text(s.hatch_background),
                                                   s.hatch_pattern, fixed(s.hatch_scale, 6), s.hatch_transparency,
                                                   join_reals(s.hatch_angles))),
          new_object_property("Placement", fmt::format("identifier {} offset {}; arrow {}; overshoot {}",
                                                       s.identifier_placement, fixed(s.identifier_offset, 6),
                                                       s.arrow_placement, fixed(s.end_overshoot, 6))),
      }};
}

// This object and the three after it go through version_only, so in the inspector they differ only
// by their title and their number.
OptionalGroup kind_group(const AcMeCommandHistory& v) {
  return version_only("Model Documentation Command History", v.class_version);
}
OptionalGroup kind_group(const AcMeScope& v) { return version_only("Model Documentation Scope", v.class_version); }
OptionalGroup kind_group(const AcMeStateMgr& v) {
  return version_only("Model Documentation State Manager", v.class_version);
}
OptionalGroup kind_group(const CsacDocumentOptions& v) {
  return version_only("Model Documentation Options", v.class_version);
}

// The flag and the handle are shown in separate rows and neither is derived from the other, so a
// set flag with a null source stays visible as such.
OptionalGroup kind_group(const ViewRepSourceMgr& v) {
  return ObjectPropertyGroup{"View Representation Source Manager",
                             {
                                 new_object_property("Has Source", fmt::format("{}", v.has_source)),
                                 new_object_property("Source", handle(v.source)),
                                 new_object_property("Status", fmt::format("{}", v.status)),
                             }};
}

// All values share one row and are handed to debug_list as stored, without the cut that
// join_limited would make.
OptionalGroup kind_group(const ViewRepStandard& v) {
  return ObjectPropertyGroup{"View Representation Standard", {new_object_property("Values", debug_list(v.values))}};
}

// The parameter has no name because nothing is read from it. The result is a group with a title
// and no rows, which is not the same as returning no group.
OptionalGroup kind_group(const ViewRepOrientationDef&) {
  return ObjectPropertyGroup{"View Representation Orientation Definition", {}};
}

// The three rows pass the same arguments to format_point, so camera, target and normal can be
// compared character by character.
OptionalGroup kind_group(const ViewRepOrientation& v) {
  return ObjectPropertyGroup{"View Representation Orientation",
                             {
                                 new_object_property("Camera", format_point(v.camera, 8, ",")),
                                 new_object_property("Target", format_point(v.target, 8, ",")),
                                 new_object_property("Normal", format_point(v.normal, 8, ",")),
                             }};
}

// The depth has eight decimals, as the placement values of ViewRep have, against six in the view
// styles: 0.5 reads 0.50000000. The two flags are written by index, with the brackets in the
// format text.
OptionalGroup kind_group(const ViewRepSectionDefinition& v) {
  return ObjectPropertyGroup{"View Representation Section Definition",
                             {
                                 new_object_property("Version", fmt::format("{}", v.version)),
                                 new_object_property("Depth", fixed(v.depth, 8)),
                                 new_object_property("Flags", fmt::format("[{}, {}]", v.flags[0], v.flags[1])),
                             }};
}

// The wide join stops after 128 handles: 130 entities give 128 handles and then "; … +2". An empty
// set gives an empty value and not "None", while a null handle inside the set counts as an item
// and is written "None".
OptionalGroup kind_group(const ViewRepModelSpaceViewSelSet& v) {
  return ObjectPropertyGroup{"View Representation Selection Set",
                             {
                                 new_object_property("Version", fmt::format("{}", v.version)),
                                 new_object_property("Entities", join_handles_wide(v.entities)),
                             }};
}

// The References row mixes two single handles with one pair. Since the pair goes through
// pair_list, it always has two entries: handle 0x1F and a null handle give "1F" and "None". The
// two tail values are read by index and bracketed in the format text.
OptionalGroup kind_group(const ViewRepModelSpaceSource& v) {
  return ObjectPropertyGroup{
      "View Representation Model Source",
      {
          new_object_property("Header", fmt::format("enabled {}; values {}; source v{} status {}; tail [{}, {}]",
                                                    v.enabled, debug_list(v.values), v.source_version, v.status,
                                                    v.tail[0], v.tail[1])),
          new_object_property("Transform", debug_list(v.transform)),
          new_object_property("References", fmt::format("model {}; references {}; orientation {}", handle(v.model),
                                                        pair_list(v.references), handle(v.orientation))),
          new_object_property("GUID", format_guid(v.guid)),
      }};
}

// Sketches, section paths and block path entries are shown only as counts, which keeps the rows
// short however many there are. An absent action is replaced by the null handle, so it reads
// "None" just as a stored null action does.
OptionalGroup kind_group(const ViewRep& v) {
  // In the last row "version" and "id" each occur twice: the first of each belongs to the tail,
  // the second to the block path. The stored path_count stands beside the real number of entries,
  // so a difference between them can be seen. The test of block_path has to come before its
  // entries are read; an absent path and an empty one both show "entries 0".
  return ObjectPropertyGroup{
      fmt::format("View Representation \u00b7 {}", v.name),
      {
          new_object_property("Header", fmt::format("{}; scale {}; status {}; description '{}'",
                                                    debug_list(v.header_values), v.scale, v.status, v.description)),
          new_object_property("Source", fmt::format("id {}; enabled {}; version {}; model {}; guid {}", v.source_id,
                                                    v.source_enabled, v.source_version, v.source_model,
                                                    format_guid(v.source_guid))),
          new_object_property("Geometry",
                              fmt::format("marker {}; transform v{} {}; database {}; geometry v{} marker {}; sketches {}",
                                          v.geometry_marker, v.transform_version, debug_list(v.transform),
                                          v.database_id, v.geometry_version, v.geometry_marker_id, v.sketches.size())),
          new_object_property("References",
                              fmt::format("related {}; source manager {}; owned {}; optional {}; orientation {}; "
                                          "linked {}; style {}",
                                          pair_list(v.related), handle(v.source_manager), pair_list(v.owned),
                                          pair_list(v.optional), handle(v.orientation), pair_list(v.linked),
                                          handle(v.style))),
          new_object_property("Placement", fmt::format("{},{}; rotation {}; active {}; projection {}",
                                                       fixed(v.position.x, 8), fixed(v.position.y, 8),
                                                       fixed(v.rotation, 8), v.active, v.projection)),
          new_object_property("Actions / Parent",
                              fmt::format("mode {}; action {}; has parent {}; parent {}; section paths {}", v.mode,
                                          handle(v.action.value_or(Handle{})), v.has_parent, handle(v.parent),
                                          v.section_paths.size())),
          new_object_property("Tail / Block Path",
                              fmt::format("version {}; state {}; id {}; path count {}; version {}; id {}; enabled {}; "
                                          "entries {}",
                                          v.tail_version, v.tail_state, v.tail_id, v.path_count, v.block_path_version,
                                          v.block_path_id, v.block_path_enabled,
                                          v.block_path ? v.block_path->entries.size() : 0)),
      }};
}

}  // namespace vorn::scene

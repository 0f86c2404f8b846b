// The view representation of a DWG file and its companion records (model-space source, source
// manager, standard, orientations, section definition, selection set) as the document's kinds.
#include <algorithm>
#include <utility>

#include "zaruziru/io/dwg/dwg_document_builder/named_class_forms.hpp"

namespace zaruziru {

namespace {

// The curve types whose sketches convert without loss, as holds_all_values checks them.
// convert_geometry does not branch on these numbers but on the kind of geometry the decoder
// stored.
constexpr std::int32_t kNoCurve = 0;
constexpr std::int32_t kThreePointCurve = 11;
constexpr std::int32_t kTwoPointCurve = 19;
constexpr std::int32_t kOtherTwoPointCurve = 23;
constexpr std::int32_t kListCurve = 42;

// The casts to signed types keep the bit pattern, so a second part of 0xFFFE is stored as -2. For
// the last part, a value ending in the hexadecimal digits 0201 gives data4[0] = 0x01 and data4[1]
// = 0x02.
Guid convert_guid(const DwgGuid& in) {
  Guid out;
  out.data1 = static_cast<std::int32_t>(in.first);
  out.data2 = static_cast<std::int16_t>(in.second);
  out.data3 = static_cast<std::int16_t>(in.third);
  // The last part is stored least significant byte first, the order of the identifier's bytes.
  for (std::size_t i = 0; i < out.data4.size(); ++i) out.data4[i] = static_cast<std::uint8_t>(in.last >> (8 * i));
  return out;
}

// The count is the one the record states and is not derived from `entries`, so both are kept even
// if they differ. The entries are taken by value and moved into the result; callers passing a
// const list pay for one copy.
template <class T>
CountedList<T> counted_list(std::int32_t count, const std::array<std::int32_t, 2>& extras, std::vector<T> entries) {
  return CountedList<T>{count, extras[0], extras[1], std::move(entries)};
}

// Goes by the alternative held in the variant: 13 reals, 6 reals or a NURBS. `curve_type` is only
// stored as the code of the result, so the two types with two points stay distinguishable.
std::optional<SketchGeometry> convert_geometry(std::int32_t curve_type, const DwgSketchGeometry& in) {
  if (const auto* values = std::get_if<std::array<double, 13>>(&in)) {
    SketchThreePoints out;
    out.code = curve_type;
    // The 13 reals are three points of three coordinates, then four single values. Point 1 takes
    // reals 3, 4 and 5, and point 2 ends at real 8, which is why the copy below starts at offset
    // 9.
    for (std::size_t i = 0; i < out.points.size(); ++i)
      out.points[i] = Vector3{(*values)[3 * i], (*values)[3 * i + 1], (*values)[3 * i + 2]};
    std::copy(values->begin() + 9, values->end(), out.values.begin());
    return out;
  }
  if (const auto* values = std::get_if<std::array<double, 6>>(&in)) {
    const auto& v = *values;
    return SketchTwoPoints{curve_type, Vector3{v[0], v[1], v[2]}, Vector3{v[3], v[4], v[5]}};
  }
  // The three counts belong to the knots, the second list and the control points, in this order;
  // each is joined with its own pair of extra values and its own entries.
  if (const auto* nurbs = std::get_if<DwgSketchNurbs>(&in)) {
    SketchCountedLists out;
    out.code = curve_type;
    out.flags = {nurbs->first_flag, nurbs->second_flag};
    out.value = nurbs->degree;
    out.real_value = nurbs->value;
    out.first_reals = counted_list(nurbs->counts[0], nurbs->knot_values, nurbs->knots);
    out.second_reals = counted_list(nurbs->counts[1], nurbs->second_list_values, nurbs->second_list);
    out.points = counted_list(nurbs->counts[2], nurbs->control_point_values, nurbs->control_points);
    return out;
  }
  // Without curve data the sketch has no geometry, and the type number is not kept either, because
  // its only place is the `code` of a geometry.
  return std::nullopt;
}

// One sketch of a view representation, with its handle and flag pairs in record order. The curve
// type is passed on to convert_geometry and has no field of its own here.
ViewRepSketch convert_sketch(const DwgSketchEntry& in) {
  ViewRepSketch out;
  out.leading_values = in.values;
  out.members.reserve(in.pairs.size());
  for (const DwgSketchPair& p : in.pairs) out.members.push_back(SketchMember{p.handle, p.flag});
  out.middle_value = in.value;
  out.first_flag = in.flag;
  out.geometry = convert_geometry(in.curve_type, in.geometry);
  out.last_flag = in.final_flag;
  return out;
}

// Each entry's two bytes and handle go into a BlockPathEntry positionally, so the order of that
// struct's fields matters.
BlockPath convert_block_path(const DwgBlockPath& in) {
  BlockPath out;
  out.name = in.name;
  out.value = in.value;
  out.entries.reserve(in.entries.size());
  for (const DwgBlockPathEntry& e : in.entries) out.entries.push_back(BlockPathEntry{e.bytes[0], e.bytes[1], e.handle});
  return out;
}

bool known_curve_type(std::int32_t type) {
  return type == kNoCurve || type == kThreePointCurve || type == kTwoPointCurve || type == kOtherTwoPointCurve ||
         type == kListCurve;
}

}  // namespace

// Tests the type number alone, not which geometry is present. A record without sketches passes,
// and a single sketch of another type, such as 12, makes the whole record fail.
bool holds_all_values(const DwgViewRep& in) {
  return std::all_of(in.sketches.begin(), in.sketches.end(),
                     [](const DwgSketchEntry& s) { return known_curve_type(s.curve_type); });
}

// Converts without consulting holds_all_values, so a caller that must not lose a curve type has to
// ask that first. The identifiers are cast to signed 64-bit values: one with its top bit set
// becomes negative but keeps its bits.
ViewRep convert_named(const DwgViewRep& in) {
  ViewRep out;
  out.header_values = in.header;
  out.name = in.name;
  out.scale = in.scale;
  out.status = in.status;
  out.description = in.description;
  out.source_id = static_cast<std::int64_t>(in.source_id);
  out.source_enabled = in.source_enabled;
  out.source_version = in.source_version;
  out.source_model = static_cast<std::int64_t>(in.model);
  out.source_guid = convert_guid(in.source_guid);
  out.geometry_marker = in.geometry_marker_byte;
  out.transform = in.transform;
  out.transform_version = in.transform_version;
  out.database_id = static_cast<std::int64_t>(in.database);
  out.geometry_version = in.geometry_version;
  out.geometry_marker_id = in.geometry_marker;
  out.sketches.reserve(in.sketches.size());
  for (const DwgSketchEntry& s : in.sketches) out.sketches.push_back(convert_sketch(s));
  out.related = in.related_objects;
  out.source_manager = in.source_manager;
  out.owned = in.owned_objects;
  out.optional = in.optional_objects;
  out.position = in.placement;
  out.rotation = in.placement_rotation;
  out.orientation = in.orientation;
  out.active = in.active;
  out.projection = in.projection;
  out.linked = in.linked_objects;
  out.section_paths.reserve(in.section_paths.size());
  for (const DwgSectionPath& p : in.section_paths) out.section_paths.push_back(SectionPath{p.name, p.handles});
  out.mode = in.action_mode;
  out.action = in.action;
  out.has_parent = in.has_parent;
  out.parent = in.parent;
  out.tail_version = in.tail_version;
  out.tail_state = in.tail_state;
  out.tail_id = static_cast<std::int64_t>(in.tail_id);
  // The count comes from the record as it stands and is independent of whether a block path
  // follows below.
  out.path_count = in.block_path_count;
  out.block_path_version = in.block_path_version;
  out.block_path_id = static_cast<std::int64_t>(in.block_path_id);
  out.block_path_enabled = in.block_path_enabled;
  // The path is optional in the record; when it is absent the document's field keeps its default.
  if (in.block_path) out.block_path = convert_block_path(*in.block_path);
  out.style = in.style;
  return out;
}

// A separate record kind that shares only the identifier conversion with the view representation.
ViewRepModelSpaceSource convert_named(const DwgViewRepModelSpaceSource& in) {
  ViewRepModelSpaceSource out;
  out.enabled = in.enabled;
  out.values = in.values;
  out.transform = in.transform;
  out.source_version = in.source_version;
  out.status = in.status;
  out.model = in.model;
  out.guid = convert_guid(in.guid);
  out.references = in.references;
  out.tail = in.tail_values;
  out.orientation = in.orientation;
  return out;
}

}  // namespace zaruziru

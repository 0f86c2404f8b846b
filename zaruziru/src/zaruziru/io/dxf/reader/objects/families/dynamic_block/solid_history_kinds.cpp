// The solid-history kinds: primitives, operations, sweeps, lofts, revolutions, boundary
// representations and the history object.
#include "zaruziru/embedded/acis/acis_model.hpp"
#include "zaruziru/io/dxf/reader/objects/families/dynamic_block/dynamic_block_reader.hpp"
#include "zaruziru/io/dxf/reader/records/acis_text_lines.hpp"

namespace zaruziru::object_reading {

namespace {

// Every node kind starts with the node part and its own 90 and 91.
template <class Kind>
Kind node_kind(const DxfSubclassPairs& p, std::string_view marker) {
  Kind k;
  // The node part is looked up under its own marker, AcDbShHistoryNode, so its 90 and 91 are kept
  // apart from the 90 and 91 that the kind has under `marker`.
  k.node = read_sh_history_node(p);
  k.value_90 = last_i32(p, marker, 90);
  k.value_91 = last_i32(p, marker, 91);
  return k;
}

// Shared by the kinds that have three reals, 40 to 42, after the node part. The template argument
// decides which alternative of DynamicBlockData the result becomes, and the marker decides where
// the values are looked up; nothing ties the two together but the caller.
template <class Box>
DynamicBlockData box(const DxfSubclassPairs& p, std::string_view marker) {
  Box b = node_kind<Box>(p, marker);
  b.value_40 = last_f64(p, marker, 40);
  b.value_41 = last_f64(p, marker, 41);
  b.value_42 = last_f64(p, marker, 42);
  return b;
}

// Shared by the cylinder and the cone, which have four reals, 40 to 43, where the box and the
// wedge have three.
template <class Cylinder>
DynamicBlockData cylinder(const DxfSubclassPairs& p, std::string_view marker) {
  Cylinder c = node_kind<Cylinder>(p, marker);
  c.value_40 = last_f64(p, marker, 40);
  c.value_41 = last_f64(p, marker, 41);
  c.value_42 = last_f64(p, marker, 42);
  c.value_43 = last_f64(p, marker, 43);
  return c;
}

// These four wrappers give the shared templates the plain function form that a table row holds.
// The marker passed must be the one for the type, because a mismatched pair would still compile.
DynamicBlockData sh_box(const DynamicBlockInput& in) { return box<ShBox>(in.pairs, "AcDbShBox"); }
DynamicBlockData sh_wedge(const DynamicBlockInput& in) { return box<ShWedge>(in.pairs, "AcDbShWedge"); }
DynamicBlockData sh_cylinder(const DynamicBlockInput& in) { return cylinder<ShCylinder>(in.pairs, "AcDbShCylinder"); }
DynamicBlockData sh_cone(const DynamicBlockInput& in) { return cylinder<ShCone>(in.pairs, "AcDbShCone"); }

DynamicBlockData sh_sphere(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbShSphere";
  ShSphere s = node_kind<ShSphere>(in.pairs, kMarker);
  s.value_40 = last_f64(in.pairs, kMarker, 40);
  return s;
}

DynamicBlockData sh_pyramid(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbShPyramid";
  const DxfSubclassPairs& p = in.pairs;
  ShPyramid s = node_kind<ShPyramid>(p, kMarker);
  s.value_40 = last_f64(p, kMarker, 40);
  s.value_92 = last_i32(p, kMarker, 92);
  s.value_41 = last_f64(p, kMarker, 41);
  s.value_42 = last_f64(p, kMarker, 42);
  return s;
}

DynamicBlockData sh_torus(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbShTorus";
  ShTorus s = node_kind<ShTorus>(in.pairs, kMarker);
  s.value_40 = last_f64(in.pairs, kMarker, 40);
  s.value_41 = last_f64(in.pairs, kMarker, 41);
  return s;
}

DynamicBlockData sh_boolean(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbShBoolean";
  const DxfSubclassPairs& p = in.pairs;
  ShBoolean s = node_kind<ShBoolean>(p, kMarker);
  // The value is cut to its low sixteen bits, read as signed, and then limited to 0..255: 300
  // gives 255, -1 gives 0 and 65537 gives 1.
  s.operation_280 = clamp_history_byte(last_i32(p, kMarker, 280));
  s.value_92 = last_i32(p, kMarker, 92);
  s.value_93 = last_i32(p, kMarker, 93);
  return s;
}

// The SAT text of the modeler geometry: each line of code 1 with its continuations of code 3.
AcisData brep_acis(const DxfSubclassPairs& p) {
  // The SAT text has a marker of its own, so it is not found under AcDbShBrep, where the brep's
  // own numbers are.
  constexpr std::string_view kMarker = "AcDbModelerGeometry";
  AcisTextLines lines;
  if (const SubclassPairList* list = p.pairs_of(kMarker))
    for (const SubclassPair& pair : *list) lines.add(pair.code, pair.text);
  // Reached with no lines added when the record has no such marker. The low sixteen bits of the
  // last 70 go along with the collected lines.
  return lines.data(last_low16(p, kMarker, 70));
}

DynamicBlockData sh_brep(const DynamicBlockInput& in) {
  ShBrep s = node_kind<ShBrep>(in.pairs, "AcDbShBrep");
  s.acis = brep_acis(in.pairs);
  return s;
}

DynamicBlockData sh_fillet(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbShFillet";
  const DxfSubclassPairs& p = in.pairs;
  ShFillet s = node_kind<ShFillet>(p, kMarker);
  s.value_92 = last_i32(p, kMarker, 92);
  // The 94, 41, 42 and 43 values are lists, so every value of the code is kept in file order.
  // Their lengths are compared neither with value_92 nor with one another.
  s.values_94 = parse_i32_list(p.values_of(kMarker, 94));
  s.values_41 = parse_f64_list(p.values_of(kMarker, 41));
  s.values_42 = parse_f64_list(p.values_of(kMarker, 42));
  s.values_43 = parse_f64_list(p.values_of(kMarker, 43));
  return s;
}

DynamicBlockData sh_chamfer(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbShChamfer";
  const DxfSubclassPairs& p = in.pairs;
  ShChamfer s = node_kind<ShChamfer>(p, kMarker);
  s.value_92 = last_i32(p, kMarker, 92);
  // Under this marker 41 and 42 are single values, unlike in the fillet, where the same codes are
  // lists; only 94 is a list here.
  s.value_41 = last_f64(p, kMarker, 41);
  s.value_42 = last_f64(p, kMarker, 42);
  s.values_94 = parse_i32_list(p.values_of(kMarker, 94));
  s.value_95 = last_i32(p, kMarker, 95);
  return s;
}

// A sweep and an extrusion hold just the sweep base, whose fields are read under AcDbShSweepBase.
// The version goes along because the base decodes embedded entities.
DynamicBlockData sh_sweep(const DynamicBlockInput& in) { return ShSweep{read_sh_sweep_base(in.pairs, in.version)}; }
DynamicBlockData sh_extrusion(const DynamicBlockInput& in) {
  return ShExtrusion{read_sh_sweep_base(in.pairs, in.version)};
}

// The entities of the type codes of `type_code` with the sizes of `size_code`, read one after the
// other from one cursor into the shared bytes; a type code or size of 0 gives no entity but still
// moves the cursor by the size.
void append_loft_entities(std::vector<ShEmbeddedEntity>& out, const DxfSubclassPairs& p, std::int32_t type_code,
                          std::int32_t size_code, std::span<const std::uint8_t> data, std::uint64_t& cursor,
                          CadVersion version) {
  constexpr std::string_view kMarker = "AcDbShLoft";
  const ValueTexts types = p.values_of(kMarker, type_code);
  const ValueTexts sizes = p.values_of(kMarker, size_code);
  // The type codes drive the loop: a type without a size at the same position counts as 0 bits,
  // and sizes beyond the last type are not looked at.
  for (std::size_t i = 0; i < types.size(); ++i) {
    // An unparsable type becomes 0 instead of ending the loop, so that its size still moves the
    // cursor for the entities after it.
    const std::int32_t type = read_i32_value(types[i]).value_or(0);
    const std::uint64_t bits = i < sizes.size() ? count_of(sizes[i]) : 0;
    // The size is rounded up to whole bytes and the end is held within the data. With the cursor
    // at 4, a size of 20 bits takes 3 bytes and ends at 7, or at 6 if there are only 6 bytes. The
    // cursor therefore stays at or below data.size(), which subspan requires.
    const std::uint64_t end = entity_byte_end(cursor, bits, data.size());
    if (auto entity = embedded_entity_of(type, bits, data.subspan(cursor, end - cursor), version))
      out.push_back(std::move(*entity));
    // Moved whether or not an entity was kept; otherwise the next one would be decoded from the
    // bytes of this one.
    cursor = end;
  }
}

DynamicBlockData sh_loft(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbShLoft";
  ShLoft s = node_kind<ShLoft>(in.pairs, kMarker);
  const std::vector<std::uint8_t> data = decode_hex_data(in.pairs, kMarker);
  // One cursor runs through all three calls, so their order is the order of the entities in the
  // 310 bytes. If the 93 group holds one entity of 12 bits, it takes bytes 0 and 1, and the 96
  // group starts at byte 2.
  std::uint64_t cursor = 0;
  append_loft_entities(s.entities_93, in.pairs, 93, 94, data, cursor, in.version);
  append_loft_entities(s.entities_96, in.pairs, 96, 97, data, cursor, in.version);
  std::vector<ShEmbeddedEntity> path;
  append_loft_entities(path, in.pairs, 98, 99, data, cursor, in.version);
  // Only one entity is kept for 98: the first that could be decoded, which need not be the first
  // listed.
  if (!path.empty()) s.entity_98 = std::move(path.front());
  s.value_41 = last_f64(in.pairs, kMarker, 41);
  s.value_42 = last_f64(in.pairs, kMarker, 42);
  s.value_43 = last_f64(in.pairs, kMarker, 43);
  s.value_44 = last_f64(in.pairs, kMarker, 44);
  // The flags have consecutive codes, element i being code 290 + i, so the length of flags_290
  // sets the range that is read.
  for (std::size_t i = 0; i < s.flags_290.size(); ++i)
    s.flags_290[i] = last_flag(in.pairs, kMarker, static_cast<std::int32_t>(290 + i));
  s.value_70 = last_i32(in.pairs, kMarker, 70);
  return s;
}

// The first 90 is the revolve's own number; the second and third give its entity's type code and
// size in bits.
DynamicBlockData sh_revolve(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbShRevolve";
  const DxfSubclassPairs& p = in.pairs;
  ShRevolve s;
  // The node is read directly and not through node_kind, which would take the last 90 as value_90.
  // Here the last 90 is the entity's size: with 90s of 1, 18 and 400, value_90 is 1, the type 18
  // and the size 400 bits.
  s.node = read_sh_history_node(p);
  s.value_90 = p.nth_i32(kMarker, 90, 0);
  s.value_91 = last_i32(p, kMarker, 91);
  s.point_10 = last_point(p, kMarker, 10);
  s.value_11 = last_f64(p, kMarker, 11);
  s.value_21 = last_f64(p, kMarker, 21);
  s.value_31 = last_f64(p, kMarker, 31);
  s.value_40 = last_f64(p, kMarker, 40);
  s.value_41 = last_f64(p, kMarker, 41);
  s.value_43 = last_f64(p, kMarker, 43);
  s.value_44 = last_f64(p, kMarker, 44);
  s.value_45 = last_f64(p, kMarker, 45);
  s.value_46 = last_f64(p, kMarker, 46);
  s.flag_290 = last_flag(p, kMarker, 290);
  s.flag_291 = last_flag(p, kMarker, 291);
  const std::vector<std::uint8_t> data = decode_hex_data(p, kMarker);
  // There is a single entity, so it gets all the bytes and needs no cursor; embedded_entity_of
  // cuts a size larger than the data down to it.
  s.revolve_entity = embedded_entity_of(p.nth_i32(kMarker, 90, 1), count_of(p.nth_text(kMarker, 90, 2)), data,
                                        in.version);
  return s;
}

DynamicBlockData sh_history(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbShHistory";
  const DxfSubclassPairs& p = in.pairs;
  // Filled by position, so the order here must follow the order of the members of ShHistory. The
  // history object has no node part, hence no call of read_sh_history_node.
  return ShHistory{last_i32(p, kMarker, 90),  last_i32(p, kMarker, 91),  last_handle(p, kMarker, 360),
                   last_i32(p, kMarker, 92),  last_flag(p, kMarker, 280), last_flag(p, kMarker, 281)};
}

// Each row ties a record name to a marker and its reader. The same names stand in
// kDynamicBlockNames in family_dispatch.cpp; a new kind has to be added there too, or its records
// are not sent to the dynamic-block family.
constexpr DynamicBlockKindRow kSolidHistoryRows[] = {
    {"ACSH_BOX_CLASS", "AcDbShBox", sh_box},
    {"ACSH_WEDGE_CLASS", "AcDbShWedge", sh_wedge},
    {"ACSH_SPHERE_CLASS", "AcDbShSphere", sh_sphere},
    {"ACSH_CYLINDER_CLASS", "AcDbShCylinder", sh_cylinder},
    {"ACSH_CONE_CLASS", "AcDbShCone", sh_cone},
    {"ACSH_PYRAMID_CLASS", "AcDbShPyramid", sh_pyramid},
    {"ACSH_TORUS_CLASS", "AcDbShTorus", sh_torus},
    {"ACSH_BOOLEAN_CLASS", "AcDbShBoolean", sh_boolean},
    {"ACSH_BREP_CLASS", "AcDbShBrep", sh_brep},
    {"ACSH_FILLET_CLASS", "AcDbShFillet", sh_fillet},
    {"ACSH_CHAMFER_CLASS", "AcDbShChamfer", sh_chamfer},
    {"ACSH_SWEEP_CLASS", "AcDbShSweep", sh_sweep},
    {"ACSH_EXTRUSION_CLASS", "AcDbShExtrusion", sh_extrusion},
    {"ACSH_LOFT_CLASS", "AcDbShLoft", sh_loft},
    {"ACSH_REVOLVE_CLASS", "AcDbShRevolve", sh_revolve},
    {"ACSH_HISTORY_CLASS", "AcDbShHistory", sh_history},
};

}  // namespace

// The span views a constant table of static lifetime, so callers may keep it.
std::span<const DynamicBlockKindRow> solid_history_kind_rows() { return kSolidHistoryRows; }

}  // namespace zaruziru::object_reading

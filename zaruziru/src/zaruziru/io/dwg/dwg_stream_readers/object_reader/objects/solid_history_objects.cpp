/*
 * Decodes one solid-history record into an EvalGraphObject. The class name is looked up in a
 * table, and the form found there selects the reader for the rest of the record. Forms other than
 * the history object begin with the same node part, which is read once and then moved into the
 * reader of the form. The readers share nothing but `r`, whose position moves with each read, so
 * the order of the statements is the order of the record. Lofts, revolves, sweeps and extrusions
 * also hold embedded entities, stored as counted runs of bits.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/solid_history_objects.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_counts.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/family_lists.hpp"

namespace zaruziru {

namespace {

using namespace dwg;
using Form = EvalGraphForm;

struct NamedHistoryForm {
  std::string_view name;
  Form form;
};

// Wedge and cone have rows of their own although they are read as box and cylinder, so the form in
// the result still tells them apart. A new class needs a row here and, unless its record is laid
// out like a sweep, a case in read_form, whose default reads a sweep.
constexpr auto kHistoryForms = std::to_array<NamedHistoryForm>({
    {"ACSH_BOX_CLASS", Form::ShBox},
    {"ACSH_WEDGE_CLASS", Form::ShWedge},
    {"ACSH_SPHERE_CLASS", Form::ShSphere},
    {"ACSH_CYLINDER_CLASS", Form::ShCylinder},
    {"ACSH_CONE_CLASS", Form::ShCone},
    {"ACSH_PYRAMID_CLASS", Form::ShPyramid},
    {"ACSH_TORUS_CLASS", Form::ShTorus},
    {"ACSH_BOOLEAN_CLASS", Form::ShBoolean},
    {"ACSH_BREP_CLASS", Form::ShBrep},
    {"ACSH_FILLET_CLASS", Form::ShFillet},
    {"ACSH_CHAMFER_CLASS", Form::ShChamfer},
    {"ACSH_SWEEP_CLASS", Form::ShSweep},
    {"ACSH_EXTRUSION_CLASS", Form::ShExtrusion},
    {"ACSH_LOFT_CLASS", Form::ShLoft},
    {"ACSH_REVOLVE_CLASS", Form::ShRevolve},
    {"ACSH_HISTORY_CLASS", Form::ShHistory},
});

// An embedded entity takes at least its type code and bit count.
constexpr std::uint32_t kEntityBits = 2 * kMinBlBits;
// The bits of one embedded entity are at most those of 100,000 bytes.
constexpr std::size_t kMaxEntityBits = 800'000;

std::optional<Form> history_form_of(std::string_view class_name) {
  const NamedHistoryForm* row = family_lists::row_named(kHistoryForms, class_name);
  return row ? std::optional(row->form) : std::nullopt;
}

// BL type code, BL bit count (count rule), then that many bits of the entity's DWG form; a place
// without an entity holds its type code 0 alone.
std::optional<ShEntity> read_entity(DwgObjectReader& r, std::uint8_t family, CadVersion version) {
  const auto type_code = r.data.read_bit_long();
  // No bit count follows a type code of 0, so the next field of the record starts right here.
  if (type_code == 0) return std::nullopt;
  // The items counted are single bits, hence the item size of 1.
  const std::size_t bits = r.data.bounded_count(r.data.read_bit_long_signed(), kMaxEntityBits, 1);
  // An entity that claims more bits than the record's data holds is passed over: what would follow
  // it is not its own.
  const std::int64_t in_data = r.data_end > 0 ? r.data_end - r.data.position() : static_cast<std::int64_t>(r.data.bits_left());
  // The comparison is signed because a position past data_end makes in_data negative, which as an
  // unsigned number would look like plenty of room. With data_end 1000 and the position at 900, an
  // entity of 100 bits is decoded, while one of 101 moves the position to 1001 and yields nothing.
  if (static_cast<std::int64_t>(bits) > in_data) {
    r.data.set_position(r.data.position() + static_cast<std::int64_t>(bits));
    return std::nullopt;
  }
  // Worked out before the bits are taken, while the position is still at the entity's first bit.
  // Where data_end is set, the check above did not look at bits_left, so the smaller of the two
  // numbers is kept.
  const auto stored = static_cast<std::uint32_t>(std::min<std::uint64_t>(bits, r.data.bits_left()));
  std::vector<std::uint8_t> bytes = take_embedded_bits(r, static_cast<std::uint32_t>(bits));
  auto entity = read_embedded_entity(type_code, static_cast<std::uint32_t>(bits), bytes, family, version);
  // The entity's bits have been taken by now, so an entity that does not decode leaves its place
  // empty without disturbing the fields after it.
  if (!entity) return std::nullopt;
  // The raw bytes are kept beside the decoded entity. They are moved last, since the decoder above
  // still needs them.
  return ShEntity{std::move(*entity), stored, std::move(bytes)};
}

// A list of entities; those that decode to nothing are left out.
std::vector<ShEntity> read_entity_list(DwgObjectReader& r, std::uint8_t family, CadVersion version) {
  const std::size_t n = record_lists::data_count(r, r.data.read_bit_long_signed(), kEntityBits);
  std::vector<ShEntity> entities;
  // n is an upper limit here, as entities that do not decode add nothing. An index into the result
  // is therefore not the entity's place in the record.
  entities.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    if (auto entity = read_entity(r, family, version)) entities.push_back(std::move(*entity));
  return entities;
}

// The one form without a node part and a subclass pair; value_90 and value_91 are read here
// directly.
ShHistory read_history(DwgObjectReader& r) {
  ShHistory h;
  h.value_90 = r.data.read_bit_long_signed();
  h.value_91 = r.data.read_bit_long_signed();
  h.handle_360 = r.read_handle();
  h.value_92 = r.data.read_bit_long_signed();
  h.flag_280 = r.data.read_bit();
  h.flag_281 = r.data.read_bit();
  return h;
}

// The part that precedes the form's own fields. read_form calls this once and hands the result on,
// so the form readers must not read it again.
ShHistoryNode read_history_node(DwgObjectReader& r) {
  ShHistoryNode n;
  n.expr = read_eval_expr(r);
  n.value_90 = r.data.read_bit_long_signed();
  n.value_91 = r.data.read_bit_long_signed();
  n.matrix = record_lists::read_matrix16(r.data);
  // One call reads the colour together with its two names; they are then spread over three fields
  // of the node.
  NamedColor color = r.read_named_cmc_color();
  n.color = color.color;
  n.color_name = std::move(color.color_name);
  n.book_name = std::move(color.book_name);
  n.value_92 = r.data.read_bit_long_signed();
  n.handle_347 = r.read_handle();
  return n;
}

// Used by with_node and by read_sweep_base, so the pair of a sweep lies in its base and not beside
// its node.
ShSubclassPair read_pair(DwgObjectReader& r) {
  ShSubclassPair p;
  p.value_90 = r.data.read_bit_long_signed();
  p.value_91 = r.data.read_bit_long_signed();
  return p;
}

// A node form with its node part and its subclass pair read.
template <class T>
T with_node(DwgObjectReader& r, ShHistoryNode node) {
  // T needs the members `node` and `pair`. The node arrives already read, and just the pair is
  // taken from the record, which leaves the reader at the first field of the form itself.
  T form;
  form.node = std::move(node);
  form.pair = read_pair(r);
  return form;
}

// Also reads wedges, which store the same three doubles.
ShBox read_box(DwgObjectReader& r, ShHistoryNode node) {
  auto b = with_node<ShBox>(r, std::move(node));
  b.value_40 = r.data.read_bit_double();
  b.value_41 = r.data.read_bit_double();
  b.value_42 = r.data.read_bit_double();
  return b;
}

ShSphere read_sphere(DwgObjectReader& r, ShHistoryNode node) {
  auto s = with_node<ShSphere>(r, std::move(node));
  s.value_40 = r.data.read_bit_double();
  return s;
}

ShCylinder read_cylinder(DwgObjectReader& r, ShHistoryNode node) {
  auto c = with_node<ShCylinder>(r, std::move(node));
  // The size of the array decides how many doubles are taken from the record, so changing it would
  // shift whatever is read afterwards. Cones come through here too.
  for (double& v : c.values) v = r.data.read_bit_double();
  return c;
}

ShPyramid read_pyramid(DwgObjectReader& r, ShHistoryNode node) {
  auto p = with_node<ShPyramid>(r, std::move(node));
  p.value_40 = r.data.read_bit_double();
  // An integer stands between the doubles, so the three doubles cannot be read in one run.
  p.value_92 = r.data.read_bit_long_signed();
  p.second_value = r.data.read_bit_double();
  p.third_value = r.data.read_bit_double();
  return p;
}

ShTorus read_torus(DwgObjectReader& r, ShHistoryNode node) {
  auto t = with_node<ShTorus>(r, std::move(node));
  t.value_40 = r.data.read_bit_double();
  t.value_41 = r.data.read_bit_double();
  return t;
}

ShBoolean read_boolean(DwgObjectReader& r, ShHistoryNode node) {
  auto b = with_node<ShBoolean>(r, std::move(node));
  // A whole raw byte, unlike flag_280 of the history object, which is a single bit.
  b.value_280 = r.data.read_raw_char();
  b.value_92 = r.data.read_bit_long_signed();
  b.value_93 = r.data.read_bit_long_signed();
  return b;
}

ShBrep read_brep(DwgObjectReader& r, ShHistoryNode node, std::uint8_t family, CadVersion version) {
  auto b = with_node<ShBrep>(r, std::move(node));
  DwgModelerGeometryData solid = read_modeler_geometry(r, family, version, false, false, true);
  // Copied before the move below, and kept even when there is no geometry to store.
  b.revision = solid.revision;
  // Geometry counts as present when it has SAT text or SAB bytes; with neither, b.solid keeps its
  // starting value.
  if (!solid.sat_text.empty() || !solid.sab_bytes.empty()) b.solid = std::move(solid);
  return b;
}

ShFillet read_fillet(DwgObjectReader& r, ShHistoryNode node) {
  auto f = with_node<ShFillet>(r, std::move(node));
  f.value_92 = r.data.read_bit_long_signed();
  f.p_list = family_lists::read_bl_list(r, r.data.read_bit_long_signed());
  f.q_list = family_lists::read_bd_list(r, r.data.read_bit_long_signed());
  // Two counts stand side by side here, and their lists follow in the opposite order, so the first
  // count has to wait in a local. Counts of 2 and 3 are followed by three values for s_list and
  // then two for r_list.
  const std::int32_t r_count = r.data.read_bit_long_signed();
  f.s_list = family_lists::read_bd_list(r, r.data.read_bit_long_signed());
  f.r_list = family_lists::read_bd_list(r, r_count);
  return f;
}

ShChamfer read_chamfer(DwgObjectReader& r, ShHistoryNode node) {
  auto c = with_node<ShChamfer>(r, std::move(node));
  c.value = r.data.read_bit_long_signed();
  c.first_distance = r.data.read_bit_double();
  c.second_distance = r.data.read_bit_double();
  // The count is read while the argument is evaluated, so it is taken from the record before the
  // list's values.
  c.edges = family_lists::read_bl_list(r, r.data.read_bit_long_signed());
  c.last_value = r.data.read_bit_long_signed();
  return c;
}

ShLoft read_loft(DwgObjectReader& r, ShHistoryNode node, std::uint8_t family, CadVersion version) {
  ShLoft l;
  // Set directly and not through with_node, because a loft stores no subclass pair: its cross
  // sections follow the node at once.
  l.node = std::move(node);
  l.cross_sections = read_entity_list(r, family, version);
  l.guides = read_entity_list(r, family, version);
  // A single entity without a count; a type code of 0 leaves the path empty.
  l.path = read_entity(r, family, version);
  for (double& v : l.draft_values) v = r.data.read_bit_double();
  for (bool& flag : l.flags) flag = r.data.read_bit();
  l.lofting_type = r.data.read_bit_long_signed();
  return l;
}

ShRevolve read_revolve(DwgObjectReader& r, ShHistoryNode node, std::uint8_t family, CadVersion version) {
  auto v = with_node<ShRevolve>(r, std::move(node));
  v.axis_point = r.data.read_point3();
  v.axis_vector = r.data.read_point3();
  for (double& value : v.values) value = r.data.read_bit_double();
  v.first_flag = r.data.read_bit();
  v.second_flag = r.data.read_bit();
  v.profile = read_entity(r, family, version);
  return v;
}

decltype(EvalGraphObject::data) read_form(DwgObjectReader& r, Form form, std::uint8_t family, CadVersion version) {
  // Has to be tested before the node is read, since the history object has none and its first
  // fields would be taken for one.
  if (form == Form::ShHistory) return read_history(r);
  ShHistoryNode node = read_history_node(r);
  switch (form) {
    case Form::ShBox:
    case Form::ShWedge: return read_box(r, std::move(node));
    case Form::ShSphere: return read_sphere(r, std::move(node));
    case Form::ShCylinder:
    case Form::ShCone: return read_cylinder(r, std::move(node));
    case Form::ShPyramid: return read_pyramid(r, std::move(node));
    case Form::ShTorus: return read_torus(r, std::move(node));
    case Form::ShBoolean: return read_boolean(r, std::move(node));
    case Form::ShBrep: return read_brep(r, std::move(node), family, version);
    case Form::ShFillet: return read_fillet(r, std::move(node));
    case Form::ShChamfer: return read_chamfer(r, std::move(node));
    case Form::ShLoft: return read_loft(r, std::move(node), family, version);
    case Form::ShRevolve: return read_revolve(r, std::move(node), family, version);
    // Sweep and extrusion give the same type, and the form stored beside the data tells them
    // apart. The default shares this branch, so a form without a case above is read as a sweep.
    case Form::ShSweep:
    case Form::ShExtrusion:
    default: return ShSweep{std::move(node), read_sweep_base(r, family, version)};
  }
}

}  // namespace

// Starts with the subclass pair, which is why read_form builds a ShSweep without with_node. The
// two entities come last, and either may be empty.
ShSweepBase read_sweep_base(DwgObjectReader& r, std::uint8_t family, CadVersion version) {
  ShSweepBase s;
  s.pair = read_pair(r);
  s.direction = r.data.read_point3();
  for (double& v : s.values) v = r.data.read_bit_double();
  s.flag_290 = r.data.read_bit();
  s.value_70 = r.data.read_bit_short_signed();
  s.value_71 = r.data.read_bit_short_signed();
  for (bool& flag : s.flags) flag = r.data.read_bit();
  // Other programs' sweeps hold the code 3 at the point's z.
  s.point_11.x = r.data.read_bit_double();
  s.point_11.y = r.data.read_bit_double();
  // The point is read one coordinate at a time because z needs its own call, which also sets
  // point_11_z_code_3.
  s.point_11.z = r.data.read_bit_double_noting_code_3(s.point_11_z_code_3);
  s.first_matrix = record_lists::read_matrix16(r.data);
  s.second_matrix = record_lists::read_matrix16(r.data);
  s.first_entity = read_entity(r, family, version);
  s.second_entity = read_entity(r, family, version);
  return s;
}

std::optional<EvalGraphObject> read_solid_history_object(DwgObjectReader& r, std::string_view class_name,
                                                         std::uint8_t family, CadVersion version) {
  const std::optional<Form> form = history_form_of(class_name);
  if (!form) return std::nullopt;
  // For a known name there is no empty result: an embedded entity that cannot be decoded leaves a
  // gap inside the data and does not discard the object.
  return EvalGraphObject{*form, read_form(r, *form, family, version)};
}

}  // namespace zaruziru

#pragma once

// The dynamic-block family of the OBJECTS section: dynamic-block parameters, grips and actions, the
// evaluation graph and the other members, and the solid-history objects. The reader gathers an
// object's pairs by subclass marker, then builds the kind's record by looking values up: nothing is
// consumed, a repeated scalar code gives its last value unless a field names another occurrence,
// and numbers are read from trimmed text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/io/dxf/reader/dxf_stream_reader.hpp"
#include "zaruziru/io/dxf/reader/objects/families/subclass_pairs.hpp"
#include "zaruziru/objects/family_objects.hpp"

namespace zaruziru::object_reading {

// --- Last-value lookups and list conversions -------------------------------------------------------

// The last value of (marker, code): the text unchanged, or read from the trimmed text; the default
// (empty, 0, 0.0, handle 0) when there is none or it is not a number of the type.
std::string_view last_text(const DxfSubclassPairs& pairs, std::string_view marker, std::int32_t code);
std::int32_t last_i32(const DxfSubclassPairs& pairs, std::string_view marker, std::int32_t code);
double last_f64(const DxfSubclassPairs& pairs, std::string_view marker, std::int32_t code);
Handle last_handle(const DxfSubclassPairs& pairs, std::string_view marker, std::int32_t code);
// x, y and z from the last values of codes c, c + 10 and c + 20.
Vector3 last_point(const DxfSubclassPairs& pairs, std::string_view marker, std::int32_t code);
// The low 16 bits of last_i32 as a signed number.
std::int16_t last_low16(const DxfSubclassPairs& pairs, std::string_view marker, std::int32_t code);
// last_i32 is not 0.
bool last_flag(const DxfSubclassPairs& pairs, std::string_view marker, std::int32_t code);

// Entry i pairs the i-th value of the name code with the i-th of the id code; as long as the longer.
std::vector<ConnectionEntry> connection_list(const DxfSubclassPairs& pairs, std::string_view marker,
                                             std::int32_t id_code, std::int32_t name_code);
// One entry per k in [first, end): id = last_i32(k + id_offset), name = last_text(k + name_offset).
std::vector<ConnectionEntry> indexed_entries(const DxfSubclassPairs& pairs, std::string_view marker,
                                             std::int32_t first, std::int32_t end, std::int32_t id_offset,
                                             std::int32_t name_offset);

using ValueTexts = std::vector<std::string_view>;

// Each text trimmed and read whole; those that do not parse are left out.
std::vector<std::int32_t> parse_i32_list(const ValueTexts& texts);
std::vector<std::int16_t> parse_i16_list(const ValueTexts& texts);
std::vector<double> parse_f64_list(const ValueTexts& texts);
// Each text as an unsigned 64-bit count with an optional '+'; 0 (kept) for one that does not parse.
std::vector<std::uint64_t> parse_count_list(const ValueTexts& texts);
// Each text through parse_handle_text; 0 (kept) for one that is not a handle.
std::vector<Handle> parse_handle_list(const ValueTexts& texts);
// The i-th x with the i-th y, as many as the shorter list has; 0.0 for a text that is no number.
std::vector<Vector2> zip_points(const ValueTexts& xs, const ValueTexts& ys);
// Copies of the first n texts (all when there are fewer).
std::vector<std::string> take_texts(const ValueTexts& texts, std::size_t n);

// An unsigned decimal count of a trimmed text with an optional '+'; 0 when it is none.
std::uint64_t count_of(std::string_view text);

// --- Shared layers -------------------------------------------------------------------------------

EvalExpr read_eval_expr(const DxfSubclassPairs& pairs);
BlockElement read_block_element(const DxfSubclassPairs& pairs);
Block1PtParameter read_block_1pt_parameter(const DxfSubclassPairs& pairs);
Block2PtParameter read_block_2pt_parameter(const DxfSubclassPairs& pairs);
BlockConstraintParameter read_block_constraint_parameter(const DxfSubclassPairs& pairs);
BlockGrip read_block_grip(const DxfSubclassPairs& pairs);
// The value set of the kind's marker: flags code f, first double code m (minimum, then maximum,
// increment and every value of the list at m + 1 to m + 3), name code n.
BlockParamValueSet read_block_param_value_set(const DxfSubclassPairs& pairs, std::string_view marker, std::int32_t f,
                                              std::int32_t m, std::int32_t n);
BlockAction read_block_action(const DxfSubclassPairs& pairs);

// --- Kinds ---------------------------------------------------------------------------------------

// What a kind's builder is given: the pairs, the drawing's version (for the embedded entities of
// the solid-history kinds) and the object's handle and owner (copied into a visibility parameter).
struct DynamicBlockInput {
  const DxfSubclassPairs& pairs;
  CadVersion version = CadVersion::Unknown;
  Handle handle;
  Handle owner;
};

using DynamicBlockBuilder = DynamicBlockData (*)(const DynamicBlockInput&);

// One object name of the family: its class name and the builder of its record.
struct DynamicBlockKindRow {
  std::string_view name;
  std::string_view class_name;
  DynamicBlockBuilder build;
};

// The rows of each group of kinds, each kept beside its builders.
std::span<const DynamicBlockKindRow> parameter_kind_rows();  // two-point, one-point, visibility, constraint
std::span<const DynamicBlockKindRow> grip_kind_rows();       // grips and the grip location component
std::span<const DynamicBlockKindRow> action_kind_rows();
std::span<const DynamicBlockKindRow> graph_kind_rows();      // evaluation graph and the other members
std::span<const DynamicBlockKindRow> solid_history_kind_rows();

VisibilityParameterData read_block_visibility_parameter(const DynamicBlockInput& in);
EvalGraph read_eval_graph(const DxfSubclassPairs& pairs);
BlockParameterDependencyBody read_block_parameter_dependency_body(const DxfSubclassPairs& pairs);
// The representation data and the purge preventer: the same fields under their own marker.
BlockRepresentationData read_block_representation_data(const DxfSubclassPairs& pairs, std::string_view marker);

// --- Solid history -------------------------------------------------------------------------------

ShHistoryNode read_sh_history_node(const DxfSubclassPairs& pairs);
ShSweepBase read_sh_sweep_base(const DxfSubclassPairs& pairs, CadVersion version);
// The bytes of every 310 value of the marker, each trimmed and read as pairs of hexadecimal digits.
std::vector<std::uint8_t> decode_hex_data(const DxfSubclassPairs& pairs, std::string_view marker);
// A byte field of the solid-history kinds: the low 16 bits as a signed number, limited to 0 .. 255.
std::uint8_t clamp_history_byte(std::int32_t value);
// Where the bytes of an entity end that start at `start` and take ceil(bits / 8) bytes (the sum
// saturating), never beyond `available`.
std::uint64_t entity_byte_end(std::uint64_t start, std::uint64_t bits, std::size_t available);
// An entity of `bits` bits stored in `bytes` as the DWG embedded form. The bit count is bounded by
// the bytes given; none when the type code or the bounded bit count is 0.
std::optional<ShEmbeddedEntity> embedded_entity_of(std::int32_t type_code, std::uint64_t bits,
                                                   std::span<const std::uint8_t> bytes, CadVersion version);

// --- The family reader ---------------------------------------------------------------------------

// The class name the object name gives; "AcDbObject" for a name outside the family.
std::string_view dynamic_block_class_name(std::string_view name);
// The kind's record built from an object's pairs; Unrecognised for a name outside the family.
DynamicBlockData build_dynamic_block_data(std::string_view name, const DynamicBlockInput& in);
// Reads one object of the family after its group 0 pair; fails only with the stream's read error.
CadResult<DynamicBlockObject> read_dynamic_block_object_family(DxfStreamReader& stream, std::string_view name,
                                                               CadVersion version);

}  // namespace zaruziru::object_reading

/*
 * Decodes a visibility parameter field by field, in the order the record stores them. Nothing in
 * the data marks where a field begins, so each read starts where the last one stopped, and moving
 * or dropping one shifts all that follow. Helpers take the typed expression value and the counted
 * lists; a list's count is read just before its entries.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/block_visibility_parameter.hpp"

#include "io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"

namespace zaruziru {

namespace {

using record_lists::data_count;
using record_lists::handle_count;

// The fewest data-stream bits of a property-info entry (its BL; the text may lie in the string
// stream) and of a visibility state (its two counts).
constexpr std::uint32_t kMinPropertyInfoBits = kMinBlBits;
constexpr std::uint32_t kMinStateBits = 2 * kMinBlBits;

// The caller has already read `type`. An unlisted type gives monostate and consumes nothing, so
// reading goes on at the next field. Types 10 and 11 both give a Vector2; only the stored type
// tells them apart.
DwgExpressionValue read_expression_value(DwgObjectReader& r, std::int16_t type) {
  BitReader& d = r.data;
  switch (type) {
    case 1: return r.read_text();
    case 10:
    case 11: return d.read_raw_point2();
    case 40: return d.read_bit_double();
    case 70: return d.read_bit_short_signed();
    case 90: return d.read_bit_long_signed();
    case 91: return r.read_handle();
    default: return std::monostate{};
  }
}

std::vector<DwgPropertyInfo> read_property_infos(DwgObjectReader& r) {
  std::vector<DwgPropertyInfo> infos(data_count(r, r.data.read_bit_long_signed(), kMinPropertyInfoBits));
  for (DwgPropertyInfo& info : infos) {
    info.value = r.data.read_bit_long_signed();
    info.text = r.read_text();
  }
  return infos;
}

std::vector<Handle> read_handles(DwgObjectReader& r) {
  std::vector<Handle> handles(handle_count(r, r.data.read_bit_long_signed()));
  for (Handle& h : handles) h = r.read_handle();
  return handles;
}

}  // namespace

DwgBlockVisibilityParameter read_block_visibility_parameter(DwgObjectReader& r) {
  BitReader& d = r.data;
  DwgBlockVisibilityParameter p;
  for (std::int32_t& v : p.expression_values) v = d.read_bit_long_signed();
  p.expression_value_type = d.read_bit_short_signed();
  p.expression_value = read_expression_value(r, p.expression_value_type);
  p.first_unnamed = d.read_bit_long_signed();
  p.element_name = r.read_text();
  for (std::int32_t& v : p.unnamed_values) v = d.read_bit_long_signed();
  p.show_properties = d.read_bit();
  p.chain_actions = d.read_bit();
  p.definition_point = d.read_point3();
  p.first_property_infos = read_property_infos(r);
  p.second_property_infos = read_property_infos(r);
  p.second_unnamed = d.read_bit_long_signed();
  p.first_unnamed_flag = d.read_bit();
  p.visibility_name = r.read_text();
  p.visibility_description = r.read_text();
  p.second_unnamed_flag = d.read_bit();
  p.block_entities = read_handles(r);
  // A state without entities or parameters still stores both counts, hence the two BLs of its
  // minimum size; its name is left out of that sum, like the text of a property info.
  p.states.resize(data_count(r, d.read_bit_long_signed(), kMinStateBits));
  for (DwgVisibilityState& state : p.states) {
    state.name = r.read_text();
    state.entities = read_handles(r);
    state.parameters = read_handles(r);
  }
  return p;
}

}  // namespace zaruziru

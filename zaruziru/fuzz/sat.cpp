// Fuzzes the SAT reader and writer, the ACIS operations and the DXF character coding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zaruziru/embedded/acis/acis_model.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // The swap must be its own inverse, so applying it twice has to return any text unchanged,
  // including bytes outside the printable range.
  if (zaruziru::swap_dxf_acis_chars(zaruziru::swap_dxf_acis_chars(text)) != text) __builtin_trap();
  zaruziru::encode_dxf_acis_text(zaruziru::decode_dxf_acis_text(text));
  zaruziru::normalize_sat_text(text);
  auto model = zaruziru::parse_sat(text);
  if (!model) return 0;
  auto sat = zaruziru::write_sat(*model);
  // Only parsing is required of the written text, not equality with the input, which may be laid
  // out differently.
  if (!zaruziru::parse_sat(sat)) __builtin_trap();
  auto sab = zaruziru::write_sab(*model);
  if (!zaruziru::parse_sab(sab)) __builtin_trap();
  zaruziru::AcisData payload;
  payload.sat_text = std::string(text);
  payload.point_centre();
  payload.body_translation();
  auto t = model->transform_matrix();
  // The model gets its own transform back: nine matrix values, then three of translation, with a
  // scale of 1.
  model->set_body_transform({t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]}, {t[9], t[10], t[11]}, 1.0);
  model->retain_supported_records();
  model->strip_edge_extras();
  zaruziru::write_sat(*model);
  return 0;
}

// The node part of the solid-history kinds, the sweep base, and the entities they keep as DWG bits.
#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "zaruziru/io/dxf/writer/objects/families/dynamic_block/dynamic_block_writer.hpp"
#include "zaruziru/io/dwg/embedded_source_encoding.hpp"

namespace zaruziru {

void write_sh_history_node(DxfStreamWriter& w, const ShHistoryNode& n) {
  write_eval_expr(w, eval_expr_part(n.expr));
  w.write_string(100, "AcDbShHistoryNode");
  w.write_i32(90, n.value_90);
  w.write_i32(91, n.value_91);
  for (double v : n.matrix) w.write_double(40, v);
  w.write_color(62, n.color);
  if (n.color.is_rgb()) w.write_i32(420, static_cast<std::int32_t>(n.color.true_color_value()));
  w.write_i32(92, n.value_92);
  w.write_handle(347, n.handle_347);
}

// An embedded entity: T with its DWG type code, B with its size in bits, its bytes under 310.
// Without an entity T is 0, and B is 0 too when it has a code of its own: the reader counts the
// B groups of a record by position.
void write_sh_embedded_entity(DynamicBlockRecordWriter& r, std::int32_t t, std::int32_t b,
                              const ShEmbeddedEntity* entity) {
  DxfStreamWriter& w = r.w;
  std::optional<dwg::EncodedEmbeddedEntity> encoded;
  if (entity) {
    const std::uint8_t generation = dwg_version_generation(r.version).value_or(4);
    EmbeddedSourceEncoding encoding = encode_embedded_source(*entity, generation, r.version);
    if (encoding.unsupported)
      r.notes.push(NotificationType::Warning,
                 fmt::format("{} {}: its embedded {} cannot be written as DWG bits and is left out",
                             r.object.dxf_type_name, r.object.handle.to_hex(), encoding.unsupported->entity_type()));
    encoded = std::move(encoding.encoded);
  }
  if (!encoded) {
    w.write_i32(t, 0);
    if (b != t) w.write_i32(b, 0);
    return;
  }
  // The entities of a record share one run of bytes: each takes exactly the bytes its bits fill.
  // A bit count beyond the bytes held (kept bits of a made-up size) is cut to them, as the reader
  // cuts it.
  const std::uint64_t bits = std::min<std::uint64_t>(encoded->bit_count, std::uint64_t{encoded->bytes.size()} * 8);
  encoded->bytes.resize(static_cast<std::size_t>(bits / 8 + (bits % 8 != 0)));
  w.write_i32(t, static_cast<std::int32_t>(encoded->type_code));
  w.write_i32(b, static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)));
  w.write_binary_chunks(310, encoded->bytes);
}

void write_sh_sweep_base(DynamicBlockRecordWriter& r, const ShSweepBase& s, std::string_view marker) {
  DxfStreamWriter& w = r.w;
  write_sh_history_node(w, s.node);
  w.write_string(100, kShPrimitiveMarker);
  w.write_string(100, "AcDbShSweepBase");
  w.write_i32(90, s.value_90);
  w.write_i32(91, s.value_91);
  w.write_point3(10, s.point_10);
  write_sh_embedded_entity(r, 92, 90, s.entity_92 ? &*s.entity_92 : nullptr);
  write_sh_embedded_entity(r, 93, 90, s.entity_93 ? &*s.entity_93 : nullptr);
  w.write_double(42, s.value_42);
  w.write_double(43, s.value_43);
  w.write_double(44, s.value_44);
  w.write_double(45, s.value_45);
  w.write_double(48, s.value_48);
  w.write_double(49, s.value_49);
  for (double v : s.matrix_46) w.write_double(46, v);
  for (double v : s.matrix_47) w.write_double(47, v);
  w.write_i16(70, s.value_70);
  w.write_i16(71, s.value_71);
  w.write_bool(290, s.flag_290);
  w.write_bool(292, s.flag_292);
  w.write_bool(293, s.flag_293);
  w.write_bool(294, s.flag_294);
  w.write_bool(295, s.flag_295);
  w.write_bool(296, s.flag_296);
  w.write_point3(11, s.point_11);
  w.write_string(100, marker);
}

}  // namespace zaruziru

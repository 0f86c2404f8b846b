// The node part of the solid-history kinds, the sweep base, and the entities they keep as DWG bits
// in hexadecimal text.
#include <algorithm>
#include <limits>

#include "zaruziru/basic_types/hex_text.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/bit_reader.hpp"
#include "zaruziru/io/dwg/embedded_entity.hpp"
#include "zaruziru/io/dxf/reader/objects/families/dynamic_block/dynamic_block_reader.hpp"

namespace zaruziru::object_reading {

namespace {

constexpr std::string_view kHistoryNode = "AcDbShHistoryNode";
constexpr std::string_view kSweepBase = "AcDbShSweepBase";

// The first sixteen values of the code; 0.0 for a missing or unparsable one.
ShMatrix first_sixteen(const DxfSubclassPairs& p, std::string_view marker, std::int32_t code) {
  ShMatrix m{};
  const ValueTexts texts = p.values_of(marker, code);
  for (std::size_t i = 0; i < m.size() && i < texts.size(); ++i) m[i] = read_f64_value(texts[i]).value_or(0.0);
  return m;
}

// A true colour (420) wins over a colour number (62); neither gives ByBlock.
Color node_color(const DxfSubclassPairs& p) {
  if (!p.values_of(kHistoryNode, 420).empty())
    return Color::from_true_color(static_cast<std::uint32_t>(last_i32(p, kHistoryNode, 420)));
  return Color::from_aci(last_low16(p, kHistoryNode, 62));
}

// The format generation the embedded form is read with; the newest for a version not recognised.
std::uint8_t embedded_generation(CadVersion version) {
  return version == CadVersion::Unknown ? std::uint8_t{4} : version_family(version);
}

}  // namespace

std::uint64_t entity_byte_end(std::uint64_t start, std::uint64_t bits, std::size_t available) {
  const std::uint64_t bytes = bits / 8 + (bits % 8 != 0);
  const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - start;
  return std::min<std::uint64_t>(bytes > room ? std::numeric_limits<std::uint64_t>::max() : start + bytes, available);
}

std::uint8_t clamp_history_byte(std::int32_t value) {
  const auto low = static_cast<std::int16_t>(value);
  return static_cast<std::uint8_t>(std::clamp<std::int16_t>(low, 0, 255));
}

ShHistoryNode read_sh_history_node(const DxfSubclassPairs& p) {
  ShHistoryNode n;
  n.expr = read_eval_expr(p);
  n.value_90 = last_i32(p, kHistoryNode, 90);
  n.value_91 = last_i32(p, kHistoryNode, 91);
  n.matrix = first_sixteen(p, kHistoryNode, 40);
  n.color = node_color(p);
  n.value_92 = last_i32(p, kHistoryNode, 92);
  n.handle_347 = last_handle(p, kHistoryNode, 347);
  return n;
}

std::vector<std::uint8_t> decode_hex_data(const DxfSubclassPairs& p, std::string_view marker) {
  std::vector<std::uint8_t> bytes;
  for (std::string_view text : p.values_of(marker, 310)) append_lenient_hex_bytes(bytes, trim_unicode_whitespace(text));
  return bytes;
}

std::optional<ShEmbeddedEntity> embedded_entity_of(std::int32_t type_code, std::uint64_t bits,
                                                   std::span<const std::uint8_t> bytes, CadVersion version) {
  // The decoder keeps the bit count it is given: a count beyond the bytes given is cut to them, so
  // that a kept entity never claims bits it does not have.
  const std::uint64_t available_bits = std::min<std::uint64_t>(bytes.size(), std::numeric_limits<std::uint32_t>::max() / 8) * 8;
  const auto bounded = static_cast<std::uint32_t>(std::min(bits, available_bits));
  auto decoded = dwg::read_embedded_entity(static_cast<std::uint32_t>(type_code), bounded, bytes,
                                           embedded_generation(version), version);
  if (!decoded) return std::nullopt;
  ShEmbeddedEntity kept;
  kept.object_type = dwg::embedded_type_code(*decoded);
  kept.bit_count = bounded;
  if (auto* raw = std::get_if<dwg::RawEmbeddedEntity>(&*decoded))
    kept.bytes = std::move(raw->bytes);
  else
    kept.entity.reset(dwg::embedded_entity_pointer(std::move(*decoded)));
  return kept;
}

// The first 90 is the sweep base's own number; the second and third give the sizes in bits of the
// two entities, whose bytes follow one another in the 310 data.
ShSweepBase read_sh_sweep_base(const DxfSubclassPairs& p, CadVersion version) {
  ShSweepBase s;
  s.node = read_sh_history_node(p);
  s.value_90 = p.nth_i32(kSweepBase, 90, 0);
  s.value_91 = last_i32(p, kSweepBase, 91);
  s.point_10 = last_point(p, kSweepBase, 10);
  const std::vector<std::uint8_t> data = decode_hex_data(p, kSweepBase);
  const std::uint64_t first_bits = count_of(p.nth_text(kSweepBase, 90, 1));
  const std::uint64_t second_bits = count_of(p.nth_text(kSweepBase, 90, 2));
  const std::uint64_t first_end = entity_byte_end(0, first_bits, data.size());
  const std::uint64_t second_end = entity_byte_end(first_end, second_bits, data.size());
  const std::span<const std::uint8_t> all(data);
  s.entity_92 = embedded_entity_of(last_i32(p, kSweepBase, 92), first_bits, all.first(first_end), version);
  s.entity_93 = embedded_entity_of(last_i32(p, kSweepBase, 93), second_bits,
                                   all.subspan(first_end, second_end - first_end), version);
  s.value_42 = last_f64(p, kSweepBase, 42);
  s.value_43 = last_f64(p, kSweepBase, 43);
  s.value_44 = last_f64(p, kSweepBase, 44);
  s.value_45 = last_f64(p, kSweepBase, 45);
  s.value_48 = last_f64(p, kSweepBase, 48);
  s.value_49 = last_f64(p, kSweepBase, 49);
  s.matrix_46 = first_sixteen(p, kSweepBase, 46);
  s.matrix_47 = first_sixteen(p, kSweepBase, 47);
  s.value_70 = clamp_history_byte(last_i32(p, kSweepBase, 70));
  s.value_71 = clamp_history_byte(last_i32(p, kSweepBase, 71));
  s.flag_290 = last_flag(p, kSweepBase, 290);
  s.flag_292 = last_flag(p, kSweepBase, 292);
  s.flag_293 = last_flag(p, kSweepBase, 293);
  s.flag_294 = last_flag(p, kSweepBase, 294);
  s.flag_295 = last_flag(p, kSweepBase, 295);
  s.flag_296 = last_flag(p, kSweepBase, 296);
  s.point_11 = last_point(p, kSweepBase, 11);
  return s;
}

}  // namespace zaruziru::object_reading

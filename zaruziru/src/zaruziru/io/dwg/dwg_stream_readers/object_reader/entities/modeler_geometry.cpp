#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/modeler_geometry.hpp"

#include <algorithm>
#include <string_view>

#include "zaruziru/basic_types/text_encoding.hpp"
#include "zaruziru/embedded/acis/acis_model.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"

namespace zaruziru {

namespace {

using record_lists::data_count;

constexpr std::uint32_t kMinWireBits = 17;        // RC, BL, BS or BL, BL, BL, B
constexpr std::uint32_t kMinSilhouetteBits = 23;  // BLL, 3 x 3BD, B, B
constexpr std::uint32_t kMinMaterialBits = 4;     // BL, BL (the handle is in the handle stream)
constexpr std::uint8_t kWireTypes = 5;
constexpr std::int16_t kSatFormat = 1;
constexpr std::int16_t kSabFormat = 2;
// A binary payload is at least its header text and a little more.
constexpr std::int64_t kMinSabPayloadBits = 120;
// The binary stream's signature: older modelers write the first, newer ones (ASM) the second.
constexpr std::string_view kAcisSabHeader = "ACIS BinaryFile";
constexpr std::string_view kAsmSabHeader = "ASM BinaryFile";

// Whole bytes from the reader's byte index (the byte after a partly read one) to the end of the
// record's bytes.
std::uint64_t bytes_after_position(const BitReader& data) {
  const auto byte_index = static_cast<std::uint64_t>((data.position() + 7) / 8);
  return byte_index < data.length() ? data.length() - byte_index : 0;
}

// From AC1018 the colour number is a BL; the files write ByLayer (256) as the bare code 3, which a
// BL does not define and a BS reads as 256.
Color wire_color(BitReader& data, CadVersion version) {
  if (version <= CadVersion::AC1015) return Color::from_aci(data.read_bit_short_signed());
  if (BitReader probe = data; probe.read_2bits() == 3) {
    data.read_2bits();
    return Color::by_layer();
  }
  const std::uint32_t n = data.read_bit_long();
  if (n == 0) return Color::by_block();
  if (n == 256) return Color::by_layer();
  const auto index = static_cast<std::uint8_t>(n & 0xFF);
  return index == 0 ? Color::by_block() : Color::index(index);
}

std::vector<DwgModelerWire> read_wires(DwgObjectReader& r, CadVersion version) {
  const std::size_t n = data_count(r, r.data.read_bit_long_signed(), kMinWireBits);
  std::vector<DwgModelerWire> wires;
  wires.reserve(n);
  for (std::size_t i = 0; i < n; ++i) wires.push_back(read_modeler_wire(r, version));
  return wires;
}

// SAT blocks: BL size and that many bytes, until a size of 0. A block larger than what is left of
// the record ends the list unread, as a negative size does. The sizes of the blocks read go to
// `sizes`.
std::vector<std::uint8_t> read_sat_blocks(BitReader& data, std::vector<std::uint32_t>& sizes) {
  std::vector<std::uint8_t> joined;
  for (;;) {
    const std::int32_t size = data.read_bit_long_signed();
    if (size <= 0 || static_cast<std::uint64_t>(size) > data.bits_left() / 8) break;
    std::vector<std::uint8_t> block = data.read_byte_vector(static_cast<std::size_t>(size));
    joined.insert(joined.end(), block.begin(), block.end());
    sizes.push_back(static_cast<std::uint32_t>(size));
  }
  return joined;
}

// The SAB stream: its bytes, with the reader placed right after its end-of-data record when it
// parses. Returns whether the parser found the stream to end before the bytes taken did.
bool read_sab_stream(DwgObjectReader& r, CadVersion version, DwgModelerGeometryData& m) {
  const std::int64_t start = r.data.position();
  std::uint64_t n = 0;
  if (version <= CadVersion::AC1018) {
    n = bytes_after_position(r.data);
  } else {
    // Up to the handle stream, leaving its last bit before it unread.
    const std::int64_t bits = r.handles_start - start - 1;
    n = bits > 0 ? static_cast<std::uint64_t>(bits / 8) : 0;
  }
  std::vector<std::uint8_t> bytes = r.data.read_byte_vector(static_cast<std::size_t>(n));
  auto parsed = parse_sab(bytes);
  if (!parsed) {
    m.sab_bytes = std::move(bytes);
    return false;
  }
  const std::uint64_t consumed = std::min<std::uint64_t>(parsed->length, bytes.size());
  bytes.resize(static_cast<std::size_t>(consumed));
  m.sab_bytes = std::move(bytes);
  r.data.set_position(start + static_cast<std::int64_t>(8 * consumed));
  return consumed < n;
}

std::optional<DwgModelerPayload> read_sat_payload(BitReader& data) {
  std::vector<std::uint8_t> joined;
  for (;;) {
    const std::int32_t size = data.read_bit_long_signed();
    if (size == 0) break;
    if (size < 0 || static_cast<std::uint64_t>(size) > bytes_after_position(data)) return std::nullopt;
    std::vector<std::uint8_t> block = data.read_byte_vector(static_cast<std::size_t>(size));
    joined.insert(joined.end(), block.begin(), block.end());
  }
  if (joined.empty()) return std::nullopt;
  DwgModelerPayload p;
  p.sat_text = decode_dwg_sat_bytes(joined);
  p.format = kSatFormat;
  p.binary = false;
  return p;
}

std::optional<DwgModelerPayload> read_sab_payload(BitReader& data, std::int64_t end) {
  const std::int64_t q = data.position();
  if (end - q < kMinSabPayloadBits) return std::nullopt;
  std::vector<std::uint8_t> bytes = data.read_byte_vector(static_cast<std::size_t>((end - q) / 8));
  const std::string_view head(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!head.starts_with(kAcisSabHeader) && !head.starts_with(kAsmSabHeader)) return std::nullopt;
  auto parsed = parse_sab(bytes);
  if (!parsed) return std::nullopt;
  const std::uint64_t consumed = std::min<std::uint64_t>(parsed->length, bytes.size());
  bytes.resize(static_cast<std::size_t>(consumed));
  data.set_position(q + static_cast<std::int64_t>(8 * consumed));
  DwgModelerPayload p;
  p.sab_bytes = std::move(bytes);
  p.format = kSabFormat;
  p.binary = true;
  return p;
}

// A further payload is tried on a copy of the data reader, which replaces the reader only when the
// payload is taken: a failed attempt leaves the record as if nothing had been read.
std::optional<DwgModelerPayload> try_second_payload(DwgObjectReader& r) {
  BitReader probe = r.data;
  probe.read_bit();
  std::optional<DwgModelerPayload> payload;
  switch (probe.read_bit_short_signed()) {
    case kSatFormat: payload = read_sat_payload(probe); break;
    case kSabFormat: payload = read_sab_payload(probe, r.handles_start); break;
    default: break;
  }
  if (payload) r.data = std::move(probe);
  return payload;
}

void read_wireframe(DwgObjectReader& r, CadVersion version, DwgModelerGeometryData& m) {
  m.point_present = r.data.read_bit();
  if (m.point_present) m.point = r.data.read_point3();
  m.isoline_count = r.data.read_bit_long_signed();
  m.isoline_wires_present = r.data.read_bit();
  if (m.isoline_wires_present) m.isoline_wires = read_wires(r, version);
  const std::size_t silhouettes = data_count(r, r.data.read_bit_long_signed(), kMinSilhouetteBits);
  m.silhouettes.reserve(silhouettes);
  for (std::size_t i = 0; i < silhouettes; ++i) {
    DwgModelerSilhouette& s = m.silhouettes.emplace_back();
    s.viewport_id = r.data.read_bit_long_long();
    s.view_target = r.data.read_point3();
    s.view_direction = r.data.read_point3();
    s.up_vector = r.data.read_point3();
    s.perspective = r.data.read_bit();
    s.has_wires = r.data.read_bit();
    if (s.has_wires) s.wires = read_wires(r, version);
  }
}

void read_materials(DwgObjectReader& r, DwgModelerGeometryData& m) {
  const std::size_t n = data_count(r, r.data.read_bit_long_signed(), kMinMaterialBits);
  m.materials.resize(n);
  for (auto& material : m.materials) {
    material.array_index = r.data.read_bit_long_signed();
    material.material_absolute_reference = r.data.read_bit_long_signed();
    const Handle h = r.read_handle();
    if (!h.is_null()) material.material = h;
  }
}

ModelerRevision read_revision(BitReader& data) {
  ModelerRevision v;
  v.guid_present = data.read_bit();
  v.guid_first = data.read_bit_long();
  v.guid_second = data.read_bit_short();
  v.guid_third = data.read_bit_short();
  data.read_bytes(v.guid_last);
  v.end_marker = data.read_bit_long();
  return v;
}

}  // namespace

std::string decode_dwg_sat_bytes(std::span<const std::uint8_t> bytes) {
  std::string swapped(bytes.size(), '\0');
  std::transform(bytes.begin(), bytes.end(), swapped.begin(), [](std::uint8_t b) {
    return static_cast<char>(b >= 33 ? static_cast<std::uint8_t>(159 - b) : b);
  });
  return normalize_sat_text(decode_text(swapped, TextEncoding::Utf8));
}

DwgModelerWire read_modeler_wire(DwgObjectReader& r, CadVersion version) {
  DwgModelerWire w;
  const std::uint8_t type = r.data.read_raw_char();
  w.type = type < kWireTypes ? type : 0;
  w.selection_marker = r.data.read_bit_long_signed();
  w.color = wire_color(r.data, version);
  w.acis_index = r.data.read_bit_long_signed();
  const std::size_t points = data_count(r, r.data.read_bit_long_signed(), kMin3BdBits);
  w.points.reserve(points);
  for (std::size_t i = 0; i < points; ++i) w.points.push_back(r.data.read_point3());
  w.transform_present = r.data.read_bit();
  if (w.transform_present) {
    w.axis_x = r.data.read_point3();
    w.axis_y = r.data.read_point3();
    w.axis_z = r.data.read_point3();
    w.translation = r.data.read_point3();
    w.scale = r.data.read_point3();
    w.rotation = r.data.read_bit();
    w.reflection = r.data.read_bit();
    w.shear = r.data.read_bit();
  }
  return w;
}

DwgModelerGeometryData read_modeler_geometry(DwgObjectReader& r, std::uint8_t /*family*/, CadVersion version,
                                             bool data_storage, bool second_payload, bool object_record) {
  DwgModelerGeometryData m;
  const bool from_ac1027 = version >= CadVersion::AC1027;
  // From AC1027 the modeler data of an entity always lives in the data-storage section, or nowhere;
  // an object record keeps its own.
  m.empty = from_ac1027 && !object_record ? !data_storage : r.data.read_bit();
  if (from_ac1027 && data_storage) {
    m.format_version = kSabFormat;
    m.binary = true;
  }
  if (!data_storage && !m.empty) {
    m.flag_after_empty = r.data.read_bit();
    m.format_version = r.data.read_bit_short_signed();
    if (m.format_version == kSatFormat) {
      m.sat_record_bytes = read_sat_blocks(r.data, m.sat_block_sizes);
      m.sat_text = decode_dwg_sat_bytes(m.sat_record_bytes);
    } else {
      m.binary = true;
      const bool more_follows = read_sab_stream(r, version, m);
      // From AC1021 a stream that fills the record up to its handles is all the record holds.
      if (version >= CadVersion::AC1021 && !more_follows) return m;
    }
  }

  m.wireframe_present = r.data.read_bit();
  if (m.wireframe_present) read_wireframe(r, version, m);
  const bool end_flag_read = !from_ac1027 || m.wireframe_present;
  if (end_flag_read) m.end_flag = r.data.read_bit();
  if (second_payload && !m.end_flag) {
    m.second_payload = try_second_payload(r);
    m.end_flag = false;
  }

  if (version >= CadVersion::AC1021) {
    if (m.format_version >= 2 && !data_storage) read_materials(r, m);
    else r.data.read_bit_long();
  }
  if (from_ac1027) m.revision = read_revision(r.data);
  return m;
}

}  // namespace zaruziru

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

#include <algorithm>
#include <tuple>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_counts.hpp"

namespace zaruziru {

namespace {

// A record lists at most this many reactors.
constexpr std::size_t kMaxReactors = 100'000;
// The smallest handle reference: its code byte alone.

// Before AC1015 the object size in bits comes after the record's handle and extended data (objects)
// or after the graphics (entities); it marks where the handle stream starts.
void read_object_size_before_ac1015(DwgObjectReader& r) {
  r.handles_start = static_cast<std::int64_t>(r.data.read_raw_long());
  r.data_end = r.handles_start;
  if (r.handles) r.handles->set_position(r.handles_start);
}

std::vector<Handle> read_reactors(DwgObjectReader& r) {
  const std::int32_t claimed = r.data.read_bit_long_signed();
  const std::size_t count = r.handle_reader().bounded_count(claimed, kMaxReactors, kMinHandleBits);
  std::vector<Handle> reactors;
  reactors.reserve(count);
  for (std::size_t i = 0; i < count; ++i) reactors.push_back(r.read_handle());
  return reactors;
}

std::optional<Handle> read_extension_dictionary(DwgObjectReader& r) {
  if (r.version <= CadVersion::AC1015) {
    const Handle h = r.read_handle();
    return h.is_null() ? std::nullopt : std::optional<Handle>(h);
  }
  if (r.data.read_bit()) return std::nullopt;  // no extension dictionary
  return r.read_handle();
}

// The first value of a MULTILEADER's own data, read past the rest of the common data's data-stream
// part, with or without a leading has-DS-data bit. Works on a copy: nothing moves.
std::uint16_t first_value_after_common_data(BitReader data, bool skip_ds_bit) {
  if (skip_ds_bit) data.read_bit();
  data.read_entity_color();
  data.read_bit_double();  // linetype scale
  data.read_2bits();       // linetype flags
  data.read_2bits();       // material flags
  data.read_raw_char();    // shadow flags
  data.read_2bits();       // plot style flags
  data.read_bit();         // full, face and edge visual style
  data.read_bit();
  data.read_bit();
  data.read_bit_short();  // invisibility
  data.read_raw_char();   // line weight
  return data.read_bit_short();
}

// Some MULTILEADER records of AC1027 and later lack the has-DS-data bit; which reading gives a
// plausible start of the multileader's data tells.
bool multileader_has_ds_bit(const BitReader& data) {
  const std::uint16_t with_bit = first_value_after_common_data(data, true);
  const std::uint16_t without_bit = first_value_after_common_data(data, false);
  if ((with_bit == 2) != (without_bit == 2)) return with_bit == 2;
  return with_bit < 11 && without_bit >= 11;
}

std::optional<Handle> read_handle_when(DwgObjectReader& r, bool present) {
  if (!present) return std::nullopt;
  return r.read_handle();
}

}  // namespace

std::pair<Handle, std::vector<EedBlock>> DwgObjectReader::read_record_handle_and_eed() {
  if (version == CadVersion::AC1015 || version == CadVersion::AC1018) data.read_raw_long();  // object size in bits
  record_handle = data.read_handle_reference().handle;
  std::vector<EedBlock> blocks;
  for (;;) {
    const std::int16_t size = data.read_bit_short_signed();
    if (size <= 0) break;
    EedBlock block;
    block.application = data.read_handle_reference().handle;
    block.bytes.resize(static_cast<std::size_t>(size));  // at most 32,767 bytes
    data.read_bytes(block.bytes);
    blocks.push_back(std::move(block));
  }
  return {record_handle, std::move(blocks)};
}

DwgEntityCommon DwgObjectReader::read_common_entity_data(const ObjectsSection& /*section*/, dwg::ObjectKind kind) {
  DwgEntityCommon c;
  c.kind = kind;
  std::tie(c.handle, c.extended_data) = read_record_handle_and_eed();

  if (data.read_bit()) {
    // Before AC1024 an RL, where a size below 1 means no bytes.
    const std::uint64_t size =
        version >= CadVersion::AC1024
            ? data.read_bit_long_long()
            : static_cast<std::uint64_t>(std::max(static_cast<std::int32_t>(data.read_raw_long()), std::int32_t{0}));
    // Storage never exceeds what the record still holds, whatever size it claims.
    c.graphics = data.read_byte_vector(size);
  }
  if (version <= CadVersion::AC1014) read_object_size_before_ac1015(*this);

  c.entity_mode = data.read_2bits();
  if (c.entity_mode == 0) c.owner = read_handle();
  c.reactors = read_reactors(*this);
  c.extension_dictionary = read_extension_dictionary(*this);
  if (version >= CadVersion::AC1027) {
    if (kind != dwg::object_kind::kMultiLeader || multileader_has_ds_bit(data)) c.has_ds_data = data.read_bit();
  }

  if (version <= CadVersion::AC1014) {
    c.layer = read_handle();
    if (!data.read_bit()) {
      c.linetype = read_handle();
      c.linetype_flags = 3;
    }
  }
  if (version <= CadVersion::AC1015 && !data.read_bit()) {
    c.previous_entity = read_handle();
    c.next_entity = read_handle();
  }

  if (version <= CadVersion::AC1014) {
    c.color = read_cmc_color();
  } else {
    const EntityColor color = data.read_entity_color();
    c.color = color.color;
    c.transparency = color.transparency;
    c.transparency_kind = color.transparency_kind;
    if (version >= CadVersion::AC1018) c.color_handle = read_handle_when(*this, color.has_color_handle);
  }
  c.linetype_scale = data.read_bit_double();
  if (version <= CadVersion::AC1014) {
    c.invisible = data.read_bit_short() != 0;
    return c;
  }

  c.layer = read_handle();
  c.linetype_flags = data.read_2bits();
  c.linetype = read_handle_when(*this, c.linetype_flags == 3);
  if (version >= CadVersion::AC1021) {
    c.material_flags = data.read_2bits();
    c.material = read_handle_when(*this, c.material_flags == 3);
    c.shadow_flags = data.read_raw_char();
  }
  c.plot_style_flags = data.read_2bits();
  c.plot_style = read_handle_when(*this, c.plot_style_flags == 3);
  if (version >= CadVersion::AC1024) {
    c.full_visual_style = read_handle_when(*this, data.read_bit());
    c.face_visual_style = read_handle_when(*this, data.read_bit());
    c.edge_visual_style = read_handle_when(*this, data.read_bit());
  }
  c.invisible = data.read_bit_short() != 0;
  c.line_weight = data.read_raw_char();
  return c;
}

DwgObjectCommon DwgObjectReader::read_common_object_data(const ObjectsSection& /*section*/, dwg::ObjectKind kind) {
  DwgObjectCommon c;
  c.kind = kind;
  std::tie(c.handle, c.extended_data) = read_record_handle_and_eed();
  if (version <= CadVersion::AC1014) read_object_size_before_ac1015(*this);
  // The reference's own code (the read gives relative references as code 0).
  BitReader& handles = handle_reader();
  const std::int64_t owner_at = handles.position();
  c.owner_code = static_cast<std::uint8_t>(handles.read_raw_char() >> 4);
  handles.set_position(owner_at);
  c.owner = read_handle();
  c.reactors = read_reactors(*this);
  c.extension_dictionary = read_extension_dictionary(*this);
  if (version >= CadVersion::AC1027) c.has_ds_data = data.read_bit();
  return c;
}

}  // namespace zaruziru

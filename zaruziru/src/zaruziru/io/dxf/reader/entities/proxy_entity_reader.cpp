// ACAD_PROXY_ENTITY records: the proxy's header, graphics, entity data and object references. Entity
// data that holds a registered-class payload becomes that class again; anything else stays a proxy
// with every part kept for writing back. Files of AC1021 and later give the graphics size under 160,
// the record's string stream under 162 (bit count) and 311, and its data under 161 (bit count) and
// 310; older files give 92 and 93.
#include <algorithm>
#include <limits>

#include "zaruziru/embedded/proxy_payload/chunked_data.hpp"
#include "zaruziru/embedded/proxy_payload/registered_class_payload.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"
#include "zaruziru/basic_types/hex_text.hpp"
#include "zaruziru/io/dxf/reader/entities/solid_extended_readers.hpp"

namespace zaruziru::entity_reading {

namespace {

// Sorts the record's pairs into ProxyState, then builds the entity once the last pair is in. Sizes
// and binary lines come separately, so the size codes set which buffer the following 310-319 lines
// fill, and the collected bytes are cut or split by those sizes after the loop. The entity data is
// first tried as a registered-class payload, and the proxy is assembled when that gives nothing.
constexpr std::uint32_t kDefaultProxyClassId = 498;

// The buffer the next binary line fills.
enum class BinaryPart : std::uint8_t { Graphics, EntityData, Strings };

// Raw parts of one record. The subclass, the current part and data_started decide how later pairs
// are read, so pairs must be fed in file order.
struct ProxyState {
  std::string subclass;
  std::vector<std::uint8_t> entity_graphics;  // AcDbEntity 92/160 and 310
  std::vector<std::uint8_t> proxy_graphics;
  std::vector<std::uint8_t> entity_data;
  std::vector<std::uint8_t> strings;
  std::uint64_t entity_graphics_size = 0;
  std::uint32_t proxy_graphics_size = 0;
  std::uint32_t data_bit_count = 0;
  std::uint32_t string_bit_count = 0;
  BinaryPart part = BinaryPart::Graphics;
  bool data_started = false;  // references follow the entity data
  std::vector<ObjectIdReference> object_ids;
  ProxyEntityData proxy;
};

// A negative value keeps its bit pattern: -1 becomes 4294967295.
std::uint32_t u32_or_zero(const DxfPair& pair) { return static_cast<std::uint32_t>(int32_or_zero(pair)); }
// For sizes and bit counts: missing, zero and negative values give 0, and larger values stop at
// 4294967295 instead of wrapping to a small size.
std::uint32_t positive_u32(const DxfPair& pair) {
  auto v = pair.value.as_i64();
  if (!v || *v <= 0) return 0u;
  return static_cast<std::uint32_t>(std::min<std::int64_t>(*v, std::numeric_limits<std::uint32_t>::max()));
}

bool in_entity_subclass(const ProxyState& state) { return state.subclass == "AcDbEntity"; }

void take_entity_graphics_size(ProxyState& state, const DxfPair& pair) {
  auto v = pair.value.as_i64();
  state.entity_graphics_size = v && *v > 0 ? static_cast<std::uint64_t>(*v) : 0;
}

// The subclass is tested first because part starts as Graphics and would otherwise send AcDbEntity
// lines to the proxy's own graphics.
std::vector<std::uint8_t>& binary_target(ProxyState& state) {
  if (in_entity_subclass(state)) return state.entity_graphics;
  switch (state.part) {
    case BinaryPart::EntityData: return state.entity_data;
    case BinaryPart::Strings: return state.strings;
    case BinaryPart::Graphics: break;
  }
  // Graphics lines past the declared size belong to the entity data.
  if (state.proxy_graphics_size > 0 && state.proxy_graphics.size() >= state.proxy_graphics_size)
    return state.entity_data;
  // The size is checked before a line is added, so a line is never divided. With size 200 and
  // lines of 127 bytes, the first two go here (254 bytes) and the third goes to the entity data;
  // the 54 extra bytes are cut after the loop.
  return state.proxy_graphics;
}

// data_started is never reset, so a later graphics size does not stop references from being
// collected.
void start_part(ProxyState& state, BinaryPart part) {
  state.part = part;
  if (part != BinaryPart::Graphics) state.data_started = true;
}

bool take_proxy_pair(ProxyState& state, const DxfPair& pair) {
  const int code = pair.raw_code;
  if (code >= 310 && code <= 319) {
    append_lenient_hex_bytes(binary_target(state), pair.trimmed_text());
    return true;
  }
  switch (code) {
    case 70: state.proxy.data_in_dxf_form = flag16_or_false(pair); return true;
    case 71: state.proxy.format_version = u32_or_zero(pair); return true;
    case 90: {
      auto v = pair.value.as_i32();
      state.proxy.class_id = v ? static_cast<std::uint32_t>(*v) : kDefaultProxyClassId;
      return true;
    }
    case 91: state.proxy.application_class_id = u32_or_zero(pair); return true;
    case 92:
    case 160:
      // The same codes size two different buffers; under AcDbEntity they leave the current part
      // alone.
      if (in_entity_subclass(state)) {
        take_entity_graphics_size(state, pair);
      } else {
        state.proxy_graphics_size = positive_u32(pair);
        start_part(state, BinaryPart::Graphics);
      }
      return true;
    case 93:
    case 161:
      if (in_entity_subclass(state)) return false;
      state.data_bit_count = positive_u32(pair);
      start_part(state, BinaryPart::EntityData);
      return true;
    case 162:
      if (in_entity_subclass(state)) return false;
      state.string_bit_count = positive_u32(pair);
      start_part(state, BinaryPart::Strings);
      return true;
    // Taken without being stored, which keeps it from reaching the common data.
    case 94: return true;
    case 95: state.proxy.drawing_format = u32_or_zero(pair); return true;
    case 97: state.proxy.maintenance_version = u32_or_zero(pair); return true;
    case 100: state.subclass.assign(pair.value_text()); return true;
    case 330:
    case 340:
    case 350:
    case 360:
      // Handles ahead of the entity data are not the proxy's references; false leaves them to the
      // common data.
      if (!state.data_started) return false;
      // The second member comes from the code: 330 gives 1, 340 gives 2, 350 gives 3 and 360 gives
      // 4.
      state.object_ids.push_back(
          ObjectIdReference{parse_handle_text(pair.value_text()), static_cast<std::uint8_t>((code - 330) / 10 + 1)});
      return true;
    default: return false;
  }
}

}  // namespace

CadResult<ExtendedEntity> read_dxf_proxy_entity(DxfSectionReader& section) {
  CommonEntityData common;
  ProxyState state;
  auto read = read_extended_record(section, common, [&](const DxfPair& pair) { return take_proxy_pair(state, pair); });
  if (!read) return std::unexpected(std::move(read.error()));

  // Without a positive size the AcDbEntity bytes are dropped. Bytes beyond the size are cut, and a
  // shorter run is kept as it came.
  if (state.entity_graphics_size > 0) {
    if (state.entity_graphics.size() > state.entity_graphics_size)
      state.entity_graphics.resize(static_cast<std::size_t>(state.entity_graphics_size));
    common.extra_mut().proxy_graphics = std::move(state.entity_graphics);
  }
  // Cuts the overshoot of the last graphics line. With no declared size this empties the buffer.
  if (state.proxy_graphics.size() > state.proxy_graphics_size) state.proxy_graphics.resize(state.proxy_graphics_size);

  ProxyEntityData& proxy = state.proxy;
  // The two forms of the version are brought into step. Maintenance 29 and format 33 pack to 29 *
  // 65536 + 33 = 1900577; when both are 0, a drawing_format of 1900577 is split back into 33 and
  // 29.
  if (proxy.maintenance_version != 0 || proxy.format_version != 0) {
    proxy.drawing_format = (proxy.maintenance_version << 16) | (proxy.format_version & 0xFFFFu);
  } else {
    proxy.format_version = proxy.drawing_format & 0xFFFFu;
    // The high word taken with its sign, kept as its 32-bit pattern.
    proxy.maintenance_version =
        static_cast<std::uint32_t>(static_cast<std::int32_t>(proxy.drawing_format) >> 16);
  }

  ChunkedData data = split_binary_chunks(state.entity_data, state.data_bit_count, 1);
  // The data is passed without a move because the proxy below still needs it when no payload is
  // found.
  if (auto payload = decode_registered_class_payload(data)) {
    // Graphics of the proxy subclass replace those stored from AcDbEntity above; when there are
    // none, the earlier ones stay.
    if (!state.proxy_graphics.empty()) common.extra_mut().proxy_graphics = std::move(state.proxy_graphics);
    RegisteredClassData registered{std::move(*payload), std::move(state.object_ids)};
    ExtendedEntity entity{ExtendedEntityData{std::move(registered)}};
    entity.common = std::move(common);
    return entity;
  }

  // Bytes to bits in 64 bits, since 536870912 bytes already make 4294967296 bits, one more than 32
  // bits hold. The result is then capped for the 32-bit parameter.
  std::uint64_t graphics_bits = std::uint64_t{state.proxy_graphics.size()} * 8;
  proxy.graphics = split_binary_chunks(
      state.proxy_graphics,
      static_cast<std::uint32_t>(std::min<std::uint64_t>(graphics_bits, std::numeric_limits<std::uint32_t>::max())), 0);
  proxy.entity_data = std::move(data);
  proxy.further_data = split_binary_chunks(state.strings, state.string_bit_count, 1);
  proxy.object_ids = std::move(state.object_ids);
  ExtendedEntity entity{ExtendedEntityData{std::move(proxy)}};
  entity.common = std::move(common);
  return entity;
}

}  // namespace zaruziru::entity_reading

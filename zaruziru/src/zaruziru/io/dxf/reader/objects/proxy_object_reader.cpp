// ACAD_PROXY_OBJECT, restored as an unknown object when its data is a registered-class payload.
#include <algorithm>

#include "zaruziru/embedded/proxy_payload/chunked_data.hpp"
#include "zaruziru/embedded/proxy_payload/registered_class_payload.hpp"
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"
#include "zaruziru/basic_types/hex_text.hpp"

namespace zaruziru::object_reading {

namespace {

// Class ids that do not parse.
constexpr std::int32_t kInvalidClassId = 499;

// Gathers one proxy record, pair by pair. The data chunks are only appended here and split by
// read_proxy_object at the end, so a bit count may come before or after the chunks it describes.
struct ProxyRead {
  ProxyObject proxy;
  // Name of the open 102 group with its leading brace, or empty outside any group. Groups do not
  // nest here: the next 102 replaces the name or closes the group.
  std::optional<std::string> group;
  // The first 330 outside a group is the owner; once this is set, further ones become soft
  // pointers.
  bool owner_taken = false;
  std::vector<std::uint8_t> bytes;
  std::uint32_t bit_count = 0;
  // From AC1021 the texts of the record, apart from its data (311, with their bit count in 162).
  std::vector<std::uint8_t> text_bytes;
  std::uint32_t text_bit_count = 0;

  // A missing, zero or negative count gives 0, and one too large for 32 bits is capped: 5000000000
  // becomes 4294967295.
  static std::uint32_t bit_count_of(const DxfPair& pair) {
    const auto v = pair.value.as_i64();
    return v && *v > 0 ? static_cast<std::uint32_t>(std::min<std::int64_t>(*v, UINT32_MAX)) : 0;
  }

  bool in(std::string_view name) const { return group && *group == name; }

  void reference(const DxfPair& pair, ReferenceKind kind) {
    proxy.object_references.push_back(ObjectReference{handle_or_zero(pair), kind});
  }

  // Set from the first subclass marker after the proxy's own: a proxy whose data is in DXF form
  // (70 = 1) gives it there as its application's groups, whose numbers are none of the proxy's.
  bool proxy_subclass_seen = false;
  bool in_application_data = false;

  static bool proxy_value_code(int code) {
    return code == 70 || code == 71 || code == 90 || code == 91 || code == 93 || code == 95 || code == 97;
  }

  void take(const DxfPair& pair) {
    if (pair.raw_code == 100) {
      // Tested before the flag below is set, so the proxy's own marker does not start the
      // application data, and neither does a marker ahead of it. The next marker does, and the
      // state then lasts to the end of the record.
      if (proxy_subclass_seen) in_application_data = true;
      if (pair.value_text() == "AcDbProxyObject") proxy_subclass_seen = true;
      return;
    }
    // Only the single-value codes are dropped here; handles, groups and binary chunks are still
    // taken.
    if (in_application_data && proxy_value_code(pair.raw_code)) return;
    switch (pair.raw_code) {
      case 5:
        // The first handle that is not null stays; later code 5 pairs cannot replace it.
        if (proxy.handle.is_null()) proxy.handle = handle_or_zero(pair);
        break;
      case 70: proxy.data_written_as_dxf = int16_or(pair, 0) != 0; break;
      case 71: proxy.drawing_version = static_cast<std::uint32_t>(int32_or(pair, 0)); break;
      case 90: proxy.proxy_class_id = int32_or(pair, kInvalidClassId); break;
      case 91: proxy.application_class_id = int32_or(pair, kInvalidClassId); break;
      case 93: {
        std::int32_t bits = int32_or(pair, 0);
        bit_count = bits > 0 ? static_cast<std::uint32_t>(bits) : 0;
        break;
      }
      case 161: bit_count = bit_count_of(pair); break;
      case 162: text_bit_count = bit_count_of(pair); break;
      case 311: {
        std::vector<std::uint8_t> chunk = lenient_hex_bytes(pair.trimmed_text());
        text_bytes.insert(text_bytes.end(), chunk.begin(), chunk.end());
        break;
      }
      case 95: proxy.object_drawing_format = static_cast<std::uint32_t>(int32_or(pair, 0)); break;
      case 97: proxy.maintenance_version = static_cast<std::uint32_t>(int32_or(pair, 0)); break;
      case 102:
        if (pair.value_text() == "}")
          group.reset();
        else
          group = pair.text();
        break;
      case 310: {
        std::vector<std::uint8_t> chunk = lenient_hex_bytes(pair.trimmed_text());
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        break;
      }
      case 330:
        // Outside groups, 330 pairs A, B, C give owner A and soft pointers B and C. Inside a group
        // other than the reactors the pair is ignored.
        if (in("{ACAD_REACTORS")) {
          proxy.reactors.push_back(handle_or_zero(pair));
        } else if (!group) {
          if (owner_taken) {
            reference(pair, ReferenceKind::SoftPointer);
          } else {
            proxy.owner_handle = handle_or_zero(pair);
            owner_taken = true;
          }
        }
        break;
      case 340:
        if (!group) reference(pair, ReferenceKind::HardPointer);
        break;
      case 350:
        if (!group) reference(pair, ReferenceKind::SoftOwner);
        break;
      case 360:
        if (in("{ACAD_XDICTIONARY"))
          proxy.xdictionary_handle = handle_or_zero(pair);
        else if (!group)
          reference(pair, ReferenceKind::HardOwner);
        break;
      default: break;
    }
  }
};

}  // namespace

CadResult<ObjectPtr> read_proxy_object(DxfStreamReader& stream) {
  ProxyRead state;
  auto read = read_record_pairs(stream, [&](const DxfPair& pair) { state.take(pair); });
  if (!read) return std::unexpected(std::move(read.error()));

  ProxyObject& proxy = state.proxy;
  // Needs the complete byte list and the final bit count, so it cannot run while pairs are still
  // arriving.
  proxy.data = split_binary_chunks(state.bytes, state.bit_count, 1);
  state.bytes = {};
  if (!state.text_bytes.empty()) proxy.second_data = split_binary_chunks(state.text_bytes, state.text_bit_count, 1);
  // Code 95 packs both versions, the drawing version in the low 16 bits: 2162720 splits into
  // version 32 and maintenance 33. When 71 or 97 gave a value, those win and the packed number is
  // rebuilt from them, 32 and 33 giving 2162720 again.
  if (proxy.drawing_version == 0 && proxy.maintenance_version == 0) {
    proxy.drawing_version = proxy.object_drawing_format & 0xFFFFu;
    proxy.maintenance_version = proxy.object_drawing_format >> 16;
  } else {
    proxy.object_drawing_format = (proxy.drawing_version & 0xFFFFu) | (proxy.maintenance_version << 16);
  }

  auto payload = decode_registered_class_payload(proxy.data);
  // Data that does not decode as a registered-class payload leaves the object a proxy, with its
  // bytes kept.
  if (!payload) return share_object(std::move(proxy));
  UnknownObject object;
  object.form = UnknownObjectForm::Typed;
  object.type_name = std::move(payload->first_name);
  object.class_name = std::move(payload->second_name);
  object.values = std::move(payload->entries);
  // The handles, reactors and references come from the proxy record, not from the payload, so
  // links to and from the object still hold.
  object.xdictionary_handle = proxy.xdictionary_handle;
  object.reactors = std::move(proxy.reactors);
  object.object_references = std::move(proxy.object_references);
  object.handle = proxy.handle;
  object.owner_handle = proxy.owner_handle;
  return share_object(std::move(object));
}

CadResult<ObjectPtr> read_proxy_object_record(ObjectReadContext& context) { return read_proxy_object(context.stream()); }

}  // namespace zaruziru::object_reading

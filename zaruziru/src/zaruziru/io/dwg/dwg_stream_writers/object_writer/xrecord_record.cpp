// The XRECORD record: its values as one block of group codes and values, then the handles its
// reference values name.
#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "zaruziru/basic_types/code_page.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/xrecord.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/bit_writer.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/xrecord_record.hpp"
#include "zaruziru/io/code_page/legacy_text_encoder.hpp"
#include "zaruziru/objects/material.hpp"
#include "zaruziru/io/dwg/little_endian.hpp"

namespace zaruziru {

namespace {

constexpr std::size_t kMaxBinaryItem = 255;
constexpr std::size_t kMaxTextCount = 0xFFFF;

std::uint8_t handle_code_of_value_code(std::int32_t code) {
  if (code < 340) return 4;
  if (code < 350) return 5;
  if (code < 360) return 2;
  return 3;
}

std::uint8_t handle_code_of(ReferenceKind kind) {
  switch (kind) {
    case ReferenceKind::SoftOwner: return 2;
    case ReferenceKind::HardOwner: return 3;
    case ReferenceKind::HardPointer: return 5;
    default: return 4;
  }
}

void append_real(std::vector<std::uint8_t>& out, double v) { append_u64le(out, std::bit_cast<std::uint64_t>(v)); }

}  // namespace

std::vector<std::uint8_t> encode_xrecord_values(const std::vector<GroupValue>& values, bool unicode,
                                                TextEncoding encoding, std::uint8_t code_page, NotificationList* notes,
                                                Handle owner) {
  std::vector<std::uint8_t> out;
  const auto note = [&](std::string message) {
    if (notes) notes->push(NotificationType::Warning, fmt::format("0x{:X}: {}", owner.value, message));
  };
  LegacyTextEncoder legacy(encoding);
  for (const GroupValue& v : values) {
    const auto code = static_cast<std::uint16_t>(v.code);
    if (const auto* bytes = v.as_binary()) {
      // Longer data goes as several items of at most 255 bytes.
      if (bytes->size() > kMaxBinaryItem) note(fmt::format("binary data of {} bytes split into items of 255", bytes->size()));
      std::size_t at = 0;
      do {
        const std::size_t n = std::min(kMaxBinaryItem, bytes->size() - at);
        append_u16le(out, code);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), bytes->begin() + static_cast<std::ptrdiff_t>(at),
                   bytes->begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
      } while (at < bytes->size());
      continue;
    }
    append_u16le(out, code);
    switch (v.kind()) {
      case GroupValue::Kind::Text: {
        const std::string& text = *v.as_text();
        if (unicode) {
          const std::string_view kept = cut_to_utf16_units(text, kMaxTextCount);
          if (kept.size() != text.size()) note("a text was cut to 65,535 units");
          const std::u16string units = to_utf16(kept);
          append_u16le(out, static_cast<std::uint16_t>(units.size()));
          for (char16_t u : units) append_u16le(out, u);
        } else {
          // Spelt as the record texts of the version are: a character the code page lacks as its escape.
          bool whole = true;
          const std::string bytes = legacy.encode_up_to(text, kMaxTextCount, whole);
          if (!whole) note("a text was cut to 65,535 bytes");
          append_u16le(out, static_cast<std::uint16_t>(bytes.size()));
          out.push_back(code_page);
          out.insert(out.end(), bytes.begin(), bytes.end());
        }
        break;
      }
      case GroupValue::Kind::Double: append_real(out, *v.as_double()); break;
      case GroupValue::Kind::Int16: append_u16le(out, static_cast<std::uint16_t>(*v.as_int16())); break;
      case GroupValue::Kind::Int32: append_u32le(out, static_cast<std::uint32_t>(*v.as_int32())); break;
      case GroupValue::Kind::Int64: append_u64le(out, static_cast<std::uint64_t>(*v.as_int64())); break;
      case GroupValue::Kind::Byte: out.push_back(*v.as_byte()); break;
      case GroupValue::Kind::Bool: out.push_back(*v.as_bool() ? 1 : 0); break;
      case GroupValue::Kind::Handle: append_u64le(out, v.as_handle()->value); break;
      case GroupValue::Kind::Point:
        append_real(out, v.as_point()->x);
        append_real(out, v.as_point()->y);
        append_real(out, v.as_point()->z);
        break;
      case GroupValue::Kind::Binary: break;
    }
  }
  return out;
}

namespace {

constexpr std::uint8_t kNoSourceVersion = 255;
constexpr std::int32_t kFirstReferenceCode = 330;
constexpr std::int32_t kLastReferenceCode = 369;

bool is_reference_code(std::int32_t code) { return code >= kFirstReferenceCode && code <= kLastReferenceCode; }

// The values a reading of the data block gives, as the reader makes them: the values of codes
// 330-369 are the references of the handle stream, in order.
std::vector<GroupValue> values_of_block(const std::vector<DwgXRecordItem>& items,
                                        const std::vector<ObjectReference>& references) {
  std::vector<GroupValue> values;
  values.reserve(items.size());
  std::size_t next_reference = 0;
  for (const DwgXRecordItem& item : items) {
    GroupValue value{item.code, {}};
    std::visit([&value](const auto& v) { value.value = v; }, item.value);
    if (is_reference_code(item.code) && next_reference < references.size())
      value.value = references[next_reference++].handle;
    values.push_back(std::move(value));
  }
  return values;
}

struct BlockText {
  bool unicode = false;
  TextEncoding encoding = TextEncoding::Windows1252;
  std::uint8_t code_page = 0;
};

// The data block read from a file of `source` in the text form of the target: each text item
// re-encoded, every other item copied as it is, and from the first item that does not decode on
// the rest of the block unchanged.
std::vector<std::uint8_t> block_in_target_texts(std::span<const std::uint8_t> block, CadVersion source,
                                                const BlockText& target) {
  if ((source >= CadVersion::AC1021) == target.unicode) return {block.begin(), block.end()};
  bool exact = false;
  std::vector<std::size_t> ends;
  const std::vector<DwgXRecordItem> items = decode_xrecord_items(block, source, exact, &ends);
  std::vector<std::uint8_t> out;
  out.reserve(block.size());
  std::size_t begin = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (const auto* text = std::get_if<std::string>(&items[i].value)) {
      const std::vector<std::uint8_t> item = encode_xrecord_values(
          {GroupValue{items[i].code, *text}}, target.unicode, target.encoding, target.code_page, nullptr, Handle{});
      out.insert(out.end(), item.begin(), item.end());
    } else {
      out.insert(out.end(), block.begin() + static_cast<std::ptrdiff_t>(begin),
                 block.begin() + static_cast<std::ptrdiff_t>(ends[i]));
    }
    begin = ends[i];
  }
  out.insert(out.end(), block.begin() + static_cast<std::ptrdiff_t>(begin), block.end());
  return out;
}

bool lists_as_advanced_material(const Dictionary& dictionary, Handle record) {
  for (const NamedHandle& entry : dictionary.entries)
    if (entry.handle == record && entry.name.size() == 11 && ascii_iequals(entry.name, "ADVMATERIAL")) return true;
  return false;
}

// The record's values with the advanced values of its material merged in, when the record is the
// "ADVMATERIAL" entry of a material's extension dictionary and the material has advanced values;
// nothing otherwise. Each merged value takes the place of the first value of its code, or is
// appended. The record holds the four scales in percent.
std::optional<std::vector<GroupValue>> merged_advanced_material_values(const Document& d, const XRecord& x) {
  const Dictionary* owner = d.get_object_as<Dictionary>(x.owner_handle);
  if (!owner || !lists_as_advanced_material(*owner, x.handle)) return std::nullopt;
  const Material* material = nullptr;
  for (const auto& [handle, object] : d.objects) {
    const auto* m = object ? object->get_if<Material>() : nullptr;
    if (m && m->xdictionary_handle == x.owner_handle && m->has_advanced_properties()) {
      material = m;
      break;
    }
  }
  if (!material) return std::nullopt;
  const Material& m = *material;
  const GroupValue merged[] = {
      {460, m.advanced_real_460 * 100.0}, {461, m.advanced_real_461 * 100.0}, {462, m.advanced_real_462 * 100.0},
      {463, m.advanced_real_463 * 100.0}, {290, m.advanced_flag_290},         {270, m.advanced_setting_270},
      {464, m.advanced_real_464},         {293, m.advanced_flag_293},         {272, m.advanced_setting_272},
      {273, m.advanced_setting_273},
  };
  std::vector<GroupValue> values = x.values;
  for (const GroupValue& v : merged) {
    auto it = std::find_if(values.begin(), values.end(), [&](const GroupValue& e) { return e.code == v.code; });
    if (it != values.end()) *it = v;
    else values.push_back(v);
  }
  return values;
}

}  // namespace

void write_xrecord_body(DwgObjectWriter& w, const XRecord& x) {
  const Document& d = w.document();
  const BlockText target{w.version() >= CadVersion::AC1021, w.encoding(),
                         static_cast<std::uint8_t>(std::min<std::uint16_t>(code_page_number_to_write(d.header.dwgcodepage, d.header.dwg_code_page_number), 255))};
  const std::optional<std::vector<GroupValue>> merged = merged_advanced_material_values(d, x);
  const std::vector<GroupValue>& values = merged ? *merged : x.values;
  // A block read from a file is written again, in the target's text form, while the values are the
  // ones it holds: so every item comes back as it was, those that did not decode included.
  std::optional<std::vector<std::uint8_t>> kept_block;
  if (!x.dwg_block.empty() && x.source_version != kNoSourceVersion) {
    const auto source = static_cast<CadVersion>(x.source_version);
    bool exact = false;
    const std::vector<DwgXRecordItem> items = decode_xrecord_items(x.dwg_block, source, exact);
    if (values_of_block(items, x.references) == values) kept_block = block_in_target_texts(x.dwg_block, source, target);
  }
  // Values that did not decode at reading are not in the list: a DWG record written from the values
  // loses them from the first such value on, a DXF record has them as texts.
  if (!x.all_values_recognised && !kept_block)
    w.note(x.handle, x.decoded_from_dwg ? "the values of this XRECORD from the first that did not decode on are left out"
                                        : "the values of this XRECORD of an unknown kind are written as texts");
  const std::vector<std::uint8_t> block =
      kept_block ? std::move(*kept_block)
                 : encode_xrecord_values(values, target.unicode, target.encoding, target.code_page, &w.state().notes,
                                         x.handle);
  BitWriter& data = w.record().data;
  data.write_bit_long(static_cast<std::int32_t>(block.size()));
  data.write_bytes(block);
  if (since(w.family(), R2000)) data.write_bit_short(x.cloning_flag);
  const auto reference = [&](std::uint8_t code, Handle h) {
    w.record().handles.write_handle(code, h);
    if (d.get_object(h)) w.state().object_queue.push_back(h);
  };
  // A block written as read goes with the references as read: a reference value of the block that
  // the file gave no reference stays without one.
  if (kept_block) {
    for (const ObjectReference& r : x.references) reference(handle_code_of(r.kind), r.handle);
    return;
  }
  std::size_t i = 0;
  for (const GroupValue& v : values) {
    if (v.code < 330 || v.code > 369) continue;
    Handle h;
    std::uint8_t code = handle_code_of_value_code(v.code);
    if (const Handle* value = v.as_handle()) h = *value;
    else if (i < x.references.size()) h = x.references[i].handle;
    if (i < x.references.size()) code = handle_code_of(x.references[i].kind);
    ++i;
    reference(code, h);
  }
  // References the values do not name (those of values that did not decode, or of codes outside
  // 330-369) follow, each with the code of its kind.
  for (; i < x.references.size(); ++i) reference(handle_code_of(x.references[i].kind), x.references[i].handle);
}

}  // namespace zaruziru

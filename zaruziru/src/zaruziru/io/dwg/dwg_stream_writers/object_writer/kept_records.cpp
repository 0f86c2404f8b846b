// Records kept as data: proxies, objects and entities of registered classes, and whole records the
// reader kept undecoded. A proxy written here reads back as the same proxy; a registered-class
// record from a DXF file travels as a proxy whose data is the round-trip payload.
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/kept_records.hpp"

#include <optional>

#include <fmt/format.h>

#include "zaruziru/embedded/proxy_payload/registered_class_payload.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/io/dwg/dwg_type_codes.hpp"

namespace zaruziru {

namespace {

// The version of kept bytes that nobody recorded.
constexpr std::uint8_t kNoKeptSourceVersion = 255;

// The class whose number is the proxy's class id, by its DXF name; empty when none has it.
std::string_view class_name_of_number(const DxfClassList& classes, std::uint32_t number) {
  for (const DxfClass& c : classes)
    if (c.class_number >= 0 && static_cast<std::uint32_t>(c.class_number) == number) return c.dxf_name;
  return {};
}

// The drawing version whose record layout a proxy's data follows, by the object version the proxy
// gives (the numbers that files name their versions with elsewhere too).
std::optional<CadVersion> version_of_object_format(std::uint32_t format_version) {
  switch (format_version) {
    case 19: return CadVersion::AC1012;
    case 21: return CadVersion::AC1014;
    case 23: return CadVersion::AC1015;
    case 25: return CadVersion::AC1018;
    case 27: return CadVersion::AC1021;
    case 29: return CadVersion::AC1024;
    case 31: return CadVersion::AC1027;
    case 33: return CadVersion::AC1032;
    default: return std::nullopt;
  }
}

// The record type of the document's entity class numbered `number` (its number in the file the
// document came from), as this file numbers that class.
std::optional<std::uint16_t> entity_class_type(const DwgObjectWriter& w, std::uint32_t number) {
  if (number < 500) return std::nullopt;
  for (const DxfClass& c : w.document().classes)
    if (c.is_an_entity && c.class_number >= 500 && static_cast<std::uint32_t>(c.class_number) == number)
      // Instances of a class flagged as having been a proxy stay proxy records, as real files
      // hold them.
      return c.was_a_proxy ? std::nullopt : w.class_number(c.dxf_name);
  return std::nullopt;
}

// The number the written file gives the document's class numbered `number`; a number of no class
// of the document stays as it is.
std::uint32_t written_class_number(const DwgObjectWriter& w, std::uint32_t number) {
  if (number < 500) return number;
  for (const DxfClass& c : w.document().classes)
    if (c.class_number >= 500 && static_cast<std::uint32_t>(c.class_number) == number)
      return w.class_number(c.dxf_name).value_or(number);
  return number;
}

void write_data_bits(BitWriter& out, const ChunkedData& data) {
  for_each_data_bit(data, [&](bool bit) { out.write_bit(bit); });
}

void write_text_bits(DwgRecordWriter& record, const ChunkedData& data) {
  for_each_data_bit(data, [&](bool bit) { record.write_text_bit(bit); });
}

// The proxy's class name and versions: the combined word before AC1032, two words from it.
void write_proxy_versions(DwgObjectWriter& w, std::string_view class_name, std::uint32_t format_version,
                          std::uint32_t maintenance_version) {
  BitWriter& d = w.record().data;
  if (w.version() >= CadVersion::AC1018) w.write_text(class_name, Handle{});
  if (w.version() >= CadVersion::AC1032) {
    d.write_bit_long(static_cast<std::int32_t>(format_version));
    d.write_bit_long(static_cast<std::int32_t>(maintenance_version));
  } else {
    d.write_bit_long(static_cast<std::int32_t>((format_version & 0xFFFFu) | (maintenance_version << 16)));
  }
}

// The head of a proxy that carries a registered-class payload: the class id, the DXF name from
// AC1018, zero versions and the data-format flag.
void write_payload_proxy_head(DwgObjectWriter& w, std::uint32_t class_id, std::string_view dxf_name) {
  BitWriter& d = w.record().data;
  d.write_bit_long(static_cast<std::int32_t>(class_id));
  write_proxy_versions(w, dxf_name, 0, 0);
  if (since(w.family(), R2000)) d.write_bit(true);
}

std::vector<RegisteredClassEntry> entries_of_pairs(const std::vector<RawGroupPair>& pairs) {
  std::vector<RegisteredClassEntry> out;
  out.reserve(pairs.size());
  for (const RawGroupPair& p : pairs) out.push_back(RegisteredClassEntry{{}, p.code, p.text});
  return out;
}

// Object-id kinds of entity proxies: 1 soft pointer, 2 hard pointer, 3 soft owner, 4 hard owner.
std::uint8_t object_id_code(std::uint8_t kind) {
  static constexpr std::uint8_t kCodes[] = {0, 4, 5, 2, 3};
  return kind < std::size(kCodes) ? kCodes[kind] : 0;
}

}  // namespace

void write_raw_object_data(DwgObjectWriter& w, const ChunkedData& data, const ChunkedData& texts,
                           std::span<const ObjectReference> references) {
  write_data_bits(w.record().data, data);
  write_text_bits(w.record(), texts);
  for (const ObjectReference& r : references) w.record().handles.write_handle(reference_code(r.kind), r.handle);
}

bool kept_bytes_usable(std::uint8_t source_version, CadVersion target) {
  return source_version == kNoKeptSourceVersion || source_version == static_cast<std::uint8_t>(target);
}

std::uint8_t reference_code(ReferenceKind kind) {
  switch (kind) {
    case ReferenceKind::SoftOwner: return 2;
    case ReferenceKind::HardOwner: return 3;
    case ReferenceKind::SoftPointer: return 4;
    case ReferenceKind::HardPointer: return 5;
  }
  return 4;
}

// Kept object bytes go back into a file of their own version, framed with the size of their handle
// stream from AC1024.
bool object_bytes_usable(const UnknownObject& object, CadVersion target) {
  return object.raw_bytes && !object.raw_bytes->empty() && kept_bytes_usable(object.source_version, target);
}

bool unknown_object_writable(const UnknownObject& object, CadVersion target) {
  // The reader's own placeholders for the two record kinds it keeps no bytes of.
  if (object.type_name == "DWG_OBJ_105" || object.type_name == "DWG_OBJ_106") return false;
  if (object_bytes_usable(object, target)) return true;
  // Raw bytes that cannot be written again are all there is of the object.
  if (object.form == UnknownObjectForm::Raw && object.raw_bytes && !object.raw_bytes->empty()) return false;
  if (object.type_name.empty()) return false;
  return object.form == UnknownObjectForm::Typed || object.pairs.has_value();
}

void write_proxy_object_body(DwgObjectWriter& w, const ProxyObject& proxy) {
  BitWriter& d = w.record().data;
  // The application's class as the written file numbers it.
  const std::uint32_t class_id = written_class_number(w, static_cast<std::uint32_t>(proxy.application_class_id));
  d.write_bit_long(static_cast<std::int32_t>(class_id));
  const std::string_view name =
      !proxy.class_name.empty() ? std::string_view(proxy.class_name) : class_name_of_number(w.classes(), class_id);
  write_proxy_versions(w, name, proxy.drawing_version, proxy.maintenance_version);
  if (since(w.family(), R2000)) d.write_bit(proxy.data_written_as_dxf);
  write_raw_object_data(w, proxy.data, proxy.second_data, proxy.object_references);
}

void write_unknown_object(DwgObjectWriter& w, const UnknownObject& object) {
  if (!unknown_object_writable(object, w.version())) {
    const std::string_view name = object.type_name.empty() ? std::string_view("unnamed") : std::string_view(object.type_name);
    w.note(object.handle, fmt::format("the {} object kept from another version was left out", name));
    return;
  }
  if (object_bytes_usable(object, w.version())) {
    w.finish_record_from_bytes(object.handle, *object.raw_bytes, object.handle_stream_bits);
    return;
  }
  // Carried as a proxy whose data is the round-trip payload of its class and values.
  w.write_common_object_data(dwg::object_kind::kProxyObject, object.handle, object.owner_handle, object.reactors,
                             object.xdictionary_handle);
  write_payload_proxy_head(w, dwg::object_kind::kProxyObject, object.type_name);
  const std::vector<RegisteredClassEntry> entries =
      object.form == UnknownObjectForm::Typed ? object.values : entries_of_pairs(*object.pairs);
  write_raw_object_data(w, encode_registered_class_payload(object.type_name, object.class_name, entries, object.data),
                        ChunkedData{}, object.object_references);
  w.finish_record(object.handle);
}

bool kept_entity_writable(const AnyEntity& entity, CadVersion target) {
  if (const auto* unknown = entity.get_if<UnknownEntity>())
    return !unknown->raw_record.empty() && kept_bytes_usable(unknown->further_byte, target);
  return true;
}

void write_unknown_entity(DwgObjectWriter& w, const UnknownEntity& entity) {
  if (!kept_entity_writable(entity, w.version())) {
    w.note(entity.handle(), fmt::format("the {} entity has no record for this version and was left out", entity.dxf_name));
    return;
  }
  w.finish_record_from_bytes(entity.handle(), entity.raw_record, static_cast<std::uint64_t>(std::max(entity.further_value, 0)));
}

bool write_kept_extended_entity(DwgObjectWriter& w, const ExtendedEntity& entity) {
  const Handle owner = entity.common.owner_handle;
  if (const auto* format = std::get_if<FormatData>(&entity.data)) {
    if (!format->raw_record.empty() && kept_bytes_usable(format->byte_255, w.version())) {
      w.finish_record_from_bytes(entity.handle(), format->raw_record, format->zero);
      return true;
    }
    const auto number = w.class_number(entity.class_name());
    if (!number) return false;
    w.write_common_entity_data(*number, entity, owner);
    w.finish_record(entity.handle());
    return true;
  }
  if (const auto* proxy = std::get_if<ProxyEntityData>(&entity.data)) {
    // The common data carries the proxy's graphics.
    const EntityPtr copy = entity.clone();
    const std::vector<std::uint8_t> graphics = join_binary_chunks(proxy->graphics);
    if (graphics.empty()) copy->common.extra_mut().proxy_graphics.reset();
    else copy->common.extra_mut().proxy_graphics = graphics;
    // A proxy that names its application's entity class (DXF files give it beside the proxy
    // class id) holds that class's own record data. Laid out for the version written, the data
    // makes a record of the class; for another version only the proxy says which layout it has.
    const auto own_type = entity_class_type(w, proxy->application_class_id);
    if (own_type && version_of_object_format(proxy->format_version) == w.version()) {
      w.write_common_entity_data(*own_type, *copy, owner);
      write_data_bits(w.record().data, proxy->entity_data);
      write_text_bits(w.record(), proxy->further_data);
      for (const ObjectIdReference& r : proxy->object_ids) w.record().handles.write_handle(object_id_code(r.kind), r.handle);
      w.finish_record(entity.handle());
      return true;
    }
    w.write_common_entity_data(dwg::object_kind::kProxyEntity, *copy, owner);
    BitWriter& d = w.record().data;
    // The record names the application's class; a proxy that names none keeps its proxy class id.
    const std::uint32_t class_id =
        proxy->application_class_id != 0 ? written_class_number(w, proxy->application_class_id) : proxy->class_id;
    d.write_bit_long(static_cast<std::int32_t>(class_id));
    const std::string_view name =
        !proxy->class_name.empty() ? std::string_view(proxy->class_name) : class_name_of_number(w.classes(), class_id);
    write_proxy_versions(w, name, proxy->format_version, proxy->maintenance_version);
    if (since(w.family(), R2000)) d.write_bit(proxy->data_in_dxf_form);
    write_data_bits(d, proxy->entity_data);
    write_text_bits(w.record(), proxy->further_data);
    for (const ObjectIdReference& r : proxy->object_ids) w.record().handles.write_handle(object_id_code(r.kind), r.handle);
    w.finish_record(entity.handle());
    return true;
  }
  if (const auto* registered = std::get_if<RegisteredClassData>(&entity.data)) {
    const RegisteredClassPayload& payload = registered->payload;
    if (payload.entries.empty()) {
      // Read from a DWG file: its own class and bits, references coded as the reader numbers them.
      const auto number = w.class_number(payload.first_name);
      if (!number) return false;
      w.write_common_entity_data(*number, entity, owner);
      write_data_bits(w.record().data, payload.data);
      for (const ObjectIdReference& r : registered->object_ids)
        w.record().handles.write_handle(r.kind >= 1 && r.kind <= 4 ? static_cast<std::uint8_t>(r.kind + 1) : 0, r.handle);
    } else {
      w.write_common_entity_data(dwg::object_kind::kProxyEntity, entity, owner);
      write_payload_proxy_head(w, dwg::object_kind::kProxyEntity, payload.first_name);
      write_data_bits(w.record().data,
                      encode_registered_class_payload(payload.first_name, payload.second_name, payload.entries, payload.data));
      for (const ObjectIdReference& r : registered->object_ids)
        w.record().handles.write_handle(object_id_code(r.kind), r.handle);
    }
    w.finish_record(entity.handle());
    return true;
  }
  return false;
}

}  // namespace zaruziru

// The frame of every record of the objects section, the common head of non-entity records and the
// extended-data block.
#include <algorithm>
#include <array>
#include <bit>

#include <fmt/format.h>

#include "zaruziru/basic_types/code_page.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dwg/codec/crc.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/bit_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/kept_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/context_data_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/database_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/dynamic_block_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/named_class_records.hpp"

#include "zaruziru/io/dwg/little_endian.hpp"

namespace zaruziru {

namespace {

// The largest extended-data entry the BS size field holds.
constexpr std::size_t kMaxXDataEntry = 32767;
// Binary items and string items carry an RC length.
constexpr std::size_t kMaxXDataItem = 255;

void append_double(std::vector<std::uint8_t>& out, double d) { append_u64le(out, std::bit_cast<std::uint64_t>(d)); }

// The handle of a handle item goes most significant byte first, as other programs' files hold it
// (and as the reader takes it). A layer item's handle goes least significant byte first, as every
// other number of the extended data.
void append_handle_bytes(std::vector<std::uint8_t>& out, Handle h) {
  for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(h.value >> shift));
}

void append_point(std::vector<std::uint8_t>& out, const Vector3& p) {
  append_double(out, p.x);
  append_double(out, p.y);
  append_double(out, p.z);
}

bool same_side_of_ac1021(CadVersion a, CadVersion b) { return (a >= CadVersion::AC1021) == (b >= CadVersion::AC1021); }

}  // namespace

void DwgObjectWriter::note(Handle handle, std::string message) {
  state_.notes.push(NotificationType::Warning, fmt::format("0x{:X}: {}", handle.value, message));
}

void DwgObjectWriter::append_record(Handle handle, std::span<const std::uint8_t> body, std::uint64_t handle_bits) {
  SectionBuffer& stream = state_.stream;
  const std::size_t start = stream.size();
  append_modular_short(stream, body.size());
  if (version_ >= CadVersion::AC1024) append_modular_char(stream, handle_bits);
  stream.insert(stream.end(), body.begin(), body.end());
  const std::uint16_t crc = crc16_update(0xC0C1, std::span<const std::uint8_t>(stream).subspan(start));
  stream.push_back(static_cast<std::uint8_t>(crc));
  stream.push_back(static_cast<std::uint8_t>(crc >> 8));
  if (handle.value != 0) state_.offsets.push_back(HandleOffset{handle, start});
}

void DwgObjectWriter::finish_record(Handle handle) {
  if (state_.pending_rename) {
    handle = *state_.pending_rename;
    state_.pending_rename.reset();
  }
  if (handle.value != 0 && !state_.written_handles.insert(handle)) {
    record_.reset();
    return;
  }
  const std::span<const std::uint8_t> body = record_.merge();
  const std::uint64_t handle_bits = body.size() * 8 - static_cast<std::uint64_t>(record_.handle_start_bits);
  append_record(handle, body, handle_bits);
  record_.reset();
}

void DwgObjectWriter::finish_record_from_bytes(Handle handle, std::span<const std::uint8_t> body,
                                               std::uint64_t handle_bits) {
  // A record kept as bytes carries its own handle: it cannot take another one.
  state_.pending_rename.reset();
  if (handle.value != 0 && !state_.written_handles.insert(handle)) return;
  if (const auto checked = checked_kept_record(handle, body, handle_bits)) {
    append_record(handle, *checked, handle_bits);
    return;
  }
  append_record(handle, body, handle_bits);
}

// Kept record bytes refer to records by the handles they were read with. The first write gathers
// those references with the others; the second, which knows every written record, writes a
// reference to a handle without a record as the null handle. The data part stays as it was. Bytes
// whose handle stream does not read whole are kept as they are.
std::optional<std::vector<std::uint8_t>> DwgObjectWriter::checked_kept_record(Handle handle,
                                                                             std::span<const std::uint8_t> body,
                                                                             std::uint64_t& handle_bits) {
  if (version_ < CadVersion::AC1015 || body.empty()) return std::nullopt;
  const std::uint64_t body_bits = std::uint64_t{body.size()} * 8;
  BitReader r = BitReader::borrowing(body, 0, body.size(), version_);
  std::uint64_t start = 0;
  if (version_ >= CadVersion::AC1024) {
    if (handle_bits > body_bits) return std::nullopt;
    start = body_bits - handle_bits;
  } else {
    (void)r.read_object_type();
    start = r.read_raw_long();
    if (r.ran_over() || start > body_bits) return std::nullopt;
  }
  struct Reference {
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    std::uint8_t code = 0;
    Handle target;
  };
  std::vector<Reference> references;
  r.set_position(static_cast<std::int64_t>(start));
  while (r.bits_left() >= 8) {
    const auto from = static_cast<std::uint64_t>(r.position());
    const HandleReference reference = r.read_handle_reference(handle);
    if (r.ran_over()) return std::nullopt;
    references.push_back(Reference{from, static_cast<std::uint64_t>(r.position()), reference.code, reference.handle});
  }
  bool missing = false;
  for (const Reference& reference : references) {
    if (reference.target.value == 0) continue;
    if (known_records_ == nullptr) state_.references.insert(reference.target);
    else missing = missing || !known_records_->contains(reference.target);
  }
  if (!missing) return std::nullopt;

  BitWriter out(family_, version_, encoding_, body.size());
  BitReader source = BitReader::borrowing(body, 0, body.size(), version_);
  const auto copy_bits = [&](std::uint64_t from, std::uint64_t to) {
    source.set_position(static_cast<std::int64_t>(from));
    for (std::uint64_t i = from; i < to; ++i) out.write_bit(source.read_bit());
  };
  copy_bits(0, start);
  for (const Reference& reference : references) {
    if (reference.target.value == 0 || known_records_->contains(reference.target)) {
      copy_bits(reference.from, reference.to);
    } else {
      // A relative reference reads back as code 0: its null form is a soft pointer.
      const bool absolute = reference.code >= 2 && reference.code <= 5;
      out.write_handle(absolute ? reference.code : 4, Handle{});
    }
  }
  copy_bits(references.empty() ? start : references.back().to, body_bits);
  out.flush();
  handle_bits = std::uint64_t{out.bytes().size()} * 8 - start;
  note(handle, "a record kept as read refers to handles without a record: those references are written as null");
  return out.take_bytes();
}

void DwgObjectWriter::write_common_object_data(std::uint16_t type, Handle handle, Handle owner,
                                               std::span<const Handle> reactors, std::optional<Handle> xdictionary,
                                               const RawExtendedDataBlock* extra) {
  const Document& d = *document_;
  BitWriter& data = record_.data;
  BitWriter& handles = record_.handles;
  data.write_object_type(type);
  if (since(family_, R2000) && before(family_, R2010)) record_.reserve_size_field();
  data.write_handle(0, state_.pending_rename.value_or(handle));

  const CadObject* object = d.get_object(handle);
  // A table or table entry read from DXF keeps its extended data beside it, by its handle.
  ExtendedData kept;
  if (!object)
    if (const auto it = d.extended_data_by_handle.find(handle); it != d.extended_data_by_handle.end())
      kept.records = it->second;
  const ExtendedData& records = object ? object->extended_data : kept;
  std::span<const RawExtendedDataBlock> raw;
  if (const auto it = d.object_eed.find(handle); it != d.object_eed.end()) raw = it->second;
  if (extra) {
    // The entry takes the place of the stored one of its application, where the file had it.
    std::vector<RawExtendedDataBlock> with_extra;
    bool placed = false;
    for (const RawExtendedDataBlock& b : raw) {
      if (b.application != extra->application) {
        with_extra.push_back(b);
      } else if (!placed) {
        with_extra.push_back(*extra);
        placed = true;
      }
    }
    if (!placed) with_extra.push_back(*extra);
    write_xdata(records, with_extra);
  } else {
    write_xdata(records, raw);
  }

  if (family_ == R13) record_.reserve_size_field();

  std::vector<Handle> stored_reactors;
  std::span<const Handle> written_reactors = reactors;
  if (written_reactors.empty()) {
    if (const auto it = d.reactors_by_handle.find(handle); it != d.reactors_by_handle.end())
      written_reactors = it->second;
  }
  // A reactor that names no record of the file is left out.
  std::vector<Handle> known_reactors;
  if (std::any_of(written_reactors.begin(), written_reactors.end(), [this](Handle r) { return !names_record(r); })) {
    for (Handle r : written_reactors)
      if (names_record(r)) known_reactors.push_back(r);
    written_reactors = known_reactors;
  }
  data.write_bit_long(static_cast<std::int32_t>(written_reactors.size()));

  std::optional<Handle> xdict = xdictionary;
  if (!xdict) {
    if (const auto it = d.xdictionary_owners.find(handle); it != d.xdictionary_owners.end() && d.get_object(it->second))
      xdict = it->second;
  }
  if (xdict && xdict->value != 0 && !names_record(*xdict)) xdict.reset();
  if (since(family_, R2004)) data.write_bit(!xdict.has_value());
  if (version_ >= CadVersion::AC1027) data.write_bit(stored_data_handles_ && stored_data_handles_->contains(handle));

  Handle written_owner = owner;
  if (const auto it = state_.owner_overrides.find(handle); it != state_.owner_overrides.end()) written_owner = it->second;
  if (d.dwg_owners_absolute) {
    handles.write_handle(4, written_owner);
  } else {
    handles.write_owner_reference(state_.pending_rename.value_or(handle), written_owner);
  }
  for (Handle r : written_reactors) handles.write_handle(4, r);
  if (before(family_, R2004))
    handles.write_handle(3, xdict.value_or(Handle{}));
  else if (xdict)
    handles.write_handle(3, *xdict);
  if (xdict && xdict->value != 0) state_.object_queue.push_back(*xdict);
}

namespace {

// One application's items as the bytes of an extended-data entry; empty when nothing encodes.
// Before AC1021 a string is in the drawing's code page, spelt as the record's texts are (`strings`
// makes the bytes).
std::vector<std::uint8_t> encode_xdata_items(const ExtendedDataRecord& record, bool unicode, BitWriter& strings,
                                             std::uint16_t code_page, const Document& d, std::vector<std::string>& cut) {
  std::vector<std::uint8_t> out;
  for (const ExtendedDataValue& v : record.values) {
    switch (v.kind) {
      case ExtendedDataKind::String: {
        const std::string& text = v.as_text() ? *v.as_text() : std::string();
        if (unicode) {
          const std::string_view kept = cut_to_utf16_units(text, 0xFFFF);
          if (kept.size() != text.size()) cut.push_back("an extended-data string was cut to 65,535 units");
          const std::u16string units = to_utf16(kept);
          out.push_back(0);
          append_u16le(out, static_cast<std::uint16_t>(units.size()));
          for (char16_t u : units) append_u16le(out, u);
        } else {
          // The byte count is one byte: a longer string ends at a character boundary.
          bool whole = true;
          const std::string bytes = strings.legacy_bytes(text, whole, kMaxXDataItem);
          if (!whole) cut.push_back("an extended-data string was cut to 255 bytes");
          out.push_back(0);
          out.push_back(static_cast<std::uint8_t>(bytes.size()));
          // The code page number is stored most significant byte first, as in the files of other
          // programs (30, Windows-1252, is the bytes 00 1E).
          out.push_back(static_cast<std::uint8_t>(code_page >> 8));
          out.push_back(static_cast<std::uint8_t>(code_page & 0xFF));
          out.insert(out.end(), bytes.begin(), bytes.end());
        }
        break;
      }
      case ExtendedDataKind::ControlString:
        out.push_back(2);
        out.push_back(v.as_text() && *v.as_text() == "}" ? 1 : 0);
        break;
      case ExtendedDataKind::LayerName: {
        out.push_back(3);
        Handle layer;
        if (v.as_text())
          if (const Layer* l = d.layers.get(*v.as_text())) layer = l->handle;
        append_u64le(out, layer.value);
        break;
      }
      case ExtendedDataKind::BinaryData: {
        if (!v.as_bytes()) break;
        const std::vector<std::uint8_t>& bytes = *v.as_bytes();
        for (std::size_t at = 0; at < bytes.size(); at += kMaxXDataItem) {
          const std::size_t n = std::min(kMaxXDataItem, bytes.size() - at);
          out.push_back(4);
          out.push_back(static_cast<std::uint8_t>(n));
          out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
        }
        break;
      }
      case ExtendedDataKind::Handle:
        out.push_back(5);
        append_handle_bytes(out, v.as_handle() ? *v.as_handle() : Handle{});
        break;
      case ExtendedDataKind::Point:
      case ExtendedDataKind::WorldPosition:
      case ExtendedDataKind::WorldDisplacement:
      case ExtendedDataKind::WorldDirection:
        out.push_back(static_cast<std::uint8_t>(dxf_code_of(v.kind) - 1000));
        append_point(out, v.as_point() ? *v.as_point() : Vector3{});
        break;
      case ExtendedDataKind::Real:
      case ExtendedDataKind::Distance:
      case ExtendedDataKind::ScaleFactor:
        out.push_back(static_cast<std::uint8_t>(dxf_code_of(v.kind) - 1000));
        append_double(out, v.as_real() ? *v.as_real() : 0.0);
        break;
      case ExtendedDataKind::Integer16:
        out.push_back(70);
        append_u16le(out, static_cast<std::uint16_t>(v.as_int16() ? *v.as_int16() : 0));
        break;
      case ExtendedDataKind::Integer32:
        out.push_back(71);
        append_u32le(out, static_cast<std::uint32_t>(v.as_int32() ? *v.as_int32() : 0));
        break;
    }
  }
  return out;
}

}  // namespace

void DwgObjectWriter::write_xdata(const ExtendedData& xdata, std::span<const RawExtendedDataBlock> raw) {
  const Document& d = *document_;
  BitWriter& data = record_.data;
  const bool raw_usable = !d.source_version || same_side_of_ac1021(*d.source_version, version_);
  struct Entry {
    Handle application;
    std::span<const std::uint8_t> bytes;
  };
  std::vector<Entry> entries;
  if (raw_usable)
    for (const RawExtendedDataBlock& b : raw) entries.push_back(Entry{b.application, b.bytes});
  std::vector<std::vector<std::uint8_t>> encoded;
  encoded.reserve(xdata.records.size());
  std::vector<std::string> cut;
  for (const ExtendedDataRecord& rec : xdata.records) {
    const AppId* app = d.app_ids.get(rec.application_name);
    if (!app) {
      cut.push_back(fmt::format("extended data of application {}, which has no entry, was left out", rec.application_name));
      continue;
    }
    const bool has_raw = raw_usable && std::any_of(raw.begin(), raw.end(), [&](const RawExtendedDataBlock& b) {
                           return b.application == app->handle;
                         });
    if (has_raw) continue;
    encoded.push_back(encode_xdata_items(rec, version_ >= CadVersion::AC1021, data,
                                         code_page_number_to_write(d.header.dwgcodepage, d.header.dwg_code_page_number), d, cut));
    entries.push_back(Entry{app->handle, encoded.back()});
  }
  for (const Entry& e : entries) {
    if (e.bytes.empty() || e.bytes.size() > kMaxXDataEntry) {
      cut.push_back(fmt::format("extended data of application 0x{:X} with {} bytes was left out", e.application.value,
                                e.bytes.size()));
      continue;
    }
    data.write_bit_short(static_cast<std::int16_t>(e.bytes.size()));
    data.write_handle(5, e.application);
    data.write_bytes(e.bytes);
  }
  data.write_bit_short(0);
  for (std::string& message : cut) state_.notes.push(NotificationType::Warning, std::move(message));
}

bool DwgObjectWriter::object_is_writable(Handle handle) const {
  const CadObject* object = document_->get_object(handle);
  return object && object_kind_writable(*object) && owners_written(*object);
}

bool DwgObjectWriter::owners_written(const CadObject& object) const {
  // An object whose owning object gives no record goes with it (an extension dictionary of a
  // material that has no record in this version, and what that dictionary holds).
  constexpr int kMaxOwnerDepth = 64;
  const CadObject* current = &object;
  for (int depth = 0; depth < kMaxOwnerDepth; ++depth) {
    const CadObject* owner = document_->get_object(current->owner_handle);
    if (!owner || owner == current) return true;
    if (!object_kind_writable(*owner)) return false;
    current = owner;
  }
  return true;
}

bool DwgObjectWriter::object_kind_writable(const CadObject& object_ref) const {
  const CadObject* object = &object_ref;
  // AC1015 and AC1018 files of later programs hold visual styles and materials in the older
  // layout, under the class the drawing lists; a save keeps them.
  const auto class_test = [&](std::string_view name) {
    if (family_ == R13 && document_->source_version != version_) return false;
    return classes_.contains(name);
  };
  switch (object->kind()) {
    case ObjectKind::TableStyle: return classes_.contains("TABLESTYLE");
    // Geographic data came with AC1021; the record layout of later files misreads in AC1015 and
    // AC1018 ones, whose readers know no such record.
    case ObjectKind::GeoData: return family_ != R2000 && family_ != R2004;
    case ObjectKind::VisualStyle: return class_test("VISUALSTYLE");
    case ObjectKind::Material: return class_test("MATERIAL");
    case ObjectKind::LineStyleObject: {
      const auto& linestyle = *object->get_if<LineStyleObject>();
      return linestyle.is_known_kind() || linestyle.raw_data.has_value();
    }
    case ObjectKind::UnknownObject: return unknown_object_writable(*object->get_if<UnknownObject>(), version_);
    case ObjectKind::ObjectContextData: return context_data_writable(*object->get_if<ObjectContextData>());
    case ObjectKind::DatabaseRecord: return database_record_writable(*object->get_if<DatabaseRecord>());
    case ObjectKind::DynamicBlockObject: return dynamic_block_object_gives_record(*object->get_if<DynamicBlockObject>());
    case ObjectKind::MiscObject: return named_class_object_writable(*object->get_if<MiscObjectRecord>(), version_);
    default: return true;
  }
}

void DwgObjectWriter::write_queued_handle(std::uint8_t code, Handle handle) {
  record_.handles.write_handle(code, handle);
  state_.object_queue.push_back(handle);
}

void DwgObjectWriter::write_text(std::string_view text, Handle owner) {
  // Before AC1021 a text's count includes its terminating NUL, as in the drawings of most programs.
  if (!record_.strings().write_variable_text(text, !document_->dwg_texts_without_nul))
    note(owner, fmt::format("a text of {} bytes was cut to the 65,535 its count holds", text.size()));
}

void DwgObjectWriter::write_named_cmc_color(const Color& color, std::string_view color_name, std::string_view book_name,
                                            Handle owner) {
  BitWriter& d = record_.data;
  if (before(family(), R2004)) {
    d.write_bit_short(dwg_color_number(color));
    return;
  }
  d.write_bit_short(0);
  d.write_bit_long(static_cast<std::int32_t>(dwg_color_value(color)));
  d.write_byte(static_cast<std::uint8_t>((color_name.empty() ? 0 : 1) | (book_name.empty() ? 0 : 2)));
  if (!color_name.empty()) write_text(color_name, owner);
  if (!book_name.empty()) write_text(book_name, owner);
}

void DwgObjectWriter::write_long_long(std::uint64_t value, Handle owner) {
  if (!record_.data.write_bit_long_long(value))
    note(owner, fmt::format("a 64-bit value 0x{:X} was clamped to 0xFFFFFFFFFFFFFF, the most its byte count holds", value));
}

Handle DwgObjectWriter::layer_handle(std::string_view name) const {
  const Layer* layer = document_->layers.get(name);
  return layer ? layer->handle : Handle{};
}

std::optional<std::uint16_t> DwgObjectWriter::class_number(std::string_view dxf_name) const {
  const DxfClass* c = classes_.get(dxf_name);
  if (!c || c->class_number < 500) return std::nullopt;
  return static_cast<std::uint16_t>(c->class_number);
}

}  // namespace zaruziru

/*
 * Turns the compressed VBA dir stream into a list of typed records, derives the modules from that
 * list, and writes it back. Parsing cuts the decompressed bytes into id, size and payload, finds
 * the code page, and only then decodes the payloads. It also keeps a second copy of the records,
 * the code page and the stream as read. The writer compares against these copies, so that
 * untouched streams and untouched texts go back with their stored bytes instead of a fresh
 * encoding.
 */
#include "zaruziru/embedded/vba/vba_dir_stream.hpp"

#include <algorithm>

#include "zaruziru/embedded/compound_file/byte_view.hpp"
#include "zaruziru/basic_types/text_encoding.hpp"
#include "zaruziru/embedded/vba/vba_container.hpp"
#include "zaruziru/embedded/vba/vba_text.hpp"

namespace zaruziru {

namespace {

// How a payload is decoded. Raw is the fallback that keeps the bytes uninterpreted.
enum class RecordKind : std::uint8_t { Empty, U16, U32, Version, CodePageText, UnicodeText, Raw };

struct KindRow {
  std::uint16_t id;
  RecordKind kind;
};

// Ids not listed here are kept as Raw, so an unknown record survives a rewrite. An id must appear
// only once, because the lookup takes the first match.
constexpr KindRow kRecordKinds[] = {
    {16, RecordKind::Empty},        {33, RecordKind::Empty},        {34, RecordKind::Empty},
    {37, RecordKind::Empty},        {40, RecordKind::Empty},        {43, RecordKind::Empty},
    {3, RecordKind::U16},           {15, RecordKind::U16},          {19, RecordKind::U16},
    {44, RecordKind::U16},          {1, RecordKind::U32},           {2, RecordKind::U32},
    {7, RecordKind::U32},           {8, RecordKind::U32},           {20, RecordKind::U32},
    {30, RecordKind::U32},          {49, RecordKind::U32},          {9, RecordKind::Version},
    {4, RecordKind::CodePageText},  {5, RecordKind::CodePageText},  {6, RecordKind::CodePageText},
    {12, RecordKind::CodePageText}, {22, RecordKind::CodePageText}, {25, RecordKind::CodePageText},
    {26, RecordKind::CodePageText}, {28, RecordKind::CodePageText}, {61, RecordKind::CodePageText},
    {50, RecordKind::UnicodeText},  {60, RecordKind::UnicodeText},  {62, RecordKind::UnicodeText},
    {64, RecordKind::UnicodeText},  {71, RecordKind::UnicodeText},  {72, RecordKind::UnicodeText},
};

RecordKind kind_of(std::uint16_t id) {
  for (const auto& row : kRecordKinds)
    if (row.id == id) return row.kind;
  return RecordKind::Raw;
}

std::string decode_utf16le_units(std::span<const std::uint8_t> payload) {
  // An odd last byte is ignored, and the text ends at the first zero unit: 41 00 00 00 42 00 gives
  // "A".
  std::size_t even = payload.size() & ~std::size_t{1};
  std::size_t end = 0;
  while (end + 1 < even && !(payload[end] == 0 && payload[end + 1] == 0)) end += 2;
  std::string_view units(reinterpret_cast<const char*>(payload.data()), end);
  return decode_text(units, TextEncoding::Utf16Le);
}

VbaDirRecord decode_record(std::uint16_t id, std::span<const std::uint8_t> payload, std::uint16_t code_page) {
  // The record starts out as raw bytes and is replaced only when the payload fits its kind. A U16
  // record with 3 bytes therefore stays raw and loses nothing.
  VbaDirRecord record{id, VbaDirRaw{split_byte_chunks(payload)}};
  ByteView view(payload);
  switch (kind_of(id)) {
    case RecordKind::Empty:
      if (payload.empty()) record.value = VbaDirEmpty{};
      break;
    case RecordKind::U16:
      if (payload.size() == 2) record.value = VbaDirU16{*view.u16(0)};
      break;
    case RecordKind::U32:
      if (payload.size() == 4) record.value = VbaDirU32{*view.u32(0)};
      break;
    case RecordKind::Version:
      if (payload.size() >= 6) record.value = VbaDirVersion{*view.u32(0), *view.u16(4)};
      break;
    case RecordKind::CodePageText: {
      auto text_bytes = payload;
      // One closing zero byte is not part of the text, but the full payload is still stored below
      // for writing back.
      if (!text_bytes.empty() && text_bytes.back() == 0) text_bytes = text_bytes.first(text_bytes.size() - 1);
      std::string text = decode_vba_text(text_bytes, code_page);
      // The text is stored twice, once to be edited and once as the reference that shows an edit.
      // The code page is kept too, since changing it also makes the stored bytes outdated.
      record.value = VbaDirCodePageText{text, text, split_byte_chunks(payload), code_page};
      break;
    }
    case RecordKind::UnicodeText: {
      std::string text = decode_utf16le_units(payload);
      record.value = VbaDirUnicodeText{text, text, split_byte_chunks(payload)};
      break;
    }
    case RecordKind::Raw:
      break;
  }
  return record;
}

// The view points into the record and is valid only while that record lives unchanged. A record
// without text gives an empty view, so callers use holds_text to tell it from an empty text.
std::string_view text_of(const VbaDirRecord& record) {
  if (const auto* t = std::get_if<VbaDirCodePageText>(&record.value)) return t->text;
  if (const auto* u = std::get_if<VbaDirUnicodeText>(&record.value)) return u->text;
  return {};
}

bool holds_text(const VbaDirRecord& record) {
  return std::holds_alternative<VbaDirCodePageText>(record.value) ||
         std::holds_alternative<VbaDirUnicodeText>(record.value);
}

std::vector<std::uint8_t> utf16le_of(std::string_view text) {
  std::string units = encode_text(text, TextEncoding::Utf16Le);
  return std::vector<std::uint8_t>(units.begin(), units.end());
}

}  // namespace

std::optional<VbaDirStream> parse_vba_dir_stream(std::span<const std::uint8_t> bytes) {
  auto decompressed = decompress_vba_container(bytes);
  if (!decompressed) return std::nullopt;
  ByteView view(*decompressed);
  struct RawRecord {
    std::uint16_t id;
    std::span<const std::uint8_t> payload;
  };
  // The payload spans point into the decompressed buffer; decoding has to happen before that
  // buffer goes away at the end of the function.
  std::vector<RawRecord> raw;
  std::size_t pos = 0;
  while (true) {
    auto rest = view.tail(pos);
    // Parsing ends when only zero bytes are left, which covers both padding and an exact end, as
    // all_of is true for an empty range.
    if (std::all_of(rest.begin(), rest.end(), [](std::uint8_t b) { return b == 0; })) break;
    auto id = view.u16(pos);
    auto size = view.u32(pos + 2);
    if (!id || !size) return std::nullopt;
    // The version record's payload is two bytes longer than its size field says: a size of 4 means
    // 6 bytes here. Without this, each later record would be read two bytes too early.
    std::uint64_t length = static_cast<std::uint64_t>(*size) + (*id == kVbaProjectVersion ? 2 : 0);
    auto payload = view.slice(pos + 6, static_cast<std::size_t>(std::min<std::uint64_t>(length, SIZE_MAX)));
    if (!payload || length > view.size()) return std::nullopt;
    raw.push_back({*id, *payload});
    pos += 6 + static_cast<std::size_t>(length);
  }
  VbaDirStream dir;
  // The code page is needed before any text can be decoded, so it is searched for in a pass of its
  // own, wherever its record stands. The first record with at least two bytes counts.
  for (const RawRecord& r : raw)
    if (r.id == kVbaProjectCodePage && r.payload.size() >= 2) {
      dir.code_page = static_cast<std::uint16_t>(r.payload[0] | (r.payload[1] << 8));
      break;
    }
  dir.code_page_as_read = dir.code_page;
  dir.records.reserve(raw.size());
  for (const RawRecord& r : raw) dir.records.push_back(decode_record(r.id, r.payload, dir.code_page));
  // Later edits to dir.records are detected by comparing with this copy, so it must be taken
  // before the caller gets the stream.
  dir.records_as_read = dir.records;
  dir.stream_as_read = split_byte_chunks(bytes);
  return dir;
}

std::vector<VbaModuleInfo> collect_vba_modules(const VbaDirStream& dir) {
  std::vector<VbaModuleInfo> modules;
  // Gathers the fields of one module until its terminator record arrives.
  VbaModuleInfo current;
  for (const VbaDirRecord& record : dir.records) {
    switch (record.id) {
      case kVbaModuleName:
      case kVbaModuleNameUnicode:
        // The code page and Unicode forms fill the same field, so whichever comes later in the
        // stream wins. A record kept as raw bytes does not overwrite a name already found.
        if (holds_text(record)) current.name = std::string(text_of(record));
        break;
      case kVbaModuleStreamName:
      case kVbaModuleStreamNameUnicode:
        if (holds_text(record)) current.stream_name = std::string(text_of(record));
        break;
      case kVbaModuleOffset:
        if (const auto* v = std::get_if<VbaDirU32>(&record.value)) current.text_offset = v->value;
        break;
      case kVbaModuleTerminator:
        // A module without a stream name is dropped, and so is one whose terminator never comes.
        if (!current.stream_name.empty()) {
          current.code_page = dir.code_page;
          modules.push_back(current);
        }
        // Starting afresh keeps a name or offset from carrying over into the next module.
        current = VbaModuleInfo{};
        break;
      default:
        break;
    }
  }
  return modules;
}

std::vector<std::uint8_t> write_vba_dir_stream(const VbaDirStream& dir) {
  // An unchanged stream is returned as it was read. Encoding it again would give different bytes
  // in general, because the container writer produces raw chunks only. The code page is compared
  // as well, since changing it affects texts even when no record was edited.
  if (dir.code_page == dir.code_page_as_read && dir.records == dir.records_as_read)
    return collect_sorted_entries(dir.stream_as_read);
  std::vector<std::uint8_t> out;
  for (const VbaDirRecord& record : dir.records) {
    std::vector<std::uint8_t> payload;
    std::uint32_t size_field = 0;
    // Set when the branch below has chosen the size field itself; otherwise the field follows from
    // the payload length. An empty record matches no branch and ends up with size 0.
    bool explicit_size = false;
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, VbaDirVersion>) {
            put_le(payload, v.major, 4);
            put_le(payload, v.minor, 2);
            // Six bytes are written but the field says 4, matching the two extra bytes the parser
            // adds for this id.
            size_field = 4;
            explicit_size = true;
          } else if constexpr (std::is_same_v<T, VbaDirU16>) {
            put_le(payload, v.value, 2);
          } else if constexpr (std::is_same_v<T, VbaDirU32>) {
            put_le(payload, v.value, 4);
          } else if constexpr (std::is_same_v<T, VbaDirCodePageText>) {
            // The stored bytes can be reused only while both text and code page are the same; this
            // keeps bytes that decoding and encoding might not reproduce.
            if (v.text == v.text_as_read && dir.code_page == v.code_page) {
              payload = collect_sorted_entries(v.bytes_as_read);
            } else {
              payload = encode_vba_text(v.text, dir.code_page);
              payload.push_back(0);
            }
          } else if constexpr (std::is_same_v<T, VbaDirUnicodeText>) {
            // UTF-16 does not depend on the code page, so comparing the text is enough.
            if (v.text == v.text_as_read) {
              payload = collect_sorted_entries(v.bytes_as_read);
            } else {
              payload = utf16le_of(v.text);
              payload.push_back(0);
              payload.push_back(0);
            }
          } else if constexpr (std::is_same_v<T, VbaDirRaw>) {
            payload = collect_sorted_entries(v.bytes);
          }
        },
        record.value);
    if (!explicit_size) {
      size_field = static_cast<std::uint32_t>(payload.size());
      // The version record's size field leaves out its last two bytes, whatever its payload holds;
      // the reader takes two bytes more, so the same must be written.
      if (record.id == kVbaProjectVersion) {
        // Padding to two bytes keeps the subtraction from wrapping below zero. A version record
        // held as 5 raw bytes gets size 3, and an empty one becomes two zero bytes with size 0.
        if (payload.size() < 2) payload.resize(2, 0);
        size_field = static_cast<std::uint32_t>(payload.size() - 2);
      }
    }
    put_le(out, record.id, 2);
    put_le(out, size_field, 4);
    out.insert(out.end(), payload.begin(), payload.end());
  }
  return compress_vba_container(out);
}

}  // namespace zaruziru

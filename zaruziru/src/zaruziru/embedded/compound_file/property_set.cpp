#include "zaruziru/embedded/compound_file/property_set.hpp"

#include <algorithm>
#include <cstring>

#include "zaruziru/embedded/compound_file/byte_view.hpp"
#include "zaruziru/basic_types/text_encoding.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/embedded/vba/vba_text.hpp"

namespace zaruziru {

namespace {

constexpr std::uint16_t kUtf16CodePage = 1200;
constexpr std::uint32_t kVectorFlag = 0x1000;

enum : std::uint32_t {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_DATE = 7,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_LPSTR = 30,
  VT_LPWSTR = 31,
  VT_FILETIME = 64,
  VT_BLOB = 65,
  VT_CF = 71,
  VT_CLSID = 72,
};

std::uint64_t round_up4(std::uint64_t n) { return (n + 3) & ~std::uint64_t{3}; }

struct Typed {
  PropertyValue value;
  std::uint64_t consumed = 0;
};

Typed raw_value(std::uint32_t vt, std::span<const std::uint8_t> bytes) {
  return {PropertyValue{PropertyRaw{vt, split_byte_chunks(bytes)}}, bytes.size()};
}

std::string utf16_units_text(std::span<const std::uint8_t> bytes) {
  std::size_t even = bytes.size() & ~std::size_t{1};
  std::size_t end = 0;
  while (end + 1 < even && !(bytes[end] == 0 && bytes[end + 1] == 0)) end += 2;
  return decode_text(std::string_view(reinterpret_cast<const char*>(bytes.data()), end), TextEncoding::Utf16Le);
}

Typed parse_typed_property_value(std::uint32_t vt, std::span<const std::uint8_t> bytes) {
  ByteView view(bytes);
  auto fixed = [&](std::size_t size, auto make) -> Typed {
    if (bytes.size() < size) return raw_value(vt, bytes);
    return {PropertyValue{make()}, size};
  };
  switch (vt) {
    case VT_EMPTY: return {PropertyValue{PropertyEmpty{}}, 0};
    case VT_NULL: return {PropertyValue{PropertyNull{}}, 0};
    case VT_I2: return fixed(2, [&] { return PropertyI2{static_cast<std::int16_t>(*view.u16(0))}; });
    case VT_I4:
    case VT_ERROR: return fixed(4, [&] { return PropertyI4{static_cast<std::int32_t>(*view.u32(0))}; });
    case VT_R4: return fixed(4, [&] { return PropertyR4{*view.u32(0)}; });
    case VT_R8:
    case VT_DATE: return fixed(8, [&] { return PropertyR8{*view.u64(0)}; });
    case VT_BOOL: return fixed(2, [&] { return PropertyBool{*view.u16(0) != 0}; });
    case VT_UI2: return fixed(2, [&] { return PropertyUI2{*view.u16(0)}; });
    case VT_UI4: return fixed(4, [&] { return PropertyUI4{*view.u32(0)}; });
    case VT_I8: return fixed(8, [&] { return PropertyI8{static_cast<std::int64_t>(*view.u64(0))}; });
    case VT_UI8: return fixed(8, [&] { return PropertyUI8{*view.u64(0)}; });
    case VT_FILETIME: return fixed(8, [&] { return PropertyFileTime{*view.u64(0)}; });
    case VT_CLSID:
      return fixed(16, [&] {
        PropertyClsid c;
        std::copy_n(bytes.begin(), 16, c.bytes.begin());
        return c;
      });
    case VT_LPSTR: {
      if (bytes.size() < 4) return raw_value(vt, bytes);
      std::uint32_t declared = *view.u32(0);
      auto str = bytes.subspan(4, std::min<std::uint64_t>(declared, bytes.size() - 4));
      PropertyCodePageString s;
      s.bytes_as_read = split_byte_chunks(str);
      s.text = s.text_as_read = decode_property_text(str, 1252);
      return {PropertyValue{std::move(s)}, std::uint64_t{declared} + 4};
    }
    case VT_LPWSTR: {
      if (bytes.size() < 4) return raw_value(vt, bytes);
      std::uint64_t units = std::uint64_t{*view.u32(0)} * 2;
      auto str = bytes.subspan(4, std::min<std::uint64_t>(units, bytes.size() - 4));
      return {PropertyValue{PropertyUnicodeString{utf16_units_text(str)}}, units + 4};
    }
    case VT_BLOB: {
      std::uint32_t declared = view.u32(0).value_or(0);
      std::span<const std::uint8_t> data;
      if (bytes.size() >= 4) data = bytes.subspan(4, std::min<std::uint64_t>(declared, bytes.size() - 4));
      return {PropertyValue{PropertyBlob{split_byte_chunks(data)}}, std::uint64_t{declared} + 4};
    }
    case VT_CF: {
      std::uint32_t declared = view.u32(0).value_or(0);
      std::uint32_t format = bytes.size() >= 8 ? *view.u32(4) : 0;
      std::uint64_t m = bytes.size() >= 4 ? std::min<std::uint64_t>(declared, bytes.size() - 4) : 0;
      std::span<const std::uint8_t> data;
      if (m >= 4) data = bytes.subspan(8, static_cast<std::size_t>(m - 4));
      return {PropertyValue{PropertyClipboardData{format, split_byte_chunks(data)}}, std::uint64_t{declared} + 4};
    }
    default:
      return raw_value(vt, bytes);
  }
}

PropertyValue parse_property_value(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4) return PropertyValue{PropertyRaw{0, {}}};
  ByteView view(bytes);
  std::uint32_t vt = *view.u32(0);
  if ((vt & kVectorFlag) == 0) return parse_typed_property_value(vt, bytes.subspan(4)).value;
  PropertyVector vector;
  vector.element_type = static_cast<std::uint16_t>(vt & 0x0FFF);
  std::uint32_t count = bytes.size() >= 8 ? *view.u32(4) : 0;
  count = std::min(count, kMaxPropertyCount);
  // Every element starts on its own 4-byte step, so the bytes present bound the element count; a
  // count beyond them would only make empty elements.
  std::uint64_t available = bytes.size() > 8 ? bytes.size() - 8 : 0;
  count = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, (available + 3) / 4));
  vector.elements.reserve(count);
  std::uint64_t start = 8;
  for (std::uint32_t i = 0; i < count; ++i) {
    auto element_bytes = start < bytes.size() ? bytes.subspan(static_cast<std::size_t>(start)) : std::span<const std::uint8_t>();
    Typed typed = parse_typed_property_value(vector.element_type, element_bytes);
    vector.elements.push_back(std::move(typed.value));
    start = start + round_up4(typed.consumed);
  }
  return PropertyValue{std::move(vector)};
}

PropertyDictionary parse_property_dictionary(std::span<const std::uint8_t> bytes) {
  PropertyDictionary dict;
  if (bytes.size() <= 3) return dict;
  ByteView view(bytes);
  std::uint32_t count = std::min(*view.u32(0), kMaxPropertyCount);
  std::uint64_t start = 4;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (start > bytes.size() || bytes.size() - start < 8) break;
    std::uint32_t id = *view.u32(static_cast<std::size_t>(start));
    std::uint32_t length = *view.u32(static_cast<std::size_t>(start) + 4);
    auto name = view.slice(static_cast<std::size_t>(start) + 8, length);
    if (!name) break;
    std::string text = decode_text(std::string_view(reinterpret_cast<const char*>(name->data()), name->size()),
                                   TextEncoding::Utf8);
    while (!text.empty() && text.back() == '\0') text.pop_back();
    dict.entries.emplace_back(id, std::move(text));
    start = round_up4(start + 8 + length);
  }
  return dict;
}

std::uint16_t property_code_page(const PropertySection& section) {
  for (const auto& [id, value] : section.properties) {
    if (id != 1) continue;
    if (const auto* i2 = std::get_if<PropertyI2>(&value.v)) return i2->value >= 0 ? static_cast<std::uint16_t>(i2->value) : 1252;
    if (const auto* ui2 = std::get_if<PropertyUI2>(&value.v)) return ui2->value;
    if (const auto* i4 = std::get_if<PropertyI4>(&value.v))
      return (i4->value >= 0 && i4->value < 65536) ? static_cast<std::uint16_t>(i4->value) : 1252;
    if (const auto* ui4 = std::get_if<PropertyUI4>(&value.v))
      return ui4->value < 65536 ? static_cast<std::uint16_t>(ui4->value) : 1252;
    return 1252;
  }
  return 1252;
}

void apply_property_code_page(PropertyValue& value, std::uint16_t code_page) {
  if (auto* s = std::get_if<PropertyCodePageString>(&value.v)) {
    auto bytes = collect_sorted_entries(s->bytes_as_read);
    s->text = s->text_as_read = decode_property_text(bytes, code_page);
    s->code_page = s->code_page_as_read = code_page;
  } else if (auto* vec = std::get_if<PropertyVector>(&value.v)) {
    for (auto& element : vec->elements) apply_property_code_page(element, code_page);
  }
}

std::optional<PropertySection> parse_section(ByteView stream, std::uint64_t offset) {
  auto size = offset <= SIZE_MAX ? stream.u32(static_cast<std::size_t>(offset)) : std::nullopt;
  if (!size) return std::nullopt;
  std::uint64_t end = std::min<std::uint64_t>(stream.size(), offset + *size);
  std::uint64_t length = end - offset;
  if (length < 8) return std::nullopt;
  auto section_bytes = stream.bytes().subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
  ByteView section(section_bytes);
  std::uint32_t count = *section.u32(4);
  if (count > kMaxPropertyCount) return std::nullopt;
  if (8 + 8ull * count > length) return std::nullopt;
  struct Pair {
    std::uint32_t id;
    std::uint32_t offset;
  };
  std::vector<Pair> pairs;
  pairs.reserve(count);
  for (std::uint32_t j = 0; j < count; ++j) pairs.push_back({*section.u32(8 + 8 * j), *section.u32(12 + 8 * j)});
  std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.offset < b.offset; });
  PropertySection out;
  out.properties.reserve(count);
  for (std::size_t j = 0; j < pairs.size(); ++j) {
    std::uint64_t start = pairs[j].offset;
    std::uint64_t stop = j + 1 < pairs.size() ? pairs[j + 1].offset : length;
    if (stop < start || stop > length) return std::nullopt;
    auto bytes = section_bytes.subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(stop - start));
    if (pairs[j].id == 0)
      out.properties.emplace_back(0, PropertyValue{parse_property_dictionary(bytes)});
    else
      out.properties.emplace_back(pairs[j].id, parse_property_value(bytes));
  }
  std::stable_sort(out.properties.begin(), out.properties.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::uint16_t code_page = property_code_page(out);
  for (auto& [id, value] : out.properties) apply_property_code_page(value, code_page);
  return out;
}

void pad4(std::vector<std::uint8_t>& out, std::size_t base = 0) {
  while ((out.size() - base) % 4 != 0) out.push_back(0);
}

void write_property_dictionary(const PropertyDictionary& dict, std::vector<std::uint8_t>& out) {
  std::size_t base = out.size();
  put_le(out, dict.entries.size(), 4);
  for (const auto& [id, name] : dict.entries) {
    put_le(out, id, 4);
    put_le(out, name.size() + 1, 4);
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    pad4(out, base);
  }
}

std::uint32_t write_typed_property_value(const PropertyValue& value, std::vector<std::uint8_t>& out);

void write_code_page_string(const PropertyCodePageString& s, std::vector<std::uint8_t>& out) {
  std::vector<std::uint8_t> bytes;
  if (s.text == s.text_as_read && s.code_page == s.code_page_as_read) {
    bytes = collect_sorted_entries(s.bytes_as_read);
  } else {
    bytes = encode_property_text(s.text, s.code_page);
    bytes.push_back(0);
    if (s.code_page == kUtf16CodePage) bytes.push_back(0);  // UTF-16 ends with a whole zero unit
  }
  if (bytes.empty() || bytes.back() != 0) bytes.push_back(0);
  put_le(out, bytes.size(), 4);
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// Appends the value's bytes without the type word and returns the VT type.
std::uint32_t write_typed_property_value(const PropertyValue& value, std::vector<std::uint8_t>& out) {
  return std::visit(
      [&](const auto& v) -> std::uint32_t {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, PropertyEmpty>) {
          return VT_EMPTY;
        } else if constexpr (std::is_same_v<T, PropertyNull>) {
          return VT_NULL;
        } else if constexpr (std::is_same_v<T, PropertyI2>) {
          put_le(out, static_cast<std::uint16_t>(v.value), 2);
          return VT_I2;
        } else if constexpr (std::is_same_v<T, PropertyI4>) {
          put_le(out, static_cast<std::uint32_t>(v.value), 4);
          return VT_I4;
        } else if constexpr (std::is_same_v<T, PropertyR4>) {
          put_le(out, v.bits, 4);
          return VT_R4;
        } else if constexpr (std::is_same_v<T, PropertyR8>) {
          put_le(out, v.bits, 8);
          return VT_R8;
        } else if constexpr (std::is_same_v<T, PropertyBool>) {
          put_le(out, v.value ? 0xFFFF : 0, 2);
          return VT_BOOL;
        } else if constexpr (std::is_same_v<T, PropertyUI2>) {
          put_le(out, v.value, 2);
          return VT_UI2;
        } else if constexpr (std::is_same_v<T, PropertyUI4>) {
          put_le(out, v.value, 4);
          return VT_UI4;
        } else if constexpr (std::is_same_v<T, PropertyI8>) {
          put_le(out, static_cast<std::uint64_t>(v.value), 8);
          return VT_I8;
        } else if constexpr (std::is_same_v<T, PropertyUI8>) {
          put_le(out, v.value, 8);
          return VT_UI8;
        } else if constexpr (std::is_same_v<T, PropertyCodePageString>) {
          write_code_page_string(v, out);
          return VT_LPSTR;
        } else if constexpr (std::is_same_v<T, PropertyUnicodeString>) {
          std::string units = encode_text(v.text, TextEncoding::Utf16Le);
          put_le(out, units.size() / 2 + 1, 4);
          out.insert(out.end(), units.begin(), units.end());
          put_le(out, 0, 2);
          return VT_LPWSTR;
        } else if constexpr (std::is_same_v<T, PropertyFileTime>) {
          put_le(out, v.value, 8);
          return VT_FILETIME;
        } else if constexpr (std::is_same_v<T, PropertyBlob>) {
          auto bytes = collect_sorted_entries(v.bytes);
          put_le(out, bytes.size(), 4);
          out.insert(out.end(), bytes.begin(), bytes.end());
          return VT_BLOB;
        } else if constexpr (std::is_same_v<T, PropertyClipboardData>) {
          auto bytes = collect_sorted_entries(v.bytes);
          put_le(out, bytes.size() + 4, 4);
          put_le(out, v.format, 4);
          out.insert(out.end(), bytes.begin(), bytes.end());
          return VT_CF;
        } else if constexpr (std::is_same_v<T, PropertyClsid>) {
          out.insert(out.end(), v.bytes.begin(), v.bytes.end());
          return VT_CLSID;
        } else if constexpr (std::is_same_v<T, PropertyDictionary>) {
          write_property_dictionary(v, out);
          return VT_EMPTY;
        } else if constexpr (std::is_same_v<T, PropertyVector>) {
          std::size_t base = out.size();
          put_le(out, v.elements.size(), 4);
          for (const PropertyValue& element : v.elements) {
            write_typed_property_value(element, out);
            pad4(out, base);
          }
          return v.element_type + kVectorFlag;
        } else {
          auto bytes = collect_sorted_entries(v.bytes);
          out.insert(out.end(), bytes.begin(), bytes.end());
          return v.vt;
        }
      },
      value.v);
}

}  // namespace

std::string decode_property_text(std::span<const std::uint8_t> bytes, std::uint16_t code_page) {
  if (code_page == kUtf16CodePage) {
    if (bytes.size() >= 2 && bytes.size() % 2 == 0 && bytes[bytes.size() - 1] == 0 && bytes[bytes.size() - 2] == 0)
      bytes = bytes.first(bytes.size() - 2);
    else if (!bytes.empty() && bytes.back() == 0 && bytes.size() % 2 == 1)
      bytes = bytes.first(bytes.size() - 1);
    return decode_text_with_bom(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                TextEncoding::Utf16Le);
  }
  if (!bytes.empty() && bytes.back() == 0) bytes = bytes.first(bytes.size() - 1);
  return decode_vba_text(bytes, code_page);
}

std::vector<std::uint8_t> encode_property_text(std::string_view text, std::uint16_t code_page) {
  if (code_page == kUtf16CodePage) {
    std::string units = encode_text(text, TextEncoding::Utf16Le);
    return std::vector<std::uint8_t>(units.begin(), units.end());
  }
  return encode_vba_text(text, code_page);
}

std::optional<PropertySetStream> parse_property_set_stream(std::span<const std::uint8_t> bytes) {
  ByteView view(bytes);
  if (bytes.size() < 28 || bytes[0] != 0xFE || bytes[1] != 0xFF) return std::nullopt;
  PropertySetStream stream;
  stream.version = *view.u16(2);
  stream.system_identifier = *view.u32(4);
  std::copy_n(bytes.begin() + 8, 16, stream.clsid.begin());
  std::uint32_t count = *view.u32(24);
  if (count > kMaxPropertySetSections) return std::nullopt;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::size_t at = 28 + 20 * i;
    if (!view.fits(at, 20)) return std::nullopt;
    auto section = parse_section(view, *view.u32(at + 16));
    if (!section) return std::nullopt;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), 16, section->fmtid.begin());
    stream.sections.push_back(std::move(*section));
  }
  return stream;
}

std::vector<std::uint8_t> write_property_set_stream(const PropertySetStream& stream) {
  std::vector<std::uint8_t> out;
  out.push_back(0xFE);
  out.push_back(0xFF);
  put_le(out, stream.version, 2);
  put_le(out, stream.system_identifier, 4);
  out.insert(out.end(), stream.clsid.begin(), stream.clsid.end());
  put_le(out, stream.sections.size(), 4);
  std::size_t table = out.size();
  out.resize(out.size() + 20 * stream.sections.size(), 0);
  for (std::size_t i = 0; i < stream.sections.size(); ++i) {
    const PropertySection& section = stream.sections[i];
    std::copy(section.fmtid.begin(), section.fmtid.end(), out.begin() + static_cast<std::ptrdiff_t>(table + 20 * i));
    std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    for (int b = 0; b < 4; ++b) out[table + 20 * i + 16 + b] = static_cast<std::uint8_t>(offset >> (8 * b));

    std::vector<std::uint8_t> s(8 + 8 * section.properties.size(), 0);
    for (std::size_t j = 0; j < section.properties.size(); ++j) {
      const auto& [id, value] = section.properties[j];
      pad4(s);
      std::uint32_t at = static_cast<std::uint32_t>(s.size());
      for (int b = 0; b < 4; ++b) {
        s[8 + 8 * j + b] = static_cast<std::uint8_t>(id >> (8 * b));
        s[12 + 8 * j + b] = static_cast<std::uint8_t>(at >> (8 * b));
      }
      if (id == 0 && std::holds_alternative<PropertyDictionary>(value.v)) {
        write_property_dictionary(std::get<PropertyDictionary>(value.v), s);
      } else {
        std::size_t type_at = s.size();
        put_le(s, 0, 4);
        std::uint32_t vt = write_typed_property_value(value, s);
        for (int b = 0; b < 4; ++b) s[type_at + b] = static_cast<std::uint8_t>(vt >> (8 * b));
      }
    }
    pad4(s);
    std::uint32_t size = static_cast<std::uint32_t>(s.size());
    std::uint32_t property_count = static_cast<std::uint32_t>(section.properties.size());
    for (int b = 0; b < 4; ++b) {
      s[b] = static_cast<std::uint8_t>(size >> (8 * b));
      s[4 + b] = static_cast<std::uint8_t>(property_count >> (8 * b));
    }
    out.insert(out.end(), s.begin(), s.end());
  }
  return out;
}

}  // namespace zaruziru

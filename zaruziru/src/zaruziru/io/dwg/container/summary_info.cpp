/*
 * Decodes the summary information section: eight strings, a block of dates that is passed over,
 * and a counted list of name and value pairs. One cursor runs through it all, so the order of the
 * reads is the format; data that ends early gives empty strings, not an error.
 */
#include "zaruziru/io/dwg/container/summary_info.hpp"

#include <algorithm>

#include "zaruziru/basic_types/text_encoding.hpp"
#include "zaruziru/io/dwg/little_endian.hpp"

namespace zaruziru {

namespace {

constexpr std::size_t kDatesSize = 24;
constexpr std::size_t kMaxProperties = 256;

}  // namespace

std::string read_summary_string(SummaryCursor& cursor, bool wide) {
  // Moving to the end makes the reads that follow come back empty as well.
  if (cursor.remaining() < 2) {
    cursor.position = cursor.bytes.size();
    return {};
  }
  const std::size_t length = load_u16le(cursor.bytes.data() + cursor.position);
  cursor.position += 2;
  // Wide lengths count 16-bit units, so a length of 5 takes 10 bytes, or what is left if that is
  // less.
  const std::size_t take = std::min(cursor.remaining(), wide ? 2 * length : length);
  const char* start = reinterpret_cast<const char*>(cursor.bytes.data() + cursor.position);
  cursor.position += take;
  // An odd last byte is dropped: 7 bytes decode as 6.
  std::string text = wide ? decode_text(std::string_view(start, take / 2 * 2), TextEncoding::Utf16Le)
                          : decode_text(std::string_view(start, take), TextEncoding::Utf8);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

SummaryInfo read_summary_info(std::span<const std::uint8_t> section, bool wide) {
  SummaryCursor cursor{section};
  SummaryInfo info;
  for (std::string* field : {&info.title, &info.subject, &info.author, &info.keywords, &info.comments,
                             &info.last_saved_by, &info.revision_number, &info.hyperlink_base})
    *field = read_summary_string(cursor, wide);
  if (cursor.remaining() > kDatesSize - 1) cursor.position += kDatesSize;
  if (cursor.remaining() >= 2) {
    const std::size_t count = std::min<std::size_t>(load_u16le(cursor.bytes.data() + cursor.position), kMaxProperties);
    cursor.position += 2;
    for (std::size_t i = 0; i < count; ++i) {
      std::string name = read_summary_string(cursor, wide);
      std::string value = read_summary_string(cursor, wide);
      // An empty pair ends the list, which also stops a count larger than the data.
      if (name.empty() && value.empty()) break;
      info.custom_properties.emplace_back(std::move(name), std::move(value));
    }
  }
  return info;
}

}  // namespace zaruziru

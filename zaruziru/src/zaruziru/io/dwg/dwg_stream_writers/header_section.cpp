// The header variables section: the variables in the layout the reader reads them by, framed.
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "zaruziru/io/dwg/codec/crc.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/header_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/section_frame.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/record_writer.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/section_builders.hpp"

#include "zaruziru/io/dwg/little_endian.hpp"

namespace zaruziru {

namespace {

// Walks the table of header rows and writes the value of each row that applies to the version,
// then frames the bytes. Rows tied to a member go through write_value and the others through
// write_constant. Both write to a HeaderOutput, which picks the stream for numbers, texts and
// handles. Nothing in the stream names a value, so a row that wrote too much or too little would
// displace what follows it. frame_section serves the classes section as well.
constexpr std::array<std::uint8_t, 16> kHeaderEndSentinel = {0x30, 0x84, 0xE0, 0xDC, 0x02, 0x21, 0xC7, 0x56,
                                                            0xA0, 0x83, 0x97, 0x47, 0xB1, 0x92, 0xCC, 0xA0};

// Converting a double outside the range of the integer is undefined in C++, so the limits are
// tested before the cast. NaN fails both comparisons and needs its own test. Fractions are cut
// toward zero: 2.9 gives 2 and -2.9 gives -2.
std::int32_t saturate(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// The flag word of $CELWEIGHT, $ENDCAPS, $JOINSTYLE, $LWDISPLAY, $XEDIT, $EXTNAMES, $PSTYLEMODE and
// $OLESTARTUP.
std::uint32_t flag_word(const HeaderVariables& h) {
  // Bits 0 to 4 hold the lineweight, 5 and 6 the end caps, 7 and 8 the join style; the last two
  // are not masked and must be 0 to 3. The bits 0x200 and 0x400 are inverted: they are set when
  // the setting is off. Lineweight 29, end caps 1, display, xedit and extended names on and the
  // rest 0 give 0x1D + 0x20 + 0x800 = 0x83D.
  return (static_cast<std::uint32_t>(h.celweight) & 0x1F) | (static_cast<std::uint32_t>(h.endcaps) << 5) |
         (static_cast<std::uint32_t>(h.join_style) << 7) | (h.lwdisplay ? 0u : 0x200u) | (h.xedit ? 0u : 0x400u) |
         (h.ext_names ? 0x800u : 0u) | (h.plot_style_mode ? 0x2000u : 0u) | (h.ole_startup ? 0x4000u : 0u);
}

// $INTERFERECOLOR from the 16-bit $INTERSECTIONCOLOR.
Color interfere_color(std::int16_t v) {
  if (v == 0) return Color::by_block();
  if (v == 256) return Color::by_layer();
  if (v == 257) return Color::none();
  if (v >= 1 && v <= 255) return Color::index(static_cast<std::uint8_t>(v));
  // A negative number counts by its magnitude, capped to fit a byte: -30 gives index 30 and -300
  // gives 255. Numbers above 257 fall through to index 7.
  if (v < 0) return Color::index(static_cast<std::uint8_t>(std::min(-static_cast<int>(v), 255)));
  return Color::index(7);
}

// Where the values of a header go: before AC1021 one stream, from AC1021 the three streams of a record.
// What a value's code cannot hold goes to the notes, when the caller keeps them.
struct HeaderOutput {
  DwgRecordWriter record;
  // Not owned; when null, notes are dropped and the bytes written are the same.
  NotificationList* notes = nullptr;
  BitWriter& data() { return record.data; }
  BitWriter& text() { return record.strings(); }
  // Without a separate text stream, handles go in line with the data, so their place among the
  // other values matters.
  BitWriter& handles() { return record.text_separate ? record.handles : record.data; }
  void note(std::string message) {
    if (notes) notes->push(NotificationType::Warning, std::move(message));
  }
};

// The type must match the member exactly; there is no conversion. Asking for a 32-bit integer when
// the row names a 16-bit member gives the fallback, so a row's code and its member type have to
// agree.
template <class T>
T value_of(const HeaderVariables& h, const HeaderField& field, T otherwise) {
  if (const auto* member = std::get_if<T HeaderVariables::*>(&field)) return h.*(*member);
  return otherwise;
}

void write_date(BitWriter& d, double date) {
  const auto [days, ms] = date_days_and_milliseconds(date);
  d.write_bit_long(days);
  d.write_bit_long(ms);
}

// The constant values of the rows the document does not keep, by the layout's step number; `i` is
// the value's place in a row of several.
void write_constant(HeaderOutput& out, const HeaderStep& s, std::uint8_t i, const HeaderVariables& h) {
  BitWriter& d = out.data();
  // Steps listed here have values of their own and return. The rest leave this switch for the next
  // one, which writes a zero or empty value by code to keep the following values in place.
  switch (s.step) {
    case 2: d.write_bit_double(i == 0 ? 412148564080.0 : 1.0); return;
    case 3: out.text().write_variable_text(i == 0 ? "m" : ""); return;
    case 4: d.write_bit_long(i == 0 ? 24 : 0); return;
    // Rows of different codes share this step number, so the code picks the value.
    case 163:
      if (s.code == HeaderCode::BitDouble) d.write_bit_double(i == 0 ? 0.0 : 0.7854);
      else if (s.code == HeaderCode::BitShort) d.write_bit_short(0);
      else d.write_cmc_color(Color::by_block());
      return;
    case 238: d.write_bit_short(i == 0 ? 1 : 70); return;
    case 248: d.write_bit_long(static_cast<std::int32_t>(flag_word(h))); return;
    case 251:
      // A handle belongs here for type 3 alone. For other types no bits are written, not even a
      // null handle.
      if (h.plot_style_name_type == 3) out.handles().write_handle(5, Handle{});
      return;
    case 275: d.write_bit_double(2.0); return;
    case 279: d.write_bit_double(0.25); return;
    case 290: d.write_byte(i == 1 ? 1 : 0); return;
    case 292: d.write_cmc_color(interfere_color(h.intersection_color)); return;
    case 296: d.write_bit_short(-1); return;
    default: break;
  }
  switch (s.code) {
    case HeaderCode::Bit: d.write_bit(false); break;
    case HeaderCode::BitShort: d.write_bit_short(0); break;
    case HeaderCode::BitLong: d.write_bit_long(0); break;
    case HeaderCode::BitLongLong: d.write_bit_long_long(0); break;
    case HeaderCode::BitDouble: d.write_bit_double(0.0); break;
    case HeaderCode::RawChar: d.write_byte(0); break;
    case HeaderCode::Text: out.text().write_variable_text(""); break;
    case HeaderCode::HandleRef: out.handles().write_handle(5, Handle{}); break;
    case HeaderCode::Point3: d.write_3bit_double(Vector3{}); break;
    case HeaderCode::CmcColor: d.write_cmc_color(Color::by_block()); break;
    default: break;
  }
}

// Handle codes of the handle rows: the control objects and the named-object dictionary are hard
// owners (3), the others hard pointers (5).
std::uint8_t handle_code(std::uint16_t step) {
  // Depends on the numbering of the layout: step 234 gives 3, 235 and 236 give 5, and 237 gives 3.
  // Renumbering the layout means changing this and the cases in write_constant.
  if ((step >= 225 && step <= 234) || step == 237) return 3;
  return 5;
}

// Each case asks value_of for the member type that goes with the code, then narrows or converts it
// to what the stream holds. A value too large for its field is still written in a form that fits,
// so the rows after it keep their places.
void write_value(HeaderOutput& out, const HeaderStep& s, const HeaderVariables& h) {
  BitWriter& d = out.data();
  switch (s.code) {
    case HeaderCode::Bit: d.write_bit(value_of<bool>(h, s.field, false)); break;
    case HeaderCode::BitShort: d.write_bit_short(value_of<std::int16_t>(h, s.field, 0)); break;
    case HeaderCode::BitLong: d.write_bit_long(value_of<std::int32_t>(h, s.field, 0)); break;
    case HeaderCode::BitLongLong:
      if (const auto v = value_of<std::uint64_t>(h, s.field, 0); !d.write_bit_long_long(v))
        out.note(fmt::format("the header value 0x{:X} (row {}) was clamped to 0xFFFFFFFFFFFFFF, the most its byte count holds",
                             v, s.step));
      break;
    case HeaderCode::BitDouble: d.write_bit_double(value_of<double>(h, s.field, 0.0)); break;
    case HeaderCode::RawChar: d.write_byte(static_cast<std::uint8_t>(value_of<std::int16_t>(h, s.field, 0))); break;
    case HeaderCode::Text:
      // The reference keeps the returned string alive until the note has used its size.
      if (const std::string& v = value_of<std::string>(h, s.field, {}); !out.text().write_variable_text(v))
        out.note(fmt::format("a header text of {} bytes (row {}) was cut to the 65,535 its count holds", v.size(), s.step));
      break;
    case HeaderCode::HandleRef: out.handles().write_handle(handle_code(s.step), value_of<Handle>(h, s.field, {})); break;
    // Goes into the data stream with code 0 even where the other handles have a stream of their
    // own.
    case HeaderCode::DataHandle: d.write_handle(0, value_of<Handle>(h, s.field, {})); break;
    case HeaderCode::CmcColor: d.write_cmc_color(value_of<Color>(h, s.field, Color::by_layer())); break;
    case HeaderCode::Point3: d.write_3bit_double(value_of<Vector3>(h, s.field, {})); break;
    case HeaderCode::RawPoint2: {
      const Vector2 p = value_of<Vector2>(h, s.field, {});
      d.write_raw_point2(p.x, p.y);
      break;
    }
    case HeaderCode::Date: write_date(d, value_of<double>(h, s.field, 0.0)); break;
    case HeaderCode::BitAsShort: d.write_bit(value_of<std::int16_t>(h, s.field, 0) != 0); break;
    // Keeps the low 16 bits of the 32-bit member.
    case HeaderCode::ShortAsLong: d.write_bit_short(static_cast<std::int16_t>(value_of<std::int32_t>(h, s.field, 0))); break;
    case HeaderCode::ShortAsChar: d.write_bit_short(static_cast<std::int16_t>(value_of<char32_t>(h, s.field, U'.') & 0xFF)); break;
    // Write nothing here; write_constant produces the flag word and the plot style handle by step
    // number.
    case HeaderCode::FlagWord:
    case HeaderCode::PlotStyleHandle: break;
  }
}

}  // namespace

// Splits a date into whole days and the milliseconds of the rest: 2451545.25 gives 2451545 and
// 21,600,000. Both parts of a negative date are zero or negative: -1.25 gives -1 and -21,600,000.
std::pair<std::int32_t, std::int32_t> date_days_and_milliseconds(double date) {
  // The milliseconds are rounded, not truncated: a date read back as days + ms / 86,400,000 is a
  // hair below its milliseconds as often as not, and truncating it would lose one on every save.
  constexpr std::int32_t kDay = 86'400'000;
  std::int32_t days = saturate(date);
  std::int32_t ms = saturate(std::round((date - static_cast<double>(days)) * kDay));
  // Rounding can reach a full day, which is carried over: 10.999999999 gives 86,400,000 ms and so
  // becomes day 11 with 0 ms. The limit test keeps the day count from overflowing.
  if (ms == kDay && days < std::numeric_limits<std::int32_t>::max()) {
    ++days;
    ms = 0;
  } else if (ms == -kDay && days > std::numeric_limits<std::int32_t>::min()) {
    --days;
    ms = 0;
  }
  return {days, ms};
}

// The frame shared by the header and classes sections: sentinel, size (and its high half where the
// version has one), data, CRC, end sentinel, and from AC1018 eight zero bytes.
std::vector<std::uint8_t> frame_section(std::span<const std::uint8_t, 16> start, std::span<const std::uint8_t, 16> end,
                                        CadVersion version, std::uint8_t maintenance, std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> out(start.begin(), start.end());
  // The CRC runs from the size field to the end of the data, so the start sentinel stays outside
  // it.
  const std::size_t sized_from = out.size();
  append_u32le(out, static_cast<std::uint32_t>(data.size()));
  // The high half is 0 because the size above is written as a 32-bit value.
  if (version == CadVersion::AC1032 ||
      ((version == CadVersion::AC1024 || version == CadVersion::AC1027) && maintenance >= 4))
    append_u32le(out, 0);
  out.insert(out.end(), data.begin(), data.end());
  // Must be computed before the end sentinel is appended, as the subspan reaches to the end of the
  // buffer. Its low byte goes first, the reverse of the object map's order. With 100 data bytes,
  // AC1015 gives 16 + 4 + 100 + 2 + 16 = 138 bytes and AC1018 gives 146.
  const std::uint16_t crc = crc16_update(0xC0C1, std::span<const std::uint8_t>(out).subspan(sized_from));
  out.push_back(static_cast<std::uint8_t>(crc));
  out.push_back(static_cast<std::uint8_t>(crc >> 8));
  out.insert(out.end(), end.begin(), end.end());
  if (version >= CadVersion::AC1018) out.insert(out.end(), 8, 0);
  return out;
}

std::vector<std::uint8_t> write_header_section(CadVersion version, const HeaderVariables& header,
                                               std::uint8_t maintenance, TextEncoding encoding,
                                               NotificationList* notes) {
  HeaderOutput out{DwgRecordWriter(dwg_writer_version_index(version), version, encoding), notes};
  if (version >= CadVersion::AC1021) out.record.reserve_size_field();
  for (const HeaderStep& step : header_variable_layout()) {
    // Both bounds are inclusive.
    if (version < step.first || version > step.last) continue;
    // An empty variant means that the row names no member of the header.
    const bool named = !std::holds_alternative<std::monostate>(step.field);
    // A constant row can vary by i, while a named row writes the same member on every pass.
    for (std::uint8_t i = 0; i < step.count; ++i) {
      if (named)
        write_value(out, step, header);
      else
        write_constant(out, step, i, header);
    }
  }
  std::vector<std::uint8_t> data;
  if (version >= CadVersion::AC1021) {
    const std::span<const std::uint8_t> merged = out.record.merge();
    data.assign(merged.begin(), merged.end());
  } else {
    // The last byte may be partial, and take_bytes hands over whole bytes, so the flush must come
    // first.
    out.record.data.flush();
    data = out.record.data.take_bytes();
  }
  return frame_section(kHeaderSectionSentinel, kHeaderEndSentinel, version, maintenance, data);
}

}  // namespace zaruziru

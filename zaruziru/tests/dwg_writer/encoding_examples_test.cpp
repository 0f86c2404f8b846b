// The encodings of the DWG writer checked against fixed byte strings, one table per subject.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/leaders.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/bit_writer.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/polyline_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/record_writers.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/text_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/xrecord_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/record_writer.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/section_builders.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/handle_reader.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/header_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/section_frame.hpp"
#include "zaruziru/io/dwg/file_headers/dwg_output.hpp"
#include "zaruziru/io/dwg/file_headers/file_header_ac18.hpp"
#include "zaruziru/io/dwg/file_headers/file_header_ac21.hpp"
#include "../support/test_drawings.hpp"
#include "../support/object_map_entries.hpp"

namespace zaruziru {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes flushed(BitWriter& w) {
  w.flush();
  return w.bytes();
}

TEST(ObjectMapEncoding, Examples) {
  EXPECT_EQ(write_object_map_section({}, 0).value(), (Bytes{0x00, 0x02, 0x01, 0xD0, 0x00, 0x02, 0x01, 0xD0}));
  struct Case {
    std::vector<HandleOffset> entries;
    Bytes chunk_body;  // the bytes after the first size word, before the CRC
  };
  const Case cases[] = {
      {{{Handle{129}, 0}}, {0x81, 0x01, 0x00}},
      {{{Handle{1}, 200}}, {0x01, 0xC8, 0x01}},
      {{{Handle{1}, 200}, {Handle{2}, 0}}, {0x01, 0xC8, 0x01, 0x01, 0xC8, 0x41}},
      {{{Handle{1}, 3}, {Handle{2}, 0}}, {0x01, 0x03, 0x01, 0x43}},
      {{{Handle{1}, 64}, {Handle{2}, 0}}, {0x01, 0xC0, 0x00, 0x01, 0xC0, 0x40}},
  };
  for (const Case& c : cases) {
    const Bytes out = write_object_map_section(c.entries, 0).value();
    ASSERT_GE(out.size(), c.chunk_body.size() + 4);
    EXPECT_EQ(Bytes(out.begin() + 2, out.begin() + 2 + static_cast<std::ptrdiff_t>(c.chunk_body.size())), c.chunk_body);
  }
}

// The map's offsets are sums of signed 32-bit deltas: up to 2 GiB an offset reads back as written,
// beyond it the write fails instead of wrapping.
TEST(ObjectMapEncoding, OffsetLimit) {
  struct Case {
    std::uint64_t offset;
    std::uint64_t base;
    bool fits;
  };
  const Case cases[] = {
      {0x7FFFFFFF, 0, true},           {0x7FFFFF00, 0xFF, true},   {0x80000000, 0, false},
      {0x7FFFFFF0, 0x10, false},       {0x100000000, 0, false},    {0x10, 0xFFFFFFFFFFFFFFF0, false},
      {0xFFFFFFFFFFFFFFFF, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.offset << " + " << c.base);
    const std::vector<HandleOffset> entries{{Handle{1}, 0}, {Handle{2}, c.offset}};
    const auto out = write_object_map_section(entries, c.base);
    ASSERT_EQ(out.has_value(), c.fits);
    if (!c.fits) {
      EXPECT_EQ(out.error().text, "Object offset beyond the handle map's 2 GiB");
      continue;
    }
    const ObjectMap map = read_object_map(*out);
    EXPECT_EQ(test_support::offset_of(map, Handle{1}), static_cast<std::int64_t>(c.base));
    EXPECT_EQ(test_support::offset_of(map, Handle{2}), static_cast<std::int64_t>(c.offset + c.base));
  }
}

// An output that stands at a given file address and keeps nothing: a file grown that far.
class FarOutput final : public DwgOutput {
 public:
  explicit FarOutput(std::uint64_t start) : end_(start) {}
  CadResult<void> write(std::span<const std::uint8_t> bytes) override {
    end_ += bytes.size();
    return {};
  }
  CadResult<void> write_at(std::uint64_t, std::span<const std::uint8_t>) override { return {}; }
  std::uint64_t position() const override { return end_; }

 private:
  std::uint64_t end_;
};

// The file header of the paged layouts holds the first page addresses of the preview, summary and
// application sections in 32 bits: one further out fails the write instead of wrapping, one just
// below the limit goes in.
TEST(PagedLayoutAddresses, AddressesBeyond32BitsAreAnError) {
  const std::vector<std::uint8_t> preview(64, 1);
  struct Case {
    std::uint64_t start;
    bool fits;
  };
  for (const Case c : {Case{0xFFFF0000u, true}, Case{0x100000000u, false}, Case{0x500000000u, false}}) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.start);
    {
      FarOutput out(c.start);
      auto layout = begin_file_ac18(CadVersion::AC1018, 0, out);
      ASSERT_TRUE(layout.has_value());
      ASSERT_TRUE(write_section_ac18(*layout, out, "AcDb:Preview", preview, false, 64).has_value());
      const auto done = finish_file_ac18(*layout, out);
      EXPECT_EQ(done.has_value(), c.fits);
      if (!done) {
        EXPECT_EQ(done.error().text, "Section AcDb:Preview beyond 4 GiB");
      }
    }
    {
      FarOutput out(c.start);
      auto layout = begin_file_ac21(out);
      ASSERT_TRUE(layout.has_value());
      ASSERT_TRUE(write_section_ac21(*layout, out, "AcDb:Preview", preview).has_value());
      const auto done = finish_file_ac21(*layout, out);
      EXPECT_EQ(done.has_value(), c.fits);
      if (!done) {
        EXPECT_EQ(done.error().text, "Section AcDb:Preview beyond 4 GiB");
      }
    }
  }
}

// From AC1021 the header's handle stream begins at the very bit its size names, right after the
// string stream's flag bit, without alignment: so the drawings of every such version that another
// program wrote hold them, and so the header written here holds them.
TEST(SectionEncoding, HeaderHandlesBeginAtTheBitTheSizeNames) {
  for (const char* year : {"2007", "2010", "2013", "2018"}) {
    SCOPED_TRACE(year);
    const auto read = read_dwg_file(test_support::testdata() / "peer-a" / year / "Arc.dwg");
    ASSERT_TRUE(read.has_value());
    const HeaderVariables& h = read->document.header;
    EXPECT_EQ(h.current_layer_handle, Handle{0x10});
    EXPECT_EQ(h.current_text_style_handle, Handle{0x11});
    EXPECT_EQ(h.current_linetype_handle, Handle{0x15});
    EXPECT_EQ(h.mline_style_dictionary_handle, Handle{0x17});
  }
  HeaderVariables h;
  h.current_layer_handle = Handle{0x2A};
  h.current_text_style_handle = Handle{0x2B};
  for (CadVersion version : {CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032}) {
    SCOPED_TRACE(code_text(version));
    const std::uint8_t maintenance = 0;
    const Bytes section = write_header_section(version, h, maintenance, TextEncoding::Windows1252);
    const std::span<const std::uint8_t> data = std::span(section).subspan(section_data_offset(version, maintenance));
    const std::uint32_t size_bits = data[0] | (data[1] << 8) | (data[2] << 16) | (std::uint32_t{data[3]} << 24);
    const auto byte_at_bit = [&](std::uint64_t bit) {
      const std::size_t at = bit / 8;
      const unsigned shift = bit % 8;
      return static_cast<std::uint8_t>((data[at] << shift) | (shift == 0 ? 0 : data[at + 1] >> (8 - shift)));
    };
    // The string stream's flag (set: it holds the texts) is the bit before.
    EXPECT_EQ((data[(size_bits - 1) / 8] >> (7 - (size_bits - 1) % 8)) & 1, 1);
    EXPECT_EQ(byte_at_bit(size_bits), 0x51);  // code 5, one byte: the current layer
    EXPECT_EQ(byte_at_bit(size_bits + 8), 0x2A);
    EXPECT_EQ(byte_at_bit(size_bits + 16), 0x51);
    EXPECT_EQ(byte_at_bit(size_bits + 24), 0x2B);
  }
}

// The header section's handles read back as written in every version (from AC1021 they follow the
// data and texts in a stream of their own).
TEST(SectionEncoding, HeaderHandlesReadBack) {
  HeaderVariables h;
  h.block_record_table_handle = Handle{0x1};
  h.layer_table_handle = Handle{0x2};
  h.group_dictionary_handle = Handle{0xC};
  h.mline_style_dictionary_handle = Handle{0x10};
  h.named_objects_dictionary_handle = Handle{0xA};
  h.layout_dictionary_handle = Handle{0xD};
  h.current_layer_handle = Handle{0x20};
  h.hyperlink_base = "base";
  for (CadVersion version : {CadVersion::AC1012, CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018,
                             CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032}) {
    SCOPED_TRACE(code_text(version));
    const std::uint8_t maintenance = 0;
    const auto bytes = write_header_section(version, h, maintenance, TextEncoding::Windows1252);
    const auto back = read_header_section(bytes, version, maintenance, TextEncoding::Windows1252);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->block_record_table_handle, h.block_record_table_handle);
    EXPECT_EQ(back->layer_table_handle, h.layer_table_handle);
    EXPECT_EQ(back->group_dictionary_handle, h.group_dictionary_handle);
    EXPECT_EQ(back->mline_style_dictionary_handle, h.mline_style_dictionary_handle);
    EXPECT_EQ(back->named_objects_dictionary_handle, h.named_objects_dictionary_handle);
    EXPECT_EQ(back->current_layer_handle, h.current_layer_handle);
    if (version >= CadVersion::AC1015) {
      EXPECT_EQ(back->layout_dictionary_handle, h.layout_dictionary_handle);
      EXPECT_EQ(back->hyperlink_base, h.hyperlink_base);
    }
  }
}

TEST(BitWriterEncoding, ValueCodes) {
  struct Case {
    DwgWriterVersionIndex family;
    void (*write)(BitWriter&);
    Bytes expected;
  };
  const Case cases[] = {
      // OT from AC1024: prefix 2 and RS, prefix 1 and the value less 496.
      {4, [](BitWriter& w) { w.write_object_type(495); }, {0x80 | (0xEF >> 2), static_cast<std::uint8_t>((0xEF << 6) | (0x01 >> 2)), 0x40}},
      {4, [](BitWriter& w) { w.write_object_type(496); }, {0x40, 0x00}},
      {4, [](BitWriter& w) { w.write_object_type(752); }, {0x80 | (0xF0 >> 2), static_cast<std::uint8_t>((0xF0 << 6) | (0x02 >> 2)), 0x80}},
      {2, [](BitWriter& w) { w.write_handle(5, Handle{0x1234}); }, {0x52, 0x12, 0x34}},
      {2, [](BitWriter& w) { w.write_handle(3, Handle{}); }, {0x30}},
      {2, [](BitWriter& w) { w.write_handle_reference(Handle{7}, Handle{7}); }, {0xA0}},
      {2, [](BitWriter& w) { w.write_string_stream_size(0x8000); }, {0x01, 0x00, 0x00, 0x80}},
      {2, [](BitWriter& w) { w.write_bit_short(-1); }, {0x3F, 0xFF, 0xC0}},
      {2, [](BitWriter& w) { w.write_bit_short(256); }, {0xC0}},
      {2, [](BitWriter& w) { w.write_bit_long(255); }, {0x7F, 0xC0}},
      {2, [](BitWriter& w) { w.write_bit_double(-0.0); }, {0x80}},
      {1, [](BitWriter& w) { w.write_extrusion(Vector3{0, 0, 1}); }, {0x80}},
  };
  for (const Case& c : cases) {
    BitWriter w(c.family, CadVersion::AC1018, TextEncoding::Windows1252);
    c.write(w);
    EXPECT_EQ(flushed(w), c.expected);
  }
}

// Texts and raw bytes at every bit offset, at the end of the buffer and over bytes already there
// (after moving back): the same bits as the text's bytes written one at a time.
TEST(BitWriterEncoding, TextsAndBytesAtEveryBitOffset) {
  const std::string text = "AcDb\xC3\xA9l\xE2\x82\xAC";  // "AcDbél€": two- and three-byte characters
  const Bytes raw = {0x00, 0xFF, 0x81, 0x7E, 0x55};
  for (const DwgWriterVersionIndex family : {DwgWriterVersionIndex{1}, DwgWriterVersionIndex{4}}) {
    for (int offset = 0; offset < 8; ++offset) {
      BitWriter expected(family, CadVersion::AC1018, TextEncoding::Windows1252);
      BitWriter w(family, CadVersion::AC1018, TextEncoding::Windows1252);
      for (int i = 0; i < offset; ++i) {
        expected.write_bit(i % 2 == 0);
        w.write_bit(i % 2 == 0);
      }
      w.write_variable_text(text);
      w.write_bytes(raw);
      // The text's count and units (or code-page bytes), then the raw bytes, one byte at a time.
      BitWriter units(family, CadVersion::AC1018, TextEncoding::Windows1252);
      units.write_variable_text(text);
      const std::uint64_t text_bits = units.bit_count();
      const Bytes whole = flushed(units);
      for (std::uint64_t bit = 0; bit < text_bits; ++bit) expected.write_bit((whole[bit / 8] >> (7 - bit % 8)) & 1);
      for (std::uint8_t b : raw) expected.write_byte(b);
      EXPECT_EQ(w.bit_count(), expected.bit_count()) << "offset " << offset;
      EXPECT_EQ(flushed(w), flushed(expected)) << "family " << int(family) << ", offset " << offset;
      // Over bytes already written the bytes replace what is there.
      const std::uint64_t end = w.bit_count();
      w.set_position_in_bits(static_cast<std::uint64_t>(offset));
      w.write_bytes(raw);
      w.set_position_in_bits(end);
      expected.set_position_in_bits(static_cast<std::uint64_t>(offset));
      for (std::uint8_t b : raw) expected.write_byte(b);
      expected.set_position_in_bits(end);
      EXPECT_EQ(flushed(w), flushed(expected)) << "moved back, offset " << offset;
    }
  }
}

// Bytes written from a position before the end (a record's texts after its size is written back):
// over the bytes there and on past the end, eight at a time and one at a time, the same bits as
// write_byte gives, at every bit offset and for every place of the end among the bytes.
TEST(BitWriterEncoding, BytesFromBeforeTheEndOverwriteAndGrowAsByteWrites) {
  Bytes raw(21);
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i * 73 + 0x35);
  for (int offset = 0; offset < 8; ++offset) {
    for (std::size_t back = 0; back <= 30; ++back) {
      BitWriter w(4, CadVersion::AC1032, TextEncoding::Windows1252);
      BitWriter expected(4, CadVersion::AC1032, TextEncoding::Windows1252);
      for (BitWriter* x : {&w, &expected}) {
        for (int i = 0; i < 40 * 8 + 5; ++i) x->write_bit(i % 3 == 0);
        x->set_position_in_bits(x->bit_count() - back * 8 - static_cast<std::uint64_t>(offset));
      }
      w.write_bytes(raw);
      for (std::uint8_t b : raw) expected.write_byte(b);
      EXPECT_EQ(w.bit_count(), expected.bit_count()) << offset << " " << back;
      w.write_bit(true);
      expected.write_bit(true);
      EXPECT_EQ(flushed(w), flushed(expected)) << "offset " << offset << ", back " << back;
    }
  }
}

// An ASCII text from AC1021 is its count and one unit a character: four characters a step and the
// rest one at a time, for every length and every bit offset.
TEST(BitWriterEncoding, AsciiTextsOfEveryLengthAreTheirUnits) {
  for (std::size_t length = 1; length <= 21; ++length) {
    std::string text(length, ' ');
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(0x01 + (i * 37 + length) % 0x7F);
    for (int offset = 0; offset < 8; ++offset) {
      BitWriter w(4, CadVersion::AC1032, TextEncoding::Utf16Le);
      BitWriter expected(4, CadVersion::AC1032, TextEncoding::Utf16Le);
      for (BitWriter* x : {&w, &expected})
        for (int i = 0; i < offset; ++i) x->write_bit(i % 2 == 1);
      w.write_variable_text(text);
      expected.write_bit_short(static_cast<std::int16_t>(length));
      for (const char c : text) expected.write_raw_short(static_cast<std::uint8_t>(c));
      EXPECT_EQ(w.bit_count(), expected.bit_count()) << length << " " << offset;
      EXPECT_EQ(flushed(w), flushed(expected)) << length << " " << offset;
    }
  }
}

TEST(BitWriterEncoding, MovingBackKeepsTheBitsBehind) {
  BitWriter w(1, CadVersion::AC1015, TextEncoding::Windows1252);
  for (int i = 0; i < 5; ++i) w.write_bit(true);
  w.write_raw_long(0);  // at bit 5: spreads over five bytes
  for (int i = 0; i < 7; ++i) w.write_bit(true);
  w.set_position_in_bits(20);
  w.write_bit(true);
  w.set_position_in_bits(w.bytes().size() * 8);
  const Bytes out = w.bytes();
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0], 0xF8);
  EXPECT_EQ(out[2], 0x08);  // bit 20 alone among the zeros of the long
  EXPECT_EQ(out[4] & 0x07, 0x07);
}

TEST(RecordEncoding, HandlesStartWhereTheVersionSays) {
  // An AC1012 record without a size field starts its handles on a byte boundary, one of AC1015
  // (with its size field) right behind the data.
  DwgRecordWriter old_form(0, CadVersion::AC1012, TextEncoding::Windows1252);
  for (int i = 0; i < 13; ++i) old_form.data.write_bit(true);
  old_form.handles.write_handle(5, Handle{1});
  old_form.merge();
  EXPECT_EQ(old_form.handle_start_bits, 16);

  DwgRecordWriter sized(1, CadVersion::AC1015, TextEncoding::Windows1252);
  sized.has_size_field = true;
  sized.size_position_bits = 0;
  for (int i = 0; i < 13; ++i) sized.data.write_bit(true);
  sized.handles.write_handle(5, Handle{1});
  sized.merge();
  EXPECT_EQ(sized.handle_start_bits, 13);

  DwgRecordWriter later(3, CadVersion::AC1021, TextEncoding::Windows1252);
  later.reserve_size_field();
  const std::span<const std::uint8_t> body = later.merge();
  // An empty text stream: one 0 bit behind the data, the size counts it; the free bits of the
  // last byte are ones, as other programs write them.
  ASSERT_EQ(body.size(), 5u);
  EXPECT_EQ(body[0], 33);
  EXPECT_EQ(body[4], 0x7F);

  // The drawing of a program that leaves them zero.
  DwgRecordWriter zero_filled(3, CadVersion::AC1021, TextEncoding::Windows1252);
  zero_filled.free_bits_zero = true;
  zero_filled.reserve_size_field();
  const std::span<const std::uint8_t> zero_body = zero_filled.merge();
  ASSERT_EQ(zero_body.size(), 5u);
  EXPECT_EQ(zero_body[4], 0);
}

TEST(RecordEncoding, ModularSizes) {
  struct Case {
    bool modular_short;
    std::uint64_t value;
    Bytes expected;
  };
  const Case cases[] = {
      {true, 0x7FFF, {0xFF, 0x7F}},
      {true, 0x8000, {0x00, 0x80, 0x01, 0x00}},
      {false, 0, {0x00}},
      {false, 200, {0xC8, 0x01}},
  };
  for (const Case& c : cases) {
    Bytes out;
    if (c.modular_short) append_modular_short(out, c.value);
    else append_modular_char(out, c.value);
    EXPECT_EQ(out, c.expected) << c.value;
  }
}

TEST(RecordEncoding, LineWeightIndex) {
  EXPECT_EQ(line_weight_to_dwg_index(LineWeight::from_number(25)), 7);
  EXPECT_EQ(line_weight_to_dwg_index(LineWeight::from_number(17)), 31);
  EXPECT_EQ(line_weight_to_dwg_index(LineWeight::by_layer()), 29);
  EXPECT_EQ(line_weight_to_dwg_index(LineWeight::by_block()), 30);
  EXPECT_EQ(line_weight_to_dwg_index(LineWeight::from_number(211)), 23);
}

TEST(RecordEncoding, XRecordValues) {
  const std::vector<GroupValue> values = {GroupValue{1, std::string("abc")}, GroupValue{70, std::int16_t{5}}};
  EXPECT_EQ(encode_xrecord_values(values, false, TextEncoding::Windows1252, 30, nullptr, Handle{}),
            (Bytes{0x01, 0x00, 0x03, 0x00, 0x1E, 0x61, 0x62, 0x63, 0x46, 0x00, 0x05, 0x00}));
  EXPECT_EQ(encode_xrecord_values(values, true, TextEncoding::Windows1252, 30, nullptr, Handle{}),
            (Bytes{0x01, 0x00, 0x03, 0x00, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00, 0x46, 0x00, 0x05, 0x00}));
  // Binary data longer than an item holds goes as several items.
  const std::vector<GroupValue> binary = {GroupValue{310, Bytes(600, 0xAB)}};
  const Bytes out = encode_xrecord_values(binary, false, TextEncoding::Windows1252, 30, nullptr, Handle{});
  ASSERT_EQ(out.size(), 3 * 3 + 600u);
  EXPECT_EQ(out[2], 255);
  EXPECT_EQ(out[3 + 255 + 2], 255);
  EXPECT_EQ(out[2 * (3 + 255) + 2], 90);
}

TEST(RecordEncoding, AnnotativeDataPayload) {
  // Before AC1021 the text carries the drawing's code page, most significant byte first (30,
  // Windows-1252, in the files of other programs).
  const Bytes older = annotative_data_payload(false, 1, 30);
  const Bytes later = annotative_data_payload(true, 1, 30);
  EXPECT_EQ(older.size(), 28u);
  EXPECT_EQ(later.size(), 41u);
  EXPECT_EQ(Bytes(older.begin(), older.begin() + 5), (Bytes{0x00, 0x0E, 0x00, 0x1E, 0x41}));
  EXPECT_EQ(Bytes(later.begin(), later.begin() + 5), (Bytes{0x00, 0x0E, 0x00, 0x41, 0x00}));
}

// A PNG has the 80 zero bytes of header data in front, as a BMP has; a WMF has none.
TEST(SectionEncoding, PreviewDirectory) {
  EXPECT_EQ(build_preview_section(std::nullopt, 0x1234).size(), 37u);
  const auto u32 = [](const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24));
  };
  for (const PreviewImageKind kind : {PreviewImageKind::Png, PreviewImageKind::Bmp}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const Bytes out = build_preview_section(DwgPreviewImage{kind, Bytes(1000, 7)}, 0x2000);
    ASSERT_EQ(out.size(), 1135u);
    EXPECT_EQ(u32(out, 16), 1099u);
    EXPECT_EQ(out[20], 2);
    EXPECT_EQ(out[21], 1);
    EXPECT_EQ(u32(out, 22), 0x2027u);
    EXPECT_EQ(u32(out, 26), 80u);
    EXPECT_EQ(out[30], kind == PreviewImageKind::Png ? 6 : 2);
    EXPECT_EQ(u32(out, 31), 0x2077u);
    EXPECT_EQ(u32(out, 35), 1000u);
    EXPECT_EQ(Bytes(out.begin() + 39, out.begin() + 119), Bytes(80, 0));
    EXPECT_EQ(out[119], 7);
  }
  const Bytes wmf = build_preview_section(DwgPreviewImage{PreviewImageKind::Wmf, Bytes(1000, 7)}, 0x2000);
  ASSERT_EQ(wmf.size(), 1046u);
  EXPECT_EQ(u32(wmf, 16), 1010u);
  EXPECT_EQ(wmf[20], 1);
  EXPECT_EQ(wmf[21], 3);
  EXPECT_EQ(u32(wmf, 22), 0x201Eu);
}

TEST(SectionEncoding, OneDataStorageRecord) {
  const Document d;
  const DataStorageRecord record{0x2A, Bytes(10, 1)};
  const Bytes out = write_data_storage_section(d, keeps_source_data_storage(d, CadVersion::AC1018), std::span(&record, 1));
  ASSERT_EQ(out.size(), 1696u);
  const Bytes start(out.begin() + 128 + 48, out.begin() + 128 + 48 + 16);
  EXPECT_EQ(start, (Bytes{0x14, 0, 0, 0, 0x01, 0, 0, 0, 0x2A, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(SectionEncoding, SmallSectionSizes) {
  HeaderVariables h;
  EXPECT_EQ(write_aux_header_section(CadVersion::AC1018, h).size(), 123u);
  EXPECT_EQ(write_aux_header_section(CadVersion::AC1032, h).size(), 129u);
  EXPECT_EQ(build_summary_info_section(CadVersion::AC1018).size(), 58u);
  EXPECT_EQ(build_summary_info_section(CadVersion::AC1021).size(), 66u);
  EXPECT_EQ(build_obj_free_space_section(70000).size(), 53u);
  EXPECT_EQ(write_app_info_section(CadVersion::AC1024)[0], 2);
  EXPECT_EQ(write_app_info_section(CadVersion::AC1027)[0], 3);
  const auto [days, ms] = date_days_and_milliseconds(2460000.5);
  EXPECT_EQ(days, 2460000);
  EXPECT_EQ(ms, 43'200'000);
  EXPECT_EQ(date_days_and_milliseconds(-1.5), (std::pair<std::int32_t, std::int32_t>{-1, -43'200'000}));
  // A date read back from days and milliseconds gives the same milliseconds again.
  const double read_back = 2459191.0 + 69'180'123 / 86'400'000.0;
  EXPECT_EQ(date_days_and_milliseconds(read_back), (std::pair<std::int32_t, std::int32_t>{2459191, 69'180'123}));
  EXPECT_EQ(date_days_and_milliseconds(2459191.9999999999), (std::pair<std::int32_t, std::int32_t>{2459192, 0}));
}

// A frozen, off, plotted layer with line weight ByLayer: 1 + 2 + 16 + 29 * 32.
TEST(RecordEncoding, LayerFlagWord) {
  Layer layer("L");
  layer.frozen = true;
  layer.off = true;
  layer.plot = true;
  layer.line_weight = LineWeight::by_layer();
  EXPECT_EQ(layer_flag_word(layer), 947);
}

// A TEXT with every compact field at its default writes the flag byte 0xFF and then the
// insertion point's x and y as raw doubles.
// From AC1027 the common entity data of a MULTILEADER carries the has-DS-data bit as every other
// entity's does, as the drawings of other programs hold it: with default values its bits are those
// of a line.
TEST(RecordEncoding, MultiLeaderCommonDataHasTheDataStoreBit) {
  for (CadVersion version : {CadVersion::AC1027, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    const Handle line = *d.add_entity(Line{});
    const Handle leader = *d.add_entity(MultiLeader{});
    auto w = DwgObjectWriter::create(d);
    ASSERT_TRUE(w.has_value());
    const auto common = [&](Handle h) {
      w->record().reset();
      w->write_common_entity_data(19, *d.get_entity(h), d.block_records.get("*Model_Space")->handle);
      BitWriter& data = w->record().data;
      const std::uint64_t bits = data.bit_count();
      data.flush();
      Bytes out = data.bytes();
      out.resize((bits + 7) / 8);
      return std::pair{bits, out};
    };
    const auto [line_bits, line_bytes] = common(line);
    const auto [leader_bits, leader_bytes] = common(leader);
    EXPECT_EQ(leader_bits, line_bits);
    ASSERT_EQ(leader_bytes.size(), line_bytes.size());
    // The type and the record's own handle lead (the handles differ, in the fourth byte); the rest
    // is the same.
    EXPECT_TRUE(std::equal(leader_bytes.begin() + 4, leader_bytes.end(), line_bytes.begin() + 4))
        << ::testing::PrintToString(leader_bytes) << " " << ::testing::PrintToString(line_bytes);
  }
}

TEST(RecordEncoding, TextWithDefaultFields) {
  Document d = Document::with_version(CadVersion::AC1015);
  Text text;
  text.insertion_point = {10, 20, 0};
  text.value = "t";
  auto w = DwgObjectWriter::create(d);
  ASSERT_TRUE(w.has_value());
  write_text_body(*w, text);
  BitWriter& data = w->record().data;
  data.flush();
  const Bytes& out = data.bytes();
  ASSERT_GE(out.size(), 17u);
  EXPECT_EQ(out[0], 0xFF);
  double x = 0;
  double y = 0;
  std::memcpy(&x, out.data() + 1, 8);
  std::memcpy(&y, out.data() + 9, 8);
  EXPECT_EQ(x, 10.0);
  EXPECT_EQ(y, 20.0);
}

// A 2-D polyline of three vertices written when the next fresh handle is 0x200: vertices 0x200 to
// 0x202, SEQEND 0x203, and 0x204 next.
TEST(RecordEncoding, PolylineSubRecordHandles) {
  Document d = Document::with_version(CadVersion::AC1018);
  Polyline2D polyline;
  for (int i = 0; i < 3; ++i) polyline.vertices.push_back(Vertex2D{Vector3{static_cast<double>(i), 0, 0}});
  const Handle h = *d.add_entity(polyline);
  ASSERT_LT(d.next_handle_seed().value, 0x200u);
  d.header.handseed = Handle{0x200};
  auto w = DwgObjectWriter::create(d);
  ASSERT_TRUE(w.has_value());
  ASSERT_EQ(w->state().next_handle, Handle{0x200});
  write_polyline_2d_records(*w, *d.get_entity_as<Polyline2D>(h));
  std::vector<std::uint64_t> written;
  for (const HandleOffset& o : w->state().offsets) written.push_back(o.handle.value);
  EXPECT_EQ(written, (std::vector<std::uint64_t>{h.value, 0x200, 0x201, 0x202, 0x203}));
  EXPECT_EQ(w->state().next_handle, Handle{0x204});
}

// The AppInfo section names this library and no other program.
TEST(SectionEncoding, AppInfoNamesThisLibrary) {
  const auto utf16 = [](std::string_view text) {
    Bytes out;
    for (char c : text) out.insert(out.end(), {static_cast<std::uint8_t>(c), 0});
    return out;
  };
  const auto holds = [](const Bytes& bytes, const Bytes& part) {
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
  };
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032}) {
    const Bytes out = write_app_info_section(version);
    // TU: the count of units with the terminator, the units, a zero unit.
    EXPECT_EQ(Bytes(out.begin() + 4, out.begin() + 6), (Bytes{0x10, 0x00}));
    Bytes generated = {22, 0};
    const Bytes text = utf16("Generated by zaruziru");
    generated.insert(generated.end(), text.begin(), text.end());
    generated.insert(generated.end(), {0, 0});
    EXPECT_TRUE(holds(out, generated));
    EXPECT_TRUE(holds(out, utf16("<ProductInformation name=\"zaruziru\" build_version=\"0.1.0\" "
                                 "registry_version=\"0.1.0\" install_id_string=\"zaruziru\" "
                                 "registry_localeID=\"1033\"/>")));
  }
}

}  // namespace
}  // namespace zaruziru

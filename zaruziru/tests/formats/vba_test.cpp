/*
 * The layers of a VBA project are tested from the bottom up: the chunked compression container,
 * text in code pages, the dir stream with its records, module streams, and last a compound file
 * holding all of them. DirBuilder assembles dir records and compresses them, and raw_stream wraps
 * bytes as a stream node. Unchanged data must be written back byte for byte, while edited text is
 * encoded anew and must survive another parse.
 */
#include <gtest/gtest.h>

#include "zaruziru/embedded/compound_file/byte_view.hpp"
#include "zaruziru/embedded/compound_file/compound_file.hpp"
#include "zaruziru/embedded/vba/vba_container.hpp"
#include "zaruziru/embedded/vba/vba_dir_stream.hpp"
#include "zaruziru/embedded/vba/vba_module_stream.hpp"
#include "zaruziru/embedded/vba/vba_text.hpp"

namespace zaruziru {
namespace {

using Bytes = std::vector<std::uint8_t>;

// 251 is prime, so the repeating pattern does not line up with the 4096-byte chunks and a shifted
// chunk would be noticed.
Bytes pattern(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i % 251);
  return b;
}

TEST(VbaContainer, RawChunks) {
  Bytes input = pattern(5000);
  Bytes packed = compress_vba_container(input);
  // 5000 bytes become a signature byte and two chunks of 4096 and 904 bytes, each behind a
  // two-byte header.
  ASSERT_EQ(packed.size(), 1u + (2 + 4096) + (2 + 904));
  EXPECT_EQ(packed[0], 0x01);
  // The low 12 bits of a header hold the chunk size less one: 4095 is 0xFFF and 903 is 0x387. Bits
  // 12 to 14 are 0b011, and a clear top bit marks the data as uncompressed.
  EXPECT_EQ(packed[1] | (packed[2] << 8), 0x3FFF);
  EXPECT_EQ(packed[1 + 2 + 4096] | (packed[2 + 2 + 4096] << 8), 0x3387);
  EXPECT_EQ(decompress_vba_container(packed), input);
  EXPECT_EQ(compress_vba_container({}), Bytes{0x01});
  EXPECT_EQ(decompress_vba_container(Bytes{0x01}), Bytes{});
  // Header 0x3009 announces ten uncompressed bytes.
  Bytes ten = {0x01, 0x09, 0x30};
  for (int i = 0; i < 10; ++i) ten.push_back(static_cast<std::uint8_t>(i));
  EXPECT_EQ(decompress_vba_container(ten)->size(), 10u);
}

TEST(VbaContainer, MalformedContainers) {
  EXPECT_FALSE(decompress_vba_container(Bytes{}));
  // The first byte must be 0x01; the chunk behind it would otherwise be acceptable.
  EXPECT_FALSE(decompress_vba_container(Bytes{0x00, 0x00, 0x30, 0x41}));
  EXPECT_FALSE(decompress_vba_container(Bytes{0x01, 0x00, 0x20, 0x41}));  // bits 12-14 = 0b010
  EXPECT_FALSE(decompress_vba_container(Bytes{0x01, 0x05, 0x30, 0x41}));  // chunk runs past the end
  EXPECT_FALSE(decompress_vba_container(Bytes{0x01, 0x01}));              // half a header
  // A copy token first in a chunk reaches before its start.
  EXPECT_FALSE(decompress_vba_container(Bytes{0x01, 0x02, 0xB0, 0x01, 0x00, 0x00}));
  // A copy token whose second byte is missing.
  EXPECT_FALSE(decompress_vba_container(Bytes{0x01, 0x02, 0xB0, 0x02, 0x41, 0x00}));
}

TEST(VbaContainer, CompressedTokens) {
  // "abcabcabc": three literals, then a copy of 6 bytes from 3 back.
  // Copy token with 4 offset bits: offset-1 in the top 4 bits, length-3 in the low 12.
  std::uint16_t token = static_cast<std::uint16_t>(((3 - 1) << 12) | (6 - 3));
  // Flag byte 0x08 has bit 3 set, so tokens 0 to 2 are literals and the fourth is the copy. The
  // token works out as 0x2003.
  Bytes data = {0x08, 'a', 'b', 'c', static_cast<std::uint8_t>(token & 0xFF), static_cast<std::uint8_t>(token >> 8)};
  Bytes container = {0x01};
  std::uint16_t header = static_cast<std::uint16_t>(0xB000 | (data.size() - 1));
  container.push_back(static_cast<std::uint8_t>(header & 0xFF));
  container.push_back(static_cast<std::uint8_t>(header >> 8));
  container.insert(container.end(), data.begin(), data.end());
  // The copy is longer than its distance, so it has to run byte by byte: its second half reads the
  // "abc" that its first half wrote.
  auto out = decompress_vba_container(container);
  ASSERT_TRUE(out);
  EXPECT_EQ(std::string(out->begin(), out->end()), "abcabcabc");
}

TEST(VbaText, CodePages) {
  EXPECT_EQ(vba_encoding_for_code_page(932), TextEncoding::ShiftJis);
  EXPECT_EQ(vba_encoding_for_code_page(65001), TextEncoding::Utf8);
  // -535 and 65001 are the same 16 bits, 0xFDE9. An unlisted page such as 437 falls back to
  // Windows-1252.
  EXPECT_EQ(vba_encoding_for_code_page(static_cast<std::uint16_t>(-535)), TextEncoding::Utf8);
  EXPECT_EQ(vba_encoding_for_code_page(437), TextEncoding::Windows1252);
  // A UTF-8 byte order mark overrides the given code page and is dropped from the text.
  EXPECT_EQ(decode_vba_text(Bytes{0xEF, 0xBB, 0xBF, 0xC3, 0xA9}, 1252), "\u00E9");
  EXPECT_EQ(decode_vba_text(Bytes{0xE9}, 1252), "\u00E9");
  // The euro sign exists in Windows-1252 as 0x80. U+4E00 does not, and is written as a decimal
  // character reference, 0x4E00 = 19968.
  EXPECT_EQ(encode_vba_text("\u20AC\u4E00", 1252), (Bytes{0x80, '&', '#', '1', '9', '9', '6', '8', ';'}));
}

// Collects uncompressed dir records; the methods return the builder so calls can be chained.
struct DirBuilder {
  Bytes b;
  // A record is a two-byte identifier, a four-byte size and the payload. The size is a separate
  // argument so that a test can declare one that does not match the payload.
  DirBuilder& record(std::uint16_t id, const Bytes& payload, std::uint32_t size_field) {
    put_le(b, id, 2);
    put_le(b, size_field, 4);
    b.insert(b.end(), payload.begin(), payload.end());
    return *this;
  }
  DirBuilder& record(std::uint16_t id, const Bytes& payload) {
    return record(id, payload, static_cast<std::uint32_t>(payload.size()));
  }
  DirBuilder& text(std::uint16_t id, std::string_view s) { return record(id, Bytes(s.begin(), s.end())); }
  DirBuilder& u32(std::uint16_t id, std::uint32_t v) {
    Bytes p;
    put_le(p, v, 4);
    return record(id, p);
  }
  // Record 25 opens a module, 26 names its stream, 49 gives the text offset and 43 closes it.
  DirBuilder& module(std::string_view name, std::string_view stream, std::uint32_t offset) {
    text(25, name).text(26, stream).u32(49, offset);
    return record(43, {});
  }
  Bytes compressed() const { return compress_vba_container(b); }
};

TEST(VbaDirStream, RecordsAndModules) {
  DirBuilder d;
  d.record(3, {0xE4, 0x04});                               // code page 1252
  d.record(9, {1, 0, 0, 0, 7, 0}, 4);                       // version: size field 4, 6 bytes
  d.text(4, "Project");
  d.record(71, {'M', 0, 'o', 0, 'd', 0, 0, 0, 'x', 0});     // unicode module name up to the zero unit
  d.module("Module1", "Module1", 10);
  d.module("Sheet", "module1", 20);                         // stream names differing only in case
  d.text(25, "NoStream").record(43, {});
  d.record(99, {1, 2, 3});
  d.record(16, {});
  // Eight zero bytes follow the final record; the check on records.back() makes sure they do not
  // end up as a raw record.
  d.b.insert(d.b.end(), 8, 0);
  auto dir = parse_vba_dir_stream(d.compressed());
  ASSERT_TRUE(dir);
  EXPECT_EQ(dir->code_page, 1252);
  const auto& version = std::get<VbaDirVersion>(dir->records[1].value);
  EXPECT_EQ(version.major, 1u);
  EXPECT_EQ(version.minor, 7);
  EXPECT_EQ(std::get<VbaDirCodePageText>(dir->records[2].value).text, "Project");
  EXPECT_EQ(std::get<VbaDirUnicodeText>(dir->records[3].value).text, "Mod");
  EXPECT_TRUE(std::holds_alternative<VbaDirRaw>(dir->records.back().value) == false);
  auto modules = collect_vba_modules(*dir);
  // Three modules are declared, but the one without a stream name is left out. Names that differ
  // only in letter case both stay.
  ASSERT_EQ(modules.size(), 2u);
  EXPECT_EQ(modules[0].stream_name, "Module1");
  EXPECT_EQ(modules[0].text_offset, 10u);
  EXPECT_EQ(modules[1].stream_name, "module1");
  // Unchanged: the stream as read.
  EXPECT_EQ(write_vba_dir_stream(*dir), d.compressed());
}

TEST(VbaDirStream, CodePageAndRewrite) {
  DirBuilder d;
  d.record(3, {0xA4, 0x03});  // 932
  d.record(25, {0x83, 0x65});  // katakana TE in Shift_JIS
  auto dir = parse_vba_dir_stream(d.compressed());
  ASSERT_TRUE(dir);
  EXPECT_EQ(std::get<VbaDirCodePageText>(dir->records[1].value).text, "\u30C6");
  // The record declares nine bytes and has three, so the whole stream is refused.
  EXPECT_FALSE(parse_vba_dir_stream(DirBuilder{}.record(25, {1, 2, 3}, 9).compressed()));
  // Without a code page record the page defaults to 1252.
  EXPECT_EQ(parse_vba_dir_stream(DirBuilder{}.text(25, "A").compressed())->code_page, 1252);

  auto changed = *dir;
  std::get<VbaDirCodePageText>(changed.records[1].value).text = "B";
  auto rewritten = parse_vba_dir_stream(write_vba_dir_stream(changed));
  ASSERT_TRUE(rewritten);
  EXPECT_EQ(std::get<VbaDirCodePageText>(rewritten->records[1].value).text, "B");
  // The edited record is stored as 'B' and a zero byte, and the zero is not part of the text.
  EXPECT_EQ(collect_sorted_entries(std::get<VbaDirCodePageText>(rewritten->records[1].value).bytes_as_read),
            (Bytes{'B', 0}));
}

TEST(VbaDirStream, ShortVersionRecordIsWrittenAsItIsRead) {
  DirBuilder d;
  d.record(9, {5, 6}, 0);  // size 0: two bytes follow
  d.text(25, "Module1");
  auto dir = parse_vba_dir_stream(d.compressed());
  ASSERT_TRUE(dir);
  // Too short to be a version, the record is kept raw with the two bytes that follow its zero
  // size.
  ASSERT_TRUE(std::holds_alternative<VbaDirRaw>(dir->records[0].value));
  // Changes the parsed value before writing. Both records must still come back, so the raw one has
  // to be written with its odd size, or the next record would be read from the wrong place.
  dir->code_page = 1251;
  auto back = parse_vba_dir_stream(write_vba_dir_stream(*dir));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->records.size(), 2u);
  EXPECT_EQ(std::get<VbaDirRaw>(back->records[0].value), std::get<VbaDirRaw>(dir->records[0].value));
}

TEST(VbaModuleStream, ParseAndWrite) {
  Bytes head = {9, 9, 9};
  Bytes source = compress_vba_container(Bytes{'S', 'u', 'b', ' ', 'X'});
  Bytes stream = head;
  stream.insert(stream.end(), source.begin(), source.end());
  // Offset 100 lies past the end, and offset 1 lands on a 9 where the container's 0x01 is
  // expected. The container really starts at 3, behind the head.
  EXPECT_FALSE(parse_vba_module_stream(stream, 100, 1252));
  EXPECT_FALSE(parse_vba_module_stream(stream, 1, 1252));
  auto module = parse_vba_module_stream(stream, 3, 1252);
  ASSERT_TRUE(module);
  EXPECT_EQ(module->text, "Sub X");
  EXPECT_EQ(write_vba_module_stream(*module), stream);
  module->text = "Sub Y";
  // Moving the text offset beyond the three head bytes makes the writer fill the gap with zeros.
  module->text_offset = 5;
  auto written = write_vba_module_stream(*module);
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 5), (Bytes{9, 9, 9, 0, 0}));
  EXPECT_EQ(parse_vba_module_stream(written, 5, 1252)->text, "Sub Y");
}

// Stores the bytes as raw chunks without parsing them; recognising them as VBA is left to
// CompoundFile::parse.
CompoundNode raw_stream(std::string name, Bytes data) {
  CompoundStream s;
  s.name = std::move(name);
  s.payload = CompoundRawStream{split_byte_chunks(data)};
  return CompoundNode{std::move(s)};
}

TEST(VbaProject, CompoundFileRoundTripIsByteExact) {
  DirBuilder d;
  d.record(3, {0xE4, 0x04});
  // The text offset 4 matches the four bytes placed ahead of the compressed source. The stream is
  // stored below as "MODULE1", so the lookup has to ignore letter case.
  d.module("Module1", "Module1", 4);
  d.record(16, {});
  Bytes module_bytes = {1, 2, 3, 4};
  Bytes source = compress_vba_container(Bytes{'x', '=', '1'});
  module_bytes.insert(module_bytes.end(), source.begin(), source.end());

  CompoundTree tree;
  tree.root.name = "Root Entry";
  CompoundStorage vba;
  vba.name = "VBA";
  vba.children.push_back(raw_stream("dir", d.compressed()));
  vba.children.push_back(raw_stream("MODULE1", module_bytes));
  vba.children.push_back(raw_stream("_VBA_PROJECT", {0xCC, 0x61}));
  // Copies the storage, so its children must be complete by now.
  tree.root.children.push_back(CompoundNode{vba});
  auto bytes = write_compound_file(tree);

  auto file = CompoundFile::parse(bytes);
  ASSERT_TRUE(file.tree);
  const auto& storage = std::get<CompoundStorage>(file.tree->root.children[0].v);
  // Without these flags a missing stream would go unnoticed, since the checks in the loop run only
  // for names that are found.
  bool saw_dir = false, saw_module = false;
  for (const auto& c : storage.children) {
    const auto& s = std::get<CompoundStream>(c.v);
    if (s.name == "dir") saw_dir = std::holds_alternative<VbaDirStream>(s.payload);
    if (s.name == "MODULE1") {
      saw_module = std::holds_alternative<VbaModuleStream>(s.payload);
      if (saw_module) {
        EXPECT_EQ(std::get<VbaModuleStream>(s.payload).text, "x=1");
      }
    }
  }
  EXPECT_TRUE(saw_dir);
  EXPECT_TRUE(saw_module);
  // The parsed dir and module streams must be written back to the same bytes the raw ones gave.
  EXPECT_EQ(file.to_bytes(), bytes);
}

}  // namespace
}  // namespace zaruziru

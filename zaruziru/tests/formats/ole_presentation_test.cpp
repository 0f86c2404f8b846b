/*
 * Builds compound files, metafiles and bitmaps byte by byte and checks which picture
 * read_ole_presentation picks out of them and how it labels it. The helpers nest: a metafile or
 * image goes into presentation, the result becomes a stream in ole_file, and the finished file is
 * read. classify_metafile is also tested directly. The last two tests deal with 4096-byte sectors,
 * which are laid out by hand, and with sector chains that turn back on themselves.
 */
#include <gtest/gtest.h>

#include "zaruziru/embedded/compound_file/byte_view.hpp"
#include "zaruziru/embedded/compound_file/compound_file.hpp"
#include "zaruziru/embedded/ole_presentation/ole_presentation.hpp"

namespace zaruziru {
namespace {

using Bytes = std::vector<std::uint8_t>;

// All streams lie directly under the root, and a repeated name is not checked for.
Bytes ole_file(const std::vector<std::pair<std::string, Bytes>>& streams) {
  CompoundTree tree;
  tree.root.name = "Root Entry";
  for (const auto& [name, data] : streams) {
    CompoundStream s;
    s.name = name;
    s.payload = CompoundRawStream{split_byte_chunks(data)};
    tree.root.children.push_back(CompoundNode{s});
  }
  return write_compound_file(tree);
}

const Bytes kPng = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};

// A presentation stream: clipboard format, target device, the 28-byte block and the data.
Bytes presentation(std::uint32_t format, const Bytes& data, std::uint32_t declared, bool named_format = false) {
  Bytes s;
  // A named format starts with the length of its name, here 10, followed by that many bytes, and
  // format is not written at all. Otherwise the marker 0xFFFFFFFF announces the number.
  if (named_format) {
    put_le(s, 10, 4);
    s.insert(s.end(), 10, 'n');
  } else {
    put_le(s, 0xFFFFFFFF, 4);
    put_le(s, format, 4);
  }
  put_le(s, 4, 4);  // target device size
  s.insert(s.end(), 24, 0);
  // The declared size is independent of the real one, which lets a test put more bytes in the
  // stream than it announces.
  put_le(s, declared, 4);
  s.insert(s.end(), data.begin(), data.end());
  return s;
}

// A 22-byte placeable header, an 18-byte metafile header of 9 words, the records, and a closing
// record of 3 words: with no records that makes 46 bytes. Fields that are not set stay zero, the
// checksum among them.
Bytes placeable_wmf(const Bytes& records) {
  Bytes w;
  put_le(w, 0x9AC6CDD7, 4);
  w.resize(22, 0);
  put_le(w, 1, 2);  // type
  put_le(w, 9, 2);  // header size in words
  w.resize(22 + 18, 0);
  w.insert(w.end(), records.begin(), records.end());
  put_le(w, 3, 4);  // end-of-file record
  put_le(w, 0, 2);
  return w;
}

Bytes emf_comment_record(const Bytes& emf_piece) {
  Bytes r;
  std::size_t size = 44 + emf_piece.size();
  // The record size is counted in 16-bit words, so an odd length is padded by one byte. A piece of
  // 50 bytes gives 94 bytes, or 47 words; the length stored at offset 32 stays that of the
  // unpadded piece.
  size += size % 2;
  put_le(r, size / 2, 4);
  put_le(r, 0x0626, 2);
  put_le(r, 15, 2);
  put_le(r, 0, 2);
  put_le(r, 0x43464D57, 4);
  r.resize(32, 0);
  put_le(r, emf_piece.size(), 4);
  r.resize(44, 0);
  r.insert(r.end(), emf_piece.begin(), emf_piece.end());
  r.resize(size, 0);
  return r;
}

Bytes small_emf() {
  Bytes e;
  put_le(e, 1, 4);
  e.resize(40, 0);
  // Stored low byte first, this is the text " EMF" at offset 40, where an EMF header keeps its
  // signature.
  put_le(e, 0x464D4520, 4);
  e.resize(100, 0);
  return e;
}

TEST(OlePresentation, ImageFileWinsOverPresentationStreams) {
  auto file = ole_file({{"CONTENTS", kPng}, {"\x02OlePres000", presentation(8, Bytes(40, 1), 40)}});
  auto p = read_ole_presentation(file);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->kind, PresentationKind::ImageFile);
  EXPECT_EQ(p->data, kPng);
  // The image begins four bytes into the stream, and the result must start at its signature
  // without those bytes.
  Bytes native = {1, 2, 3, 4};
  native.insert(native.end(), kPng.begin(), kPng.end());
  auto from_native = read_ole_presentation(ole_file({{"\x01Ole10Native", native}}));
  ASSERT_TRUE(from_native);
  EXPECT_EQ(from_native->data, kPng);
}

TEST(OlePresentation, DibFromPresentationStream) {
  Bytes dib(60, 7);
  // The stream holds 60 bytes but declares 50, and only the declared part is returned.
  auto p = read_ole_presentation(ole_file({{"\x02OlePres000", presentation(8, dib, 50)}}));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->kind, PresentationKind::Dib);
  EXPECT_EQ(p->data, Bytes(50, 7));
}

TEST(OlePresentation, NamedClipboardFormatIsExaminedBySignature) {
  auto p = read_ole_presentation(ole_file({{"\x02OlePres001", presentation(0, kPng, 12, true)}}));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->kind, PresentationKind::ImageFile);
  auto wmf = placeable_wmf({});
  auto q = read_ole_presentation(ole_file({{"\x02OlePres000", presentation(0, wmf, static_cast<std::uint32_t>(wmf.size()), true)}}));
  ASSERT_TRUE(q);
  EXPECT_EQ(q->kind, PresentationKind::Wmf);
}

TEST(OlePresentation, Metafiles) {
  Bytes emf = small_emf();
  // The EMF is split into two comment records of 50 bytes each, and both pieces must be joined in
  // order to give the 100 bytes back.
  Bytes records = emf_comment_record(Bytes(emf.begin(), emf.begin() + 50));
  Bytes second = emf_comment_record(Bytes(emf.begin() + 50, emf.end()));
  records.insert(records.end(), second.begin(), second.end());
  auto carried = classify_metafile(placeable_wmf(records));
  ASSERT_TRUE(carried);
  EXPECT_EQ(carried->kind, PresentationKind::Emf);
  EXPECT_EQ(carried->data, emf);
  auto plain = placeable_wmf({});
  auto wmf = classify_metafile(plain);
  ASSERT_TRUE(wmf);
  EXPECT_EQ(wmf->kind, PresentationKind::Wmf);
  EXPECT_EQ(wmf->data, plain);
  EXPECT_EQ(classify_metafile(emf)->kind, PresentationKind::Emf);
  // 21 bytes are one short of the placeable header, and the 30 zero bytes below are long enough
  // but carry no signature.
  EXPECT_FALSE(classify_metafile(Bytes(21, 1)));
  EXPECT_FALSE(classify_metafile(Bytes(30, 0)));
  auto from_contents = read_ole_presentation(ole_file({{"CONTENTS", emf}}));
  ASSERT_TRUE(from_contents);
  EXPECT_EQ(from_contents->kind, PresentationKind::Emf);
}

Bytes bmp_header(std::uint32_t file_size) {
  Bytes b = {'B', 'M'};
  put_le(b, file_size, 4);
  put_le(b, 0, 4);
  // The pixel offset 26 is the 14-byte file header plus the 12-byte info header. The rest is
  // filled up to 54 bytes, the shortest input the scan accepts.
  put_le(b, 26, 4);
  put_le(b, 12, 4);
  b.resize(54, 0);
  return b;
}

TEST(OlePresentation, BmpScan) {
  EXPECT_FALSE(read_ole_presentation(Bytes(53, 0)));
  // The bitmap declares 54 bytes within an input of 100, so the result is cut to the declared
  // size.
  Bytes input = bmp_header(54);
  input.resize(100, 0);
  auto p = read_ole_presentation(input);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->kind, PresentationKind::ImageFile);
  EXPECT_EQ(p->data.size(), 54u);
  // A compound file beyond the first 4096 bytes is not read; the scan finds the BMP after it.
  Bytes far(5000, 0);
  auto file = ole_file({{"CONTENTS", kPng}});
  far.insert(far.end(), file.begin(), file.end());
  auto bmp = bmp_header(60);
  far.insert(far.end(), bmp.begin(), bmp.end());
  // The header gives only 54 of the 60 declared bytes; the padding supplies the rest and a few
  // bytes more, which must not be returned.
  far.resize(far.size() + 10, 0);
  auto q = read_ole_presentation(far);
  ASSERT_TRUE(q);
  EXPECT_EQ(q->data.size(), 60u);
  EXPECT_FALSE(read_ole_presentation(Bytes(5000, 0x42)));
}

// A compound file with 4096-byte sectors: the FAT in sector 0, the directory in sector 1 and a
// CONTENTS stream of 4096 bytes in sector 2.
Bytes large_sector_file(const Bytes& contents) {
  const std::size_t sector = 4096;
  // The header takes a whole sector here, so sector n starts at 4096 * (n + 1) and four blocks
  // hold the header and sectors 0 to 2.
  Bytes f(sector * 4, 0);
  const std::uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::copy(std::begin(signature), std::end(signature), f.begin());
  auto put = [&](std::size_t at, std::uint64_t v, std::size_t size) {
    for (std::size_t b = 0; b < size; ++b) f[at + b] = static_cast<std::uint8_t>(v >> (8 * b));
  };
  put(0x1A, 4, 2);
  put(0x1E, 12, 2);
  put(0x20, 6, 2);
  put(0x2C, 1, 4);
  put(0x30, 1, 4);
  put(0x38, 4096, 4);
  put(0x3C, 0xFFFFFFFE, 4);
  put(0x44, 0xFFFFFFFE, 4);
  put(0x4C, 0, 4);
  for (std::size_t i = 1; i < 109; ++i) put(0x4C + 4 * i, 0xFFFFFFFF, 4);
  std::size_t fat = sector * 1;
  for (std::size_t i = 0; i < 1024; ++i) put(fat + 4 * i, 0xFFFFFFFF, 4);
  // Entry 0 marks the FAT's own sector; the directory and the stream are chains of one sector each
  // and end at once.
  put(fat, 0xFFFFFFFD, 4);
  put(fat + 4, 0xFFFFFFFE, 4);
  put(fat + 8, 0xFFFFFFFE, 4);
  std::size_t dir = sector * 2;
  auto entry = [&](std::size_t i, std::u16string name, std::uint8_t type, std::uint32_t start, std::uint64_t size) {
    std::size_t e = dir + 128 * i;
    for (std::size_t k = 0; k < name.size(); ++k) put(e + 2 * k, name[k], 2);
    // The stored length counts two bytes per character and includes the terminator: "Root Entry"
    // has 10 characters and gives 22.
    put(e + 64, 2 * (name.size() + 1), 2);
    f[e + 66] = type;
    put(e + 68, 0xFFFFFFFF, 4);
    put(e + 72, 0xFFFFFFFF, 4);
    put(e + 76, type == 5 ? 1 : 0xFFFFFFFF, 4);
    put(e + 116, start, 4);
    put(e + 120, size, 8);
  };
  entry(0, u"Root Entry", 5, 0xFFFFFFFE, 0);
  entry(1, u"CONTENTS", 2, 2, 4096);
  // The contents must not exceed 4096 bytes, or the copy would run past the end of f. A stream of
  // exactly 4096 bytes is not below the mini stream limit, so it is read from regular sectors.
  std::copy(contents.begin(), contents.end(), f.begin() + static_cast<std::ptrdiff_t>(sector * 3));
  return f;
}

TEST(OlePresentation, LargeSectors) {
  Bytes png = kPng;
  png.resize(4096, 0);
  auto p = read_ole_presentation(large_sector_file(png));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->kind, PresentationKind::ImageFile);
  EXPECT_EQ(p->data, png);
  auto file = CompoundFile::parse(large_sector_file(png));
  ASSERT_TRUE(file.tree);
  ASSERT_EQ(file.tree->root.children.size(), 1u);
  EXPECT_EQ(collect_sorted_entries(std::get<CompoundRawStream>(std::get<CompoundStream>(file.tree->root.children[0].v).payload).bytes), png);
}

// Only the return of the calls matters, not their result; a reader that followed the loops forever
// would hang the test.
TEST(OlePresentation, DamagedFilesDoNotLoop) {
  auto file = ole_file({{"CONTENTS", Bytes(5000, 3)}});
  ByteView h(file);
  std::uint32_t fat_sector = *h.u32(0x4C);
  // Every FAT entry points to sector 0: chains turn back on themselves.
  Bytes looping = file;
  for (std::size_t i = 0; i < 128; ++i)
    for (int b = 0; b < 4; ++b) looping[512 * (fat_sector + 1) + 4 * i + b] = 0;
  EXPECT_NO_FATAL_FAILURE(read_ole_presentation(looping));
  // A DIFAT that names the FAT sector thousands of times.
  Bytes repeated = file;
  // Slot 0 already names the FAT sector, so all 109 header slots now point to the same one.
  for (std::size_t i = 1; i < 109; ++i)
    for (int b = 0; b < 4; ++b) repeated[0x4C + 4 * i + b] = static_cast<std::uint8_t>(fat_sector >> (8 * b));
  EXPECT_NO_FATAL_FAILURE(read_ole_presentation(repeated));
}

}  // namespace
}  // namespace zaruziru

/*
 * Writes trees of storages and streams with write_compound_file, reads them back with
 * CompoundFile::parse, and checks both the trees and the bytes. The round-trip tests compare tree
 * to tree and then to_bytes to the input, while the layout tests read header and directory fields
 * at fixed offsets. The damage tests take a well-formed image from sample_tree, patch one or two
 * fields with set_u16 or set_u32 and parse the copy. The last test does the round trip on data
 * taken out of DXF drawings.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "zaruziru/embedded/compound_file/byte_view.hpp"
#include "zaruziru/embedded/compound_file/compound_file.hpp"
#include "dxf_test_scanner.hpp"
#include "zaruziru/embedded/vba/vba_container.hpp"

namespace zaruziru {
namespace {

// The values wrap modulo 256, and because 13 is odd the pattern repeats only after 256 bytes.
// Sectors of one stream therefore look alike, but streams with different seeds start differently:
// seed 1 gives 1, 14, 27 and seed 2 gives 2, 15, 28.
std::vector<std::uint8_t> bytes_of(std::size_t n, std::uint8_t seed) {
  std::vector<std::uint8_t> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 13);
  return b;
}

// The payload goes in as raw chunks, so a name that the parser decodes specially, such as "dir",
// may come back with another payload type. Tests that compare whole trees use names that stay raw.
CompoundNode stream(std::string name, std::vector<std::uint8_t> data) {
  CompoundStream s;
  s.name = std::move(name);
  s.payload = CompoundRawStream{split_byte_chunks(data)};
  s.times[3] = 7;
  s.state_bits = 2;
  return CompoundNode{std::move(s)};
}

CompoundNode storage(std::string name, std::vector<CompoundNode> children) {
  CompoundStorage s;
  s.name = std::move(name);
  s.children = std::move(children);
  s.clsid[0] = 0x42;
  return CompoundNode{std::move(s)};
}

// The sizes straddle the 4096-byte limit of the mini stream: 100 bytes go to mini sectors, while
// 4096 and 5000 bytes take regular sectors. The children are added in the order in which they are
// read back, which lets tests compare the roots directly. Changing a size or a name here shifts
// the sector and entry numbers expected by the tests below.
CompoundTree sample_tree() {
  CompoundTree tree;
  tree.root.name = "Root Entry";
  tree.minor_version = 0x3E;
  tree.transaction_signature = 9;
  tree.major_version = 3;
  tree.root.children.push_back(stream("a", bytes_of(100, 1)));
  tree.root.children.push_back(stream("B", bytes_of(4096, 2)));
  tree.root.children.push_back(storage("CC", {stream("x", bytes_of(5000, 3)), stream("y", {})}));
  return tree;
}

ByteView header_of(const std::vector<std::uint8_t>& file) { return ByteView(file); }

TEST(CompoundFile, WithoutSignatureKeepsTheInput) {
  // One input is shorter than a header and the other is longer; neither begins with the signature,
  // so all bytes must end up in the prefix.
  for (auto input : {std::vector<std::uint8_t>{1, 2, 3}, bytes_of(9000, 5)}) {
    auto file = CompoundFile::parse(input);
    EXPECT_FALSE(file.tree);
    EXPECT_TRUE(file.suffix.empty());
    EXPECT_EQ(collect_sorted_entries(file.prefix), input);
    EXPECT_EQ(file.to_bytes(), input);
  }
}

TEST(CompoundFile, WrittenTreeReadsBack) {
  CompoundTree tree = sample_tree();
  auto bytes = write_compound_file(tree);
  EXPECT_EQ(bytes.size() % 512, 0u);
  auto file = CompoundFile::parse(bytes);
  ASSERT_TRUE(file.tree);
  EXPECT_EQ(file.tree->root.name, "Root Entry");
  EXPECT_EQ(file.tree->minor_version, 0x3E);
  EXPECT_EQ(file.tree->transaction_signature, 9u);
  // Children come back in name order: a, B, CC.
  EXPECT_EQ(file.tree->root, tree.root);
  EXPECT_EQ(file.to_bytes(), bytes);
}

TEST(CompoundFile, PrefixAndSuffixAreKept) {
  auto inner = write_compound_file(sample_tree());
  // A prefix of 100 bytes puts the signature at an offset that is no multiple of 512, so sector
  // positions have to count from the signature and not from the start of the input.
  std::vector<std::uint8_t> input = bytes_of(100, 9);
  input.insert(input.end(), inner.begin(), inner.end());
  input.push_back(0xAB);
  input.push_back(0xCD);
  auto file = CompoundFile::parse(input);
  ASSERT_TRUE(file.tree);
  EXPECT_EQ(collect_sorted_entries(file.prefix).size(), 100u);
  // Two bytes do not fill a sector, so they cannot belong to the compound file and come back as
  // the suffix.
  EXPECT_EQ(collect_sorted_entries(file.suffix), (std::vector<std::uint8_t>{0xAB, 0xCD}));
  EXPECT_EQ(file.to_bytes(), input);
}

// Checks the smallest file, a root without children, including the major version 3 that an
// untouched tree is written with and the sector shift 9, which means 1 << 9 = 512 bytes.
TEST(CompoundFile, EmptyRootLayout) {
  CompoundTree tree;
  tree.root.name = "Root Entry";
  auto bytes = write_compound_file(tree);
  ByteView h = header_of(bytes);
  EXPECT_EQ(bytes.size(), 3u * 512);  // header, directory, FAT
  EXPECT_EQ(*h.u16(0x1A), 3);
  EXPECT_EQ(*h.u16(0x1E), 9);
  EXPECT_EQ(*h.u32(0x2C), 1u);
  // Without streams there is no mini FAT, and one FAT sector needs no DIFAT sector. Their start
  // fields hold the end-of-chain mark 0xFFFFFFFE, whereas an absent child entry is 0xFFFFFFFF.
  EXPECT_EQ(*h.u32(0x3C), 0xFFFFFFFEu);
  EXPECT_EQ(*h.u32(0x40), 0u);
  EXPECT_EQ(*h.u32(0x44), 0xFFFFFFFEu);
  EXPECT_EQ(*h.u32(0x30), 0u);
  EXPECT_EQ(*h.u32(512 + 116), 0xFFFFFFFEu);  // root start
  EXPECT_EQ(*h.u64(512 + 120), 0u);
  EXPECT_EQ(*h.u32(512 + 76), 0xFFFFFFFFu);
}

TEST(CompoundFile, StreamPlacementAndSiblingTree) {
  auto bytes = write_compound_file(sample_tree());
  ByteView h(bytes);
  std::uint32_t dir_sector = *h.u32(0x30);
  // The header fills the first 512 bytes, so sector n begins at 512 * (n + 1), and a directory
  // entry takes 128 bytes. Four entries fit in a sector, so entry(4) and above are right only
  // because the directory sectors lie one after another.
  auto entry = [&](std::size_t i) { return 512 * (dir_sector + 1) + 128 * i; };
  // Directory order: root, a, B, CC, x, y.
  EXPECT_EQ(*h.u64(entry(1) + 120), 100u);
  EXPECT_EQ(*h.u32(entry(1) + 116), 0u);  // first mini sector
  EXPECT_EQ(*h.u32(entry(2) + 116), 0u);  // 4096 bytes: regular sector 0
  EXPECT_EQ(*h.u32(entry(4) + 116), 8u);  // 5000 bytes follow B's eight sectors
  EXPECT_EQ(*h.u64(entry(0) + 120), 128u);  // mini stream: two 64-byte pieces
  EXPECT_EQ(*h.u32(entry(0) + 76), 2u);     // B is the root of the root's children
  EXPECT_EQ(*h.u32(entry(2) + 68), 1u);     // a to its left
  EXPECT_EQ(*h.u32(entry(2) + 72), 3u);     // CC to its right
  EXPECT_EQ(bytes[entry(1) + 67], 0);       // red
  EXPECT_EQ(bytes[entry(3) + 67], 0);
  EXPECT_EQ(bytes[entry(2) + 67], 1);       // black
}

// The function answers "comes before". Length decides first, so "ZZ" precedes "AAA", and letters
// are then compared without regard to case. Names that differ only in case are false both ways, as
// a strict ordering requires for equal keys.
TEST(CompoundFile, NameOrder) {
  EXPECT_TRUE(compare_entry_names("a", "B"));
  EXPECT_FALSE(compare_entry_names("B", "a"));
  EXPECT_TRUE(compare_entry_names("B", "CC"));
  EXPECT_TRUE(compare_entry_names("ZZ", "AAA"));
  EXPECT_FALSE(compare_entry_names("abc", "ABC"));
  EXPECT_FALSE(compare_entry_names("ABC", "abc"));
}

// With an even count the upper middle child becomes the subtree root: index 4 / 2 = 2 is C, then
// index 2 / 2 = 1 of A and B is B. Only A, on the incomplete lowest level, is red, so the paths
// through B and through D pass the same number of black entries.
TEST(CompoundFile, FourChildrenTreeShape) {
  CompoundTree tree;
  for (const char* n : {"A", "B", "C", "D"}) tree.root.children.push_back(stream(n, {1}));
  auto bytes = write_compound_file(tree);
  ByteView h(bytes);
  std::uint32_t dir_sector = *h.u32(0x30);
  auto entry = [&](std::size_t i) { return 512 * (dir_sector + 1) + 128 * i; };
  EXPECT_EQ(*h.u32(entry(0) + 76), 3u);  // C
  EXPECT_EQ(*h.u32(entry(3) + 68), 2u);  // B left of C
  EXPECT_EQ(*h.u32(entry(2) + 68), 1u);  // A below B
  EXPECT_EQ(*h.u32(entry(3) + 72), 4u);  // D right of C
  EXPECT_EQ(bytes[entry(1) + 67], 0);
  EXPECT_EQ(bytes[entry(2) + 67], 1);
  EXPECT_EQ(bytes[entry(4) + 67], 1);
}

TEST(CompoundFile, LargeFileNeedsADifatSector) {
  // 110 FAT sectors hold 14080 sector numbers: about 7 MB of stream data.
  CompoundTree tree;
  tree.root.name = "Root Entry";
  // The stream takes 13900 sectors; with one directory sector, one DIFAT sector and 110 FAT
  // sectors that makes 14012. 109 FAT sectors would cover just 109 * 128 = 13952, and 109 is also
  // as many as the header can list, so the 110th has to be named in a DIFAT sector.
  tree.root.children.push_back(stream("big", std::vector<std::uint8_t>(13900 * 512, 0x5A)));
  auto bytes = write_compound_file(tree);
  ByteView h(bytes);
  ASSERT_EQ(*h.u32(0x2C), 110u);
  ASSERT_EQ(*h.u32(0x48), 1u);
  std::uint32_t difat = *h.u32(0x44);
  std::size_t at = 512 * (difat + 1);
  // Slot 0 names the 110th FAT sector. The FAT sectors follow the DIFAT sector directly, so the
  // one with index 109 is at difat + 1 + 109. Slots 1 to 126 are free, and the last slot links to
  // the next DIFAT sector, here none.
  EXPECT_EQ(*h.u32(at), difat + 1 + 109);
  for (std::size_t k = 1; k < 127; ++k) EXPECT_EQ(*h.u32(at + 4 * k), 0xFFFFFFFFu);
  EXPECT_EQ(*h.u32(at + 4 * 127), 0xFFFFFFFEu);
  auto back = CompoundFile::parse(bytes);
  ASSERT_TRUE(back.tree);
  EXPECT_EQ(back.tree->root, tree.root);
}

// The bytes are taken by value and returned, so the caller's image stays as it was and calls can
// be nested to patch several fields. The offset is not checked: at + 1 must lie inside the vector.
std::vector<std::uint8_t> set_u16(std::vector<std::uint8_t> b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
  return b;
}
std::vector<std::uint8_t> set_u32(std::vector<std::uint8_t> b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  return b;
}

TEST(CompoundFile, DamagedFiles) {
  auto good = write_compound_file(sample_tree());
  // Shifts 8 and 13 would mean sectors of 256 and 8192 bytes. A refused header shows up as an
  // absent tree, not as an exception.
  for (std::uint16_t shift : {8, 13}) EXPECT_FALSE(CompoundFile::parse(set_u16(good, 0x1E, shift)).tree);
  // The sector shift stays 9 and the mini sector shift at 0x20 becomes 9 too, so a mini sector
  // would be as large as a sector.
  EXPECT_FALSE(CompoundFile::parse(set_u16(set_u16(good, 0x1E, 9), 0x20, 9)).tree);
  // The signature is still present, but 300 bytes cannot hold the 512-byte header. The input must
  // nevertheless survive to_bytes unchanged.
  std::vector<std::uint8_t> short_file(good.begin(), good.begin() + 300);
  EXPECT_FALSE(CompoundFile::parse(short_file).tree);
  EXPECT_EQ(CompoundFile::parse(short_file).to_bytes(), short_file);
  // A huge FAT sector count only reads what the file holds.
  auto claims = set_u32(good, 0x2C, 0xFFFFFFFF);
  EXPECT_TRUE(CompoundFile::parse(claims).tree);
}

TEST(CompoundFile, CyclesAndBadNames) {
  auto good = write_compound_file(sample_tree());
  ByteView h(good);
  std::uint32_t dir_sector = *h.u32(0x30);
  auto entry = [&](std::size_t i) { return 512 * (dir_sector + 1) + 128 * i; };
  // CC's child points back to the root's child tree: every storage is read once.
  auto cyclic = set_u32(good, entry(3) + 76, 2);
  auto file = CompoundFile::parse(cyclic);
  ASSERT_TRUE(file.tree);
  // A sibling link back to its parent's subtree root.
  auto loop = set_u32(good, entry(3) + 72, 2);
  EXPECT_TRUE(CompoundFile::parse(loop).tree);
  // Name lengths 1 and 66 give empty names.
  auto bad1 = set_u16(good, entry(1) + 64, 1);
  auto bad66 = set_u16(good, entry(1) + 64, 66);
  for (const auto& b : {bad1, bad66}) {
    auto f = CompoundFile::parse(b);
    ASSERT_TRUE(f.tree);
    // Searches the children instead of trusting index 0, because a changed name may also change
    // the position.
    bool has_empty = false;
    for (const auto& c : f.tree->root.children)
      if (const auto* s = std::get_if<CompoundStream>(&c.v)) has_empty |= s->name.empty();
    EXPECT_TRUE(has_empty);
  }
  // An empty root name reads as "Root Entry".
  auto unnamed = set_u16(good, entry(0) + 64, 0);
  EXPECT_EQ(CompoundFile::parse(unnamed).tree->root.name, "Root Entry");
  // A FAT chain that points back ends at the repeat.
  std::uint32_t fat_sector = *h.u32(0x4C);
  // Sector 3 belongs to B, which fills sectors 0 to 7, so its chain now runs 0, 1, 2, 3 and back
  // to 0.
  auto chain = set_u32(good, 512 * (fat_sector + 1) + 4 * 3, 0);
  EXPECT_TRUE(CompoundFile::parse(chain).tree);
}

TEST(CompoundFile, StreamSizeWidthFollowsTheMajorVersion) {
  auto good = write_compound_file(sample_tree());
  ByteView h(good);
  std::uint32_t dir_sector = *h.u32(0x30);
  std::size_t a_entry = 512 * (dir_sector + 1) + 128 * 1;
  // Offset 124 is the upper half of the 64-bit size at 120. Version 3 ignores it and still sees
  // 100 bytes, while version 4 sees 4294967396, which is above the mini stream limit, so start
  // sector 0 now means regular sector 0, where B lies.
  auto high = set_u32(good, a_entry + 124, 1);  // 4 GiB + 100 bytes
  auto v3 = CompoundFile::parse(high);
  ASSERT_TRUE(v3.tree);
  EXPECT_EQ(v3.tree->root, CompoundFile::parse(good).tree->root);  // only the low 32 bits count
  auto v4 = CompoundFile::parse(set_u16(high, 0x1A, 4));
  ASSERT_TRUE(v4.tree);
  EXPECT_EQ(v4.tree->major_version, 4);
  // Read as a large stream from the regular sectors now: its bytes differ.
  EXPECT_NE(v4.tree->root.children[0], v3.tree->root.children[0]);
}

TEST(CompoundFile, PropertySetStreamNameIsDecoded) {
  CompoundTree tree;
  CompoundStream s;
  s.name = "\x05SummaryInformation";
  PropertySetStream set;
  set.version = 0;
  PropertySection section;
  section.fmtid[0] = 0xE0;
  section.properties.push_back({1, PropertyValue{PropertyI2{1252}}});
  // The string carries its decoded text next to the raw bytes with their final zero, and both must
  // match what the parser builds for the comparison of the sets at the end to hold.
  section.properties.push_back({2, PropertyValue{PropertyCodePageString{"Title", "Title", split_byte_chunks(std::vector<std::uint8_t>{'T', 'i', 't', 'l', 'e', 0}), 1252, 1252}}});
  set.sections.push_back(section);
  s.payload = set;
  tree.root.children.push_back(CompoundNode{s});
  tree.root.children.push_back(stream("\x05Other", {1, 2, 3}));
  auto file = CompoundFile::parse(write_compound_file(tree));
  ASSERT_TRUE(file.tree);
  const auto& first = std::get<CompoundStream>(file.tree->root.children[0].v);
  EXPECT_TRUE(std::holds_alternative<CompoundRawStream>(first.payload));  // "\x05Other" is shorter
  const auto& second = std::get<CompoundStream>(file.tree->root.children[1].v);
  ASSERT_TRUE(std::holds_alternative<PropertySetStream>(second.payload));
  EXPECT_EQ(std::get<PropertySetStream>(second.payload), set);
}

TEST(CompoundFile, DirStreamOutsideVbaStorage) {
  std::vector<std::uint8_t> records = {16, 0, 0, 0, 0, 0};
  CompoundTree tree;
  // The stream sits directly under the root with no storage around it, and its name and compressed
  // content must be enough to have it decoded.
  tree.root.children.push_back(stream("dir", compress_vba_container(records)));
  auto file = CompoundFile::parse(write_compound_file(tree));
  ASSERT_TRUE(file.tree);
  EXPECT_TRUE(std::holds_alternative<VbaDirStream>(std::get<CompoundStream>(file.tree->root.children[0].v).payload));
}

// The compound files inside the OLE2FRAME entities of a DXF file (their binary chunks).
std::vector<std::vector<std::uint8_t>> ole_frame_data(const std::vector<test::ScannedPair>& pairs) {
  std::vector<std::vector<std::uint8_t>> out;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i].code != 0 || pairs[i].value != "OLE2FRAME") continue;
    // The chunks of one entity are joined as text before decoding, up to the next pair with code
    // 0, which begins another entity. The outer loop then passes over the same pairs again and
    // skips them, since their codes are not 0.
    std::string hex;
    for (std::size_t k = i + 1; k < pairs.size() && pairs[k].code != 0; ++k)
      if (pairs[k].code == 310) hex += pairs[k].value;
    out.push_back(test::hex_bytes(hex));
  }
  return out;
}

TEST(CompoundFileTestData, OleFramesParseAndRewrite) {
  std::size_t frames = 0;
  for (const char* name : {"peer-a/2000/TS1.dxf", "peer-a/example_2000.dxf", "peer-a/example_2018.dxf"}) {
    auto path = test::testdata_path(name);
    // A single absent drawing skips the whole test, so the remaining drawings and the final count
    // are not checked either.
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "test drawings missing";
    auto pairs = test::scan_dxf_pairs(path);
    ASSERT_TRUE(pairs);
    for (const auto& data : ole_frame_data(*pairs)) {
      ++frames;
      auto file = CompoundFile::parse(data);
      ASSERT_TRUE(file.tree) << name;
      EXPECT_FALSE(file.tree->root.children.empty());
      // The first rewrite may lay out sectors differently from the drawing's own data, so only the
      // trees are compared with it. Writing a second time must then reproduce the first rewrite
      // byte for byte.
      auto rewritten = file.to_bytes();
      auto again = CompoundFile::parse(rewritten);
      ASSERT_TRUE(again.tree);
      EXPECT_EQ(again.tree->root, file.tree->root) << name;
      EXPECT_EQ(again.tree->minor_version, file.tree->minor_version);
      EXPECT_EQ(again.tree->transaction_signature, file.tree->transaction_signature);
      EXPECT_EQ(collect_sorted_entries(again.prefix), collect_sorted_entries(file.prefix));
      EXPECT_EQ(again.to_bytes(), rewritten);
    }
  }
  // Without this check the test would pass even if no frame had been found in the drawings.
  EXPECT_GT(frames, 0u);
}

}  // namespace
}  // namespace zaruziru

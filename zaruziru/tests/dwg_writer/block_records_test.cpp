// Block records as the drawings of other programs hold them: the list of a record names the
// entities it owns directly, and every block has BLOCK and ENDBLK entities of its own, the BLOCK one
// under the whole name of an anonymous block.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "zaruziru/document/entity_handles.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/dimensions.hpp"
#include "file_records.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "zaruziru/objects/layout_objects.hpp"
#include "round_trip_support.hpp"
#include "../dxf_writer/ezdxf_runner.hpp"
#include "../support/dxf_snippets.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace block_records_test {

namespace fs = std::filesystem;
using test_support::read_drawing;
using test_support::write_and_read;

constexpr CadVersion kListedVersions[] = {CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024,
                                          CadVersion::AC1027, CadVersion::AC1032};

// The entities the block record lists, by the list the file holds.
std::vector<Handle> listed(const Document& d, std::string_view block) {
  const BlockRecord* record = d.block_records.get(block);
  if (!record) return {};
  const auto it = d.block_entities.find(record->handle);
  return it == d.block_entities.end() ? std::vector<Handle>{} : it->second;
}

// A 3D polyline in model space: the record lists the polyline alone, never its vertices or SEQEND.
TEST(BlockRecordList, NamesTheEntitiesItOwnsDirectly) {
  for (const char* year : {"2004", "2018"}) {
    const auto real = read_dwg_file(test_support::testdata() / "peer-a" / year / "PolyLine3D.dwg");
    ASSERT_TRUE(real.has_value());
    EXPECT_EQ(listed(real->document, "*Model_Space").size(), 1u) << year;
  }
  auto source = read_drawing(test_support::testdata() / "peer-a" / "2000" / "PolyLine3D.dxf");
  ASSERT_TRUE(source.has_value());
  for (CadVersion version : kListedVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    source->version = version;
    const auto r = write_and_read(*source);
    const std::vector<Handle> list = listed(r.document, "*Model_Space");
    ASSERT_EQ(list.size(), 1u);
    const AnyEntity* e = r.document.get_entity(list.front());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind(), EntityKind::Polyline3D);
  }
}

// A drawing whose entities share handles with other records has those entities written under fresh
// handles: the block record lists each under the handle it is written with, so that other readers
// find every entity of the block (they lost the renamed ones).
TEST(BlockRecordList, NamesRenamedEntitiesByTheirWrittenHandles) {
  auto source = read_drawing(test_support::testdata() / "peer-b" / "duplicate_handles.dxf");
  ASSERT_TRUE(source.has_value());
  const BlockRecord* model = source->block_records.get("*Model_Space");
  ASSERT_NE(model, nullptr);
  const std::size_t entities = model->entity_handles.size();
  for (CadVersion version : kListedVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    source->version = version;
    const auto r = write_and_read(*source);
    ASSERT_FALSE(r.report.notes.empty());  // the renamed entities are named in the notes
    const BlockRecord* written = r.document.block_records.get("*Model_Space");
    ASSERT_NE(written, nullptr);
    const std::vector<Handle> list = listed(r.document, "*Model_Space");
    EXPECT_EQ(list.size(), entities);
    for (Handle h : list) {
      const AnyEntity* e = r.document.get_entity(h);
      ASSERT_NE(e, nullptr) << fmt::format("0x{:X}", h.value);
      EXPECT_EQ(e->common.owner_handle, written->handle) << fmt::format("0x{:X}", h.value);
    }
  }
}

// An old DXF file gives its blocks' BLOCK entities no handles: each is written under a fresh handle
// of its own, with the block's whole name, and still owns its entities.
TEST(BlockEntities, BlocksWithoutHandlesGetThemInTheFile) {
  auto source = read_drawing(test_support::testdata() / "peer-a" / "r12" / "Leader.dxf");
  ASSERT_TRUE(source.has_value());
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    source->version = version;
    const auto r = write_and_read(*source);
    std::vector<Handle> begins;
    for (const BlockRecord& record : r.document.block_records) {
      SCOPED_TRACE(record.name);
      ASSERT_FALSE(record.block_entity_handle.is_null());
      ASSERT_FALSE(record.end_block_handle.is_null());
      begins.push_back(record.block_entity_handle);
      const Block* block = r.document.get_entity_as<Block>(record.block_entity_handle);
      ASSERT_NE(block, nullptr);
      EXPECT_TRUE(r.document.get_entity_as<BlockEnd>(record.end_block_handle) != nullptr);
      if (record.anonymous) {
        // "*U" in the record, "*U3" and so on in its BLOCK entity.
        EXPECT_TRUE(block->name.starts_with("*U")) << block->name;
        EXPECT_GT(block->name.size(), 2u) << block->name;
      }
    }
    std::sort(begins.begin(), begins.end());
    EXPECT_EQ(std::adjacent_find(begins.begin(), begins.end()), begins.end());
    // The blocks keep their entities: 3 lines, a polyline, and the leader parts of the anonymous ones.
    const auto owned = [](const Document& d) {
      std::size_t n = 0;
      for (const BlockRecord& record : d.block_records) n += record.entity_handles.size();
      return n;
    };
    EXPECT_EQ(owned(r.document), owned(*source));
  }
}

// The insert-count bytes of the block records of another program's drawing are kept by the reader
// and written back as they were, in the drawing's own version.
TEST(InsertCountBytes, StoredBytesAreWrittenBack) {
  for (const char* name : {"example_2000.dwg", "2000/entities-2d.dwg", "example_2018.dwg"}) {
    SCOPED_TRACE(name);
    const auto path = test_support::testdata() / "peer-a" / name;
    const auto original = test_support::file_records(path);
    ASSERT_TRUE(original.has_value());
    auto read = read_dwg_file(path);
    ASSERT_TRUE(read.has_value());
    std::size_t with_inserts = 0;
    for (const auto& [handle, header] : original->block_headers) {
      const BlockRecord* record = nullptr;
      for (const BlockRecord& r : read->document.block_records)
        if (r.handle == handle) record = &r;
      ASSERT_NE(record, nullptr) << header.name;
      EXPECT_EQ(record->insert_count_bytes, header.insert_count_bytes) << header.name;
      if (!header.insert_count_bytes.empty()) ++with_inserts;
    }
    EXPECT_GT(with_inserts, 0u);
    const auto r = write_and_read(read->document);
    const auto written = test_support::file_records(r.bytes, "insert-count.dwg");
    EXPECT_EQ(written.version, original->version);
    for (const auto& [handle, header] : original->block_headers) {
      const auto it = written.block_headers.find(handle);
      ASSERT_NE(it, written.block_headers.end()) << header.name;
      EXPECT_EQ(it->second.insert_count_bytes, header.insert_count_bytes) << header.name;
      EXPECT_EQ(it->second.inserts, header.inserts) << header.name;
    }
  }
}

// Stored bytes are written while they number the record's inserts; otherwise, or when one of them is
// 0 (which would end the list early), one byte 1 per insert is written.
TEST(InsertCountBytes, DerivedWhenTheStoredOnesDoNotFit) {
  struct Case {
    std::vector<std::uint8_t> stored, written;
  };
  const Case cases[] = {{{0x05}, {0x05}}, {{}, {0x01}}, {{0x02, 0x03}, {0x01}}, {{0x00}, {0x01}}};
  auto read = read_dwg_file(test_support::testdata() / "peer-a" / "2000" / "entities-2d.dwg");
  ASSERT_TRUE(read.has_value());
  Document& d = read->document;
  BlockRecord* inserted = nullptr;
  for (BlockRecord& r : d.block_records)
    if (r.insert_handles.size() == 1) inserted = &r;
  ASSERT_NE(inserted, nullptr);
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(code_text(version)) + " " + test_support::hex_text(c.stored));
      d.version = version;
      inserted->insert_count_bytes = c.stored;
      const auto r = write_and_read(d);
      const auto written = test_support::file_records(r.bytes, "derived-insert-count.dwg");
      const auto it = written.block_headers.find(inserted->handle);
      ASSERT_NE(it, written.block_headers.end());
      EXPECT_EQ(it->second.insert_count_bytes, c.written);
      EXPECT_EQ(it->second.inserts, inserted->insert_handles);
    }
  }
}

// A drawing read from DXF, written as DWG, read and written again: the block records and viewport
// records of the second file are those of the first, byte for byte.
TEST(InsertCountBytes, BlockAndViewportRecordsSurviveDxfToDwgToDwg) {
  for (const char* name : {"2000/entities-2d.dxf", "example_2000.dxf", "2000/TS1.dxf"}) {
    auto source = read_drawing(test_support::testdata() / "peer-a" / name);
    ASSERT_TRUE(source.has_value()) << name;
    for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032}) {
      SCOPED_TRACE(std::string(name) + " " + std::string(code_text(version)));
      source->version = version;
      const auto first = write_and_read(*source);
      const auto second = write_and_read(first.document);
      std::map<Handle, std::vector<std::uint8_t>> again;
      for (auto& [handle, bytes] : test_support::objects_section_records(second.bytes)) again[handle] = std::move(bytes);
      const auto records = test_support::file_records(first.bytes, "dxf-dwg-dwg.dwg");
      std::size_t compared = 0;
      for (const auto& [handle, bytes] : test_support::objects_section_records(first.bytes)) {
        if (!records.block_headers.contains(handle) && !records.vports.contains(handle)) continue;
        ++compared;
        const auto it = again.find(handle);
        ASSERT_NE(it, again.end()) << handle.to_hex();
        EXPECT_EQ(it->second, bytes) << "record " << handle.to_hex();
      }
      EXPECT_GE(compared, 3u);
    }
  }
}

// A damaged drawing whose layouts name block records it lacks, and whose block records name layouts
// it lacks, is written with each layout linked to the record of its space and back, with a note,
// where the links went to the file as null and other readers could not place the layouts.
TEST(LayoutLinks, BrokenLinksAreWrittenToTheRecordsOfTheirSpaces) {
  auto read = read_dxf_file(test_support::testdata() / "peer-b" / "recover02.dxf", DxfReaderOptions{.recover = true});
  ASSERT_TRUE(read.has_value());
  Document& source = read->document;
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    source.version = version;
    const auto r = write_and_read(source);
    std::size_t layouts = 0;
    for (const auto& [handle, object] : r.document.objects) {
      const Layout* l = object->get_if<Layout>();
      if (!l) continue;
      ++layouts;
      SCOPED_TRACE(l->name);
      const BlockRecord* record = nullptr;
      for (const BlockRecord& b : r.document.block_records)
        if (b.handle == l->block_record) record = &b;
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->layout_handle, handle);
      EXPECT_EQ(record->name.starts_with("*Model_Space"), l->name == "Model");
    }
    EXPECT_EQ(layouts, 3u);
    std::string notes;
    for (const auto& n : r.report.notes.entries()) notes += n.message + "\n";
    EXPECT_NE(notes.find("the layout \"Model\" names no block record: it is written with \"*Model_Space\""), std::string::npos)
        << notes;
  }
}


// Each block's records follow one another in handle order in a DWG file: the record, then a record
// of the same block (its BLOCK entity or an entity of it). Readers walk a block from its record on
// in handle order; one of them lost every block after one that ended with a POLYLINE when our save
// of an R12 drawing gave the block records handles after everything else.
std::vector<std::string> blocks_out_of_layout(const Document& d) {
  std::map<Handle, Handle> owner;  // handle -> the block record it belongs to, 0 for other records
  const auto own = [&](Handle h, Handle record) {
    if (!h.is_null()) owner.emplace(h, record);
  };
  for (const BlockRecord& r : d.block_records) {
    own(r.handle, r.handle);
    own(r.block_entity_handle, r.handle);
    own(r.end_block_handle, r.handle);
  }
  std::vector<Handle> inner;
  for (const EntityPtr& e : d.entities) {
    own(e->handle(), e->common.owner_handle);
    inner.clear();
    collect_inner_entity_handles(*e, inner);
    for (Handle h : inner) own(h, e->common.owner_handle);
  }
  for (const auto& [h, object] : d.objects) own(h, Handle{});
  std::vector<std::string> out;
  for (const BlockRecord& r : d.block_records) {
    if (r.name.starts_with("*Model_Space") || r.name.starts_with("*Paper_Space")) continue;
    auto next = owner.upper_bound(r.handle);
    if (next == owner.end() || next->second != r.handle)
      out.push_back(fmt::format("{} 0x{:X} is followed by 0x{:X}", r.name, r.handle.value,
                                next == owner.end() ? 0 : next->first.value));
  }
  return out;
}

// The same drawing with no handles at all, as R12 files without handles are.
std::string without_entity_handles(const std::string& dxf) {
  std::string out;
  std::istringstream in(dxf);
  std::string code, value;
  bool header = false;
  while (std::getline(in, code) && std::getline(in, value)) {
    if (!code.empty() && code.back() == '\r') code.pop_back();
    if (!value.empty() && value.back() == '\r') value.pop_back();
    if (value == "HEADER") header = true;
    if (value == "ENDSEC") header = false;
    if (!header && std::stoi(code) == 5) continue;
    out += code + "\n" + value + "\n";
  }
  return out;
}

TEST(BlockLayout, EachBlockRecordIsFollowedByItsOwnRecords) {
  const fs::path peer = test_support::testdata() / "peer-a";
  for (const char* real : {"2000/TS1.dwg", "2018/Leader.dwg", "example_2000.dwg"}) {
    const auto r = read_dwg_file(peer / real);
    ASSERT_TRUE(r.has_value()) << real;
    EXPECT_EQ(blocks_out_of_layout(r->document), std::vector<std::string>{}) << real;
  }
  std::ifstream file(peer / "r12" / "Leader.dxf", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (const bool handles : {true, false}) {
    auto read = read_dxf_bytes(handles ? text : without_entity_handles(text));
    ASSERT_TRUE(read.has_value());
    Document& source = read->document;
    ASSERT_GE(source.block_records.size(), 6u);
    for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032}) {
      SCOPED_TRACE(fmt::format("{} handles {}", code_text(version), handles));
      source.version = version;
      const auto r = write_and_read(source);
      EXPECT_EQ(blocks_out_of_layout(r.document), std::vector<std::string>{});
      EXPECT_EQ(r.document.entity_count(), source.entity_count());
    }
  }
}


// An R12 drawing of ezdxf: its blocks carry handles, each BLOCK followed by its ENDBLK and then its
// entities, and those handles are ones a new document uses for its own dictionaries and layouts. The
// drawing keeps every handle it carries; the document's own objects move instead, and each block
// record goes right before its BLOCK entity. One reader lost the blocks after one holding a POLYLINE
// when that block's record came after everything else.
constexpr std::string_view kEzdxfBlocks = R"(
import sys
import ezdxf
doc = ezdxf.new("R12")
shapes = {
    "B1": lambda b: (b.add_polyline2d([(0, 0), (1, 0), (1, 1), (0, 1)]), b.add_line((0, 0), (2, 2))),
    "B2": lambda b: (b.add_line((0, 0), (3, 1)), b.add_circle((0, 0), 1)),
    "B3": lambda b: b.add_polyline2d([(0, 0), (5, 0), (5, 5)]),
}
for name, add in shapes.items():
    add(doc.blocks.new(name))
    doc.modelspace().add_blockref(name, (0, 0))
doc.saveas(sys.argv[1])
for name in shapes:
    b = doc.blocks.get(name)
    inner = []
    for e in b:
        if e.dxftype() == "POLYLINE":
            inner += [v.dxf.handle for v in e.vertices] + [e.seqend.dxf.handle]
    print(name, b.block.dxf.handle, b.endblk.dxf.handle, ",".join(e.dxf.handle for e in b), ",".join(inner))
)";

TEST(BlockLayout, BlocksOfEzdxfR12DrawingsKeepTheirHandles) {
  const fs::path dir = fs::temp_directory_path() / ("vorn_ezdxf_r12_blocks_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto python = writer_test::python_with_ezdxf(dir);
  if (!python) {
    fs::remove_all(dir);
    GTEST_SKIP() << "python3 with ezdxf is not installed";
  }
  const fs::path path = dir / "blocks_r12.dxf";
  ASSERT_EQ(writer_test::run({*python, "-c", std::string(kEzdxfBlocks), path.string()}, dir / "handles.txt"), 0)
      << writer_test::read_text(dir / "handles.txt");
  struct FileBlock {
    std::string name;
    Handle begin, end;
    std::vector<Handle> entities, inner;
  };
  const auto hex_list = [](const std::string& text) {
    std::vector<Handle> out;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) out.push_back(*Handle::from_hex_digits(item));
    return out;
  };
  std::vector<FileBlock> blocks;
  std::istringstream lines(writer_test::read_text(dir / "handles.txt"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::string name, begin, end, entities, inner;
    in >> name >> begin >> end >> entities >> inner;
    blocks.push_back({name, *Handle::from_hex_digits(begin), *Handle::from_hex_digits(end), hex_list(entities),
                      hex_list(inner)});
  }
  ASSERT_EQ(blocks.size(), 3u);
  auto read = read_dxf_file(path);
  fs::remove_all(dir);
  ASSERT_TRUE(read.has_value());
  Document& source = read->document;
  for (const FileBlock& b : blocks) {
    SCOPED_TRACE(b.name);
    const BlockRecord* record = source.block_records.get(b.name);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->handle.value, b.begin.value - 1);
    EXPECT_EQ(record->block_entity_handle, b.begin);
    EXPECT_EQ(record->end_block_handle, b.end);
    EXPECT_EQ(record->entity_handles, b.entities);
    std::vector<Handle> inner;
    for (Handle h : record->entity_handles) collect_inner_entity_handles(*source.get_entity(h), inner);
    EXPECT_EQ(inner, b.inner);
  }
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    source.version = version;
    const auto r = write_and_read(source);
    EXPECT_EQ(blocks_out_of_layout(r.document), std::vector<std::string>{});
    EXPECT_EQ(r.document.entity_count(), source.entity_count());
    for (const FileBlock& b : blocks) {
      const BlockRecord* record = r.document.block_records.get(b.name);
      ASSERT_NE(record, nullptr) << b.name;
      EXPECT_EQ(record->block_entity_handle, b.begin) << b.name;
      EXPECT_EQ(record->end_block_handle, b.end) << b.name;
      EXPECT_EQ(record->entity_handles, b.entities) << b.name;
    }
  }
}

// The block an entity draws by name: an insert's, or a dimension's anonymous block of graphics.
std::string drawn_block(const AnyEntity& e) {
  if (const auto* insert = e.get_if<Insert>()) return std::string(insert->block_name);
  if (const auto* dimension = e.get_if<Dimension>()) return dimension->base().block_name;
  return {};
}

// The anonymous block records of real DWG files hold the name without its number ("*D", "*T"), the
// BLOCK entity the whole name ("*D3", "*T13"). The reader names each block by its whole name (it read
// "*D", "*D0", "*D1", ... in place of "*D3", "*D4", "*D5"), the entities that draw a block keep naming
// it, and the writer writes the records as the real files hold them, so that the names round-trip.
TEST(AnonymousBlockNames, RecordsHoldTheBareNameAndTheBlockTheWholeOne) {
  for (const char* name : {"example_2000.dwg", "example_2018.dwg", "2000/TS1.dwg"}) {
    SCOPED_TRACE(name);
    const fs::path path = test_support::testdata() / "peer-a" / name;
    const auto original = test_support::file_records(path);
    ASSERT_TRUE(original.has_value());
    auto read = read_dwg_file(path);
    ASSERT_TRUE(read.has_value());
    Document& d = read->document;
    std::map<Handle, std::string> whole;  // anonymous block record -> its whole name
    for (const auto& [handle, header] : original->block_headers) {
      if (!header.anonymous) continue;
      const bool bare = header.name.size() >= 2 && header.name[0] == '*' &&
                        std::all_of(header.name.begin() + 1, header.name.end(), [](char c) { return std::isalpha(c); });
      EXPECT_TRUE(bare) << header.name;
      const BlockRecord* record = nullptr;
      for (const BlockRecord& r : d.block_records)
        if (r.handle == handle) record = &r;
      ASSERT_NE(record, nullptr) << header.name;
      const Block* block = d.get_entity_as<Block>(header.block_entity);
      ASSERT_NE(block, nullptr) << header.name;
      EXPECT_GT(block->name.size(), header.name.size());
      EXPECT_EQ(record->name, block->name);
      whole[handle] = record->name;
    }
    ASSERT_GE(whole.size(), 2u);
    // Entities that draw an anonymous block, by their handles.
    std::map<Handle, std::string> drawing;
    std::size_t named = 0;
    for (const EntityPtr& e : d.entities) {
      const std::string block = drawn_block(*e);
      if (block.empty() || block[0] != '*' || block.starts_with("*Model") || block.starts_with("*Paper")) continue;
      drawing[e->handle()] = block;
      for (const auto& [h, n] : whole) named += n == block;
    }
    EXPECT_EQ(named, drawing.size());
    EXPECT_GE(drawing.size(), 2u);
    for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032}) {
      SCOPED_TRACE(std::string(code_text(version)));
      d.version = version;
      const auto r = write_and_read(d);
      const auto written = test_support::file_records(r.bytes, "anonymous-names.dwg");
      for (const auto& [handle, n] : whole) {
        const auto it = written.block_headers.find(handle);
        ASSERT_NE(it, written.block_headers.end()) << n;
        EXPECT_EQ(it->second.name, original->block_headers.at(handle).name);
        const BlockRecord* back = r.document.block_records.get(n);
        ASSERT_NE(back, nullptr) << n;
        EXPECT_EQ(back->handle, handle) << n;
      }
      for (const auto& [handle, block] : drawing) {
        const AnyEntity* e = r.document.get_entity(handle);
        ASSERT_NE(e, nullptr) << handle.to_hex();
        EXPECT_EQ(drawn_block(*e), block) << handle.to_hex();
      }
    }
  }
}

// The classes of a drawing not read from a DWG file are numbered from 500 as DWG files number them,
// those that records use first: as low as the numbers of the file another program wrote of the same
// drawing. Another reader takes numbers far above those for types of its own and misread the
// WIPEOUTVARIABLES record under class number 744 as an entity of another kind.
TEST(ClassNumbers, ClassesInUseAreNumberedAsLowAsInRealFiles) {
  const fs::path peer = test_support::testdata() / "peer-a";
  const auto real = read_dwg_file(peer / "example_2000.dwg");
  ASSERT_TRUE(real.has_value());
  const std::size_t real_count = real->document.classes.size();
  ASSERT_GT(real_count, 20u);
  auto source = read_drawing(peer / "example_2000.dxf");
  ASSERT_TRUE(source.has_value());
  ASSERT_GT(source->classes.size(), 200u);
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    source->version = version;
    const auto r = write_and_read(*source);
    std::vector<std::int16_t> numbers;
    for (const DxfClass& c : r.document.classes) numbers.push_back(c.class_number);
    ASSERT_FALSE(numbers.empty());
    for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], static_cast<std::int16_t>(500 + i));
    // Classes that records of both files use.
    for (const char* name : {"ACDBDICTIONARYWDFLT", "DICTIONARYVAR", "WIPEOUTVARIABLES", "MATERIAL", "VISUALSTYLE",
                             "TABLESTYLE", "SCALE", "MLEADERSTYLE", "DIMASSOC", "WIPEOUT", "ARC_DIMENSION",
                             "ACAD_TABLE", "MULTILEADER"}) {
      ASSERT_NE(real->document.classes.get(name), nullptr) << name;
      const DxfClass* written = r.document.classes.get(name);
      ASSERT_NE(written, nullptr) << name;
      EXPECT_LT(written->class_number, static_cast<std::int16_t>(500 + real_count)) << name;
    }
  }
}

}  // namespace block_records_test
}  // namespace zaruziru

// The records an INSERT with attributes brings with it, as the files of other programs link them
// before AC1018: the INSERT names its first and last attribute and its SEQEND; each attribute links
// to the attributes before and after it and to nothing beyond them, and the SEQEND to nothing.
#include <map>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "file_records.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "round_trip_support.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace insert_attribute_links_test {

using test_support::FileEntity;
using test_support::FileRecords;
using test_support::write_and_read;

// The links of an entity record: none (written as no-links) or the previous and next handle.
std::optional<std::pair<Handle, Handle>> links(const FileEntity& e) {
  if (!e.common.previous_entity) return std::nullopt;
  return std::pair{*e.common.previous_entity, e.common.next_entity.value_or(Handle{})};
}

const FileEntity& entity(const FileRecords& records, Handle h) {
  static const FileEntity none;
  const auto it = records.entities.find(h);
  EXPECT_NE(it, records.entities.end()) << h.to_hex();
  return it == records.entities.end() ? none : it->second;
}

// An AC1015 drawing of another program written again: its INSERT names the same first and last
// attribute and SEQEND, and the ATTRIB and SEQEND records have the links of the original ones.
TEST(InsertAttributeLinks, AsInTheDrawingOfAnotherProgram) {
  const auto path = test_support::testdata() / "peer-a" / "2000" / "entities-2d.dwg";
  const auto original = test_support::file_records(path);
  ASSERT_TRUE(original.has_value());
  ASSERT_EQ(original->version, CadVersion::AC1015);
  auto read = read_dwg_file(path);
  ASSERT_TRUE(read.has_value());
  const auto r = write_and_read(read->document);
  const FileRecords written = test_support::file_records(r.bytes, "insert-links.dwg");
  std::size_t inserts = 0;
  for (const auto& [handle, e] : original->entities) {
    if (e.sub_records.empty()) continue;
    ++inserts;
    SCOPED_TRACE(handle.to_hex());
    EXPECT_EQ(entity(written, handle).sub_records, e.sub_records);
    for (Handle sub : e.sub_records) {
      SCOPED_TRACE(sub.to_hex());
      EXPECT_EQ(entity(written, sub).type, entity(*original, sub).type);
      EXPECT_EQ(links(entity(written, sub)), links(entity(*original, sub)));
    }
  }
  EXPECT_EQ(inserts, 1u);
}

// An insert with three attributes, before AC1018: first and last attribute (code 4) and SEQEND in
// the INSERT, attribute links within the attributes only, no links for the SEQEND; from AC1018 the
// INSERT lists every attribute and the SEQEND. Our reader gives the attributes back either way.
TEST(InsertAttributeLinks, ThreeAttributesInEveryVersion) {
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    BlockRecord tags("TAGS");
    tags.handle = d.allocate_handle();
    ASSERT_TRUE(d.block_records.add(tags).has_value());
    ASSERT_TRUE(
        d.add_entity_to_block(EntityPtr(std::make_shared<Line>(Vector3{0, 0, 0}, Vector3{1, 1, 0})), "TAGS").has_value());
    Insert insert("TAGS", {0, 0, 0});
    for (const char* tag : {"A", "B", "C"}) {
      AttributeEntity a(tag, std::string("value ") + tag);
      a.set_handle(d.allocate_handle());
      insert.attributes.push_back(a);
    }
    insert.seqend_handle = d.allocate_handle();
    const auto added = d.add_entity(insert);
    ASSERT_TRUE(added.has_value());
    const Insert* stored = d.get_entity_as<Insert>(*added);
    ASSERT_NE(stored, nullptr);
    const Handle a = stored->attributes[0].handle(), b = stored->attributes[1].handle(),
                 c = stored->attributes[2].handle(), seqend = *stored->seqend_handle;
    ASSERT_EQ(b.value, a.value + 1);
    ASSERT_EQ(c.value, b.value + 1);

    const auto r = write_and_read(d);
    const FileRecords written = test_support::file_records(r.bytes, "three-attributes.dwg");
    const FileEntity& e = entity(written, *added);
    if (version < CadVersion::AC1018) {
      EXPECT_EQ(e.sub_records, (std::vector<Handle>{a, c, seqend}));
      EXPECT_EQ(links(entity(written, a)), (std::pair{Handle{}, b}));
      // The neighbours of the middle one are one below and one above its handle: no links written.
      EXPECT_EQ(links(entity(written, b)), std::nullopt);
      EXPECT_EQ(links(entity(written, c)), (std::pair{b, Handle{}}));
      EXPECT_EQ(links(entity(written, seqend)), (std::pair{Handle{}, Handle{}}));
    } else {
      EXPECT_EQ(e.sub_records, (std::vector<Handle>{a, b, c, seqend}));
    }
    EXPECT_EQ(entity(written, seqend).type, test_support::kSeqendRecord);

    const Insert* back = r.document.get_entity_as<Insert>(*added);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->attributes.size(), 3u);
    EXPECT_EQ(back->attributes[1].value, "value B");
    EXPECT_EQ(back->seqend_handle, std::optional<Handle>(seqend));
  }
}

// Records are decoded in handle order, but an INSERT's attributes and a POLYLINE's vertices come back
// in their owner's order: an attribute moved or a vertex inserted later holds a later handle. Before
// AC1018 the order is the chain of links from the owner's first record, from AC1018 the owner's list.
TEST(InsertAttributeLinks, OwnedRecordsComeBackInTheirOwnersOrderWhateverTheirHandles) {
  for (CadVersion version : {CadVersion::AC1012, CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018,
                             CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    BlockRecord tags("TAGS");
    tags.handle = d.allocate_handle();
    ASSERT_TRUE(d.block_records.add(tags).has_value());
    // Handles for the pieces first, given out against the order the pieces take; the SEQENDs last.
    std::vector<Handle> pieces(6);
    for (Handle& h : pieces) h = d.allocate_handle();
    Insert insert("TAGS", {0, 0, 0});
    for (int i = 0; i < 3; ++i) {
      AttributeEntity a(std::string(1, static_cast<char>('A' + i)), "value");
      a.set_handle(pieces[2 - i]);
      insert.attributes.push_back(a);
    }
    insert.seqend_handle = d.allocate_handle();
    Polyline3D polyline;
    for (int i = 0; i < 3; ++i) {
      Vertex3D v;
      v.location = Vector3{static_cast<double>(i), static_cast<double>(i * i), 0};
      v.handle = pieces[i == 0 ? 4 : i == 1 ? 5 : 3];
      polyline.vertices.push_back(v);
    }
    polyline.seqend_handle = d.allocate_handle();
    const auto insert_handle = d.add_entity(insert);
    const auto polyline_handle = d.add_entity(polyline);
    ASSERT_TRUE(insert_handle.has_value() && polyline_handle.has_value());

    const auto r = write_and_read(d);
    const Insert* back = r.document.get_entity_as<Insert>(*insert_handle);
    ASSERT_NE(back, nullptr);
    std::vector<std::string> tags_back;
    for (const AttributeEntity& a : back->attributes) tags_back.push_back(a.tag);
    EXPECT_EQ(tags_back, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(back->attributes.front().handle(), pieces[2]);
    const Polyline3D* line_back = r.document.get_entity_as<Polyline3D>(*polyline_handle);
    ASSERT_NE(line_back, nullptr);
    ASSERT_EQ(line_back->vertices.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(line_back->vertices[i].location.y, i * i) << i;
    EXPECT_EQ(line_back->vertices.front().handle, std::optional<Handle>(pieces[4]));
  }
}

}  // namespace insert_attribute_links_test
}  // namespace zaruziru

// Names and texts with characters the drawing's code page lacks: a file before AC1021 holds them as
// "\U+XXXX" escapes, and a read turns the escapes back into the characters, in every name (tables,
// blocks, attribute tags, extended-data applications) and every text, in both DXF forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <fmt/format.h>

#include "../support/dxf_snippets.hpp"
#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/extended_data.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "zaruziru/io/dxf/reader/record_pairs.hpp"
#include "writer_test_support.hpp"

namespace zaruziru {
namespace {

// Chinese names of the kind the product's tools write; none of them is in ANSI_1252.
constexpr std::string_view kLayer = "线层";
constexpr std::string_view kBlock = "线号块";
constexpr std::string_view kTag = "线号";
constexpr std::string_view kApplication = "路径";
constexpr std::string_view kXdataText = "路径数据";
constexpr std::string_view kAttributeValue = "A12·中";  // "·" is in the code page, "中" is not
constexpr std::string_view kTextValue = "Ä 中文";
constexpr std::string_view kMTextValue = "多行\\P文字";

ExtendedDataRecord path_record() {
  return ExtendedDataRecord{std::string(kApplication), {ExtendedDataValue::string(std::string(kXdataText))}};
}

Document tool_drawing(CadVersion version) {
  Document d = Document::with_version(version);
  d.header.dwgcodepage = "ANSI_1252";
  writer_test::add_layer(d, kLayer);
  writer_test::add_app_id(d, kApplication);
  writer_test::add_block_record(d, kBlock);
  EXPECT_TRUE(d.add_entity_to_block(share_as<AnyEntity>(AttributeDefinition(std::string(kTag), "提示", "默认")), kBlock));

  Insert insert(kBlock, {1, 2, 0});
  insert.common.layer = std::string(kLayer);
  insert.attributes.emplace_back(std::string(kTag), std::string(kAttributeValue));
  insert.common.extra_mut().extended_data.records.push_back(path_record());
  EXPECT_TRUE(d.add_entity(insert));
  Text text;
  text.value = std::string(kTextValue);
  text.common.layer = std::string(kLayer);
  EXPECT_TRUE(d.add_entity(text));
  MText mtext = MText::from_text(std::string(kMTextValue), {5, 5, 0});
  mtext.common.extra_mut().extended_data.records.push_back(path_record());
  EXPECT_TRUE(d.add_entity(mtext));
  return d;
}

template <class T>
const T* first_of(const Document& d) {
  for (const EntityPtr& e : d.entities)
    if (const T* t = e->get_if<T>()) return t;
  return nullptr;
}

TEST(DxfCodePageNames, ComeBackFromEveryVersionAndForm) {
  for (CadVersion version : {CadVersion::AC1012, CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018,
                             CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032}) {
    for (bool binary : {false, true}) {
      SCOPED_TRACE(fmt::format("{} {}", code_text(version), binary ? "binary" : "ASCII"));
      const Document written = tool_drawing(version);
      const std::string bytes = writer_test::file_bytes(written, binary);
      // Before AC1021 the names are in the code page, which lacks these characters.
      if (version < CadVersion::AC1021 && !binary) {
        EXPECT_NE(bytes.find("\\U+7EBF\\U+53F7\\U+5757"), std::string::npos);
      }
      auto read = read_dxf_bytes(bytes);
      ASSERT_TRUE(read.has_value()) << read.error().message();
      const Document& d = read->document;

      EXPECT_NE(d.layers.get(kLayer), nullptr);
      EXPECT_NE(d.app_ids.get(kApplication), nullptr);
      const BlockRecord* block = d.block_records.get(kBlock);
      ASSERT_NE(block, nullptr);
      bool definition_found = false;
      for (Handle h : block->entity_handles)
        if (const auto* def = d.get_entity_as<AttributeDefinition>(h)) {
          definition_found = true;
          EXPECT_EQ(def->tag, kTag);
          EXPECT_EQ(def->prompt, "提示");
          EXPECT_EQ(def->default_value, "默认");
        }
      EXPECT_TRUE(definition_found);

      const Insert* insert = first_of<Insert>(d);
      ASSERT_NE(insert, nullptr);
      EXPECT_EQ(insert->block_name.view(), kBlock);
      EXPECT_EQ(insert->common.layer.view(), kLayer);
      ASSERT_EQ(insert->attributes.size(), 1u);
      EXPECT_EQ(insert->attributes[0].tag, kTag);
      EXPECT_EQ(insert->attributes[0].value, kAttributeValue);
      const ExtendedDataRecord* xdata = insert->common.extra().extended_data.find(kApplication);
      ASSERT_NE(xdata, nullptr);
      ASSERT_FALSE(xdata->values.empty());
      EXPECT_EQ(*xdata->values[0].as_text(), kXdataText);

      const Text* text = first_of<Text>(d);
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->value, kTextValue);
      const MText* mtext = first_of<MText>(d);
      ASSERT_NE(mtext, nullptr);
      EXPECT_EQ(mtext->value, kMTextValue);
      EXPECT_NE(mtext->common.extra().extended_data.find(kApplication), nullptr);
    }
  }
}

// The escapes as other programs write them, read from hand-written files: in a file before AC1021
// every name and text holds them; from AC1021 on a name is UTF-8 and a backslash there is only a
// backslash, but the value of a TEXT, ATTRIB or ATTDEF still names its characters by them (as an
// MTEXT's format codes do).
TEST(DxfCodePageNames, EscapesInHandWrittenFiles) {
  struct Case {
    const char* version;
    const char* layer;       // the layer name as read
    const char* text_value;  // the TEXT's value as read
  };
  const Case cases[] = {
      {"AC1015", "L\xC3\x84", "\xC3\x84 \xD0\x90" "4"},
      {"AC1018", "L\xC3\x84", "\xC3\x84 \xD0\x90" "4"},
      {"AC1024", "L\\U+00C4", "\xC3\x84 \xD0\x90" "4"},
      {"AC1032", "L\\U+00C4", "\xC3\x84 \xD0\x90" "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    using test_support::dxf_text;
    const std::string file =
        dxf_text({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, c.version}, {0, "ENDSEC"}}) +
        dxf_text({{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "L\\U+00C4"},
                  {70, "0"}, {62, "7"}, {6, "CONTINUOUS"}, {0, "ENDTAB"}, {0, "ENDSEC"}}) +
        dxf_text({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "B"}, {70, "2"}, {10, "0"}, {20, "0"},
                  {0, "ATTDEF"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, "\\U+00c4"}, {3, "P"},
                  {2, "T"}, {70, "0"}, {0, "ENDBLK"}, {0, "ENDSEC"}}) +
        dxf_text({{0, "SECTION"}, {2, "ENTITIES"}, {0, "TEXT"}, {8, "L\\U+00C4"}, {10, "0"}, {20, "0"}, {40, "1"},
                  {1, "\\U+00C4 \\U+04104"}, {0, "INSERT"}, {8, "0"}, {66, "1"}, {2, "B"}, {10, "0"}, {20, "0"},
                  {0, "ATTRIB"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, "x\\U+00C4\\U+D800\\Py"}, {2, "T"},
                  {70, "0"}, {0, "SEQEND"}, {0, "MTEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"},
                  {1, "\\U+00C4"}, {0, "ENDSEC"}, {0, "EOF"}});
    auto read = read_dxf_bytes(file);
    ASSERT_TRUE(read.has_value()) << read.error().message();
    const Document& d = read->document;
    EXPECT_NE(d.layers.get(c.layer), nullptr);
    const Text* text = first_of<Text>(d);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->value, c.text_value);
    EXPECT_EQ(text->common.layer.view(), c.layer);
    const Insert* insert = first_of<Insert>(d);
    ASSERT_NE(insert, nullptr);
    ASSERT_EQ(insert->attributes.size(), 1u);
    // A high surrogate without its low half names nothing and stays as written; the paragraph code
    // of an attribute's single-line form is its line break.
    EXPECT_EQ(insert->attributes[0].value, "x\xC3\x84\\U+D800\ny");
    const BlockRecord* block = d.block_records.get("B");
    ASSERT_NE(block, nullptr);
    ASSERT_FALSE(block->entity_handles.empty());
    const auto* def = d.get_entity_as<AttributeDefinition>(block->entity_handles.front());
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->default_value, "\xC3\x84");
    // An MTEXT of a current file keeps its codes for the text layout, which reads them itself.
    const MText* mtext = first_of<MText>(d);
    ASSERT_NE(mtext, nullptr);
    EXPECT_EQ(mtext->value, std::string_view(c.version) < "AC1021" ? "\xC3\x84" : "\\U+00C4");
  }
}

}  // namespace
}  // namespace zaruziru

// "\U+XXXX" in the value of a TEXT, ATTRIB or ATTDEF of a DXF file names a character: the text is
// drawn as it is drawn with that character written out, in files of every version.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "scene/convert/text_geometry.hpp"
#include "../../../../zaruziru/tests/support/test_drawings.hpp"

namespace vorn::convert {
namespace {

// A drawing of one TEXT, and a block with one ATTDEF inserted with one ATTRIB, all holding `value`.
std::string drawing_of(std::string_view version, std::string_view value) {
  std::string out;
  auto pair = [&out](int code, std::string_view text) {
    out += std::to_string(code);
    out += '\n';
    out += text;
    out += '\n';
  };
  pair(0, "SECTION"), pair(2, "HEADER"), pair(9, "$ACADVER"), pair(1, version), pair(0, "ENDSEC");
  pair(0, "SECTION"), pair(2, "BLOCKS"), pair(0, "BLOCK"), pair(2, "B"), pair(70, "2"), pair(10, "0"), pair(20, "0");
  pair(0, "ATTDEF"), pair(8, "0"), pair(10, "0"), pair(20, "0"), pair(40, "2.5"), pair(1, value), pair(3, "P");
  pair(2, "T"), pair(70, "0"), pair(0, "ENDBLK"), pair(0, "ENDSEC");
  pair(0, "SECTION"), pair(2, "ENTITIES"), pair(0, "TEXT"), pair(8, "0"), pair(10, "1"), pair(20, "2"), pair(40, "2.5");
  pair(1, value), pair(0, "INSERT"), pair(8, "0"), pair(66, "1"), pair(2, "B"), pair(10, "0"), pair(20, "0");
  pair(0, "ATTRIB"), pair(8, "0"), pair(10, "0"), pair(20, "5"), pair(40, "2.5"), pair(1, value), pair(2, "T");
  pair(70, "0"), pair(0, "SEQEND"), pair(0, "ENDSEC"), pair(0, "EOF");
  return out;
}

struct Drawn {
  std::vector<TextPiece> text, attribute, definition;
};

Drawn drawn(std::string_view version, std::string_view value) {
  Drawn out;
  auto read = zaruziru::read_dxf_bytes(drawing_of(version, value));
  EXPECT_TRUE(read.has_value());
  if (!read) return out;
  const zaruziru::Document& document = read->document;
  auto pieces = [](const EntityGeometry& geometry) {
    const auto* text = std::get_if<GeometryShape::Text>(&geometry.shape.value);
    return text ? text->pieces : std::vector<TextPiece>{};
  };
  for (const zaruziru::EntityPtr& entity : document.entities) {
    if (const auto* text = entity->get_if<zaruziru::Text>()) out.text = pieces(convert_text(*text, document));
    if (const auto* insert = entity->get_if<zaruziru::Insert>(); insert && !insert->attributes.empty())
      out.attribute = pieces(convert_attribute_text(insert->attributes[0], insert->attributes[0].value, document));
    if (const auto* definition = entity->get_if<zaruziru::AttributeDefinition>())
      out.definition = pieces(convert_attribute_text(*definition, definition->default_value, document));
  }
  return out;
}

TEST(UnicodeEscapeText, TextsAndAttributesDrawTheCharactersTheEscapesName) {
  for (std::string_view version : {"AC1012", "AC1015", "AC1018", "AC1021", "AC1024", "AC1032"}) {
    SCOPED_TRACE(version);
    const Drawn escaped = drawn(version, "\\U+00C4\\U+0416 x");
    const Drawn written = drawn(version, "\xC3\x84\xD0\x96 x");  // "ÄЖ x"
    ASSERT_FALSE(written.text.empty());
    EXPECT_EQ(escaped.text, written.text);
    ASSERT_FALSE(written.attribute.empty());
    EXPECT_EQ(escaped.attribute, written.attribute);
    ASSERT_FALSE(written.definition.empty());
    EXPECT_EQ(escaped.definition, written.definition);
  }
}

// A drawing written by another program: its MTEXT escapes are of four digits each, so that
// "\U+04104" is the letter "А" (U+0410) and the digit 4.
TEST(UnicodeEscapeText, FourDigitEscapesOfAWrittenDrawing) {
  const auto path = zaruziru::test_support::testdata() / "wild/sheets_A4_2_text.dxf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no test drawings";
  auto read = zaruziru::read_dxf_file(path);
  ASSERT_TRUE(read.has_value());
  const auto* mtext = read->document.get_entity_as<zaruziru::MText>(zaruziru::Handle{0x77});
  ASSERT_NE(mtext, nullptr);
  EXPECT_EQ(mtext->value, "\xD0\xA4\xD0\xBE\xD1\x80\xD0\xBC\xD0\xB0\xD1\x82\\~\xD0\x90" "4");  // "Формат\~А4"
}

}  // namespace
}  // namespace vorn::convert

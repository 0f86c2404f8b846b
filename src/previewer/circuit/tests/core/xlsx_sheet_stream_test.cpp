#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>

#include <string>

#include "previewer/circuit/xlsx_sheet_stream.hpp"
#include "previewer/circuit/xlsx_tree.hpp"

namespace vorn::previewer::circuit {
namespace {

const std::vector<std::string> kShared{"线号", "护套_x0031_", " a "};

XlsxResult<SheetRows> rows_of(XlsxResult<SheetCells> cells) {
  if (!cells) return std::unexpected(cells.error());
  return used_range_rows(std::move(*cells));
}

// The sheet as the tree parser reads it, as the reader did before it read sheets straight.
XlsxResult<SheetRows> tree_rows(std::string xml) {
  pugi::xml_document document;
  if (!document.load_buffer_inplace(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata,
                                    pugi::encoding_utf8))
    return std::unexpected(std::string("broken XML"));
  return rows_of(tree_sheet_cells(document, kShared));
}

// The text read as it arrives, `piece` bytes at a time, as while the part is still being inflated.
std::optional<SheetCells> stream_in_pieces(const std::string& xml, std::size_t piece) {
  const char* const begin = xml.data();
  const char* const end = begin + xml.size();
  SheetText text{begin, std::min(begin + piece, end), [&](const char*& at) {
                   if (at == end) return false;
                   at = std::min(at + piece, end);
                   return true;
                 }};
  return stream_sheet_cells(text, kShared);
}

std::string sheet(std::string_view rows, std::string_view before = "") {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">") +
         std::string(before) + "<sheetData>" + std::string(rows) + "</sheetData></worksheet>";
}

TEST(XlsxSheetStream, PlainSheetsGiveTheTreesCells) {
  const std::string cases[] = {
      // As openpyxl writes them: character references for every non-ASCII character.
      sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&#32447;&#21495;</t></is></c>"
            "<c r=\"B1\" t=\"n\"><v>1.5</v></c><c r=\"C1\" t=\"b\"><v>1</v></c></row>"
            "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> &#x5b54;1 &amp;&lt;&gt;&quot;&apos; </t></is></c></row>",
            "<dimension ref=\"A1:C3\"/>"),
      // Shared, rich and phonetic strings under a prefix, formulas, styles, cells without a reference.
      "<x:worksheet xmlns:x=\"urn:x\"><x:sheetData>\n  <x:row r='2' spans='1:4'>\n"
      "    <x:c r='B2' s='1' t='s'><x:v>1</x:v></x:c><x:c t='str'><x:f>A1</x:f><x:v>公式_x0041_</x:v></x:c>\n"
      "    <x:c t='inlineStr'><x:is><x:r><x:rPr><x:b/></x:rPr><x:t>L</x:t><x:t>x</x:t></x:r><x:r><x:t>7</x:t></x:r>"
      "<x:rPh sb='0' eb='1'><x:t>ふ</x:t></x:rPh></x:is></x:c><x:c><x:f>1+1</x:f></x:c><x:c t='e'><x:v>#N/A</x:v></x:c>\n"
      "  </x:row><x:row><x:c r='A3'><x:v>1E+21</x:v></x:c><x:c t='d'><x:v>2024-01-01T12:00:00</x:v></x:c></x:row>"
      "</x:sheetData><x:dimension ref='A1:F3'/></x:worksheet>",
      // Rows and cells out of order, a cell written twice, empty values and self-closed elements.
      sheet("<row r=\"4\"><c r=\"C4\"><v>2</v></c><c r=\"A4\"><v>1</v></c></row><row r=\"2\"><c r=\"B2\"><v/></c>"
            "<c r=\"C2\" t=\"inlineStr\"/><c r=\"D2\" t=\"inlineStr\"><v>v</v></c><c r=\"E2\" t=\"inlineStr\"><is/></c></row>"
            "<row r=\"4\"><c r=\"C4\"><v>3</v></c></row>"),
      // Texts kept exactly: white space alone, an escape, a '>' and a ']]>'.
      sheet("<row><c t=\"inlineStr\"><is><t> </t></is></c><c t=\"s\"><v>2</v></c><c t=\"str\"><v>a]]>b>c</v></c></row>"),
      // CR LF line ends between elements, as Excel writes them after the declaration.
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet><sheetData>\r\n"
      "<row r=\"1\">\r\n<c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData></worksheet>\r\n",
  };
  for (const std::string& xml : cases) {
    const auto streamed = stream_sheet_cells(xml, kShared);
    ASSERT_TRUE(streamed) << xml;
    const auto expected = tree_rows(xml);
    ASSERT_TRUE(expected) << expected.error();
    EXPECT_EQ(rows_of(*streamed), *expected) << xml;
    // Arriving in pieces changes nothing, wherever the pieces end.
    for (std::size_t piece : {1, 2, 3, 7, 64}) {
      auto pieces = stream_in_pieces(xml, piece);
      ASSERT_TRUE(pieces) << piece << " " << xml;
      EXPECT_EQ(rows_of(std::move(*pieces)), *expected) << piece << " " << xml;
    }
  }
}

TEST(XlsxSheetStream, AnythingElseIsLeftToTheTreeParser) {
  const std::string cases[] = {
      sheet("<!-- a note --><row><c><v>1</v></c></row>"),
      sheet("<row><c t=\"str\"><v><![CDATA[x]]></v></c></row>"),
      sheet("<row><c t=\"str\"><v>a\r\nb</v></c></row>"),
      sheet("<row><c t=\"str\"><v>&unknown;</v></c></row>"),
      sheet("<row><c t=\"str\"><v>&#0;</v></c></row>"),
      sheet("<row><c t=\"str\"><v>&#xD800;</v></c></row>"),
      sheet("<row><c t=\"str\"><v>&#X41;</v></c></row>"),
      sheet("<row><c r=\"A1\" t=\"inlineStr\"><is><t a=\"x&amp;y\">t</t></is></c></row>"),
      sheet("<row><c r=\"A1\" t = \"n\"><v>1</v></c></row>"),
      sheet("<row><c r=\"A1\"t=\"n\"><v>1</v></c></row>"),
      sheet("<row><c r=\"A1\" t=\"n\" ><v>1</v></c ></row>"),
      sheet("<row><c r=\"XFE1\"><v>1</v></c></row>"),
      sheet("<row><c r=\"A1\" t=\"s\"><v>3</v></c></row>"),
      sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></row>"),
      sheet("<row><c><v>1</v></c></row>", "<dimension ref=\"A1:XFD1048577\"/>"),
      sheet("<other/><row><c><v>1</v></c></row>"),
      sheet("<row><c><v>1</v></c></row>") + "<worksheet/>",
      "\xEF\xBB\xBF" + sheet("<row><c><v>1</v></c></row>"),
      sheet("<row><c t=\"str\"><v>1<b/></v></c></row>"),
  };
  for (const std::string& xml : cases) {
    EXPECT_FALSE(stream_sheet_cells(xml, kShared)) << xml;
    for (std::size_t piece : {1, 5}) EXPECT_FALSE(stream_in_pieces(xml, piece)) << piece << " " << xml;
    (void)tree_rows(xml);  // whatever the tree parser makes of it stands
  }
}

}  // namespace
}  // namespace vorn::previewer::circuit

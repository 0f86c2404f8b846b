// Why a read failed, in the interface's language: every reason the readers give is a key of the
// interface's texts, whose English text is the reader's own wording.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <fmt/format.h>

#include "i18n/ui_text.hpp"
#include "io/drawing_read.hpp"
#include "io/read_message.hpp"
#include "io_test_support.hpp"

namespace vorn::io {
namespace {

using test::TempFolder;
using test::write_file;
using zaruziru::CadError;

i18n::UiText texts_in(std::string_view language) {
  i18n::UiText texts = i18n::UiText::load(language, i18n::UiTextDirectories{});
  texts.current_language = std::string(language);
  return texts;
}

// Every kind of the readers' errors: its English text is the error's own message, and in another
// language the kind's words are translated around the error's details.
TEST(ReadMessage, EveryKindOfReaderErrorHasItsText) {
  const CadError errors[] = {
      CadError::io("No such file or directory"),
      CadError::unsupported_version("AC1009"),
      CadError::compression("bad literal"),
      CadError::parse("Invalid DXF code at line 5: 'xx'"),
      CadError::invalid_dxf_code(1234),
      CadError::invalid_handle(zaruziru::Handle{0xFF}),
      CadError::object_not_found(zaruziru::Handle{0x2A}),
      CadError::invalid_entity_type("WIDGET"),
      CadError::crc_mismatch(0x1A2B, 0x3C4D),
      CadError::invalid_file_header("section map beyond the file"),
      CadError::invalid_file_format("not a drawing"),
      CadError::invalid_sentinel("header"),
      CadError::decompression("offset before the start"),
      CadError::decryption("page header"),
      CadError::encoding("unknown code page"),
      CadError::not_implemented("encrypted drawings"),
      CadError::other("something else"),
  };
  const i18n::UiText german = texts_in("de");
  const i18n::UiText chinese = texts_in("zh-CN");
  for (const CadError& error : errors) {
    SCOPED_TRACE(error.message());
    const ReadMessage message = read_message(error);
    EXPECT_EQ(message.english(), error.message());
    if (error.kind != zaruziru::CadErrorKind::Other) {
      EXPECT_NE(message.text(german), error.message());
      EXPECT_NE(message.text(chinese), error.message());
      // The key names a text of its own in every language: no key comes back as itself.
      EXPECT_NE(message.text(chinese), message.key);
    }
  }
}

// The reasons a failed open gives for cut and foreign files, in Chinese: no English sentence.
TEST(ReadMessage, AFailedOpenGivesItsReasonInTheInterfacesLanguage) {
  TempFolder dir;
  const std::filesystem::path testdata(VORN_TESTDATA_DIR);
  std::ifstream in(testdata / "peer-a" / "example_2018.dwg", std::ios::binary);
  const std::string dwg(std::istreambuf_iterator<char>(in), {});
  ASSERT_GT(dwg.size(), 4096u);
  struct Case {
    const char* name;
    std::string bytes;
    std::string chinese;
  };
  const Case cases[] = {
      {"cut.dwg", dwg.substr(0, 2048),
       "DWG \xE6\x96\x87\xE4\xBB\xB6\xE5\x9C\xA8\xE7\xAC\xAC 2048 \xE5\xAD\x97\xE8\x8A\x82\xE5\xA4\x84"
       "\xE8\xA2\xAB\xE6\x88\xAA\xE6\x96\xAD\xEF\xBC\x9A\xE6\x96\x87\xE4\xBB\xB6\xE5\xA4\xB4\xE6\x89\x80"
       "\xE6\x8C\x87\xE7\x9A\x84\xE6\x95\xB0\xE6\x8D\xAE\xE8\xB6\x85\xE5\x87\xBA\xE4\xBA\x86\xE6\x96\x87"
       "\xE4\xBB\xB6\xE6\x9C\xAB\xE5\xB0\xBE"},  // DWG 文件在第 2048 字节处被截断：文件头所指的数据超出了文件末尾
      {"old.dwg", "AC1009" + std::string(200, '\0'),
       "\xE4\xB8\x8D\xE6\x94\xAF\xE6\x8C\x81\xE7\x9A\x84 CAD \xE7\x89\x88\xE6\x9C\xAC\xEF\xBC\x9A\"AC1009\""},
      {"drawing.xyz", "x",
       "\xE4\xB8\x8D\xE6\x94\xAF\xE6\x8C\x81\xE7\x9A\x84\xE6\x96\x87\xE4\xBB\xB6\xE6\xA0\xBC\xE5\xBC\x8F"
       "\xEF\xBC\x9A.xyz"},
  };
  const i18n::UiText chinese = texts_in("zh-CN");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = load_drawing_file(write_file(dir / c.name, c.bytes), nullptr);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().reason.text(chinese), c.chinese) << read.error().reason.english();
  }
}

// The faults of a file that is no drawing of its kind, or is cut short, are worded whole in the
// interface's language, their numbers and quotes kept; in English they read as the reader words them.
TEST(ReadMessage, TheFaultsOfAFileThatIsNoDrawingAreWordedWhole) {
  TempFolder dir;
  std::string binary = std::string("AutoCAD Binary DXF\r\n\x1a", 21) + std::string(1, '\0');
  binary += std::string("\xff\x7f", 2);  // group code 32767, beyond the format's codes
  binary += std::string("x\0", 2);
  struct Case {
    const char* name;
    std::string bytes;
    std::string english;
    std::string german;
  };
  const Case cases[] = {
      {"text.dxf", "hello\nworld\n", "Parse error: Invalid DXF code at line 1: 'hello'",
       "Lesefehler: Ungültiger DXF-Gruppencode in Zeile 1: 'hello'"},
      {"long.dxf", std::string(300, 'z'), "Parse error: Invalid DXF code at line 1: '" + std::string(40, 'z') +
                                              "\u2026' (no line end in 258 bytes)",
       "Lesefehler: Ungültiger DXF-Gruppencode in Zeile 1: '" + std::string(40, 'z') +
           "\u2026' (kein Zeilenende in 258 Bytes)"},
      {"bytes.dxf", "0\nSECTION\n\xff\xfe\nx\n", "Parse error: Invalid UTF-8 in code at line 3",
       "Lesefehler: Ungültiges UTF-8 im Gruppencode in Zeile 3"},
      {"cut.dxf", "0\nSECTION\n2\n", "Parse error: Unexpected EOF after code 2 at line 3",
       "Lesefehler: Die Datei endet nach dem Gruppencode 2 in Zeile 3"},
      {"binary.dxf", binary, "Parse error: Invalid DXF code 32767 at byte 22",
       "Lesefehler: Ungültiger DXF-Gruppencode 32767 bei Byte 22"},
      {"text.dwg", "hello world", "Invalid file header: Invalid or damaged DWG file header",
       "Ungültiger Dateikopf: Der DWG-Dateikopf fehlt oder ist beschädigt"},
      {"short.dwg", "AC10", "Invalid file header: Invalid or damaged DWG file header",
       "Ungültiger Dateikopf: Der DWG-Dateikopf fehlt oder ist beschädigt"},
  };
  const i18n::UiText german = texts_in("de");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = load_drawing_file(write_file(dir / c.name, c.bytes), nullptr);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().reason.english(), c.english);
    EXPECT_EQ(read.error().reason.text(german), c.german);
  }
}

}  // namespace
}  // namespace vorn::io

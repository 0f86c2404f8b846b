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

// The reasons a failed open gives for cut and foreign files, and the faults of a file that is no
// drawing of its kind, are worded whole in the interface's language (no English sentence inside a
// translated one), their numbers and quotes kept; in English they read as the reader words them.
TEST(ReadMessage, AFailedOpenGivesItsReasonInTheInterfacesLanguage) {
  TempFolder dir;
  const std::filesystem::path testdata(VORN_TESTDATA_DIR);
  std::ifstream in(testdata / "peer-a" / "example_2018.dwg", std::ios::binary);
  const std::string dwg(std::istreambuf_iterator<char>(in), {});
  ASSERT_GT(dwg.size(), 4096u);
  std::string binary = std::string("AutoCAD Binary DXF\r\n\x1a", 21) + std::string(1, '\0');
  binary += std::string("\xff\x7f", 2);  // group code 32767, beyond the format's codes
  binary += std::string("x\0", 2);
  const std::string quote = "'" + std::string(40, 'z') + "\u2026'";
  struct Case {
    const char* name;
    std::string bytes;
    std::string english;
    std::string german;
    std::string chinese;
  };
  const Case cases[] = {
      {"cut.dwg", dwg.substr(0, 2048),
       "The DWG file is cut short at byte 2048: the data its header points to lies beyond its end",
       "Die DWG-Datei ist bei Byte 2048 abgeschnitten: Die Daten, auf die ihr Kopf zeigt, liegen hinter ihrem Ende",
       "DWG 文件在第 2048 字节处被截断：文件头所指的数据超出了文件末尾"},
      {"old.dwg", "AC1009" + std::string(200, '\0'), "Unsupported CAD version: \"AC1009\"",
       "Nicht unterstützte CAD-Version: \"AC1009\"", "不支持的 CAD 版本：\"AC1009\""},
      {"drawing.xyz", "x", "Unsupported file format: .xyz", "Nicht unterstütztes Dateiformat: .xyz", "不支持的文件格式：.xyz"},
      {"text.dxf", "hello\nworld\n", "Parse error: Invalid DXF code at line 1: 'hello'",
       "Lesefehler: Ungültiger DXF-Gruppencode in Zeile 1: 'hello'", "解析错误：第 1 行的 DXF 组码无效：'hello'"},
      {"long.dxf", std::string(300, 'z'), "Parse error: Invalid DXF code at line 1: " + quote + " (no line end in 258 bytes)",
       "Lesefehler: Ungültiger DXF-Gruppencode in Zeile 1: " + quote + " (kein Zeilenende in 258 Bytes)",
       "解析错误：第 1 行的 DXF 组码无效：" + quote + "（258 字节内没有行尾）"},
      {"bytes.dxf", "0\nSECTION\n\xff\xfe\nx\n", "Parse error: Invalid UTF-8 in code at line 3",
       "Lesefehler: Ungültiges UTF-8 im Gruppencode in Zeile 3", "解析错误：第 3 行的组码不是有效的 UTF-8"},
      {"cut.dxf", "0\nSECTION\n2\n", "Parse error: Unexpected EOF after code 2 at line 3",
       "Lesefehler: Die Datei endet nach dem Gruppencode 2 in Zeile 3", "解析错误：文件在第 3 行的组码 2 之后意外结束"},
      {"binary.dxf", binary, "Parse error: Invalid DXF code 32767 at byte 22",
       "Lesefehler: Ungültiger DXF-Gruppencode 32767 bei Byte 22", "解析错误：第 22 字节处的 DXF 组码 32767 无效"},
      {"text.dwg", "hello world", "Invalid file header: Invalid or damaged DWG file header",
       "Ungültiger Dateikopf: Der DWG-Dateikopf fehlt oder ist beschädigt", "文件头无效：DWG 文件头缺失或已损坏"},
      {"short.dwg", "AC10", "Invalid file header: Invalid or damaged DWG file header",
       "Ungültiger Dateikopf: Der DWG-Dateikopf fehlt oder ist beschädigt", "文件头无效：DWG 文件头缺失或已损坏"},
  };
  const i18n::UiText german = texts_in("de");
  const i18n::UiText chinese = texts_in("zh-CN");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = load_drawing_file(write_file(dir / c.name, c.bytes), nullptr);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().reason.english(), c.english);
    EXPECT_EQ(read.error().reason.text(german), c.german);
    EXPECT_EQ(read.error().reason.text(chinese), c.chinese);
  }
}

}  // namespace
}  // namespace vorn::io

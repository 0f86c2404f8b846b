#include "io/save/save_verification.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vorn::io {
namespace {

std::expected<void, std::string> verify(std::string_view text) {
  return verify_saved_dxf(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string sections(std::string_view header, std::string_view body) {
  return std::string("0\nSECTION\n2\nHEADER\n") + std::string(header) + "0\nENDSEC\n" + std::string(body) +
         "0\nEOF\n";
}

struct VerifyCase {
  const char* name;
  std::string text;
  std::string expected;  // empty: the file passes
};

TEST(SaveVerification, FindsTheFirstProblemOfEachKind) {
  const std::string entities = "0\nSECTION\n2\nENTITIES\n0\nLINE\n5\n1F\n330\n1A\n0\nENDSEC\n";
  const std::string blocks = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK_RECORD\n5\n1A\n0\nENDSEC\n";
  const VerifyCase cases[] = {
      {"clean", sections("9\n$HANDSEED\n5\n20\n", blocks + entities), ""},
      {"clean with CR LF", "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nLINE\r\n5\r\nA\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n", ""},
      {"EOF without a final line break", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF", ""},
      {"blanks around codes and values", "  0\nSECTION\n  2\nENTITIES\n  0\n LINE \n  5\n B \n  0\nENDSEC\n  0\nEOF\n", ""},
      {"code line without value", "0\nSECTION\n2\nENTITIES\n0", std::string(kVerifyIncompleteRecord)},
      {"code not a number", "0\nSECTION\nx2\nENTITIES\n0\nEOF\n", std::string(kVerifyBadGroupCode)},
      {"code beyond 32 bits", "0\nSECTION\n2147483648\nX\n0\nEOF\n", std::string(kVerifyBadGroupCode)},
      {"negative code", "-1\nX\n0\nEOF\n", ""},
      {"handle not hexadecimal", sections("", "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nG1\n0\nENDSEC\n"),
       std::string(kVerifyBadHandle)},
      {"handle seed not hexadecimal", sections("9\n$HANDSEED\n5\n-1\n", ""), std::string(kVerifyBadHandle)},
      {"owner not hexadecimal", sections("", "0\nSECTION\n2\nENTITIES\n0\nLINE\n5\n1\n330\nzz\n0\nENDSEC\n"),
       std::string(kVerifyBadHandle)},
      {"zero handle", sections("", "0\nSECTION\n2\nTABLES\n0\nLAYER\n5\n0\n0\nENDSEC\n"), verify_zero_handle_text("LAYER")},
      {"duplicate handle across sections",
       sections("", "0\nSECTION\n2\nENTITIES\n0\nLINE\n5\n1F\n0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n0\nXRECORD\n5\n1f\n0\nENDSEC\n"),
       verify_duplicate_handle_text("LINE", "XRECORD")},
      {"no end record", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n", std::string(kVerifyMissingEof)},
      {"owner unknown", sections("", entities), verify_bad_owner_text("LINE")},
      {"owner zero is ignored", sections("", "0\nSECTION\n2\nENTITIES\n0\nLINE\n5\n1\n330\n0\n0\nENDSEC\n"), ""},
      {"sort handles of a draw-order table name other records",
       sections("", "0\nSECTION\n2\nENTITIES\n0\nLINE\n5\n1F\n0\nLINE\n5\n20\n0\nENDSEC\n"
                    "0\nSECTION\n2\nOBJECTS\n0\nSORTENTSTABLE\n5\n30\n331\n1F\n5\n20\n331\n20\n5\n1F\n0\nENDSEC\n"),
       ""},
      {"sort handle not hexadecimal",
       sections("", "0\nSECTION\n2\nOBJECTS\n0\nSORTENTSTABLE\n5\n30\n331\n1F\n5\nQ\n0\nENDSEC\n"),
       std::string(kVerifyBadHandle)},
      {"a second handle of another record is a duplicate",
       sections("", "0\nSECTION\n2\nENTITIES\n0\nLINE\n5\n1F\n5\n1F\n0\nENDSEC\n"), verify_duplicate_handle_text("LINE", "LINE")},
      {"owner declared only in CLASSES",
       sections("", "0\nSECTION\n2\nCLASSES\n0\nCLASS\n5\n1A\n0\nENDSEC\n" + entities), verify_bad_owner_text("LINE")},
      {"seed equal to the largest handle", sections("9\n$HANDSEED\n5\n1F\n", blocks + entities),
       std::string(kVerifyBadHandleSeed)},
      {"seed above the largest handle", sections("9\n$HANDSEED\n5\n+20\n", blocks + entities), ""},
      {"no seed skips the seed check", sections("", blocks + entities), ""},
      {"DIMSTYLE handle from 105", sections("", "0\nSECTION\n2\nTABLES\n0\nDIMSTYLE\n105\n0\n0\nENDSEC\n"),
       verify_zero_handle_text("DIMSTYLE")},
      {"105 elsewhere is no handle", sections("", "0\nSECTION\n2\nTABLES\n0\nLAYER\n105\n0\n0\nENDSEC\n"), ""},
      {"handles outside checked sections", sections("9\n$ACADVER\n5\n0\n", "0\nSECTION\n2\nTHUMBNAILIMAGE\n5\n0\n0\nENDSEC\n"), ""},
  };
  for (const VerifyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = verify(c.text);
    if (c.expected.empty()) {
      EXPECT_TRUE(result.has_value()) << result.error();
    } else {
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error(), c.expected);
    }
  }
}

TEST(SaveVerification, EveryTextSaysTheFileWasNotReplaced) {
  for (const std::string& text : {std::string(kVerifyIncompleteRecord), std::string(kVerifyBadGroupCode),
                                  std::string(kVerifyBadHandle), verify_zero_handle_text("LINE"),
                                  verify_duplicate_handle_text("LINE", "ARC"), std::string(kVerifyMissingEof),
                                  verify_bad_owner_text("LINE"), std::string(kVerifyBadHandleSeed)})
    EXPECT_TRUE(text.ends_with("原文件未替换")) << text;
}

TEST(SaveVerification, InvalidUtf8IsReadWithReplacements) {
  const std::string text = sections("", "0\nSECTION\n2\nTABLES\n0\nLA\xFFYER\n5\n0\n0\nENDSEC\n");
  const auto result = verify(text);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), verify_zero_handle_text("LA\xEF\xBF\xBDYER"));
}

TEST(SaveVerification, ParsesHandles) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> value;
  };
  const Case cases[] = {
      {"0", 0},           {"1F", 0x1F},      {"+1a", 0x1A}, {"FFFFFFFFFFFFFFFF", UINT64_MAX},
      {"00000000000000001", 1},              {"10000000000000000", std::nullopt},
      {"", std::nullopt}, {"+", std::nullopt}, {"-1", std::nullopt}, {"1 ", std::nullopt},
      {"0x1", std::nullopt}, {"++1", std::nullopt}, {"g", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto result = parse_handle_hex(c.text);
    if (c.value) {
      ASSERT_TRUE(result.has_value());
      EXPECT_EQ(*result, *c.value);
    } else {
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error(), kVerifyBadHandle);
    }
  }
}

}  // namespace
}  // namespace vorn::io

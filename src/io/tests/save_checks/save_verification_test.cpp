/*
 * Runs small DXF texts through verify_saved_dxf and compares the finding, or its absence, with the
 * expected one; the later tests cover the wording of the findings and the handle parser alone. DXF
 * text is a run of line pairs, a group code and then its value: code 0 starts a record, 5 usually
 * carries its handle and 330 its owner. Most texts are put together from shared pieces, so each
 * case differs from a passing file in one detail.
 */
#include "io/save/save_verification.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "i18n/ui_text.hpp"

namespace vorn::io {
namespace {

// The span points into the caller's characters without copying them, so the text must stay alive
// for the whole call.
std::expected<void, SaveCheckFinding> verify(std::string_view text) {
  return verify_saved_dxf(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Both arguments must be complete code and value lines, each ending in a line break; a missing
// line would shift every pair after it. An empty header gives a HEADER section without variables,
// which is how cases leave out the handle seed.
std::string sections(std::string_view header, std::string_view body) {
  return std::string("0\nSECTION\n2\nHEADER\n") + std::string(header) + "0\nENDSEC\n" + std::string(body) +
         "0\nEOF\n";
}

struct VerifyCase {
  const char* name;
  std::string text;
  std::optional<SaveCheckFinding> expected;  // none: the file passes
};

const SaveCheckFinding kIncompleteRecord("save.checkIncompleteRecord", {});
const SaveCheckFinding kBadGroupCode("save.checkBadGroupCode", {});
const SaveCheckFinding kBadHandle("save.checkBadHandle", {});
const SaveCheckFinding kMissingEof("save.checkMissingEof", {});
const SaveCheckFinding kBadHandleSeed("save.checkBadHandleSeed", {});
SaveCheckFinding zero_handle(std::string record) { return SaveCheckFinding("save.checkZeroHandle", {{"record", record}}); }
SaveCheckFinding bad_owner(std::string record) { return SaveCheckFinding("save.checkBadOwner", {{"record", record}}); }
// The order matters: first is the record type that held the handle earlier in the file, second the
// one that repeats it, as in LINE and then XRECORD.
SaveCheckFinding duplicate_handle(std::string first, std::string second) {
  return SaveCheckFinding("save.checkDuplicateHandle", {{"first", first}, {"second", second}});
}

TEST(SaveVerification, FindsTheFirstProblemOfEachKind) {
  // This LINE has handle 1F and owner 1A, and the owner exists only in blocks. Used alone,
  // entities therefore gives a bad owner; with blocks it passes, and the largest handle is 1F, so
  // a seed of 20 is high enough while 1F is not.
  const std::string entities = "0\nSECTION\n2\nENTITIES\n0\nLINE\n5\n1F\n330\n1A\n0\nENDSEC\n";
  const std::string blocks = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK_RECORD\n5\n1A\n0\nENDSEC\n";
  // Handles are compared by value, so 1F and 1f collide. In SORTENTSTABLE only the first code 5 is
  // the table's own handle (30); later ones are sort handles, which may repeat 1F and 20 but must
  // still be hexadecimal. In a LINE a second code 5 does count as a handle. A handle in CLASSES
  // does not make a valid owner. Code 2147483648 is one past the largest signed 32-bit number,
  // while -1 is accepted.
  const VerifyCase cases[] = {
      {"clean", sections("9\n$HANDSEED\n5\n20\n", blocks + entities), std::nullopt},
      {"clean with CR LF", "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nLINE\r\n5\r\nA\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n", std::nullopt},
      {"EOF without a final line break", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF", std::nullopt},
      {"blanks around codes and values", "  0\nSECTION\n  2\nENTITIES\n  0\n LINE \n  5\n B \n  0\nENDSEC\n  0\nEOF\n", std::nullopt},
      {"code line without value", "0\nSECTION\n2\nENTITIES\n0", kIncompleteRecord},
      {"code not a number", "0\nSECTION\nx2\nENTITIES\n0\nEOF\n", kBadGroupCode},
      {"code beyond 32 bits", "0\nSECTION\n2147483648\nX\n0\nEOF\n", kBadGroupCode},
      {"negative code", "-1\nX\n0\nEOF\n", std::nullopt},
      {"handle not hexadecimal", sections("", "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nG1\n0\nENDSEC\n"),
       kBadHandle},
      {"handle seed not hexadecimal", sections("9\n$HANDSEED\n5\n-1\n", ""), kBadHandle},
      {"owner not hexadecimal", sections("", "0\nSECTION\n2\nENTITIES\n0\nLINE\n5\n1\n330\nzz\n0\nENDSEC\n"),
       kBadHandle},
      {"zero handle", sections("", "0\nSECTION\n2\nTABLES\n0\nLAYER\n5\n0\n0\nENDSEC\n"), zero_handle("LAYER")},
      {"duplicate handle across sections",
       sections("", "0\nSECTION\n2\nENTITIES\n0\nLINE\n5\n1F\n0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n0\nXRECORD\n5\n1f\n0\nENDSEC\n"),
       duplicate_handle("LINE", "XRECORD")},
      {"no end record", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n", kMissingEof},
      {"owner unknown", sections("", entities), bad_owner("LINE")},
      {"owner zero is ignored", sections("", "0\nSECTION\n2\nENTITIES\n0\nLINE\n5\n1\n330\n0\n0\nENDSEC\n"), std::nullopt},
      {"sort handles of a draw-order table name other records",
       sections("", "0\nSECTION\n2\nENTITIES\n0\nLINE\n5\n1F\n0\nLINE\n5\n20\n0\nENDSEC\n"
                    "0\nSECTION\n2\nOBJECTS\n0\nSORTENTSTABLE\n5\n30\n331\n1F\n5\n20\n331\n20\n5\n1F\n0\nENDSEC\n"),
       std::nullopt},
      {"sort handle not hexadecimal",
       sections("", "0\nSECTION\n2\nOBJECTS\n0\nSORTENTSTABLE\n5\n30\n331\n1F\n5\nQ\n0\nENDSEC\n"),
       kBadHandle},
      {"a second handle of another record is a duplicate",
       sections("", "0\nSECTION\n2\nENTITIES\n0\nLINE\n5\n1F\n5\n1F\n0\nENDSEC\n"), duplicate_handle("LINE", "LINE")},
      {"owner declared only in CLASSES",
       sections("", "0\nSECTION\n2\nCLASSES\n0\nCLASS\n5\n1A\n0\nENDSEC\n" + entities), bad_owner("LINE")},
      {"seed equal to the largest handle", sections("9\n$HANDSEED\n5\n1F\n", blocks + entities),
       kBadHandleSeed},
      {"seed above the largest handle", sections("9\n$HANDSEED\n5\n+20\n", blocks + entities), std::nullopt},
      {"no seed skips the seed check", sections("", blocks + entities), std::nullopt},
      {"DIMSTYLE handle from 105", sections("", "0\nSECTION\n2\nTABLES\n0\nDIMSTYLE\n105\n0\n0\nENDSEC\n"),
       zero_handle("DIMSTYLE")},
      {"105 elsewhere is no handle", sections("", "0\nSECTION\n2\nTABLES\n0\nLAYER\n105\n0\n0\nENDSEC\n"), std::nullopt},
      {"handles outside checked sections", sections("9\n$ACADVER\n5\n0\n", "0\nSECTION\n2\nTHUMBNAILIMAGE\n5\n0\n0\nENDSEC\n"), std::nullopt},
  };
  for (const VerifyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = verify(c.text);
    if (!c.expected) {
      // The streamed message is evaluated only when the expectation fails, so error() is not
      // called on a result that holds no error.
      EXPECT_TRUE(result.has_value()) << result.error().english();
    } else {
      // This has to be an ASSERT: calling error() on a successful result is undefined. A failure
      // here ends the test, so the remaining cases do not run.
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error(), *c.expected);
    }
  }
}

// The caller removes the file it checked: every finding says that the file on disk was not replaced,
// in English and in the check's own Chinese wording.
TEST(SaveVerification, EveryFindingSaysTheFileWasNotReplaced) {
  const i18n::UiText chinese = i18n::UiText::built_in("zh-CN");
  // The list is written by hand with one finding for each kind built above; a new kind is checked
  // for its ending only once it is added here.
  for (const SaveCheckFinding& finding : {kIncompleteRecord, kBadGroupCode, kBadHandle, zero_handle("LINE"),
                                          duplicate_handle("LINE", "ARC"), kMissingEof, bad_owner("LINE"), kBadHandleSeed}) {
    SCOPED_TRACE(finding.key);
    EXPECT_TRUE(finding.english().ends_with("; the file on disk was not replaced")) << finding.english();
    EXPECT_TRUE(finding.text(chinese).ends_with("原文件未替换")) << finding.text(chinese);
  }
  // Compares the full sentence, which also shows that both record names are filled in, in order.
  EXPECT_EQ(duplicate_handle("LINE", "ARC").text(chinese), "DXF LINE/ARC 句柄重复，原文件未替换");
}

TEST(SaveVerification, InvalidUtf8IsReadWithReplacements) {
  // The byte FF never occurs in valid UTF-8. The zero handle is there to bring the record name
  // into a finding, where the replacement character can be seen. The escape ends before YER
  // because Y is not a hexadecimal digit; a letter from A to F there would be read as part of it.
  const std::string text = sections("", "0\nSECTION\n2\nTABLES\n0\nLA\xFFYER\n5\n0\n0\nENDSEC\n");
  const auto result = verify(text);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), zero_handle("LA\xEF\xBF\xBDYER"));
}

TEST(SaveVerification, ParsesHandles) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> value;
  };
  // The limit is on the value, not the length: seventeen digits with leading zeros give 1, while 1
  // followed by sixteen zeros is 2^64 and no longer fits. One leading plus is allowed; a minus, a
  // 0x prefix, a trailing blank or a missing digit is refused.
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
      // Overflow, an empty text and a wrong character all give the same finding.
      EXPECT_EQ(result.error(), kBadHandle);
    }
  }
}

}  // namespace
}  // namespace vorn::io

/*
 * Pins down exact texts and limits: error messages and their quoting, how full notification and
 * diagnostic lists behave, the cutting of long messages, and the lookups for versions, code pages
 * and text encodings. Much of it reaches users or files as written, so a changed character or
 * fallback fails here. The code page tests belong together, since names lead to numbers and
 * encodings through separate lookups that do not agree on every spelling.
 */
#include <gtest/gtest.h>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/code_page.hpp"
#include "zaruziru/document/notifications.hpp"
#include "zaruziru/basic_types/text_encoding.hpp"

namespace zaruziru {
namespace {

TEST(CadErrorMessage, UsesTheFixedTexts) {
  EXPECT_EQ(CadError::invalid_handle(Handle{255}).message(), "Invalid handle: 0xFF");
  EXPECT_EQ(CadError::object_not_found(Handle{0x1A}).message(), "Object not found: handle 0x1A");
  EXPECT_EQ(CadError::crc_mismatch(1, 2).message(), "CRC checksum mismatch: expected 0x1, got 0x2");
  EXPECT_EQ(CadError::unsupported_version("Unknown").message(), "Unsupported CAD version: \"Unknown\"");
  EXPECT_EQ(CadError::unsupported_version("a\"b\\\t\n\r").message(),
            "Unsupported CAD version: \"a\\\"b\\\\\\t\\n\\r\"");
  // Control characters without a short escape are shown as their code in lowercase hex without
  // leading zeros, here 1.
  EXPECT_EQ(CadError::unsupported_version(std::string("x\x01", 2)).message(), "Unsupported CAD version: \"x\\u{1}\"");
  // Format and separator characters show nothing by themselves: escaped like the controls.
  struct Quoted {
    const char* text;
    const char* shown;
  };
  const Quoted quoted[] = {
      {"a\u200Bb", "\"a\\u{200b}b\""},      {"a\u2028b", "\"a\\u{2028}b\""},
      {"\uFEFFAC1015", "\"\\u{feff}AC1015\""}, {"a\u00A0b", "\"a\\u{a0}b\""},
      {"a\u200Eb", "\"a\\u{200e}b\""},      {"a\u2029b", "\"a\\u{2029}b\""},
      {"x\u0085", "\"x\\u{85}\""},           {"\uE000", "\"\\u{e000}\""},
      {"a b", "\"a b\""},                  {"\u00E9\u4E2D", "\"\u00E9\u4E2D\""},
  };
  for (const auto& q : quoted) EXPECT_EQ(quoted_literal(q.text), q.shown) << q.shown;
  EXPECT_EQ(CadError::invalid_dxf_code(-5).message(), "Invalid DXF code: -5");
  EXPECT_EQ(CadError::parse("bad").message(), "Parse error: bad");
  EXPECT_EQ(CadError::other("plain").message(), "plain");
  EXPECT_EQ(CadError::not_implemented("x").message(), "Not implemented: x");
}

TEST(NotificationListLimits, CountsWhatItRefuses) {
  NotificationList list;
  // Fills the list to its limit of 1000, so that each later push is refused and only counted.
  for (int i = 0; i < 1000; ++i) list.push(NotificationType::Warning, "w");
  list.push(NotificationType::Warning, "over");
  EXPECT_EQ(list.size(), 1000u);
  EXPECT_EQ(list.omitted_count(), 1u);
  EXPECT_EQ(list.omitted_error_count(), 0u);
  list.push(NotificationType::Error, "over");
  EXPECT_EQ(list.omitted_count(), 2u);
  EXPECT_EQ(list.omitted_error_count(), 1u);
  // The stored entries are all warnings, so this 1 comes from the refused error: the error count
  // includes what the list could not keep.
  EXPECT_EQ(list.error_count(), 1u);
}

TEST(NotificationListLimits, AppendCountsOverflowThenAddsCounters) {
  NotificationList a;
  // Leaves room for one entry. On append b1 fits and 999 do not: b2, b3 and 997 fillers. Of those,
  // all but the warning b3 are errors, hence 998, and the 3 errors b had already refused are added
  // to both counters.
  for (int i = 0; i < 999; ++i) a.push(NotificationType::Warning, "a");
  NotificationList b;
  b.push(NotificationType::Error, "b1");
  b.push(NotificationType::Error, "b2");
  b.push(NotificationType::Warning, "b3");
  for (int i = 0; i < 1000; ++i) b.push(NotificationType::Error, "fill");
  // b now holds 1,000 entries and has refused three errors.
  a.append(std::move(b));
  EXPECT_EQ(a.size(), 1000u);
  EXPECT_EQ(a.omitted_count(), 999u + 3u);
  EXPECT_EQ(a.omitted_error_count(), 998u + 3u);
}

TEST(MessageCut, CountsCharactersNotBytes) {
  std::string exact(2000, 'x');
  EXPECT_EQ(cut_message(exact), exact);
  std::string longer(2001, 'x');
  std::string cut = cut_message(longer);
  // The mark comes on top of the 2000 kept characters: 3 bytes for the ellipsis and 20 for the
  // rest.
  EXPECT_EQ(cut.size(), 2000u + 23u);
  EXPECT_EQ(cut.substr(2000), "\xE2\x80\xA6 [message truncated]");
  std::string wide;
  // 2000 characters of 3 bytes each make 6000 bytes and are still not cut, so the limit is not a
  // byte limit.
  for (int i = 0; i < 2000; ++i) wide += "\xE2\x82\xAC";
  EXPECT_EQ(cut_message(wide), wide);
  Notification n{"hello", NotificationType::Warning};
  EXPECT_EQ(n.display(), "[Warning] hello");
}

TEST(ReaderDiagnosticsLimit, EndsWithTheLimitEntry) {
  ReaderDiagnostics d;
  // Unlike the notification list, this one spends its last place on a limit entry: 999 ordinary
  // diagnostics, the last at index 998, then the limit entry at 999. That entry has the same
  // category as the pushed ones.
  for (int i = 0; i < 1500; ++i) d.push(ReaderDiagnostic::make("record-read-failed", 5, "m"));
  ASSERT_EQ(d.size(), 1000u);
  EXPECT_EQ(d.entries().back().code, "diagnostic-limit-reached");
  EXPECT_EQ(d.entries().back().category, 5);
  EXPECT_EQ(d.entries()[998].code, "record-read-failed");
}

TEST(CadVersions, ParseOnlyExactVersionTexts) {
  EXPECT_EQ(cad_version_from_string("AC1018"), CadVersion::AC1018);
  // One alias is accepted beside the exact codes. Lower case, a trailing space or an unlisted
  // version gives no value rather than Unknown.
  EXPECT_EQ(cad_version_from_string("AD1032"), CadVersion::AC1032);
  EXPECT_EQ(cad_version_from_string("ac1018"), std::nullopt);
  EXPECT_EQ(cad_version_from_string("AC1018 "), std::nullopt);
  EXPECT_EQ(cad_version_from_string("AC1009"), std::nullopt);
  EXPECT_EQ(display_text(CadVersion::Unknown), "Unknown");
  EXPECT_EQ(code_text(CadVersion::Unknown), "UNKNOWN");
  EXPECT_EQ(dwg_version_generation(CadVersion::AC1027).value(), 4);
  EXPECT_EQ(dwg_version_generation(CadVersion::AC1015).value(), 1);
  EXPECT_EQ(dwg_version_generation(CadVersion::Unknown).error().message(), "Unsupported CAD version: \"Unknown\"");
  // Code may compare versions with less-than, so the enumerators have to stay in order of age.
  EXPECT_LT(CadVersion::AC1015, CadVersion::AC1018);
}

TEST(CodePages, EncodingByNumber) {
  struct Case {
    std::uint16_t number;
    TextEncoding expected;
  };
  // Windows1252 is the fallback for numbers without an encoding of their own, such as 45, which
  // has no name either. It is also the answer for 43, the number that the name UTF-8 maps to.
  const Case cases[] = {
      {0, TextEncoding::Windows1252},  {45, TextEncoding::Windows1252}, {30, TextEncoding::Windows1252},
      {43, TextEncoding::Windows1252}, {1, TextEncoding::Windows1252},  {31, TextEncoding::Gbk},
      {39, TextEncoding::Gbk},         {29, TextEncoding::Windows1251}, {22, TextEncoding::ShiftJis},
      {27, TextEncoding::Ibm866},      {10, TextEncoding::Windows1254}, {25, TextEncoding::EucKr},
  };
  for (const auto& c : cases) EXPECT_EQ(encoding_for_code_page_number(c.number), c.expected) << c.number;
}

TEST(CodePages, EncodingByName) {
  EXPECT_EQ(encoding_for_code_page_name("ANSI_1251"), TextEncoding::Windows1251);
  EXPECT_EQ(encoding_for_code_page_name("ansi_1251"), TextEncoding::Windows1251);
  EXPECT_EQ(encoding_for_code_page_name(""), TextEncoding::Windows1252);
  // No value is a different answer from the fallback: UTF-8 and Unicode give none, whereas
  // ansi1250 falls back to Windows1252.
  EXPECT_EQ(encoding_for_code_page_name("UTF-8"), std::nullopt);
  EXPECT_EQ(encoding_for_code_page_name("Unicode"), std::nullopt);
  EXPECT_EQ(encoding_for_code_page_name("ansi1250"), TextEncoding::Windows1252);
  EXPECT_EQ(encoding_for_code_page_name("iso_8859-15"), TextEncoding::Iso8859_15);
  EXPECT_EQ(encoding_for_code_page_name("DOS852"), TextEncoding::Windows1250);
}

TEST(CodePages, NumberByName) {
  struct Case {
    const char* name;
    std::uint16_t expected;
  };
  // This lookup accepts spellings that the encoding lookup does not, such as ansi1250 without the
  // underscore, which gives 28. An unknown name like abc ends at 30, the number of ANSI_1252.
  const Case cases[] = {
      {"ansi_936", 31}, {"iso8859-15", 30}, {"", 30},       {"ANSI_1252", 30}, {"ansi1250", 28},
      {"UTF-8", 43},    {"dos950", 24},     {"ASCII", 1},    {"MAC-ROMAN", 23}, {"iso_8859-9", 10},
      {"ANSI_1258", 44}, {"abc", 30},
  };
  for (const auto& c : cases) EXPECT_EQ(code_page_from_name(c.name), c.expected) << c.name;
  EXPECT_EQ(code_page_name(38), "ANSI_932");
  EXPECT_EQ(code_page_name(45), "");
}

TEST(TextEncodings, DecodeAndEncodeLegacyBytes) {
  EXPECT_EQ(decode_text("caf\xE9", TextEncoding::Windows1252), "caf\xC3\xA9");
  EXPECT_EQ(decode_text("\x80", TextEncoding::Windows1252), "\xE2\x82\xAC");
  // Windows-1252 assigns no character to byte 0x81, so it becomes the control character U+0081
  // instead of an error.
  EXPECT_EQ(decode_text("\x81", TextEncoding::Windows1252), "\xC2\x81");
  EXPECT_EQ(decode_text("\xCF\xF0\xE8", TextEncoding::Windows1251), "\xD0\x9F\xD1\x80\xD0\xB8");
  EXPECT_EQ(decode_text("\x82\xA0", TextEncoding::ShiftJis), "\xE3\x81\x82");
  EXPECT_EQ(decode_text("\xC4\xE3", TextEncoding::Gbk), "\xE4\xBD\xA0");
  // A byte that is not valid UTF-8 turns into the replacement character U+FFFD, and the text
  // before it is kept.
  EXPECT_EQ(decode_text("ok\xFF", TextEncoding::Utf8), "ok\xEF\xBF\xBD");
  EXPECT_EQ(encode_text("caf\xC3\xA9", TextEncoding::Windows1252), "caf\xE9");
  // A character the target encoding lacks is written as a decimal character reference: U+4F60 is
  // 20320.
  EXPECT_EQ(encode_text("\xE4\xBD\xA0", TextEncoding::Windows1252), "&#20320;");
  // The byte order mark outweighs the encoding passed in. The literal is split because A is a hex
  // digit and would extend the escape, and the length 4 is given because the text contains a zero
  // byte.
  EXPECT_EQ(decode_text_with_bom(std::string_view("\xFF\xFE" "A\0", 4), TextEncoding::Windows1252), "A");
}

}  // namespace
}  // namespace zaruziru

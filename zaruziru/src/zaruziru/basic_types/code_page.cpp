/*
 * Translates between code page numbers, code page names and the text encodings used for decoding.
 * A number becomes an encoding in two steps, number to name and name to encoding, while a separate
 * table leads from names back to numbers. Name lookups lower-case their argument and scan a
 * constant table from the start, and an unmatched name falls back to Windows1252 or its number,
 * 30. The tables must agree, because a name missing from one of them silently takes that fallback.
 */
#include "zaruziru/basic_types/code_page.hpp"

#include <array>
#include <string>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace zaruziru {

namespace {

// The index is the code page number, so entries cannot be reordered or removed. Five names stand
// twice: ANSI_932 at 22 and 38, GB2312 at 31 and 39, KOREAN at 25 and 40, BIG5 at 24 and 41, JOHAB
// at 26 and 42.
constexpr std::array<std::string_view, 45> kCodePageNames = {
    "",          "ASCII",     "ISO8859-1", "ISO8859-2", "ISO8859-3", "ISO8859-4", "ISO8859-5", "ISO8859-6",
    "ISO8859-7", "ISO8859-8", "ISO8859-9", "DOS437",    "DOS850",    "DOS852",    "DOS855",    "DOS857",
    "DOS860",    "DOS861",    "DOS863",    "DOS864",    "DOS865",    "DOS869",    "ANSI_932",  "MAC-ROMAN",
    "BIG5",      "KOREAN",    "JOHAB",     "DOS866",    "ANSI_1250", "ANSI_1251", "ANSI_1252", "GB2312",
    "ANSI_1253", "ANSI_1254", "ANSI_1255", "ANSI_1256", "ANSI_1257", "ANSI_874",  "ANSI_932",  "GB2312",
    "KOREAN",    "BIG5",      "JOHAB",     "UTF-8",     "ANSI_1258",
};

struct NameToEncoding {
  std::string_view name;  // lower case
  // Empty for a known name that has no encoding assigned here, which differs from a name that has
  // no row.
  std::optional<TextEncoding> encoding;
};

using E = TextEncoding;
// Some names share a related encoding, such as iso8859-9 with Windows1254. Names without a row,
// such as dos850 and mac-roman, get the Windows1252 fallback.
constexpr NameToEncoding kNameEncodings[] = {
    {"ascii", std::nullopt},       {"utf8", std::nullopt},          {"utf-8", std::nullopt},
    {"unicode", std::nullopt},     {"ansi_1250", E::Windows1250},   {"ansi_1251", E::Windows1251},
    {"ansi_1252", E::Windows1252}, {"ansi_1253", E::Windows1253},   {"ansi_1254", E::Windows1254},
    {"ansi_1255", E::Windows1255}, {"ansi_1256", E::Windows1256},   {"ansi_1257", E::Windows1257},
    {"ansi_1258", E::Windows1258}, {"ansi_874", E::Windows874},     {"ansi_932", E::ShiftJis},
    {"ansi_936", E::Gbk},          {"gb2312", E::Gbk},              {"ansi_949", E::EucKr},
    {"korean", E::EucKr},          {"johab", E::EucKr},             {"ansi_950", E::Big5},
    {"big5", E::Big5},             {"iso8859-1", E::Windows1252},   {"iso_8859-1", E::Windows1252},
    {"iso8859-2", E::Iso8859_2},   {"iso_8859-2", E::Iso8859_2},    {"iso8859-3", E::Iso8859_3},
    {"iso_8859-3", E::Iso8859_3},  {"iso8859-4", E::Iso8859_4},     {"iso_8859-4", E::Iso8859_4},
    {"iso8859-5", E::Iso8859_5},   {"iso_8859-5", E::Iso8859_5},    {"iso8859-6", E::Iso8859_6},
    {"iso_8859-6", E::Iso8859_6},  {"iso8859-7", E::Iso8859_7},     {"iso_8859-7", E::Iso8859_7},
    {"iso8859-8", E::Iso8859_8},   {"iso_8859-8", E::Iso8859_8},    {"iso8859-9", E::Windows1254},
    {"iso_8859-9", E::Windows1254}, {"iso8859-10", E::Iso8859_10},  {"iso_8859-10", E::Iso8859_10},
    {"iso8859-13", E::Iso8859_13}, {"iso_8859-13", E::Iso8859_13},  {"iso8859-14", E::Iso8859_14},
    {"iso_8859-14", E::Iso8859_14}, {"iso8859-15", E::Iso8859_15},  {"iso_8859-15", E::Iso8859_15},
    {"dos437", E::Ibm866},         {"dos855", E::Ibm866},           {"dos866", E::Ibm866},
    {"dos852", E::Windows1250},    {"dos857", E::Windows1254},      {"dos869", E::Windows1253},
    {"koi8-r", E::Koi8R},          {"koi8-u", E::Koi8U},
};

struct NameToNumber {
  std::string_view name;  // lower case
  std::uint16_t number;
};

// Several spellings may lead to one number. For a name that stands twice in kCodePageNames the
// lower number is given, so big5 yields 24 and not 41.
constexpr NameToNumber kNameNumbers[] = {
    {"ascii", 1},       {"iso8859-1", 2},   {"iso8859-2", 3},   {"iso8859-3", 4},   {"iso8859-4", 5},
    {"iso8859-5", 6},   {"iso8859-6", 7},   {"iso8859-7", 8},   {"iso8859-8", 9},   {"iso8859-9", 10},
    {"iso_8859-1", 2},  {"iso_8859-2", 3},  {"iso_8859-3", 4},  {"iso_8859-4", 5},  {"iso_8859-5", 6},
    {"iso_8859-6", 7},  {"iso_8859-7", 8},  {"iso_8859-8", 9},  {"iso_8859-9", 10}, {"dos437", 11},
    {"dos850", 12},     {"dos852", 13},     {"dos855", 14},     {"dos857", 15},     {"dos860", 16},
    {"dos861", 17},     {"dos863", 18},     {"dos864", 19},     {"dos865", 20},     {"dos869", 21},
    {"dos932", 22},     {"ansi_932", 22},   {"mac-roman", 23},  {"big5", 24},       {"dos950", 24},
    {"ansi_950", 24},   {"korean", 25},     {"ansi_949", 25},   {"johab", 26},      {"dos866", 27},
    {"ansi1250", 28},   {"ansi_1250", 28},  {"ansi1251", 29},   {"ansi_1251", 29},  {"ansi1252", 30},
    {"ansi_1252", 30},  {"gb2312", 31},     {"ansi_936", 31},   {"ansi1253", 32},   {"ansi_1253", 32},
    {"ansi1254", 33},   {"ansi_1254", 33},  {"ansi1255", 34},   {"ansi_1255", 34},  {"ansi1256", 35},
    {"ansi_1256", 35},  {"ansi1257", 36},   {"ansi_1257", 36},  {"ansi_874", 37},   {"utf8", 43},
    {"utf-8", 43},      {"unicode", 43},    {"ansi1258", 44},   {"ansi_1258", 44},
};

}  // namespace

std::string_view code_page_name(std::uint16_t number) {
  return number < kCodePageNames.size() ? kCodePageNames[number] : std::string_view();
}

std::optional<TextEncoding> encoding_for_code_page_name(std::string_view name) {
  if (name.empty()) return TextEncoding::Windows1252;
  std::string lower = ascii_lower(name);
  // A matching row ends the search even if its encoding is empty, so "UTF-8" returns nullopt and
  // the caller can tell it from an unknown name.
  for (const auto& row : kNameEncodings)
    if (row.name == lower) return row.encoding;
  return TextEncoding::Windows1252;
}

TextEncoding encoding_for_code_page_number(std::uint16_t number) {
  // The range test also keeps the index inside the table. Number 39, for example, gives "GB2312"
  // and then Gbk.
  std::string_view name = (number == 0 || number > 44) ? kDefaultCodePageName : kCodePageNames[number];
  // Numbers 1 and 43 name ASCII and UTF-8, whose rows hold no encoding, so they become Windows1252
  // here.
  return encoding_for_code_page_name(name).value_or(TextEncoding::Windows1252);
}

std::uint16_t code_page_from_name(std::string_view name) {
  // The names in kNameNumbers are 4 to 10 characters long, from "utf8" to "iso_8859-1"; a row
  // outside these bounds would never be found.
  if (name.size() < 4 || name.size() > 10) return 30;
  std::string lower = ascii_lower(name);
  for (const auto& row : kNameNumbers)
    if (row.name == lower) return row.number;
  return 30;
}

// Keeps the number that was read as long as it still stands for the given name, so that the second
// number of a doubled name survives a rewrite. With "gb2312" and 39 the result is 39, where the
// lookup by name alone would give 31. With "ANSI_1250" and 39 the names differ and the result is
// 28.
std::uint16_t code_page_number_to_write(std::string_view name, std::uint16_t number_read) {
  const std::string_view read_name = code_page_name(number_read);
  // A number above 44 has an empty name and so goes on to the lookup by name.
  if (!read_name.empty() && ascii_lower(read_name) == ascii_lower(name)) return number_read;
  return code_page_from_name(name);
}

}  // namespace zaruziru

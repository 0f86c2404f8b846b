/*
 * Turns received bytes into hex text and cuts device reports out of it. The caller owns the text:
 * it appends each chunk, and the parser removes what it has read and leaves an unfinished start
 * for the next call.
 */
#include <gtest/gtest.h>

#include "previewer/serial/serial_reports.hpp"

namespace vorn::previewer::serial {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(BytesToHexText, TwoUpperCaseDigitsPerByte) {
  EXPECT_EQ(bytes_to_hex_text(Bytes{0x07, 0x01, 0x7a, 0x00, 0xff, 0x0c}), "07017A00FF0C");
  EXPECT_EQ(bytes_to_hex_text(Bytes{}), "");
}

TEST(ParseSerialReports, ReportsFromChunksAsTheyArrive) {
  struct Case {
    const char* name;
    std::vector<Bytes> chunks;
    std::vector<SerialReport> reports;
    std::string left;
  };
  // Bytes five to eight are the SN, 00A1B2C3, and the last byte is the state: 0x20 on, 0x21 off.
  const Bytes on{0x07, 0x01, 0x7A, 0x00, 0x00, 0xA1, 0xB2, 0xC3, 0x00, 0x20};
  const Bytes off{0x07, 0x01, 0x7A, 0x00, 0x00, 0xA1, 0xB2, 0xC3, 0x00, 0x21};
  const Bytes other{0x07, 0x07, 0x7A, 0x55, 0x12, 0x34, 0x56, 0x78, 0x99, 0x20};
  auto cat = [](Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // In the odd position case the digits 07017A do occur, but from the second digit of a byte, so
  // they start no report.
  const Case cases[] = {
      {"on", {on}, {{"00A1B2C3", true}}, ""},
      {"off", {off}, {{"00A1B2C3", false}}, ""},
      {"split 7 + 3", {Bytes(on.begin(), on.begin() + 7), Bytes(on.begin() + 7, on.end())}, {{"00A1B2C3", true}}, ""},
      {"first part only", {Bytes(on.begin(), on.begin() + 7)}, {}, "07017A0000A1B2"},
      {"ends with 07 01", {Bytes{0x33, 0x07, 0x01}}, {}, "0701"},
      {"ends with 07 07", {Bytes{0x33, 0x07, 0x07}}, {}, "0707"},
      {"ends with 07", {Bytes{0x33, 0x44, 0x07}}, {}, "07"},
      {"garbage first", {cat(Bytes{0xFF, 0x12, 0x07, 0x02}, on)}, {{"00A1B2C3", true}}, ""},
      {"07 07 7A starts a report", {other}, {{"12345678", true}}, ""},
      {"07 02 7A is no start", {Bytes{0x07, 0x02, 0x7A, 0, 0, 1, 2, 3, 4, 0x20}}, {}, ""},
      {"odd position is no start", {Bytes{0x30, 0x70, 0x17, 0xA0, 0, 1, 2, 3, 4, 5, 6, 8}}, {}, ""},
      {"two in one chunk", {cat(on, other)}, {{"00A1B2C3", true}, {"12345678", true}}, ""},
  };
  for (const Case& c : cases) {
    std::string text;
    std::vector<SerialReport> got;
    for (const Bytes& chunk : c.chunks) {
      // The text carries over between chunks: after seven bytes 14 digits wait, and the last three
      // bytes bring them to the 20 of a whole report.
      text += bytes_to_hex_text(chunk);
      for (auto& report : parse_serial_reports(text)) got.push_back(std::move(report));
    }
    EXPECT_EQ(got, c.reports) << c.name;
    EXPECT_EQ(text, c.left) << c.name;
  }
}

}  // namespace
}  // namespace vorn::previewer::serial

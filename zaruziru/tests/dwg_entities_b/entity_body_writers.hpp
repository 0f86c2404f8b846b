#pragma once

// Writers of the pieces the table, multileader and modeler layouts share, for building record
// bodies in the tests.

#include <cstdint>
#include <string_view>
#include <vector>

#include "../dwg_entities_a/entity_record.hpp"

namespace zaruziru::testing_support {

// TC: BS (dropped), BL colour value, RC flags without names.
inline void put_true_color(BitPacker& b, std::uint32_t value) { b.bs(0).bl(static_cast<std::int32_t>(value)).byte(0); }

inline constexpr std::uint32_t kTrueColorByBlock = 0xC1000000;

// CMC of the version: an index colour.
inline void put_cmc(EntityBody& body, std::uint8_t index) {
  if (body.version <= CadVersion::AC1015) body.data.bs(index);
  else body.data.bs(0).bl(static_cast<std::int32_t>(0xC3000000u | index)).byte(0);
}

// The names of the colour-book colour put_book_cmc writes.
inline constexpr std::string_view kBookColorName = "RAL 1004";
inline constexpr std::string_view kColorBookName = "RAL CLASSIC";

// CMC of the version naming a colour of a colour book: from AC1018 flags 3 and the colour and book
// names, texts of the record (in its string stream from AC1021); before, the index alone.
inline void put_book_cmc(EntityBody& body, std::uint8_t index) {
  if (body.version <= CadVersion::AC1015) {
    body.data.bs(index);
    return;
  }
  body.data.bs(0).bl(static_cast<std::int32_t>(0xC3000000u | index)).byte(3);
  body.text(kBookColorName).text(kColorBookName);
}

// Which of the two a test's record takes.
using PutCmc = void (*)(EntityBody&, std::uint8_t);

// A cell style of the given type whose data flags are 0: no cell style.
inline void put_no_cell_style(EntityBody& body, std::uint32_t type = 1) { body.data.bl(static_cast<std::int32_t>(type)).bs(0); }

// A content format of zeros but for its text height.
inline void put_content_format(EntityBody& body, double text_height) {
  body.data.bl(0).bl(0).bl(0).bl(0);
  body.text("");
  body.data.bd(0.0).bd(1.0).bl(0);
  put_true_color(body.data, kTrueColorByBlock);
  body.handle(0);
  body.data.bd(text_height);
}

// A cell value of the full form (family 3 and later) holding an integer.
inline void put_integer_value(EntityBody& body, std::int32_t value, std::string_view format = "") {
  if (body.family() >= 3) body.data.bl(0);
  body.data.bl(1).bl(value);
  if (body.family() >= 3) {
    body.data.bl(0);
    body.text(format);
    body.text("");
  }
}

// The SAT text `text` in the DWG character coding.
inline std::vector<std::uint8_t> dwg_sat_bytes(std::string_view text) {
  std::vector<std::uint8_t> out;
  for (char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    out.push_back(b >= 33 ? static_cast<std::uint8_t>(159 - b) : b);
  }
  return out;
}

}  // namespace zaruziru::testing_support

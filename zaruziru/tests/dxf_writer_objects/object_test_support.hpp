#pragma once

// The OBJECTS section of written files, for the object writer tests.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../dxf_writer/writer_test_support.hpp"
#include "zaruziru/objects/associative_records.hpp"

namespace zaruziru::objects_test {

// The root dictionary's handle in the drawings the tests build.
inline constexpr Handle kRoot{12};

using Pairs = std::vector<std::pair<int, std::string>>;

// The pairs between "2 OBJECTS" and the section's "0 ENDSEC" of an ASCII file.
inline Pairs objects_section(const std::string& ascii) {
  const Pairs all = writer_test::ascii_pairs(ascii);
  Pairs out;
  bool inside = false;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (!inside) {
      inside = all[i].first == 2 && all[i].second == "OBJECTS" && i > 0 && all[i - 1].second == "SECTION";
      continue;
    }
    if (all[i].first == 0 && all[i].second == "ENDSEC") break;
    out.push_back(all[i]);
  }
  return out;
}

// The OBJECTS pairs of the document written as ASCII DXF.
inline Pairs written_objects(const Document& d) { return objects_section(writer_test::file_bytes(d)); }

// The pairs of every record named `name`, one list per record, in file order.
inline std::vector<Pairs> records_named(const Pairs& pairs, std::string_view name) {
  std::vector<Pairs> out;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i].first != 0 || pairs[i].second != name) continue;
    Pairs record{pairs[i]};
    for (std::size_t j = i + 1; j < pairs.size() && pairs[j].first != 0; ++j) record.push_back(pairs[j]);
    out.push_back(std::move(record));
  }
  return out;
}

// The record whose group 5 is `handle` (hexadecimal), empty when there is none.
inline Pairs record_with_handle(const Pairs& pairs, std::string_view handle) {
  for (std::size_t i = 0; i + 1 < pairs.size(); ++i) {
    if (pairs[i].first != 0 || pairs[i + 1].first != 5 || pairs[i + 1].second != handle) continue;
    Pairs record{pairs[i]};
    for (std::size_t j = i + 1; j < pairs.size() && pairs[j].first != 0; ++j) record.push_back(pairs[j]);
    return record;
  }
  return {};
}

// The pairs after the record's first pair with this code and text (the pairs of a subclass).
inline Pairs after(const Pairs& record, int code, std::string_view text) {
  for (std::size_t i = 0; i < record.size(); ++i)
    if (record[i].first == code && record[i].second == text) return Pairs(record.begin() + i + 1, record.end());
  return {};
}

// Leading blanks of the ASCII number fields dropped, for comparisons with plain texts.
inline Pairs trimmed(Pairs pairs) {
  for (auto& [code, text] : pairs) {
    const std::size_t first = text.find_first_not_of(' ');
    text = first == std::string::npos ? std::string() : text.substr(first);
  }
  return pairs;
}

inline std::optional<double> number_of(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  double v = 0.0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// Two texts of the same group: equal, or numbers that differ by rounding only (angles go through
// degrees and back).
inline bool same_value(const std::string& a, const std::string& b) {
  if (a == b) return true;
  const auto x = number_of(a);
  const auto y = number_of(b);
  return x && y && std::abs(*x - *y) <= 1e-9 * std::max(1.0, std::abs(*x));
}

// An associative record as its DXF form keeps it: an edge parameter's curve geometry, a body
// parameter's wireframe and handle, and the bit and the number for the class of a geometry
// dependency's subentity id from AC1027 are parts of the DWG record only.
inline AssocData dxf_form(AssocData data) {
  if (auto* edge = std::get_if<AssocEdgeActionParam>(&data)) edge->geometry.reset();
  if (auto* geometry = std::get_if<AssocGeomDependency>(&data)) {
    geometry->subent_id_flag = false;
    geometry->subent_class_code.reset();
  }
  if (auto* body = std::get_if<AssocAsmbodyActionParam>(&data)) {
    body->wireframe.reset();
    body->body_handle = Handle{};
  }
  if (auto* group = std::get_if<Assoc2dConstraintGroup>(&data)) group->listed_node_count.reset();
  return data;
}

}  // namespace zaruziru::objects_test

#pragma once

// Lists of the class-object families, counted under the count rule (0 for a count of 0 or below,
// at most 100,000) and bounded by what the record still holds before anything is reserved; and the
// lookup in the families' tables of class names.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_counts.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru::family_lists {

// Items of at least `min_data_bits` bits in the data stream and one handle each in the handle
// stream: bounded by both.
inline std::size_t data_and_handle_count(DwgObjectReader& r, std::int64_t count, std::uint32_t min_data_bits) {
  const std::size_t n = record_lists::data_count(r, count, min_data_bits);
  return record_lists::handle_count(r, static_cast<std::int64_t>(n));
}

// `count` BL values (count rule, bounded by the data).
inline std::vector<std::int32_t> read_bl_list(DwgObjectReader& r, std::int64_t count) {
  const std::size_t n = record_lists::data_count(r, count, kMinBlBits);
  std::vector<std::int32_t> values;
  values.reserve(n);
  for (std::size_t i = 0; i < n; ++i) values.push_back(r.data.read_bit_long_signed());
  return values;
}

// `count` BD values (count rule, bounded by the data).
inline std::vector<double> read_bd_list(DwgObjectReader& r, std::int64_t count) {
  const std::size_t n = record_lists::data_count(r, count, kMinBdBits);
  std::vector<double> values;
  values.reserve(n);
  for (std::size_t i = 0; i < n; ++i) values.push_back(r.data.read_bit_double());
  return values;
}

// `count` handles under the handle source rule (count rule, bounded by the handle stream).
inline std::vector<Handle> read_handles(DwgObjectReader& r, std::int64_t count) {
  const std::size_t n = record_lists::handle_count(r, count);
  std::vector<Handle> handles;
  handles.reserve(n);
  for (std::size_t i = 0; i < n; ++i) handles.push_back(r.read_handle());
  return handles;
}

// `count` texts under the text source rule (count rule, bounded by the text source).
inline std::vector<std::string> read_texts(DwgObjectReader& r, std::int64_t count) {
  const std::size_t n = record_lists::text_count(r, count);
  std::vector<std::string> texts;
  texts.reserve(n);
  for (std::size_t i = 0; i < n; ++i) texts.push_back(r.read_text());
  return texts;
}

// The row of a table of names whose `name` is `name`, or null.
template <class Row, std::size_t N>
constexpr const Row* row_named(const std::array<Row, N>& table, std::string_view name) {
  for (const Row& row : table)
    if (row.name == name) return &row;
  return nullptr;
}

}  // namespace zaruziru::family_lists

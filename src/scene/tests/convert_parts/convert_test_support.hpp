#pragma once

// Small drawings built in code for the conversion tests.

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records.hpp"
#include "vorn_core/geometry/wire_point_list.hpp"

namespace vorn::convert::test {

// Adds an empty block record of that name and returns its handle.
inline zaruziru::Handle add_block(zaruziru::Document& document, const std::string& name) {
  zaruziru::BlockRecord record(name);
  record.handle = document.allocate_handle();
  const zaruziru::Handle h = record.handle;
  (void)document.block_records.add(std::move(record));
  return h;
}

template <class T>
zaruziru::Handle add_to_block(zaruziru::Document& document, const std::string& block, T entity) {
  return document.add_entity_to_block(std::make_shared<T>(std::move(entity)), block).value();
}

template <class T>
zaruziru::Handle add_to_model(zaruziru::Document& document, T entity) {
  return document.add_entity(std::move(entity)).value();
}

// Whether two point lists hold the same points bit for bit (the breaks between runs are not numbers,
// which compare unequal).
inline bool same_point_bits(const WirePointList& a, const WirePointList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::bit_cast<std::array<std::uint32_t, 3>>(a[i]) != std::bit_cast<std::array<std::uint32_t, 3>>(b[i]))
      return false;
  return true;
}

}  // namespace vorn::convert::test

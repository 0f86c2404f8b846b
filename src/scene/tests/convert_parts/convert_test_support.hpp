#pragma once

// Small drawings built in code for the conversion tests.

#include <memory>
#include <string>

#include "document/document.hpp"
#include "entities/records.hpp"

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

}  // namespace vorn::convert::test

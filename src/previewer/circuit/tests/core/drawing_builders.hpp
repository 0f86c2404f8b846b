/*
 * Builds the entities a circuit is read from and the extended data that marks them. The functions
 * returning a handle have already added their entity to the caller's document, while those
 * returning a record leave it to the caller to attach. Entities go in one by one in call order,
 * which the tests rely on when they index the collected records.
 */
#pragma once

// Small drawings for the circuit tests: path polylines, line-number blocks and link points.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "previewer/path/path_records.hpp"

namespace vorn::previewer::circuit::testing {

// A given handle is set before add_entity so that the line enters the document with it; tests that
// expect a certain handle text, or a tie decided by handle, depend on this.
inline zaruziru::Handle add_path_line(zaruziru::Document& document, std::vector<std::pair<double, double>> points,
                                      double elevation = 0.0, std::string_view application = path::kPathApplication,
                                      std::optional<zaruziru::Handle> handle = std::nullopt) {
  auto line = std::make_shared<zaruziru::LwPolyline>();
  for (const auto& [x, y] : points) line->add_vertex(x, y);
  line->elevation = elevation;
  zaruziru::ExtendedDataRecord record;
  record.application_name = std::string(application);
  record.values.push_back(zaruziru::ExtendedDataValue::string("x"));
  line->common.extra_mut().extended_data.records.push_back(std::move(record));
  if (handle) line->set_handle(*handle);
  return *document.add_entity(line);
}

// Attributes keep the order given, and that order can matter: on a line-link block the later of
// 基线号 and 回路号 decides the circuit number.
inline zaruziru::Handle add_block(zaruziru::Document& document, std::string_view block_name, zaruziru::Vector3 at,
                                  std::vector<std::pair<std::string, std::string>> attributes,
                                  std::vector<zaruziru::ExtendedDataRecord> records = {}) {
  auto insert = std::make_shared<zaruziru::Insert>(block_name, at);
  for (auto& [tag, value] : attributes) insert->attributes.emplace_back(tag, value);
  for (auto& record : records) insert->common.extra_mut().extended_data.records.push_back(std::move(record));
  return *document.add_entity(insert);
}

// The ids follow a leading string: {0, 5} is stored as "id", 0, 5, from which link_id() reads 5.
// It finds no id in a record made with a single number.
inline zaruziru::ExtendedDataRecord record_with_ids(std::string_view application, std::vector<std::int32_t> ids) {
  zaruziru::ExtendedDataRecord record;
  record.application_name = std::string(application);
  record.values.push_back(zaruziru::ExtendedDataValue::string("id"));
  for (std::int32_t id : ids) record.values.push_back(zaruziru::ExtendedDataValue::int32(id));
  return record;
}

inline zaruziru::ExtendedDataRecord path_record() {
  zaruziru::ExtendedDataRecord record;
  record.application_name = std::string(path::kPathApplication);
  record.values.push_back(zaruziru::ExtendedDataValue::string(std::string(path::kPathValue)));
  return record;
}

}  // namespace vorn::previewer::circuit::testing

#pragma once

// The circuit list: one record per line-number block of the drawing, tied to the path polyline it
// belongs to by its own attributes or, for line-link blocks, through link-point entities lying at
// the polyline's ends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "previewer/circuit/circuit_graph.hpp"

namespace vorn::previewer::circuit {

struct LineNumberRecord {
  std::string handle_text;
  std::string line_number;
  std::string circuit_number;
  std::string branch_handle;
  std::string branch_end;
  std::string position;
  std::string remark;
  std::string completion;
  std::uint64_t seq = 0;
  zaruziru::Vector3 insertion_point;
  bool operator==(const LineNumberRecord&) const = default;
};

// The second 32-bit integer value of the entity's record of that application.
std::optional<std::int32_t> link_id(const zaruziru::AnyEntity& entity, std::string_view application);

// Where a link point sits, by its kind; none for kinds without a position.
std::optional<zaruziru::Vector3> link_point_position(const zaruziru::AnyEntity& entity);

std::vector<LineNumberRecord> collect_line_number_records(const zaruziru::Document& document,
                                                          const std::vector<zaruziru::Vector3>& nodes,
                                                          const std::vector<CircuitEdge>& edges);

// The circuit number without its last character and, when the one now last is not an ASCII digit,
// without that one too.
std::string strip_circuit_number_suffix(std::string_view number);

// A circuit number that ends in an ASCII digit followed by one or two ASCII letters.
bool has_removable_suffix(std::string_view number);

}  // namespace vorn::previewer::circuit

#pragma once

// Dimension associations (DIMASSOC): up to four chains of point references from a dimension to the
// geometry it measures; and the two forms of the persistent sub-entity manager.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "document/handle.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru::dwg {

struct DimAssocPointRef {
  std::string class_name;
  std::uint8_t point_type = 0;
  std::vector<Handle> first_handles;
  std::int32_t first_value_1 = 0;  // point types other than 0
  std::int32_t first_value_2 = 0;
  std::vector<std::string> first_names;
  std::array<double, 4> doubles{};
  std::vector<Handle> second_handles;  // point types 6 and 11
  std::int32_t second_value_1 = 0;
  std::int32_t second_value_2 = 0;
  std::vector<std::string> second_names;
  bool more_follows = false;

  bool operator==(const DimAssocPointRef&) const = default;
};

struct DimAssoc {
  std::array<std::vector<DimAssocPointRef>, 4> point_refs;  // slots 0 to 3
  Handle handle;
  std::int32_t association_flags = 0;  // bits 0 to 3: the slots that have references
  bool flag = false;
  std::uint8_t type = 0;

  bool operator==(const DimAssoc&) const = default;
};

// ASSOCPERSSUBENTMANAGER.
struct AssocPersSubentManager {
  std::array<std::int32_t, 4> values{};
  std::vector<std::int32_t> first_list;
  std::int32_t fifth_value = 0;
  std::vector<std::int32_t> second_list;  // as many as the data holds
  bool flag = false;

  bool operator==(const AssocPersSubentManager&) const = default;
};

// ACDBPERSSUBENTMANAGER, the short form.
struct PersSubentManager {
  std::array<std::int32_t, 5> values{};
  std::vector<std::int32_t> first_list;
  std::vector<std::int32_t> second_list;

  bool operator==(const PersSubentManager&) const = default;
};

}  // namespace zaruziru::dwg

namespace zaruziru {

// At most six point references are read over all slots together.
dwg::DimAssoc read_dim_assoc(DwgObjectReader& r);
dwg::AssocPersSubentManager read_assoc_pers_subent_manager(DwgObjectReader& r);
dwg::PersSubentManager read_pers_subent_manager(DwgObjectReader& r);

}  // namespace zaruziru

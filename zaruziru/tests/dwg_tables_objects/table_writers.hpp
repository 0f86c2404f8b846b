#pragma once

// Writers of the pieces the table entry layouts share.

#include <cstdint>
#include <string_view>

#include "object_record.hpp"

namespace zaruziru::testing_support {

// The entry head: up to AC1018 name, referenced bit, xref index plus one, xref-dependent bit; from
// AC1021 name and the xref index plus one.
inline void put_entry_head(ObjectBody& b, std::string_view name, std::uint16_t xref_index = 0, bool referenced = false,
                           bool dependent = false) {
  b.text(name);
  if (b.family() <= 2) b.data.bit(referenced).bs(xref_index).bit(dependent);
  else b.data.bs(xref_index);
}

// The AC1018 head in every version.
inline void put_full_entry_head(ObjectBody& b, std::string_view name, std::uint16_t xref_index, bool referenced,
                                bool dependent) {
  b.text(name);
  b.data.bit(referenced).bs(xref_index).bit(dependent);
}

}  // namespace zaruziru::testing_support

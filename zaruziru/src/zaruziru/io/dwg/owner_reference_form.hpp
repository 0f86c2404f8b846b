#pragma once

// The two forms a record's owner reference takes in a DWG file: absolute (code 4 and the owner's
// handle) or relative to the record's own handle (codes 6 to 12 and the distance).

#include <cstdint>

#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru {

// The relative form names the owner in fewer bytes exactly when the distance between the two
// handles is below the owner's handle.
inline bool relative_owner_reference_is_shorter(Handle record, Handle owner) {
  const std::uint64_t distance = owner.value < record.value ? record.value - owner.value : owner.value - record.value;
  return owner.value != 0 && distance < owner.value;
}

// How the object and table records of a file name their owners. Most programs take the shorter
// form; some name every owner absolutely, and a save of their drawing does so too.
struct OwnerFormTally {
  std::uint64_t relative = 0;
  std::uint64_t absolute_where_relative_is_shorter = 0;

  void count(Handle record, Handle owner, std::uint8_t code) {
    if (code >= 6) {
      ++relative;
    } else if (relative_owner_reference_is_shorter(record, owner)) {
      ++absolute_where_relative_is_shorter;
    }
  }
  void add(const OwnerFormTally& other) {
    relative += other.relative;
    absolute_where_relative_is_shorter += other.absolute_where_relative_is_shorter;
  }
  bool names_every_owner_absolutely() const { return relative == 0 && absolute_where_relative_is_shorter > 0; }
};

}  // namespace zaruziru

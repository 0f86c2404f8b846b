#pragma once

#include <cstdint>

namespace zaruziru {

// The DWG version families as the readers and writers number them (the `family()` of a stream, a
// record or a writer): the layout of records and sections changes from one family to the next. Each
// is named for the first release of its file version.
enum DwgFamily : std::uint8_t {
  R13 = 0,    // AC1012 (R13) and AC1014 (R14)
  R2000 = 1,  // AC1015
  R2004 = 2,  // AC1018
  R2007 = 3,  // AC1021
  R2010 = 4,  // AC1024 and every later version
};

// Whether a family is `first` or a later one.
constexpr bool since(std::uint8_t family, DwgFamily first) { return family >= first; }
// Whether a family is older than `first`.
constexpr bool before(std::uint8_t family, DwgFamily first) { return family < first; }

}  // namespace zaruziru

#pragma once

// Which of the two layouts a lofted, revolved or swept surface record of a DWG version takes, for
// the reader and the writer alike.

#include "zaruziru/basic_types/cad_version.hpp"

namespace zaruziru::dwg {

// Records of AC1018 and earlier, and of AC1027 and later, embed their profiles, paths and cross
// sections and put the draft values before the axis; the records of AC1021 and AC1024 lead with a
// format version, name their cross sections by handle and put the draft values last. (The AC1027
// and later layout is the one other programs' drawings of those versions hold.)
inline bool surface_embeds_its_curves(CadVersion version) {
  return version <= CadVersion::AC1018 || version >= CadVersion::AC1027;
}

}  // namespace zaruziru::dwg

#pragma once

#include "zaruziru/embedded/compound_file/compound_file.hpp"
#include "zaruziru/entities/records/extended.hpp"
#include "zaruziru/entities/records/images.hpp"

namespace zaruziru {

// The compound file of an OLE2FRAME's data (parsed on demand; without one, the bytes as they are).
inline CompoundFile ole2frame_compound_file(const Ole2FrameData& data) { return CompoundFile::parse(data.compound_bytes); }

inline CompoundFile ole_compound_file(const OleDataBytes& data) { return CompoundFile::parse(data.bytes); }

}  // namespace zaruziru

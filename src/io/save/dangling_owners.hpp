#pragma once

// Drawings written by other programs sometimes keep objects whose owner, or one of whose reactors,
// names a record the file does not hold (extension records left behind when their dictionary went).
// Written out as they are, the saved DXF file names owners it does not contain, which its read-back
// check refuses and other programs' audits complain about. Before a save such references are let go:
// the owner becomes none, the reactor leaves the list. The association of a dimension that was erased
// lets go of the dimension in the same way. For a DXF save, a handle among an extension record's
// data values that names no record of the save becomes the null handle. The object and its data stay.

#include <cstddef>

#include "zaruziru/document/document.hpp"

namespace vorn::io {

// Clears the owner and drops the reactors of objects that name no record the save writes; returns
// how many objects changed. A DXF file cannot carry objects the reader kept only as raw bytes, so
// for a DXF save those count as missing too. A warning note names the count when there were any.
std::size_t release_dangling_object_owners(zaruziru::Document& document, bool dxf);

}  // namespace vorn::io

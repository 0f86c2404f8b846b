/*
 * Declares the writer for the body of HATCH and MPOLYGON records.
 */
#pragma once

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/hatch.hpp"

namespace zaruziru {

class DwgObjectWriter;

void write_hatch_body(DwgObjectWriter& w, const Hatch& hatch);

}  // namespace zaruziru

/*
 * Declares the function that writes a material's fields into its record.
 */
#pragma once

#include "zaruziru/document/document.hpp"

namespace zaruziru {

class DwgObjectWriter;

void write_material_body(DwgObjectWriter& w, const Material& material);

}  // namespace zaruziru

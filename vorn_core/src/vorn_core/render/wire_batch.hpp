#pragma once

// Small wire batches that panels and the mosaic ask for: the glow of a highlighted path line and the
// tile grid of the viewport mosaic.

#include <array>
#include <vector>

#include "vorn_core/geometry/wire_model.hpp"

namespace vorn {

// Appends three widening translucent copies of the wire ("{name}-glow-0" to "-2") and then the wire
// itself as "{name}-core" in the given colour and width (1 when the width is not positive and finite).
void batch_path_wires(std::vector<WireModel>& out, WireModel&& wire, const std::array<float, 4>& color, float width);

// rows x columns tiles (each count within 1..16) in row-major order, as (x, y, width, height)
// fractions of the drawing area.
std::vector<std::array<float, 4>> mosaic_tiles(unsigned rows, unsigned columns);

}  // namespace vorn

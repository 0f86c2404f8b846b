#pragma once

// The viewport mosaic of the drawing area: an equal grid of model viewports, either one true-size
// picture across screens separated by their bezels, or independent views of the drawing.

#include <array>

#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

// The mosaic gap in drawing units between columns and between rows for bezels of the given width
// (one bezel, millimetres), the correction factor's text and the drawing's insertion units.
std::array<double, 2> mosaic_gap(double column_bezel_mm, double row_bezel_mm, std::string_view correction_text,
                                 std::uint16_t units);

// The synchronised true-size mosaic from the rows and columns fields. `explicit_request` is set
// for the user's "Apply split"; the re-application after a load builds 1 x 1 on a single monitor
// and saves nothing.
void apply_viewport_grid(PreviewerApp& app, float width, float height, float scale_factor, bool explicit_request);

// Independent views in the grid of the fields, each fitted to the drawing.
void set_viewport_grid(PreviewerApp& app, float width, float height, bool save);

// A cell shown alone goes back into its mosaic.
void restore_expanded_mosaic(PreviewerApp& app);

}  // namespace vorn::previewer

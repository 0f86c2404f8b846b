#pragma once

// Paper layouts: the sheet of the current layout in paper-space drawing units, the factor between
// paper millimetres and drawing units, and the dashed grey frame of the printable area inside the
// plot margins.

#include <array>
#include <string_view>
#include <vector>

#include "vorn_core/geometry/wire_model.hpp"

namespace zaruziru {
class Layout;
}

namespace vorn::scene {

// The sheet's rectangle in drawing units.
struct PaperSheet {
  std::array<double, 2> min{0.0, 0.0};
  std::array<double, 2> max{297.0, 210.0};

  bool operator==(const PaperSheet&) const = default;
};

inline constexpr std::string_view kPrintableAreaWireName = "paper_printable_area";

// The sheet a LAYOUT object describes (the default 297 x 210 sheet stands in for missing data).
PaperSheet layout_sheet(const zaruziru::Layout& layout);
// Drawing units per paper millimetre of the layout's custom print scale; 1.0 without a usable scale.
double layout_unit_scale(const zaruziru::Layout& layout);
// The dashed frame of the printable area of the sheet, or none when the margins are all zero or
// leave nothing printable. Margins and dashes are paper millimetres, drawn at `unit_scale` drawing
// units each.
std::optional<WireModel> printable_area_wire(const zaruziru::Layout& layout, const PaperSheet& sheet,
                                             double unit_scale);

// Removes every wire of that name, keeping the order of the others.
void remove_wires_named(std::vector<WireModel>& wires, std::string_view name);

}  // namespace vorn::scene

#include "zaruziru/tables/line_type_dashes.hpp"

#include <cmath>

namespace zaruziru {

namespace {

// Differs only beyond 1e-12; NaN therefore counts as equal.
bool differs(double a, double b) { return std::fabs(a - b) > 1e-12; }

}  // namespace

std::vector<LineTypeElement> line_type_elements_from_dwg_dashes(const std::vector<DwgDashRecord>& dashes,
                                                               const std::vector<Handle>& style_handles) {
  std::vector<LineTypeElement> out;
  out.reserve(dashes.size());
  for (std::size_t i = 0; i < dashes.size(); ++i) {
    const DwgDashRecord& d = dashes[i];
    const Handle style = i < style_handles.size() ? style_handles[i] : Handle{};
    LineTypeElement e;
    e.dash_length = d.dash_length;
    // A plain dash keeps the record's values too (within 1e-12 of the plain ones), so that a DWG
    // save writes the record back as it was read.
    e.style_handle = style;
    e.scale = d.scale;
    e.rotation = d.rotation;
    e.offset_x = d.offset_x;
    e.offset_y = d.offset_y;
    e.absolute_rotation = (d.flags & 1) != 0;
    const bool plain = d.flags == 0 && !differs(d.offset_x, 0.0) && !differs(d.offset_y, 0.0) &&
                       !differs(d.scale, 1.0) && style.is_null() && !differs(d.rotation, 0.0) && d.shape_number == 0;
    if (d.flags & 2)
      e.complex = LineTypeText{d.text};
    else if (!plain)
      e.complex = LineTypeShape{d.shape_number};
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace zaruziru

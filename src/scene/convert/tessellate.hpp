#pragma once

// One entity, whose style the caller resolved, as the WireModel items of the wire pass: point runs
// with their dash pattern and widths, fills, pick areas, snap data and, for text, glyph strokes and
// glyph quads.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/any_entity.hpp"
#include "zaruziru/entities/records/hatch.hpp"
#include "zaruziru/entities/records/planar.hpp"
#include "zaruziru/entities/records/views.hpp"
#include "vorn_core/geometry/wire_model.hpp"
#include "scene/convert/annotation_scales.hpp"
#include "scene/convert/convert_params.hpp"
#include "scene/convert/entity_geometry.hpp"
#include "scene/convert/style_resolution.hpp"

namespace vorn::convert {

// Whether a VIEWPORT is its layout's own, the sheet, which draws no frame and has no area: the one
// of id 1 when the viewports are numbered (DXF 69; the DWG reader numbers them in the order of their
// layout's block), else one of status 1 (DXF 68) or the one its layout was last active in.
bool is_sheet_viewport(const zaruziru::Document& document, const zaruziru::Viewport& viewport,
                       zaruziru::Handle handle);

// One entity of a conversion: the conversion's inputs, read from its one parameter record (the
// document, the annotation scale, whether view-dependent sizes apply at how many world units a pixel,
// the window's colour, where text strokes are kept), and what belongs to the entity alone.
struct TessellateRequest {
  const ConvertParams& params;
  zaruziru::Handle handle{};
  const zaruziru::AnyEntity* entity = nullptr;
  bool selected = false;
  Rgba color{1.0f, 1.0f, 1.0f, 1.0f};
  float pattern_length = 0.0f;
  std::array<float, 8> pattern{};
  float line_weight_px = 1.0f;
  // The factor the entity's text is drawn at: an annotative kind's own, 1 for text already scaled.
  float annotation_factor = 1.0f;
  bool truetype_outlines = false;
  // How many multileaders' block contents hold the entity.
  std::uint8_t multileader_depth = 0;
};

std::vector<WireModel> tessellate_entity(const TessellateRequest& request);

// The decimal text of a handle, the name of every wire of its entity.
std::string handle_name(zaruziru::Handle handle);

// An RGB colour as bytes / 255, an index colour 1 to 255 from the palette, each with the fallback's
// alpha; every other colour gives the fallback.
Rgba color_to_rgba(const zaruziru::Color& color, const Rgba& fallback);

// The largest width of a 2-D or lightweight polyline without thickness (0 at most 1e-9).
float polyline_world_width(const zaruziru::AnyEntity& entity);

// Moves a wire built near the origin to its place: points and text vertices re-split in double
// precision, the box moved unless unbounded.
void translate_wire(WireModel& wire, const Vector3& offset);

// A wire with the defaults of the tessellation: the name, the effective colour, the request's
// selection flag, pattern and weight.
WireModel default_wire(const TessellateRequest& request, const std::string& name);

// The text branch of the tessellation.
std::vector<WireModel> text_wires(const TessellateRequest& request, const EntityGeometry& geometry,
                                  const GeometryShape::Text& text, const std::string& name);

// The hatch branch of the tessellation.
std::vector<WireModel> hatch_wires(const TessellateRequest& request, const zaruziru::Hatch& hatch,
                                   const std::string& name);

// The multiline branch of the tessellation.
std::vector<WireModel> mline_wires(const TessellateRequest& request, const zaruziru::MLine& mline,
                                   const std::string& name);

}  // namespace vorn::convert

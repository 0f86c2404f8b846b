#pragma once

// One entity, whose style the caller resolved, as the WireModel items of the wire pass: point runs
// with their dash pattern and widths, fills, pick areas, snap data and, for text, glyph strokes and
// glyph quads. The kind's row of the one table of kinds picks the converter of its geometry: the
// simple curve kinds straight from the kernel's wire builders, every other kind through its own
// converter, and the absent marker for kinds drawn by other routes (block references, dimensions,
// leaders, multileaders, multilines, hatches, viewports, solids of modeler data, section lines,
// drawing views).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/any_entity.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/hatch.hpp"
#include "zaruziru/entities/records/planar.hpp"
#include "zaruziru/entities/records/polylines.hpp"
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

// What an entity of a kind smaller than a few pixels on screen becomes.
enum class SmallCull : std::uint8_t {
  Kept,     // drawn whole: texts and faces, which a reader would miss
  Segment,  // the diagonal of its box
  Box,      // the edges of its box in three dimensions: meshes and modeller bodies
};

// An entity of a kind the conversion draws as a whole by a route of its own, as the conversion has
// it: the caller's parameters, the same with the entity's own annotation factor, the entity at the
// current annotation scale, its wire name and whether it is selected.
struct WholeEntity {
  const ConvertParams& caller;
  const ConvertParams& params;
  const zaruziru::AnyEntity& entity;
  const std::string& name;
  bool selected = false;
};

// Every choice the conversion makes by an entity's kind, one row per kind: the converter of its
// geometry, the wire route of kinds that draw their own wires, and what the route asks of the kind.
struct KindRoute {
  // The whole conversion of a kind drawn by a route of its own, before colours, proxy graphics and
  // the tessellation (viewports, dimensions, section lines, drawing views, multileaders, tables,
  // block references); none for the rest.
  std::vector<WireModel> (*whole)(const WholeEntity& entity) = nullptr;
  // The kind's geometry on the general route; none for kinds drawn by their own routes.
  OptionalGeometry (*geometry)(const zaruziru::AnyEntity& entity, const zaruziru::Document& document);
  // The wires of a kind the tessellation draws by its own route (no geometry of its own to run).
  std::vector<WireModel> (*own_wires)(const TessellateRequest& request, const std::string& name) = nullptr;
  SmallCull small_cull = SmallCull::Segment;
  // Whether an entity outside the visible rectangle, or too small to see, is left out; viewports and
  // block references decide for themselves.
  bool view_culled = true;
  // Converted with its own annotation scale factor.
  bool annotation_scaled = false;
  // The entity's conversion draws its own block (the walk of an owner's block must not expand it).
  bool draws_own_block = false;
  // Its runs keep the requested dash pattern: curves and polylines (without thickness).
  bool runs_keep_pattern = false;
};

extern const std::array<KindRoute, zaruziru::kEntityKindCount> kKindRoutes;

inline const KindRoute& kind_route(zaruziru::EntityKind kind) { return kKindRoutes[static_cast<std::size_t>(kind)]; }

// The geometry of one entity by its kind; a curve kind whose wire builder refuses it (values that are
// not numbers, say) goes to its kind's own converter, which notes why.
OptionalGeometry entity_geometry(const zaruziru::AnyEntity& entity, const zaruziru::Document& document);

// The direct conversions of the simple curve kinds.
EntityGeometry line_geometry(const zaruziru::Line& line);
EntityGeometry circle_geometry(const zaruziru::Circle& circle);
EntityGeometry arc_geometry(const zaruziru::Arc& arc);
EntityGeometry polyline3d_geometry(const zaruziru::Polyline3D& polyline);

}  // namespace vorn::convert

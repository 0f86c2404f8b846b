#pragma once

// The one door through which a drawing entity becomes render primitives: the copy at the current
// annotation scale, culling and low-detail substitutes, the colour rules, and the route by kind
// (viewport frames, proxy graphics, dimension and table blocks, section lines, drawing views,
// multileaders, tables, block references through the block cache, and the general tessellation with
// complex linetypes and DGN linestyles on top).

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "zaruziru/entities/any_entity.hpp"
#include "vorn_core/geometry/wire_model.hpp"
#include "scene/convert/convert_params.hpp"
#include "scene/convert/tessellate.hpp"

namespace vorn::convert {

std::vector<WireModel> convert_entity(const ConvertParams& params, const zaruziru::AnyEntity& entity);

// The kinds drawn as a whole, each by its route of the kind table.
std::vector<WireModel> viewport_route(const WholeEntity& whole);
std::vector<WireModel> dimension_route(const WholeEntity& whole);
std::vector<WireModel> section_line_route(const WholeEntity& whole);
std::vector<WireModel> drawing_view_route(const WholeEntity& whole);
std::vector<WireModel> multileader_route(const WholeEntity& whole);
std::vector<WireModel> table_route(const WholeEntity& whole);
std::vector<WireModel> block_reference_route(const WholeEntity& whole);

// The infinite box: never culled.
inline constexpr std::array<float, 4> kInfiniteBox{-std::numeric_limits<float>::infinity(),
                                                   -std::numeric_limits<float>::infinity(),
                                                   std::numeric_limits<float>::infinity(),
                                                   std::numeric_limits<float>::infinity()};

// The entity's box in x and y as f32; the infinite box for an all-zero box.
std::array<float, 4> entity_box_f32(const zaruziru::AnyEntity& entity);
// Sets the wire's box from the seed and its finite points and pick triangles.
void wire_aabb(WireModel& wire, const std::array<float, 4>& seed);
// The box of the wire's finite fill triangle vertices; the infinite box when it has none.
std::array<float, 4> fill_triangles_box(const WireModel& wire);
// The low-detail substitutes of small entities.
WireModel segment_wire(const std::string& name, std::array<float, 2> a, std::array<float, 2> b, const Rgba& color,
                       bool selected, std::uint8_t aci, const std::array<float, 4>& box);
WireModel box_wire(const std::string& name, const Rgba& color, bool selected, std::uint8_t aci,
                   const std::array<float, 4>& box, double low_z, double high_z);
// The colour and index of a proxy colour code.
std::pair<Rgba, std::uint8_t> proxy_color(std::uint32_t code, const Rgba& resolved, std::uint8_t style_aci,
                                          const Rgb& background);

}  // namespace vorn::convert

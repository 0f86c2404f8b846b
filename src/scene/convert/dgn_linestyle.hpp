#pragma once

// Complex linestyles of DGN origin: their stroke lengths, their symbol blocks with scales, how far a
// symbol reaches from its base point, the path an entity follows, that path moved sideways, and the
// wires of a placed symbol.

#include <optional>
#include <string_view>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/any_entity.hpp"
#include "vorn_core/geometry/wire_model.hpp"
#include "scene/convert/tessellate.hpp"

namespace vorn::convert {

struct SymbolRef {
  zaruziru::Handle block;
  double scale = 1.0;
  bool operator==(const SymbolRef&) const = default;
};

std::vector<double> dgn_stroke_lengths(const zaruziru::Document& document, std::string_view linetype);
std::vector<SymbolRef> dgn_symbol_refs(const zaruziru::Document& document, std::string_view linetype);
double symbol_block_reach(const zaruziru::Document& document, zaruziru::Handle block, double scale);
std::vector<Vector3> dgn_path_points(const zaruziru::AnyEntity& entity);
zaruziru::EntityPtr offset_entity_path(const zaruziru::AnyEntity& entity, double distance);
// Each point moved sideways by the distance along the averaged direction of its two segments; at a
// point where the path turns straight back, along the incoming segment's normal.
std::vector<std::array<double, 2>> offset_polyline_points(const std::vector<std::array<double, 2>>& points,
                                                          double distance);
// The block's entities scaled by 1 / scale about the origin and moved so the base point lands on the
// position, tessellated with the request's style.
std::vector<WireModel> place_symbol_block(const zaruziru::Document& document, zaruziru::Handle block, double scale,
                                          const Vector3& position, const TessellateRequest& style);

}  // namespace vorn::convert

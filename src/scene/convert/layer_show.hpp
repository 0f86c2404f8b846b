#pragma once

// Which entities the states of the layers show. A layer is shown, off, or frozen (in the drawing, or in
// the paper-space viewport being drawn). An entity is drawn when the layer it takes is shown; a block
// reference is expanded unless that layer is frozen, so that a reference on a layer that is off still
// shows what its block holds on other layers, while one on a frozen layer shows nothing. Inside a
// block, an entity on layer "0" takes the layer of the reference that placed the block, through every
// level of nesting, for its visibility as for its style; every other entity takes its own layer.

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "zaruziru/document/document.hpp"

namespace vorn::convert {

using HandleSet = std::unordered_set<zaruziru::Handle>;

enum class LayerShow : std::uint8_t { Shown, Off, Frozen };

// The state of the named layer, `frozen_layers` holding the layers frozen in the viewport being drawn;
// a layer the drawing does not hold counts as shown.
LayerShow layer_show(const zaruziru::Document& document, std::string_view layer_name,
                     const HandleSet* frozen_layers = nullptr);

// The state an entity takes. `zero_takes` is the state that entities on layer "0" take where the entity
// lies (inside a block: that of the layer its reference takes); none at the top of a space, where every
// entity takes its own layer.
LayerShow entity_layer_show(const zaruziru::Document& document, const zaruziru::AnyEntity& entity,
                            std::optional<LayerShow> zero_takes, const HandleSet* frozen_layers = nullptr);

// Whether an entity in that state is drawn: a block reference unless the state is frozen, any other
// entity when it is shown.
bool drawn_in(const zaruziru::AnyEntity& entity, LayerShow state);

}  // namespace vorn::convert

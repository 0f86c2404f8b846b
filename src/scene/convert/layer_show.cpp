/*
 * Turns layer flags into the show state that decides whether an entity is drawn. entity_layer_show
 * picks which layer counts and leaves the lookup to layer_show, and drawn_in then judges the
 * result by entity kind.
 */
#include "scene/convert/layer_show.hpp"

#include "zaruziru/entities/records.hpp"
#include "scene/convert/style_resolution.hpp"

namespace vorn::convert {

LayerShow layer_show(const zaruziru::Document& document, std::string_view layer_name, const HandleSet* frozen_layers) {
  const zaruziru::Layer* layer = find_layer(document, layer_name);
  if (!layer) return LayerShow::Shown;
  // Both frozen tests come before the off test: a layer that is off and frozen must give Frozen,
  // because drawn_in still lets a block reference through on Off.
  if (layer->frozen) return LayerShow::Frozen;
  if (frozen_layers && !frozen_layers->empty() && frozen_layers->contains(layer->handle)) return LayerShow::Frozen;
  return layer->off ? LayerShow::Off : LayerShow::Shown;
}

LayerShow entity_layer_show(const zaruziru::Document& document, const zaruziru::AnyEntity& entity,
                            std::optional<LayerShow> zero_takes, const HandleSet* frozen_layers) {
  if (zero_takes && is_layer_zero(entity.common.layer)) return *zero_takes;
  return layer_show(document, entity.common.layer, frozen_layers);
}

bool drawn_in(const zaruziru::AnyEntity& entity, LayerShow state) {
  if (entity.kind() == zaruziru::EntityKind::Insert) return state != LayerShow::Frozen;
  return state == LayerShow::Shown;
}

}  // namespace vorn::convert

#pragma once

// Annotative entities at the drawing's annotation scales: whether an entity is annotative, which of
// its context objects belongs to a scale, whether it is hidden at that scale, the copy drawn at it
// and its draw-size factor; the write-back of an edited entity into its context.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/any_entity.hpp"
#include "zaruziru/objects/family_objects.hpp"

namespace vorn::convert {

// The current annotation scale: a SCALE handle, or none to take the header's CANNOSCALE by name.
struct ScaleSelection {
  std::optional<zaruziru::Handle> scale;

  static ScaleSelection by_handle(zaruziru::Handle h) { return {h}; }
  static ScaleSelection by_name() { return {}; }
  // The SCALE named by CANNOSCALE when one exists, else by name.
  static ScaleSelection current(const zaruziru::Document& document);

  bool operator==(const ScaleSelection&) const = default;
};

struct AnnotationContextRef {
  std::string scale_name;
  zaruziru::Handle scale;
};

// True for equal names ignoring ASCII case, or a blank wanted name against "standard".
bool style_name_matches(std::string_view entry, std::string_view wanted);

// The first dimension style whose name matches by style_name_matches, or none.
const zaruziru::DimStyle* find_dim_style(const zaruziru::Document& document, std::string_view name);

bool annotation_scales_dictionary(const zaruziru::Document& document, std::optional<zaruziru::Handle> xdictionary);
std::optional<zaruziru::Handle> annotation_scales_dictionary_handle(const zaruziru::Document& document,
                                                                    zaruziru::Handle entity);
bool is_annotative(const zaruziru::Document& document, const zaruziru::AnyEntity& entity);
bool style_is_annotative(const zaruziru::Document& document, const zaruziru::AnyEntity& entity);
std::optional<zaruziru::Handle> find_scale_by_name(const zaruziru::Document& document, std::string_view name);
std::vector<AnnotationContextRef> annotation_contexts(const zaruziru::Document& document, zaruziru::Handle entity);
const zaruziru::ObjectContextData* find_annotation_context(const zaruziru::Document& document, zaruziru::Handle entity,
                                                           const ScaleSelection& selection);
bool is_hidden_at_annotation_scale(const zaruziru::Document& document, const zaruziru::AnyEntity& entity,
                                   const ScaleSelection& selection, bool show_all);

// The entity to draw: the entity itself, or a copy with a context's values written over it.
struct DrawnEntity {
  const zaruziru::AnyEntity* entity = nullptr;
  zaruziru::EntityPtr copy;

  const zaruziru::AnyEntity& operator*() const { return *entity; }
  const zaruziru::AnyEntity* operator->() const { return entity; }
};
DrawnEntity entity_at_annotation_scale(const zaruziru::Document& document, const zaruziru::AnyEntity& entity,
                                       const ScaleSelection& selection);
// Writes the context's values over the entity when the pair of context and entity kind fits.
void apply_annotation_context(const zaruziru::Document& document, const zaruziru::ObjectContextData& context,
                              zaruziru::AnyEntity& entity);

float annotation_scale_factor(const zaruziru::Document& document, const zaruziru::AnyEntity& entity, float factor,
                              const ScaleSelection& selection);

// Writes the entity's annotative values back into its context object for the scale.
bool store_entity_in_annotation_context(zaruziru::Document& document, zaruziru::Handle entity,
                                        const ScaleSelection& selection);

zaruziru::Handle ensure_named_object_dictionary(zaruziru::Document& document);

}  // namespace vorn::convert

/*
 * Finds the annotation scale in force for the current layout and reads that layout's show-all
 * setting. Lookups by name, the 1:1 fallback and the layout object share one table, built in a
 * single pass over the document's objects and reused until one of its keys differs. In "Model" the
 * scale named in the header counts; in another layout it is that of the active or a selected
 * viewport, then the default.
 */
#include <cmath>
#include <limits>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {

namespace {

// A SCALE this program ignores: one whose second flag is set (the readers always leave it clear).
bool ignored(const zaruziru::Scale& scale) { return scale.second_flag; }

// Paper 1 to drawing 50 gives 0.02. Drawing units near zero give 1, which avoids the division.
double scale_factor(const zaruziru::Scale& scale) {
  if (std::fabs(scale.drawing_units) < 1e-10) return 1.0;
  return scale.paper_units / scale.drawing_units;
}

}  // namespace

// All five keys must match for reuse. A stale table is replaced and not altered, so callers still
// holding it see no change.
std::shared_ptr<const AnnotationScaleTable> Scene::annotation_scales() const {
  const auto& cache = annotation_scale_cache_;
  if (cache && cache->document_stamp_key == document_stamp && cache->group_counter_key == group_counter &&
      cache->object_count_key == document.objects.size() && cache->layout_name_key == layout_name &&
      cache->cannoscale_key == document.header.cannoscale)
    return cache;
  auto table = std::make_shared<AnnotationScaleTable>();
  for (const auto& [handle, object] : document.objects) {
    if (const auto* layout = object->get_if<zaruziru::Layout>()) {
      if (!table->layout_object && zaruziru::ascii_iequals(layout->name, layout_name)) table->layout_object = handle;
    } else if (const auto* scale = object->get_if<zaruziru::Scale>()) {
      if (ignored(*scale)) continue;
      // Names are stored in lower case, so lookups must lower theirs too. Of two equal names the
      // first one met stays.
      table->by_name.emplace(zaruziru::ascii_lower(scale->name), handle);
      if (!table->unit_scale &&
          (std::fabs(scale->drawing_units) < 1e-10 || std::fabs(scale->paper_units / scale->drawing_units - 1.0) <= 1e-9))
        table->unit_scale = handle;
    }
  }
  table->layout_name_key = layout_name;
  table->cannoscale_key = document.header.cannoscale;
  table->document_stamp_key = document_stamp;
  table->group_counter_key = group_counter;
  table->object_count_key = document.objects.size();
  annotation_scale_cache_ = std::move(table);
  return annotation_scale_cache_;
}

std::optional<Handle> Scene::annotation_scale_by_name(std::string_view name) const {
  const auto table = annotation_scales();
  if (auto it = table->by_name.find(zaruziru::ascii_lower(name)); it != table->by_name.end()) return it->second;
  return std::nullopt;
}

std::optional<Handle> Scene::default_annotation_scale() const {
  const auto table = annotation_scales();
  if (auto it = table->by_name.find("1:1"); it != table->by_name.end()) return it->second;
  return table->unit_scale;
}

// The active viewport goes before the selection, and a handle that no longer leads to a viewport
// is passed over.
std::optional<Handle> Scene::active_viewport_handle() const {
  if (layout_name == "Model") return std::nullopt;
  const auto is_viewport = [this](Handle h) {
    const zaruziru::AnyEntity* e = document.get_entity(h);
    return e && e->kind() == zaruziru::EntityKind::Viewport;
  };
  if (active_viewport && is_viewport(*active_viewport)) return active_viewport;
  for (Handle h : selected_handles)
    if (is_viewport(h)) return h;
  return std::nullopt;
}

// A stored handle counts only while it leads to a scale. Otherwise the nearest factor wins: height
// 100 over view height 5000 gives 0.02, which matches 1:50.
std::optional<Handle> Scene::viewport_annotation_scale(Handle viewport) const {
  if (auto stored = document.annotation_scale_handle(viewport))
    if (document.get_object_as<zaruziru::Scale>(*stored)) return stored;
  const auto* vp = document.get_entity_as<zaruziru::Viewport>(viewport);
  if (!vp) return std::nullopt;
  double e = 1.0;
  if (std::fabs(vp->view_height) > 1e-9) {
    e = vp->height / vp->view_height;
  } else if (std::fabs(vp->further_scale) > 1e-9) {
    e = vp->further_scale;
  }
  std::optional<Handle> best;
  double best_distance = std::numeric_limits<double>::infinity();
  for (const auto& [handle, object] : document.objects) {
    const auto* scale = object->get_if<zaruziru::Scale>();
    if (!scale || ignored(*scale)) continue;
    const double d = std::fabs(scale_factor(*scale) - e);
    // The strict comparison keeps the first of two equally near scales.
    if (!best || d < best_distance) {
      best = handle;
      best_distance = d;
    }
  }
  return best;
}

// In "Model" an unknown name gives no scale; the default is not tried there.
std::optional<Handle> Scene::active_annotation_scale() const {
  if (layout_name == "Model") return annotation_scale_by_name(document.header.cannoscale);
  if (auto vp = active_viewport_handle())
    if (auto scale = viewport_annotation_scale(*vp)) return scale;
  return default_annotation_scale();
}

// True unless the layout's record says otherwise; the first value with code 290 that reads as a
// boolean decides.
bool Scene::annotation_show_all() const {
  const auto table = annotation_scales();
  if (!table->layout_object) return true;
  const zaruziru::XRecord* record = document.xdictionary_entry(*table->layout_object, "QUORVANE_ANNOTATION_STATE");
  if (!record) return true;
  for (const auto& value : record->values)
    if (value.code == 290)
      if (const bool* b = value.as_bool()) return *b;
  return true;
}

}  // namespace vorn::scene

/*
 * Finds the serial panel's entities in a drawing in one pass and keeps the counter blocks'
 * numbers. collect_serial_markers builds the index, stamped with the scene's document stamp and
 * entity count; bring_marker_index_up_to_date rebuilds it when either differs.
 * update_serial_counters takes its block handles from that index, rewrites the matching attributes
 * as text, reports the edits to the scene and then restamps the index, so that its own edit does
 * not force another pass.
 */
#include "previewer/serial/serial_markers.hpp"

#include <charconv>
#include <cmath>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records.hpp"

namespace vorn::previewer::serial {
namespace {

using zaruziru::Handle;

std::string_view entity_text(const zaruziru::AnyEntity& entity) {
  if (const auto* text = entity.get_if<zaruziru::Text>()) return text->value;
  if (const auto* mtext = entity.get_if<zaruziru::MText>()) return mtext->value;
  if (const auto* def = entity.get_if<zaruziru::AttributeDefinition>()) return def->default_value;
  if (const auto* attribute = entity.get_if<zaruziru::AttributeEntity>()) return attribute->value;
  return {};
}

bool is_counter_tag(std::string_view tag) {
  return zaruziru::ascii_iequals(tag, "total") || zaruziru::ascii_iequals(tag, "subtotal");
}

// std::from_chars takes neither leading blanks nor a plus sign, so both are removed first. The
// number must fill the whole text: " +4 " gives 4, while "12a" and an empty text give no value.
std::optional<double> parse_decimal(std::string_view text) {
  text = zaruziru::trim_unicode_whitespace(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

bool has_application(const zaruziru::AnyEntity& entity, std::string_view application) {
  return zaruziru::find_named_entry(entity.common.extra().extended_data.records, application) != nullptr;
}

SerialMarkerIndex collect_serial_markers(const scene::Scene& scene) {
  SerialMarkerIndex index;
  const zaruziru::Document& document = scene.document;
  for (const auto& entity : document.iter_entities()) {
    if (!entity) continue;
    const auto kind = entity->kind();
    // Block begin and end entities are left out of all the lists, whatever extended data they
    // carry.
    if (kind == zaruziru::EntityKind::Block || kind == zaruziru::EntityKind::BlockEnd) continue;
    const Handle h = entity->handle();
    bool marker = false, counter = false;
    {
      // An entity is listed under each record's name, so a marker is found both by the shared
      // marker application and by its SN.
      for (const auto& record : entity->common.extra().extended_data.records) {
        index.by_app[record.application_name].push_back(h);
        marker = marker || record.application_name == kMarkerApplication;
        counter = counter || record.application_name == kCounterApplication;
      }
    }
    if (kind == zaruziru::EntityKind::Text || kind == zaruziru::EntityKind::MText ||
        kind == zaruziru::EntityKind::AttributeDefinition || kind == zaruziru::EntityKind::AttributeEntity) {
      if (std::string_view text = zaruziru::trim_unicode_whitespace(entity_text(*entity)); !text.empty())
        index.by_text[std::string(text)].push_back(h);
    }
    if (marker) index.markers.push_back(h);
    if (counter) index.counters.push_back(h);
  }
  restamp_marker_index(index, scene);
  return index;
}

bool marker_index_current(const std::optional<SerialMarkerIndex>& index, const scene::Scene& scene) {
  return index && index->change_stamp == scene.document_stamp &&
         index->entity_count == scene.document.entity_count();
}

// The returned reference points into the caller's optional. A later rebuild replaces the contents
// in place, so handle lists and iterators taken from it must not be kept across one.
SerialMarkerIndex& bring_marker_index_up_to_date(std::optional<SerialMarkerIndex>& index, const scene::Scene& scene) {
  if (!marker_index_current(index, scene)) index = collect_serial_markers(scene);
  return *index;
}

void restamp_marker_index(SerialMarkerIndex& index, const scene::Scene& scene) {
  index.change_stamp = scene.document_stamp;
  index.entity_count = scene.document.entity_count();
}

std::string next_counter_value(std::string_view value) {
  const std::optional<double> parsed = parse_decimal(value);
  const double x = parsed ? *parsed + 1.0 : 1.0;
  char buffer[64];
  // Whole results are printed through an integer, so "7" gives "8"; "2.5" gives "3.5" by the lower
  // branch. The 1e18 limit keeps the cast within long long, and infinite values take the lower
  // branch too.
  if (std::isfinite(x) && std::fabs(x - std::trunc(x)) < 1e-9 && std::fabs(x) < 1e18) {
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(std::trunc(x)));
    return std::string(buffer, end);
  }
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x);
  return std::string(buffer, end);
}

bool bump_counter_attributes(zaruziru::Insert& insert, bool reset) {
  bool changed = false;
  for (auto& attribute : insert.attributes) {
    if (!is_counter_tag(attribute.tag)) continue;
    attribute.value = reset ? std::string("0") : next_counter_value(attribute.value);
    changed = true;
  }
  return changed;
}

std::size_t update_serial_counters(scene::Scene& scene, std::optional<SerialMarkerIndex>& index, bool reset) {
  SerialMarkerIndex& current = bring_marker_index_up_to_date(index, scene);
  std::vector<scene::EntityChange> changed;
  for (Handle h : current.counters) {
    zaruziru::AnyEntity* entity = scene.document.get_entity_mut(h);
    auto* insert = entity ? entity->get_if<zaruziru::Insert>() : nullptr;
    if (insert && bump_counter_attributes(*insert, reset)) changed.emplace_back(h, scene::ChangeKind::Modified);
  }
  if (!changed.empty()) {
    // Restamping has to follow the invalidation, as it copies the stamp the scene holds at that
    // moment.
    scene.invalidate_handles(changed);
    restamp_marker_index(current, scene);
  }
  return changed.size();
}

}  // namespace vorn::previewer::serial

/*
 * Works on the entities and objects a document already holds, following the handles that link
 * them. One group of methods changes the document: it gathers unknown record names into warnings,
 * copies dictionary names and material values onto the objects they describe, and shifts block
 * contents. The const group answers questions about extension dictionaries and builds up in steps:
 * entity_xdictionary finds the dictionary, xdictionary_entry a record in it, and the last two
 * methods read that record's values. A handle that leads to nothing, or to another type, is passed
 * over or gives an empty result.
 */
#include <algorithm>
#include <array>
#include <unordered_map>

#include <fmt/format.h>

#include "zaruziru/document/document.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records.hpp"

namespace zaruziru {

// Pushes one warning per distinct DXF name, in order of first appearance: FOO, BAR, FOO gives FOO
// with 2, then BAR with 1. The names are views into the entities, which must stay unchanged until
// the texts are formatted.
void Document::note_unknown_entities() {
  std::vector<std::pair<std::string_view, std::uint64_t>> names;
  std::unordered_map<std::string_view, std::size_t> position;
  for (const EntityPtr& entity : entities) {
    // One that carries its own graphics is drawn by them.
    if (!entity || !is_unknown_record(*entity)) continue;
    const auto* unknown = entity->get_if<UnknownEntity>();
    // For a new name, names.size() is the index it is about to take; for a known one try_emplace
    // keeps the index stored earlier.
    const auto [at, added] = position.try_emplace(unknown->dxf_name, names.size());
    if (added) names.emplace_back(unknown->dxf_name, 0);
    ++names[at->second].second;
  }
  std::vector<std::string> notes;
  notes.reserve(names.size());
  for (const auto& [name, count] : names)
    notes.push_back(fmt::format("{} record{} named '{}' {} of no kind this reader knows: kept as read, not drawn",
                                count, count == 1 ? "" : "s", name, count == 1 ? "is" : "are"));
  for (std::string& note : notes) notifications.push(NotificationType::Warning, std::move(note));
}


// Copies the key under which a dictionary lists an XRecord into the record itself. The pairs are
// gathered first, so no dictionary is being walked while objects are modified.
void Document::name_xrecords() {
  struct Pair {
    Handle handle;
    std::string name;
  };
  std::vector<Pair> pairs;
  for (const auto& [h, object] : objects)
    if (const auto* dict = object->get_if<Dictionary>())
      for (const auto& e : dict->entries) pairs.push_back(Pair{e.handle, e.name});
  // Sorting by handle and then name makes the result independent of the order in which the
  // dictionaries are visited.
  std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
    return a.handle != b.handle ? a.handle < b.handle : a.name < b.name;
  });
  // Applied in that order, so a record listed under several names ends with the greatest one.
  for (auto& p : pairs) {
    // The type is tested through the stored pointer first, so that write access is asked for only
    // when the target is an XRecord.
    auto it = objects.find(p.handle);
    if (it == objects.end() || !it->second->is<XRecord>()) continue;
    if (auto* record = get_object_as_mut<XRecord>(p.handle)) record->name = std::move(p.name);
  }
}

// Fills a material from the ADVMATERIAL record in a dictionary that the material owns. The link
// runs from dictionary to owner, so dictionaries are searched first and the values applied to
// their owners afterwards.
void Document::apply_advanced_materials() {
  std::map<Handle, std::vector<GroupValue>> by_owner;
  for (const auto& [h, object] : objects) {
    const auto* dict = object->get_if<Dictionary>();
    if (!dict) continue;
    for (const auto& e : dict->entries) {
      if (!ascii_iequals(e.name, "ADVMATERIAL")) continue;
      if (const auto* record = get_object_as<XRecord>(e.handle)) {
        // The values are copied, so the second loop does not depend on the record. If two
        // dictionaries share an owner, emplace keeps the first one met.
        by_owner.emplace(dict->owner_handle, record->values);
        break;
      }
    }
  }
  for (const auto& [owner, values] : by_owner) {
    auto it = objects.find(owner);
    if (it == objects.end() || !it->second->is<Material>()) continue;
    auto* material = get_object_as_mut<Material>(owner);
    // Set once a record exists, even if none of its codes is known below. A value of the wrong
    // type leaves its field as it was, and a repeated code ends with the last usable value.
    material->has_advanced_data = true;
    for (const auto& v : values) {
      switch (v.code) {
        case 270:
          if (auto p = v.as_int16()) material->advanced_setting_270 = *p;
          break;
        case 272:
          if (auto p = v.as_int16()) material->advanced_setting_272 = *p;
          break;
        case 273:
          if (auto p = v.as_int16()) material->advanced_setting_273 = *p;
          break;
        case 290:
          if (auto p = v.as_bool()) material->advanced_flag_290 = *p;
          break;
        case 293:
          if (auto p = v.as_bool()) material->advanced_flag_293 = *p;
          break;
        case 460:
          // Codes 460 to 463 are divided by 100, so a stored 50 becomes 0.5; code 464 is taken as
          // it stands.
          if (auto p = v.as_double()) material->advanced_real_460 = *p / 100.0;
          break;
        case 461:
          if (auto p = v.as_double()) material->advanced_real_461 = *p / 100.0;
          break;
        case 462:
          if (auto p = v.as_double()) material->advanced_real_462 = *p / 100.0;
          break;
        case 463:
          if (auto p = v.as_double()) material->advanced_real_463 = *p / 100.0;
          break;
        case 464:
          if (auto p = v.as_double()) material->advanced_real_464 = *p;
          break;
        default: break;
      }
    }
  }
}

// Moves each ordinary block so that its base point becomes the origin: with a base of (10,0,0), a
// line from x=10 to x=12 ends up from 0 to 2. Both copies of the base are then zeroed, so a second
// run moves nothing.
void Document::move_block_base_points_to_origin() {
  std::unordered_set<Handle> spaces;
  collect_paper_space_block_handles(block_records, spaces);
  for (auto& record : block_records) {
    // The spaces hold the drawing itself; moving them would move every entity of the drawing.
    if (spaces.contains(record.handle) || record.handle == header.model_space_block_handle ||
        record.handle == header.paper_space_block_handle || ascii_iequals(record.name, "*Model_Space"))
      continue;
    // The base is held twice, in the record and in its Block entity; a nonzero one in the entity
    // wins.
    Vector3 base = record.base_point;
    if (const auto* block = get_entity_as<Block>(record.block_entity_handle);
        block && block->base_point.length() > 1e-12)
      base = block->base_point;
    // Written as a negation so that a length that is not a number is skipped too.
    if (!(base.length() > 1e-12)) continue;
    for (Handle h : record.entity_handles) {
      AnyEntity* e = get_entity_mut(h);
      if (!e) continue;
      if (auto* block = e->get_if<Block>()) {
        block->base_point = Vector3{};
      } else if (e->kind() != EntityKind::BlockEnd) {
        e->translate(-base);
      }
    }
    // The Block entity need not be listed in entity_handles, since add_entity_with_owner leaves
    // markers out, so it is reset here as well.
    if (get_entity_as<Block>(record.block_entity_handle))
      get_entity_mut(record.block_entity_handle)->get_if<Block>()->base_point = Vector3{};
    record.base_point = Vector3{};
  }
}

// Tries the sources from the most direct to the slowest: the entity's own field, the owner map,
// the object's field, and last a walk over all objects for a dictionary owned by this handle.
std::optional<Handle> Document::entity_xdictionary(Handle owner) const {
  if (const AnyEntity* e = get_entity(owner)) {
    if (const auto& x = e->common.extra().xdictionary_handle) {
      // A field that is present but null means there is no dictionary and ends the search; only an
      // absent field lets it go on.
      if (x->is_null()) return std::nullopt;
      return *x;
    }
  }
  if (auto it = xdictionary_owners.find(owner); it != xdictionary_owners.end() && !it->second.is_null())
    return it->second;
  const CadObject* object = get_object(owner);
  if (object) {
    switch (object->kind()) {
      case ObjectKind::Dictionary:
      case ObjectKind::Layout:
      case ObjectKind::XRecord:
      case ObjectKind::PlotSettings:
      case ObjectKind::VisualStyle:
        if (object->xdictionary_handle && !object->xdictionary_handle->is_null()) return *object->xdictionary_handle;
        break;
      default: break;
    }
    // A dictionary owns its ordinary child dictionaries as well, and the walk below would take one
    // of those for its extension dictionary.
    if (object->is<Dictionary>()) return std::nullopt;
  }
  for (const auto& [h, o] : objects)
    if (o->is<Dictionary>() && o->owner_handle == owner) return h;
  return std::nullopt;
}

const XRecord* Document::xdictionary_entry(Handle owner, std::string_view name) const {
  auto xdict = entity_xdictionary(owner);
  if (!xdict) return nullptr;
  const auto* dict = get_object_as<Dictionary>(*xdict);
  if (!dict) return nullptr;
  auto entry = dict->find(name);
  return entry ? get_object_as<XRecord>(*entry) : nullptr;
}

// Pairs each code 335 handle with the next value of the wanted code. With handle A, value x, value
// y, only (A, x) results, because a handle is used up by its first value; with A, B, x the result
// is (B, x).
std::vector<std::pair<Handle, GroupValue>> Document::xdictionary_entry_by_kind(Handle owner, int kind) const {
  struct Override {
    std::string_view record;
    std::int32_t code;
  };
  static constexpr std::array<Override, 4> kOverrides = {{
      {"ADSK_XREC_LAYER_ALPHA_OVR", 440},
      {"ADSK_XREC_LAYER_COLOR_OVR", 420},
      {"ADSK_XREC_LAYER_LINETYPE_OVR", 343},
      {"ADSK_XREC_LAYER_LINEWT_OVR", 91},
  }};
  std::vector<std::pair<Handle, GroupValue>> out;
  // The kind is used as an index into the table above, so anything outside 0 to 3 gives an empty
  // list.
  if (kind < 0 || kind > 3) return out;
  const XRecord* record = xdictionary_entry(owner, kOverrides[static_cast<std::size_t>(kind)].record);
  if (!record) return out;
  const std::int32_t code = kOverrides[static_cast<std::size_t>(kind)].code;
  std::optional<Handle> pending;
  for (const auto& v : record->values) {
    if (v.code == 335) {
      if (const Handle* h = v.as_handle())
        pending = *h;
      else
        pending.reset();
    } else if (v.code == code && pending) {
      out.emplace_back(*pending, v);
      pending.reset();
    }
  }
  return out;
}

// The first value with code 340 decides: if it holds no handle the answer is empty, and later ones
// are not looked at.
std::optional<Handle> Document::annotation_scale_handle(Handle owner) const {
  const XRecord* record = xdictionary_entry(owner, "ASDK_XREC_ANNOTATION_SCALE_INFO");
  if (!record) return std::nullopt;
  for (const auto& v : record->values) {
    if (v.code != 340) continue;
    if (const Handle* h = v.as_handle()) return *h;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace zaruziru

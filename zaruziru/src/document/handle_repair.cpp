#include <algorithm>
#include <array>
#include <map>
#include <unordered_set>

#include "document/document.hpp"
#include "document/entity_handles.hpp"
#include "document/reference_rewrite.hpp"
#include "entities/records.hpp"

namespace zaruziru {

namespace {

// Calls f(table, header copy of its handle) for the ten tables in the order the repair settles them.
template <class F>
void for_each_table_in_repair_order(Document& d, F&& f) {
  HeaderVariables& h = d.header;
  f(d.vports.handle, h.vport_table_handle);
  f(d.linetypes.handle, h.linetype_table_handle);
  f(d.layers.handle, h.layer_table_handle);
  f(d.text_styles.handle, h.text_style_table_handle);
  f(d.views.handle, h.view_table_handle);
  f(d.ucss.handle, h.ucs_table_handle);
  f(d.app_ids.handle, h.app_id_table_handle);
  f(d.dim_styles.handle, h.dim_style_table_handle);
  f(d.block_records.handle, h.block_record_table_handle);
  f(d.viewport_entity_headers.handle, h.viewport_entity_header_table_handle);
}

template <class F>
void for_each_entry_handle(const Document& d, F&& f) {
  auto scan = [&f](const auto& table) {
    for (const auto& e : table) f(e.handle);
  };
  scan(d.layers);
  scan(d.linetypes);
  scan(d.text_styles);
  scan(d.dim_styles);
  scan(d.app_ids);
  scan(d.views);
  scan(d.vports);
  scan(d.ucss);
  scan(d.viewport_entity_headers);
  scan(d.block_records);
}

void raise_above(std::uint64_t& seed, Handle h) {
  if (h.value >= seed) seed = h.value == UINT64_MAX ? h.value : h.value + 1;
}

// Whether a handle names an entry or an entity. The entries are few and kept sorted here; the
// entities are answered by the document's handle index, which every adding path keeps in step with
// the list, so the repair needs no set of its own over millions of entity handles.
class EntryAndEntityHandles {
 public:
  explicit EntryAndEntityHandles(const Document& doc) : doc_(doc) {
    for_each_entry_handle(doc, [this](Handle h) {
      if (!h.is_null()) entries_.push_back(h);
    });
    std::sort(entries_.begin(), entries_.end());
  }

  bool contains(Handle h) const {
    if (h.is_null()) return false;
    if (std::binary_search(entries_.begin(), entries_.end(), h)) return true;
    const auto position = doc_.entity_index.find(h);
    return position && *position < doc_.entities.size() && doc_.entities[*position] &&
           doc_.entities[*position]->handle() == h;
  }

 private:
  const Document& doc_;
  std::vector<Handle> entries_;
};

// Steps 9 and 10 for one entity: an owner when it has none, the space marker, and the file name of
// a raster image from its image definition. Built from the block records and objects as they are
// when it is made; the entity is copied only when it changes and another holder shares it.
class EntityCompletion {
 public:
  explicit EntityCompletion(const Document& doc)
      : model_(doc.header.model_space_block_handle), paper_(doc.header.paper_space_block_handle) {
    collect_paper_space_block_handles(doc.block_records, paper_spaces_);
    for (const auto& [h, object] : doc.objects)
      if (const auto* def = object->get_if<ImageDefinition>(); def && !def->file_name.empty())
        image_files_.emplace(h, &def->file_name);
  }

  void complete(EntityPtr& e) {
    Handle owner = e->common.owner_handle;
    if (owner.is_null()) owner = e->common.in_paper_space() ? paper_ : model_;
    const std::uint8_t space = space_of(owner);
    const std::string* image_file = nullptr;
    if (const auto* image = image_files_.empty() ? nullptr : e->get_if<RasterImage>();
        image && image->image_file.empty() && image->image_def_handle) {
      if (auto it = image_files_.find(*image->image_def_handle); it != image_files_.end()) image_file = it->second;
    }
    if (owner == e->common.owner_handle && e->common.space == space && !image_file) return;
    make_entity_unique(e);
    e->common.owner_handle = owner;
    e->common.space = space;
    if (image_file) e->get_if<RasterImage>()->image_file = *image_file;
  }

 private:
  std::uint8_t space_of(Handle owner) {
    // Entities of one block come together: the last owner's marker is kept at hand.
    if (owner != last_owner_) {
      last_owner_ = owner;
      last_space_ = owner == model_ ? 2 : paper_spaces_.contains(owner) ? 1 : 0;
    }
    return last_space_;
  }

  Handle model_;
  Handle paper_;
  std::unordered_set<Handle> paper_spaces_;
  std::map<Handle, const std::string*> image_files_;
  Handle last_owner_ = model_;
  std::uint8_t last_space_ = 2;
};

}  // namespace

// Settles the handle collisions a DXF file may carry: table entries and entities keep their handles;
// objects, table handles and block markers that collide with them move.
//
// The entity list is walked once: the walk that raises the seed also completes every entity that
// already has an owner (steps 9 and 10), since nothing before those steps changes what they read
// unless an object moves. Only entities without an owner wait for the owners of step 8, and only
// when objects moved is the completion run once more over every entity. An entity is copied only
// when the pass really changes it and another holder shares it.
void Document::repair_handles() {
  // 1. The seed goes above every handle in use. Block markers and the handles held inside entities
  // (attributes, vertices, faces) count too, so that no handle given out below repeats one.
  std::uint64_t seed = next_handle.value;
  std::vector<std::uint32_t> ownerless;
  {
    EntityCompletion completion(*this);
    for (std::size_t i = 0; i < entities.size(); ++i) {
      EntityPtr& e = entities[i];
      if (!e) continue;
      raise_above(seed, e->handle());
      raise_above(seed, highest_inner_entity_handle(*e));
      if (e->common.owner_handle.is_null())
        ownerless.push_back(static_cast<std::uint32_t>(i));
      else
        completion.complete(e);
    }
  }
  // The object map is ordered: its last key is its largest.
  if (!objects.empty()) raise_above(seed, objects.rbegin()->first);
  for (const auto& r : block_records) {
    raise_above(seed, r.handle);
    raise_above(seed, r.block_entity_handle);
    raise_above(seed, r.end_block_handle);
    for (Handle h : r.entity_handles) raise_above(seed, h);
  }
  for_each_entry_handle(*this, [&seed](Handle h) { raise_above(seed, h); });
  for_each_table_in_repair_order(*this, [&seed](Handle& table, Handle&) { raise_above(seed, table); });
  next_handle = Handle{seed};
  auto fresh = [this] {
    Handle h = next_handle;
    if (next_handle.value != UINT64_MAX) ++next_handle.value;
    return h;
  };

  // 2. Handles taken by entries and entities; objects and the tables settled so far take theirs too.
  const EntryAndEntityHandles entries_and_entities(*this);
  std::array<Handle, 10> settled_tables{};
  std::size_t settled_count = 0;
  auto taken = [&](Handle h) {
    if (std::find(settled_tables.begin(), settled_tables.begin() + settled_count, h) !=
        settled_tables.begin() + settled_count)
      return true;
    return entries_and_entities.contains(h) || (!h.is_null() && objects.contains(h));
  };

  // 3. Table handles; a table whose handle is taken gets a new one, mirrored in the header. A table
  // handle of 0 counts as taken once one table has kept it.
  for_each_table_in_repair_order(*this, [&](Handle& table, Handle& header_copy) {
    if (taken(table)) {
      table = fresh();
      header_copy = table;
    }
    settled_tables[settled_count++] = table;
  });

  // 4. Block markers.
  for (auto& r : block_records) {
    for (Handle* marker : {&r.block_entity_handle, &r.end_block_handle})
      if (!marker->is_null() && taken(*marker)) *marker = fresh();
  }

  // 5 and 6. Objects that collide with an entry or an entity move, in ascending order of handle.
  std::vector<std::pair<Handle, Handle>> moves;
  for (const auto& [h, object] : objects)
    if (entries_and_entities.contains(h)) moves.emplace_back(h, Handle{});
  for (auto& m : moves) m.second = fresh();
  for (const auto& [from, to] : moves) {
    auto node = objects.extract(from);
    if (node.empty()) continue;
    ObjectPtr& object = node.mapped();
    if (object.use_count() > 1) object = object->clone();
    object->handle = to;
    node.key() = to;
    objects.insert(std::move(node));
  }

  // 7. References to the old handles follow the objects. New handles are never 0, so no entity
  // gains or loses an owner here.
  rewrite_moved_references(*this, moves);

  // 8. Owners from the block records that list the entities; skipped once no entity lacks one.
  std::size_t unresolved = ownerless.size();
  for (auto r = block_records.begin(); unresolved > 0 && r != block_records.end(); ++r) {
    for (Handle h : r->entity_handles) {
      const auto position = entity_index.find(h);
      if (!position || *position >= entities.size()) continue;
      EntityPtr& e = entities[*position];
      if (!e || !e->common.owner_handle.is_null()) continue;
      make_entity_unique(e);
      e->common.owner_handle = r->handle;
      if (--unresolved == 0) break;
    }
  }

  // 9 and 10 for the entities that waited for step 8, or for all when objects moved (an owner or an
  // image definition may have been among them).
  EntityCompletion completion(*this);
  if (moves.empty()) {
    for (std::uint32_t i : ownerless) completion.complete(entities[i]);
  } else {
    for (auto& e : entities)
      if (e) completion.complete(e);
  }

  // 11. Object completion.
  name_xrecords();
  apply_advanced_materials();
}

}  // namespace zaruziru

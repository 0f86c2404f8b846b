#include <algorithm>
#include <array>
#include <map>
#include <unordered_set>

#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

#include "zaruziru/document/document.hpp"
#include "zaruziru/document/entity_handles.hpp"
#include "zaruziru/document/reference_rewrite.hpp"
#include "zaruziru/entities/records.hpp"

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
// when it is made; the entity is copied only when it changes and another holder shares it. Walkers
// of the entity list may run at once, each with its own LastOwner.
class EntityCompletion {
 public:
  // The last owner a walker met and its space: the entities of one block come together.
  struct LastOwner {
    Handle owner;
    std::uint8_t space = 2;
  };

  explicit EntityCompletion(const Document& doc)
      : model_(doc.header.model_space_block_handle), paper_(doc.header.paper_space_block_handle) {
    collect_paper_space_block_handles(doc.block_records, paper_spaces_);
    for (const auto& [h, object] : doc.objects)
      if (const auto* def = object->get_if<ImageDefinition>(); def && !def->file_name.empty())
        image_files_.emplace(h, &def->file_name);
  }

  LastOwner first_owner() const { return {model_, 2}; }

  void complete(EntityPtr& e, LastOwner& last) const {
    Handle owner = e->common.owner_handle;
    if (owner.is_null()) owner = e->common.in_paper_space() ? paper_ : model_;
    const std::uint8_t space = space_of(owner, last);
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
  std::uint8_t space_of(Handle owner, LastOwner& last) const {
    if (owner != last.owner) {
      last.owner = owner;
      last.space = owner == model_ ? 2 : paper_spaces_.contains(owner) ? 1 : 0;
    }
    return last.space;
  }

  Handle model_;
  Handle paper_;
  std::unordered_set<Handle> paper_spaces_;
  std::map<Handle, const std::string*> image_files_;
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
  // The walk runs on the worker pool: each entity changes only itself, the seed is the largest of
  // the handles seen, and the entities that wait are gathered in list order.
  std::uint64_t seed = next_handle.value;
  std::vector<std::uint32_t> ownerless;
  {
    const EntityCompletion completion(*this);
    std::vector<std::uint8_t> waits(entities.size(), 0);
    seed = tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, entities.size(), 4096), seed,
        [&](const tbb::blocked_range<std::size_t>& range, std::uint64_t highest) {
          EntityCompletion::LastOwner last = completion.first_owner();
          for (std::size_t i = range.begin(); i != range.end(); ++i) {
            EntityPtr& e = entities[i];
            if (!e) continue;
            raise_above(highest, e->handle());
            raise_above(highest, highest_inner_entity_handle(*e));
            if (e->common.owner_handle.is_null())
              waits[i] = 1;
            else
              completion.complete(e, last);
          }
          return highest;
        },
        [](std::uint64_t a, std::uint64_t b) { return std::max(a, b); });
    for (std::size_t i = 0; i < waits.size(); ++i)
      if (waits[i]) ownerless.push_back(static_cast<std::uint32_t>(i));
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
  const EntityCompletion completion(*this);
  EntityCompletion::LastOwner last = completion.first_owner();
  if (moves.empty()) {
    for (std::uint32_t i : ownerless) completion.complete(entities[i], last);
  } else {
    for (auto& e : entities)
      if (e) completion.complete(e, last);
  }

  // 11. Object completion.
  name_xrecords();
  apply_advanced_materials();
}

}  // namespace zaruziru

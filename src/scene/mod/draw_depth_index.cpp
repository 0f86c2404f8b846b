#include <algorithm>
#include <chrono>
#include <climits>
#include <fmt/format.h>
#include <numeric>
#include <optional>
#include <utility>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>
#include <tbb/parallel_reduce.h>
#include <tbb/parallel_sort.h>
#include <tbb/task_arena.h>

#include "scene/mod/scene.hpp"
#include "zaruziru/trace/perf_trace.hpp"
#include "scene/scene_switches.hpp"

namespace vorn::scene {

// Outside the anonymous namespace: the scene's cache, a class with linkage, holds these.
namespace draw_depth_order {

struct OrderRecord {
  Handle entity;
  Handle sort;
  std::int32_t key = 0;
  std::int32_t span = 0;
};

// One block's entities in draw order.
struct OrderList {
  Handle owner;
  std::vector<OrderRecord> records;
};

}  // namespace draw_depth_order

struct Scene::DrawDepthCache {
  std::vector<draw_depth_order::OrderList> order_lists;
  // The place of each owner's list.
  FlatHandleMap<std::size_t> list_of;
  FlatHandleMap<Handle> owner_of;
  std::shared_ptr<DrawDepthIndex> index;
  std::uint64_t stamp = 0;
};

namespace {

using draw_depth_order::OrderList;
using draw_depth_order::OrderRecord;
using zaruziru::EntityKind;

constexpr double kDepthUnit = 1.0 / 1073741824.0;  // 2^-30

// Meshes are drawn with true depth and block markers not at all: neither gets a depth.
bool has_no_depth(EntityKind kind) {
  switch (kind) {
    case EntityKind::Mesh:
    case EntityKind::Solid3D:
    case EntityKind::Region:
    case EntityKind::Body:
    case EntityKind::Surface:
    case EntityKind::PolyfaceMesh:
    case EntityKind::PolygonMesh:
    case EntityKind::Block:
    case EntityKind::BlockEnd: return true;
    default: return false;
  }
}

DrawDepth depth_of(std::int64_t key, std::int64_t span) {
  return DrawDepth{static_cast<float>(static_cast<double>(key) * kDepthUnit),
                   static_cast<float>(static_cast<double>(span) * kDepthUnit)};
}

bool order_before(const OrderRecord& a, const OrderRecord& b) {
  if (a.sort != b.sort) return a.sort < b.sort;
  return a.entity < b.entity;
}

// Key and span for a record inserted at position u of a list; none when no room is left.
std::optional<std::pair<std::int32_t, std::int32_t>> insertion_key(const std::vector<OrderRecord>& list, std::size_t u) {
  const std::size_t n = list.size();
  if (n == 0) return std::pair{0, 1};
  if (u > 0 && u < n) {
    const std::int64_t gap = std::int64_t{list[u].key} - list[u - 1].key;
    if (gap < 2) return std::nullopt;
    const std::int64_t half = gap / 2;
    const std::int64_t key = list[u - 1].key + half;
    const std::int64_t span = std::max<std::int64_t>(1, std::min(gap - half, half) / 2);
    return std::pair{static_cast<std::int32_t>(key), static_cast<std::int32_t>(span)};
  }
  if (u == n) {
    std::int64_t step = n >= 2 ? std::int64_t{list[n - 1].key} - list[n - 2].key : 0;
    if (step < 2) step = 1;
    const std::int64_t key = std::int64_t{list[n - 1].key} + step;
    if (key > INT32_MAX || key > 1'000'000'000) return std::nullopt;
    return std::pair{static_cast<std::int32_t>(key), static_cast<std::int32_t>(std::max<std::int64_t>(1, step / 2))};
  }
  std::int64_t step = n >= 2 ? std::int64_t{list[1].key} - list[0].key
                             : std::min<std::int64_t>(std::int64_t{list[0].span} * 2, INT32_MAX);
  if (step < 2) step = 1;
  const std::int64_t key = std::int64_t{list[0].key} - step;
  if (key < INT32_MIN || key < -1'000'000'000) return std::nullopt;
  return std::pair{static_cast<std::int32_t>(key), static_cast<std::int32_t>(std::max<std::int64_t>(1, step / 2))};
}

// The sort handles the SORTENTSTABLE objects give, by block; with `owners`, only for those blocks.
HandleMap<HandleMap<Handle>> sort_tables_of(const zaruziru::Document& document,
                                            const HandleMap<std::vector<OrderRecord>>* owners) {
  HandleMap<HandleMap<Handle>> sort_tables;
  for (const auto& [handle, object] : document.objects) {
    const auto* table = object->get_if<zaruziru::SortEntitiesTable>();
    if (!table || table->entries.empty()) continue;
    if (owners && !owners->contains(table->block_owner)) continue;
    HandleMap<Handle> map;
    for (const auto& entry : table->entries) map.emplace(entry.entity, entry.sort);
    sort_tables[table->block_owner] = std::move(map);
  }
  return sort_tables;
}

// The block whose order list holds the entity: its owner, model space for an entity without one.
Handle order_owner(const zaruziru::AnyEntity& e, const std::optional<Handle>& model_space) {
  const Handle owner = e.common.owner_handle;
  return owner.value == 0 && model_space ? *model_space : owner;
}

// The keys of a list of n records spread evenly over the key range.
class EvenKeys {
 public:
  explicit EvenKeys(std::uint64_t n) {
    const bool wide = n >= 100'000'000;
    const std::int64_t range = wide ? 2'000'000'000 : 1'600'000'000;
    first_ = wide ? -1'000'000'000 : -800'000'000;
    step_ = static_cast<std::uint64_t>(range) >= n + 1 ? range / static_cast<std::int64_t>(n + 1) : 0;
    step_ = std::max<std::int64_t>(step_, 1);
    span_ = step_ / 2 >= 2 ? static_cast<std::int32_t>(step_ / 2) : 1;
  }
  void place(OrderRecord& record, std::uint64_t i) const {
    // In 32-bit arithmetic, as the keys are stored.
    record.key = static_cast<std::int32_t>(static_cast<std::uint32_t>(first_ + static_cast<std::int64_t>(i + 1) * step_));
    record.span = span_;
  }

 private:
  std::int64_t first_ = 0;
  std::int64_t step_ = 1;
  std::int32_t span_ = 1;
};

// One block's entities ordered by their sort handles and spread evenly over the key range.
void spread_order_list(std::vector<OrderRecord>& list) {
  // A drawing without a sort table lists its entities in handle order already: no need to sort
  // 600,000 records that are in place (no two compare equal, so the order is the same either way).
  if (!std::is_sorted(list.begin(), list.end(), order_before)) std::sort(list.begin(), list.end(), order_before);
  const EvenKeys keys(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) keys.place(list[i], i);
}

std::vector<OrderRecord>* find_order_list(Scene::DrawDepthCache& cache, Handle owner) {
  const auto at = cache.list_of.find(owner);
  return at != cache.list_of.end() ? &cache.order_lists[at->second].records : nullptr;
}

// The owner's list, an empty one added when the owner has none.
std::vector<OrderRecord>& order_list(Scene::DrawDepthCache& cache, Handle owner) {
  if (std::vector<OrderRecord>* list = find_order_list(cache, owner)) return *list;
  cache.list_of[owner] = cache.order_lists.size();
  return cache.order_lists.emplace_back(OrderList{owner, {}}).records;
}

// An entity that gets a depth, with the block whose order list holds it.
struct OrderedEntity {
  Handle owner;
  OrderRecord record;
};

// Every entity that gets a depth, with its owner and sort handle, in document order.
std::vector<OrderedEntity> entities_with_depth(const std::vector<zaruziru::EntityPtr>& entities,
                                               const std::optional<Handle>& model_space,
                                               const HandleMap<HandleMap<Handle>>& sort_tables) {
  constexpr std::size_t kPiece = 4096;
  const std::size_t n = entities.size();
  const std::size_t pieces = (n + kPiece - 1) / kPiece;
  const auto piece_end = [&](std::size_t p) { return std::min(n, (p + 1) * kPiece); };
  // The entities of each piece that get a depth, counted first so that every piece writes its own
  // part of one array.
  std::vector<std::size_t> starts(pieces + 1, 0);
  tbb::parallel_for(std::size_t{0}, pieces, [&](std::size_t p) {
    std::size_t count = 0;
    for (std::size_t i = p * kPiece; i != piece_end(p); ++i) count += has_no_depth(entities[i]->kind()) ? 0 : 1;
    starts[p + 1] = count;
  });
  std::partial_sum(starts.begin(), starts.end(), starts.begin());
  std::vector<OrderedEntity> found(starts[pieces]);
  tbb::parallel_for(std::size_t{0}, pieces, [&](std::size_t p) {
    std::size_t out = starts[p];
    // The entities of one block mostly follow each other: the sort table of the previous entity's
    // owner is tried first.
    std::optional<Handle> last_owner;
    const HandleMap<Handle>* group_sorts = nullptr;
    for (std::size_t i = p * kPiece; i != piece_end(p); ++i) {
      const zaruziru::AnyEntity& e = *entities[i];
      if (has_no_depth(e.kind())) continue;
      const Handle owner = order_owner(e, model_space);
      if (!last_owner || *last_owner != owner) {
        const auto table = sort_tables.find(owner);
        group_sorts = table != sort_tables.end() ? &table->second : nullptr;
        last_owner = owner;
      }
      Handle sort = e.handle();
      if (group_sorts)
        if (auto s = group_sorts->find(e.handle()); s != group_sorts->end()) sort = s->second;
      found[out++] = OrderedEntity{owner, OrderRecord{e.handle(), sort, 0, 0}};
    }
  });
  return found;
}

// Owner groups, a few at a time on the pool.
template <class F>
void for_each_group(const std::vector<std::size_t>& starts, F&& work) {
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, starts.size() - 1, 64), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t g = r.begin(); g != r.end(); ++g) work(g, starts[g], starts[g + 1]);
  });
}

// The entities of each owner side by side, the owners in handle order, each owner's in its draw
// order with their keys spread: the same on any number of threads.
struct OwnerGroups {
  std::vector<OrderedEntity> entities;
  // Where each owner's entities start, and their end last.
  std::vector<std::size_t> starts;
};

OwnerGroups group_by_owner(std::vector<OrderedEntity> found) {
  // The runs of one owner in document order: a block's entities mostly follow each other.
  struct Run {
    Handle owner;
    std::size_t begin = 0;
    std::size_t end = 0;
  };
  std::vector<Run> runs;
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (runs.empty() || runs.back().owner != found[i].owner) runs.push_back(Run{found[i].owner, i, i});
    runs.back().end = i + 1;
  }
  const auto run_before = [](const Run& a, const Run& b) { return a.owner != b.owner ? a.owner < b.owner : a.begin < b.begin; };
  const bool runs_in_order = std::is_sorted(runs.begin(), runs.end(), run_before);
  if (!runs_in_order) tbb::parallel_sort(runs.begin(), runs.end(), run_before);
  OwnerGroups groups;
  std::vector<std::size_t> first_runs;
  std::size_t placed = 0;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    if (r == 0 || runs[r].owner != runs[r - 1].owner) {
      first_runs.push_back(r);
      groups.starts.push_back(placed);
    }
    placed += runs[r].end - runs[r].begin;
  }
  first_runs.push_back(runs.size());
  groups.starts.push_back(placed);
  // Owners that each come in one run, in owner order, are grouped already.
  const bool grouped = runs_in_order && first_runs.size() == runs.size() + 1;
  if (grouped)
    groups.entities = std::move(found);
  else
    groups.entities.resize(placed);
  for_each_group(groups.starts, [&](std::size_t g, std::size_t first, std::size_t last) {
    const auto begin = groups.entities.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = groups.entities.begin() + static_cast<std::ptrdiff_t>(last);
    if (!grouped) {
      auto out = begin;
      for (std::size_t r = first_runs[g]; r != first_runs[g + 1]; ++r)
        out = std::copy(found.begin() + static_cast<std::ptrdiff_t>(runs[r].begin),
                        found.begin() + static_cast<std::ptrdiff_t>(runs[r].end), out);
    }
    const auto by_order = [](const OrderedEntity& a, const OrderedEntity& b) { return order_before(a.record, b.record); };
    // In place already for a drawing without a sort table, as in `spread_order_list`.
    if (!std::is_sorted(begin, end, by_order)) std::sort(begin, end, by_order);
    const EvenKeys keys(static_cast<std::uint64_t>(end - begin));
    for (auto it = begin; it != end; ++it) keys.place(it->record, static_cast<std::uint64_t>(it - begin));
  });
  return groups;
}

}  // namespace

std::shared_ptr<const DrawDepthIndex> Scene::draw_depth_index() const {
  auto& slot = draw_depth_cache_;
  if (slot && slot->index && slot->stamp == document_stamp) return slot->index;
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed_ms = [&] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  const std::optional<Handle> model_space = model_space_block_handle();

  if (slot && slot->index) {
    if (auto changes = changes_since(slot->stamp)) {
      const bool only_modified =
          std::all_of(changes->begin(), changes->end(), [](const EntityChange& c) { return c.second == ChangeKind::Modified; });
      if (only_modified) {
        slot->stamp = document_stamp;
        return slot->index;
      }
      // The holders of the shared index keep their copy.
      if (slot->index.use_count() > 1) slot->index = std::make_shared<DrawDepthIndex>(*slot->index);
      bool abandoned = false;
      for (const auto& [h, kind] : *changes) {
        if (kind == ChangeKind::Removed) {
          slot->index->erase(h);
          continue;
        }
        if (kind == ChangeKind::Modified) continue;
        const zaruziru::AnyEntity* e = document.get_entity(h);
        if (!e || has_no_depth(e->kind())) continue;
        const Handle owner = order_owner(*e, model_space);
        if (auto known = slot->owner_of.find(h); known != slot->owner_of.end()) {
          const OrderRecord* record = nullptr;
          if (const std::vector<OrderRecord>* list = find_order_list(*slot, owner); list && known->second == owner) {
            const auto at = std::find_if(list->begin(), list->end(), [h](const OrderRecord& r) { return r.entity == h; });
            if (at != list->end()) record = &*at;
          }
          if (!record) {
            abandoned = true;
            break;
          }
          (*slot->index)[h] = depth_of(record->key, record->span);
          continue;
        }
        std::vector<OrderRecord>& list = order_list(*slot, owner);
        OrderRecord fresh{h, h, 0, 0};
        const auto at = std::upper_bound(list.begin(), list.end(), fresh, order_before);
        const auto u = static_cast<std::size_t>(at - list.begin());
        const auto key = insertion_key(list, u);
        if (!key) {
          abandoned = true;
          break;
        }
        fresh.key = key->first;
        fresh.span = key->second;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(u), fresh);
        slot->owner_of[h] = owner;
        (*slot->index)[h] = depth_of(fresh.key, fresh.span);
      }
      if (!abandoned) {
        slot->stamp = document_stamp;
        if (zaruziru::perf_enabled())
          zaruziru::perf_log(fmt::format("[perf] draw-depth-patch {:>7.1f}ms entries={} changes={}", elapsed_ms(),
                                           slot->index->size(), changes->size()));
        return slot->index;
      }
    }
  }

  // Build from scratch: each block's entities ordered by their sort handles and spread evenly. The
  // tables are filled one entry at a time in the order of the lists, side by side: the same tables
  // on any number of threads. Isolated, so that a thread waiting for its part takes up no
  // task of the work beside the build.
  const HandleMap<HandleMap<Handle>> sort_tables = sort_tables_of(document, nullptr);
  auto cache = std::make_shared<DrawDepthCache>();
  tbb::this_task_arena::isolate([&] {
    const OwnerGroups groups = group_by_owner(entities_with_depth(document.entities, model_space, sort_tables));
    const std::vector<OrderedEntity>& ordered = groups.entities;
    tbb::parallel_invoke(
        [&] {
          cache->index = std::make_shared<DrawDepthIndex>();
          cache->index->reserve(ordered.size());
          for (const OrderedEntity& entity : ordered)
            (*cache->index)[entity.record.entity] = depth_of(entity.record.key, entity.record.span);
        },
        [&] {
          // The owner of each entity serves only later edits of the order.
          cache->owner_of.reserve(ordered.size());
          for (const OrderedEntity& entity : ordered) cache->owner_of[entity.record.entity] = entity.owner;
        },
        [&] {
          cache->order_lists.resize(groups.starts.size() - 1);
          for_each_group(groups.starts, [&](std::size_t g, std::size_t begin, std::size_t end) {
            OrderList& list = cache->order_lists[g];
            list.owner = ordered[begin].owner;
            list.records.reserve(end - begin);
            for (std::size_t i = begin; i != end; ++i) list.records.push_back(ordered[i].record);
          });
          cache->list_of.reserve(cache->order_lists.size());
          for (std::size_t g = 0; g < cache->order_lists.size(); ++g) cache->list_of[cache->order_lists[g].owner] = g;
        });
  });
  cache->stamp = document_stamp;
  if (zaruziru::perf_enabled())
    zaruziru::perf_log(fmt::format("[perf] draw-depth     {:>7.1f}ms entries={}", elapsed_ms(), cache->index->size()));
  slot = std::move(cache);
  return slot->index;
}

std::shared_ptr<Scene::DrawDepthCache> Scene::release_draw_depth() { return std::exchange(draw_depth_cache_, nullptr); }

void Scene::adopt_draw_depth(std::shared_ptr<DrawDepthCache> cache) {
  if (!cache || !cache->index) return;
  const auto start = std::chrono::steady_clock::now();
  const std::optional<Handle> model_space = model_space_block_handle();
  // The entities the index knows, and the positions of those it does not, in document order.
  struct Survey {
    std::size_t known = 0;
    bool moved = false;
    std::vector<std::size_t> unknown;
  };
  const auto& entities = document.entities;
  const Survey survey = tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, entities.size(), 4096), Survey{},
      [&](const tbb::blocked_range<std::size_t>& r, Survey part) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) {
          const zaruziru::AnyEntity& e = *entities[i];
          if (has_no_depth(e.kind())) continue;
          const auto known = cache->owner_of.find(e.handle());
          if (known == cache->owner_of.end()) {
            part.unknown.push_back(i);
          } else if (known->second != order_owner(e, model_space)) {
            part.moved = true;
          } else {
            ++part.known;
          }
        }
        return part;
      },
      [](Survey left, Survey right) {
        left.known += right.known;
        left.moved = left.moved || right.moved;
        left.unknown.insert(left.unknown.end(), right.unknown.begin(), right.unknown.end());
        return left;
      });
  // An entity gone, moved, or added to a block the index already orders: built anew when asked for.
  if (survey.moved || survey.known != cache->owner_of.size()) return;
  HandleMap<std::vector<OrderRecord>> added;
  std::vector<Handle> added_order;
  for (const std::size_t i : survey.unknown) {
    const zaruziru::AnyEntity& e = *entities[i];
    const Handle owner = order_owner(e, model_space);
    if (find_order_list(*cache, owner)) return;
    auto [it, fresh] = added.try_emplace(owner);
    if (fresh) added_order.push_back(owner);
    it->second.push_back(OrderRecord{e.handle(), e.handle(), 0, 0});
  }
  if (!added.empty()) {
    const HandleMap<HandleMap<Handle>> sort_tables = sort_tables_of(document, &added);
    if (cache->index.use_count() > 1) cache->index = std::make_shared<DrawDepthIndex>(*cache->index);
    for (const Handle owner : added_order) {
      std::vector<OrderRecord>& list = added[owner];
      if (const auto table = sort_tables.find(owner); table != sort_tables.end())
        for (OrderRecord& record : list)
          if (const auto s = table->second.find(record.entity); s != table->second.end()) record.sort = s->second;
      spread_order_list(list);
      for (const OrderRecord& record : list) {
        (*cache->index)[record.entity] = depth_of(record.key, record.span);
        cache->owner_of[record.entity] = owner;
      }
      order_list(*cache, owner) = std::move(list);
    }
  }
  cache->stamp = document_stamp;
  draw_depth_cache_ = std::move(cache);
  if (zaruziru::perf_enabled())
    zaruziru::perf_log(fmt::format("[perf] draw-depth-adopt {:>7.1f}ms entries={} added={}",
                                     std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
                                     draw_depth_cache_->index->size(), survey.unknown.size()));
}

}  // namespace vorn::scene

#include <algorithm>
#include <chrono>
#include <climits>
#include <fmt/format.h>
#include <optional>
#include <utility>

#include <tbb/blocked_range.h>
#include <tbb/parallel_invoke.h>
#include <tbb/parallel_reduce.h>
#include <tbb/task_arena.h>

#include "scene/mod/scene.hpp"
#include "scene/mod/scene_switches.hpp"

namespace vorn::scene {

// Outside the anonymous namespace: the scene's cache, a class with linkage, holds these.
namespace draw_depth_order {

struct OrderRecord {
  Handle entity;
  Handle sort;
  std::int32_t key = 0;
  std::int32_t span = 0;
};

}  // namespace draw_depth_order

namespace {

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

// One block's entities ordered by their sort handles and spread evenly over the key range.
void spread_order_list(std::vector<OrderRecord>& list, DrawDepthIndex& index) {
  // A drawing without a sort table lists its entities in handle order already: no need to sort
  // 600,000 records that are in place (no two compare equal, so the order is the same either way).
  if (!std::is_sorted(list.begin(), list.end(), order_before)) std::sort(list.begin(), list.end(), order_before);
  const std::uint64_t n = list.size();
  const bool wide = n >= 100'000'000;
  const std::int64_t range = wide ? 2'000'000'000 : 1'600'000'000;
  const std::int64_t first = wide ? -1'000'000'000 : -800'000'000;
  std::int64_t step = static_cast<std::uint64_t>(range) >= n + 1 ? range / static_cast<std::int64_t>(n + 1) : 0;
  step = std::max<std::int64_t>(step, 1);
  const std::int32_t span = step / 2 >= 2 ? static_cast<std::int32_t>(step / 2) : 1;
  for (std::uint64_t i = 0; i < n; ++i) {
    // In 32-bit arithmetic, as the keys are stored.
    const auto key =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(first + static_cast<std::int64_t>(i + 1) * step));
    list[i].key = key;
    list[i].span = span;
    index[list[i].entity] = depth_of(key, span);
  }
}

}  // namespace

struct Scene::DrawDepthCache {
  HandleMap<std::vector<draw_depth_order::OrderRecord>> order_lists;
  FlatHandleMap<Handle> owner_of;
  std::shared_ptr<DrawDepthIndex> index;
  std::uint64_t stamp = 0;
};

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
          auto& list = slot->order_lists[known->second];
          auto rec = std::find_if(list.begin(), list.end(), [h](const OrderRecord& r) { return r.entity == h; });
          if (known->second != owner || rec == list.end()) {
            abandoned = true;
            break;
          }
          (*slot->index)[h] = depth_of(rec->key, rec->span);
          continue;
        }
        auto& list = slot->order_lists[owner];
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
        if (perf_enabled())
          services::diag_trace(fmt::format("[perf] draw-depth-patch {:>7.1f}ms entries={} changes={}", elapsed_ms(),
                                           slot->index->size(), changes->size()));
        return slot->index;
      }
    }
  }

  // Build from scratch: each block's entities ordered by their sort handles and spread evenly.
  const HandleMap<HandleMap<Handle>> sort_tables = sort_tables_of(document, nullptr);
  auto cache = std::make_shared<DrawDepthCache>();
  // The owner of each entity serves only later edits of the order, while the depths are what the
  // build waits for: the two tables are filled side by side, each in document order. Isolated, so
  // that the thread waiting for the other table takes up no task of the work beside the build.
  tbb::this_task_arena::isolate([&] {
    tbb::parallel_invoke(
        [&] {
          std::vector<Handle> owner_order;
          std::size_t ordered = 0;
          // The entities of one block mostly follow each other: the group and sort table of the
          // previous entity's owner are tried first.
          std::optional<Handle> last_owner;
          std::vector<OrderRecord>* group = nullptr;
          const HandleMap<Handle>* group_sorts = nullptr;
          for (const auto& e : document.entities) {
            if (has_no_depth(e->kind())) continue;
            const Handle owner = order_owner(*e, model_space);
            if (!last_owner || *last_owner != owner) {
              auto [it, added] = cache->order_lists.try_emplace(owner);
              if (added) owner_order.push_back(owner);
              group = &it->second;
              const auto table = sort_tables.find(owner);
              group_sorts = table != sort_tables.end() ? &table->second : nullptr;
              last_owner = owner;
            }
            Handle sort = e->handle();
            if (group_sorts)
              if (auto s = group_sorts->find(e->handle()); s != group_sorts->end()) sort = s->second;
            group->push_back(OrderRecord{e->handle(), sort, 0, 0});
            ++ordered;
          }
          cache->index = std::make_shared<DrawDepthIndex>();
          cache->index->reserve(ordered);
          for (Handle owner : owner_order) {
            std::vector<OrderRecord>& list = cache->order_lists[owner];
            spread_order_list(list, *cache->index);
            // The lists grew one entity at a time and are kept with the scene: model space's alone
            // held up to twice its 24 bytes per entity.
            list.shrink_to_fit();
          }
        },
        [&] {
          cache->owner_of.reserve(document.entities.size());
          for (const auto& e : document.entities)
            if (!has_no_depth(e->kind())) cache->owner_of[e->handle()] = order_owner(*e, model_space);
        });
  });
  cache->stamp = document_stamp;
  if (perf_enabled())
    services::diag_trace(fmt::format("[perf] draw-depth     {:>7.1f}ms entries={}", elapsed_ms(), cache->index->size()));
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
    if (cache->order_lists.contains(owner)) return;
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
      spread_order_list(list, *cache->index);
      for (const OrderRecord& record : list) cache->owner_of[record.entity] = owner;
      cache->order_lists[owner] = std::move(list);
    }
  }
  cache->stamp = document_stamp;
  draw_depth_cache_ = std::move(cache);
  if (perf_enabled())
    services::diag_trace(fmt::format("[perf] draw-depth-adopt {:>7.1f}ms entries={} added={}",
                                     std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
                                     draw_depth_cache_->index->size(), survey.unknown.size()));
}

}  // namespace vorn::scene

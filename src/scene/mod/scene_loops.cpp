#include "scene/mod/scene_loops.hpp"

#include <tbb/parallel_for.h>

#include <exception>
#include <fmt/format.h>

namespace vorn::scene {

namespace {

// Runs the conversion of one entity, turning an exception into a note text.
std::vector<WireModel> convert_guarded(const BuildConversion& conversion, const zaruziru::AnyEntity& entity,
                                       std::string& failure) {
  std::vector<WireModel> wires;
  run_guarded_item("conversion", entity.handle(), failure, [&] { wires = services::convert_for_build(conversion, entity); });
  return wires;
}

// The lists of a large drawing's build are blocks of their own, fresh from the system: made one
// element after the other, their first write to each page (some 45,000 page faults for the joined
// list of 700,000 wires, 8,000 for the per-entity lists of 600,000 entities) kept the pool waiting on
// one thread. Their storage is first written on the pool, one byte a page, before the elements are
// made in it.
void touch_pages_on_pool(void* storage, std::size_t bytes) {
  constexpr std::size_t kPage = 4096;
  constexpr std::size_t kPagesPerTask = 64;
  if (bytes < kPage * kPagesPerTask) return;
  auto* first = static_cast<unsigned char*>(storage);
  const std::size_t pages = (bytes + kPage - 1) / kPage;
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, pages, kPagesPerTask), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t page = r.begin(); page < r.end(); ++page)
      *static_cast<volatile unsigned char*>(first + page * kPage) = 0;
  });
}

// A list of `n` default elements made in storage whose pages were first written on the pool.
template <class T>
std::vector<T> list_on_touched_pages(std::size_t n) {
  std::vector<T> list;
  list.reserve(n);
  touch_pages_on_pool(list.data(), n * sizeof(T));
  list.resize(n);
  return list;
}

}  // namespace

std::string item_failure_note(std::string_view subject, Handle handle, std::optional<std::string_view> text) {
  if (!text) return fmt::format("{} of entity {:X} failed", subject, handle.value);
  return fmt::format("{} of entity {:X} failed: {}", subject, handle.value, *text);
}

void push_item_notes(std::vector<std::string>& item_notes, zaruziru::NotificationList& notes) {
  for (auto& note : item_notes)
    if (!note.empty()) notes.push(zaruziru::NotificationType::Warning, std::move(note));
}

void LoopProgress::conversion_item_done() {
  const std::uint64_t before = done_.fetch_add(1);
  if (!sink_ || !*sink_) return;
  if ((before & 0xF) == 0xF) (*sink_)(static_cast<std::uint32_t>(std::min<std::uint64_t>(10000, (before + 1) * 10000 / total_)));
}

void LoopProgress::loading_item_done() {
  const std::uint64_t before = done_.fetch_add(1);
  const std::uint64_t now = before + 1;
  if (!sink_ || !*sink_) return;
  if ((before & 0xFF) == 0xFF || now == total_)
    (*sink_)(static_cast<std::uint32_t>(std::min<std::uint64_t>(10000, 4000 + now * 6000 / total_)));
}

ProgressSink space_build_progress(const ProgressSink* caller) {
  if (!caller || !*caller) return [](std::uint32_t) {};
  return [sink = *caller](std::uint32_t p) { sink(std::min<std::uint32_t>(p, 10000) * 7 / 10); };
}

WireList convert_space(const std::vector<const zaruziru::AnyEntity*>& entities, const BuildConversion& conversion,
                       bool compact, const ProgressSink* progress, zaruziru::NotificationList& notes) {
  std::vector<std::vector<WireModel>> per_entity = list_on_touched_pages<std::vector<WireModel>>(entities.size());
  std::vector<std::string> failures = list_on_touched_pages<std::string>(entities.size());
  LoopProgress counter(progress, entities.size());
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, entities.size(), 64), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t i = r.begin(); i < r.end(); ++i) {
      per_entity[i] = convert_guarded(conversion, *entities[i], failures[i]);
      if (compact)
        for (auto& wire : per_entity[i]) wire.shrink_buffers();
      counter.conversion_item_done();
    }
  });
  push_item_notes(failures, notes);
  // Each entity's place in the joined list is known beforehand, so its wires are moved there, and
  // its emptied list freed, on the pool.
  std::vector<std::size_t> offsets(per_entity.size() + 1, 0);
  for (std::size_t i = 0; i < per_entity.size(); ++i) offsets[i + 1] = offsets[i] + per_entity[i].size();
  WireList wires = list_on_touched_pages<WireModel>(offsets.back());
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, per_entity.size(), 256), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t i = r.begin(); i < r.end(); ++i) {
      for (std::size_t k = 0; k < per_entity[i].size(); ++k) wires[offsets[i] + k] = std::move(per_entity[i][k]);
      std::vector<WireModel>().swap(per_entity[i]);
    }
  });
  return wires;
}

std::vector<std::pair<Handle, std::shared_ptr<const WireList>>> convert_entities(
    const std::vector<const zaruziru::AnyEntity*>& entities, const BuildConversion& conversion,
    const ProgressSink* progress, zaruziru::NotificationList& notes) {
  std::vector<std::pair<Handle, std::shared_ptr<const WireList>>> out(entities.size());
  std::vector<std::string> failures(entities.size());
  LoopProgress counter(progress, entities.size());
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, entities.size(), 64), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t i = r.begin(); i < r.end(); ++i) {
      out[i] = {entities[i]->handle(), std::make_shared<const WireList>(convert_guarded(conversion, *entities[i], failures[i]))};
      counter.conversion_item_done();
    }
  });
  push_item_notes(failures, notes);
  return out;
}

void release_on_pool(std::vector<std::shared_ptr<const void>> values) {
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, values.size(), 256), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t i = r.begin(); i < r.end(); ++i) values[i].reset();
  });
}

void release_build_on_pool(std::shared_ptr<const WireList> build) {
  if (!build || build.use_count() != 1) return;
  // The only holder may empty the list it shares with nobody.
  WireList& wires = const_cast<WireList&>(*build);
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, wires.size(), 512), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t i = r.begin(); i < r.end(); ++i) wires[i] = WireModel{};
  });
}

std::uint64_t wire_draw_order_key(const WireModel& wire, const HandleMap<Handle>& table) {
  const auto h = parse_wire_handle(wire.name);
  const std::uint64_t number = h ? *h : ~std::uint64_t{0};
  if (auto it = table.find(Handle{number}); it != table.end()) return it->second.value;
  return number;
}

void sort_wires_by_draw_order(WireList& wires, const HandleMap<Handle>& table) {
  const std::size_t n = wires.size();
  std::vector<std::uint64_t> keys(n);
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 4096), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t i = r.begin(); i < r.end(); ++i) keys[i] = wire_draw_order_key(wires[i], table);
  });
  std::vector<std::uint32_t> order(n);
  std::vector<std::uint32_t> scratch(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
  for (int pass = 0; pass < 8; ++pass) {
    const int shift = pass * 8;
    std::array<std::size_t, 257> count{};
    for (std::uint32_t idx : order) ++count[((keys[idx] >> shift) & 0xFF) + 1];
    if (count[1 + ((keys[order[0]] >> shift) & 0xFF)] == n) continue;  // every key has this digit
    for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
    for (std::uint32_t idx : order) scratch[count[(keys[idx] >> shift) & 0xFF]++] = idx;
    order.swap(scratch);
  }
  // Position i takes the wire at order[i]: follow each cycle once.
  std::vector<bool> placed(n, false);
  for (std::size_t start = 0; start < n; ++start) {
    if (placed[start] || order[start] == start) {
      placed[start] = true;
      continue;
    }
    WireModel held = std::move(wires[start]);
    std::size_t at = start;
    for (;;) {
      const std::size_t from = order[at];
      placed[at] = true;
      if (from == start) {
        wires[at] = std::move(held);
        break;
      }
      wires[at] = std::move(wires[from]);
      at = from;
    }
  }
}

}  // namespace vorn::scene

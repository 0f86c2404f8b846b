/*
 * Counts finished items across threads, turns per-item failure texts into warnings, and frees
 * large results in parallel. Pool threads share only the atomic counter; the release loops touch
 * disjoint slots. Notes are gathered serially, so that step belongs after the loop has joined.
 */
#include "scene/mod/scene_loops.hpp"

#include <tbb/parallel_for.h>

#include <exception>
#include <fmt/format.h>

namespace vorn::scene {

std::string item_failure_note(std::string_view subject, Handle handle, std::optional<std::string_view> text) {
  if (!text) return fmt::format("{} of entity {:X} failed", subject, handle.value);
  return fmt::format("{} of entity {:X} failed: {}", subject, handle.value, *text);
}

void push_item_notes(std::vector<std::string>& item_notes, zaruziru::NotificationList& notes) {
  // An empty slot means no failure; the other texts are moved out, so the slots must not be read
  // afterwards.
  for (auto& note : item_notes)
    if (!note.empty()) notes.push(zaruziru::NotificationType::Warning, std::move(note));
}

void LoopProgress::conversion_item_done() {
  const std::uint64_t before = done_.fetch_add(1);
  if (!sink_ || !*sink_) return;
  // With a total of 40, the 16th item sees before = 15 and reports 4000.
  if ((before & 0xF) == 0xF) (*sink_)(static_cast<std::uint32_t>(std::min<std::uint64_t>(10000, (before + 1) * 10000 / total_)));
}

void LoopProgress::loading_item_done() {
  const std::uint64_t before = done_.fetch_add(1);
  const std::uint64_t now = before + 1;
  if (!sink_ || !*sink_) return;
  // fetch_add gives each call its own count, so one thread alone sees the total. Of 1000 items,
  // the 256th reports 5536.
  if ((before & 0xFF) == 0xFF || now == total_)
    (*sink_)(static_cast<std::uint32_t>(std::min<std::uint64_t>(10000, 4000 + now * 6000 / total_)));
}

void release_on_pool(std::vector<std::shared_ptr<const void>> values) {
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, values.size(), 256), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t i = r.begin(); i < r.end(); ++i) values[i].reset();
  });
}

void release_build_on_pool(std::shared_ptr<const WireList> build) {
  // The by-value parameter counts as a holder, so callers must move their pointer in or nothing is
  // released here.
  if (!build || build.use_count() != 1) return;
  // The only holder may empty the list it shares with nobody.
  WireList& wires = const_cast<WireList&>(*build);
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, wires.size(), 512), [&](const tbb::blocked_range<std::size_t>& r) {
    for (std::size_t i = r.begin(); i < r.end(); ++i) wires[i] = WireModel{};
  });
}

}  // namespace vorn::scene

#pragma once

// What the scene's data-parallel loops over entities share. Each loop produces one result per input
// item, indexed by the item's position and joined in input order, so that the output never depends
// on how the pool split the work or on the number of threads. An exception inside one item is
// caught there and becomes a note of the document.

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zaruziru/document/notifications.hpp"
#include "zaruziru/entities/any_entity.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {

// Progress of a loop: items done against the total (at least 1), reported to an optional sink.
class LoopProgress {
 public:
  LoopProgress(const ProgressSink* sink, std::uint64_t total) : sink_(sink), total_(std::max<std::uint64_t>(total, 1)) {}
  // After one item of a conversion loop: every 16th item, min(10000, done x 10000 / total).
  void conversion_item_done();
  // After one item of a loading loop: every 256th item and the last, min(10000, 4000 + done x 6000 / total).
  void loading_item_done();

 private:
  const ProgressSink* sink_;
  std::uint64_t total_;
  std::atomic<std::uint64_t> done_{0};
};

// The note of an item that failed: "{subject} of entity {handle, hexadecimal} failed", followed by
// ": {text}" when the exception carried a text.
std::string item_failure_note(std::string_view subject, Handle handle, std::optional<std::string_view> text);

// Runs one item of a pool loop. Whatever the body throws is caught here and becomes the item's note,
// so that one bad entity neither ends the loop nor reaches the pool.
template <class Body>
void run_guarded_item(std::string_view subject, Handle handle, std::string& note, Body&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    note = item_failure_note(subject, handle, e.what());
  } catch (...) {
    note = item_failure_note(subject, handle, std::nullopt);
  }
}

// The notes of the items that failed, in item order, as warnings of the document.
void push_item_notes(std::vector<std::string>& item_notes, zaruziru::NotificationList& notes);

// Lets go of the values on the pool, a share of them on each thread: what nobody else holds is freed
// there. A whole space's per-entity wires take hundreds of milliseconds to give back from one thread,
// most of it spent on the heaps of the threads that made them.
void release_on_pool(std::vector<std::shared_ptr<const void>> values);
// The same for the wires of one whole build, when nobody else holds it.
void release_build_on_pool(std::shared_ptr<const WireList> build);

}  // namespace vorn::scene

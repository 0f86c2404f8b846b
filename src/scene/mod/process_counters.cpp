/*
 * Draws process-wide numbers from two independent atomics, so concurrent callers get distinct
 * values without a lock.
 */
#include "scene/mod/process_counters.hpp"

#include <atomic>

#include "scene/mod/conversion_services.hpp"

namespace vorn::scene {

namespace {
std::atomic<std::uint64_t> edit_counter{1};
std::atomic<std::uint64_t> build_generation{1};
}  // namespace

// Returns the value before the increment: 1, then 2, so a stamp field still at 0 matches no draw.
std::uint64_t draw_edit_stamp() { return edit_counter.fetch_add(1); }
std::uint64_t draw_build_generation() { return build_generation.fetch_add(1); }
std::uint64_t current_text_atlas_generation() { return services::text_atlas_generation(); }

}  // namespace vorn::scene

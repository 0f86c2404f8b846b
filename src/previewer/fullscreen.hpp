#pragma once

// The main window frameless over the monitors of a fullscreen preset, and back. The placement from
// before the first fullscreen is kept once for the whole program, so switching from one preset to
// another while fullscreen still returns to it.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::previewer {

std::expected<void, std::string> apply_fullscreen_preset(std::string_view preset, std::optional<std::uint64_t> window);

// Puts back the placement saved by the first fullscreen; succeeds doing nothing when none is saved.
std::expected<void, std::string> restore_window_placement();

// A main window made over its fullscreen target at start has had no rectangle of its own. The
// first fullscreen that finds it still over that target keeps, for the restore, a window of
// `size` pixels instead, centred on the monitor the window lies on when it is restored.
void remember_start_over_target(std::string_view preset, std::array<std::int32_t, 2> size);

bool is_window_maximized(std::optional<std::uint64_t> window);
std::expected<void, std::string> restore_program_window(std::optional<std::uint64_t> window);
std::expected<void, std::string> bring_window_to_front(std::optional<std::uint64_t> window);
// A minimised window shown again as it was, then brought to the front.
std::expected<void, std::string> bring_window_back(std::optional<std::uint64_t> window);

// The number of the monitor the program's window covers most; none when it covers none.
std::optional<std::uint64_t> monitor_of_window();

// Forgets a saved placement and a start over the target (a test's fresh start).
void forget_saved_placement();

}  // namespace vorn::previewer

#pragma once

// The main window frameless over the monitors of a fullscreen preset, and back. The placement from
// before the first fullscreen is kept once for the whole program, so switching from one preset to
// another while fullscreen still returns to it.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::previewer {

std::expected<void, std::string> apply_fullscreen_preset(std::string_view preset, std::optional<std::uint64_t> window);

// Puts back the placement saved by the first fullscreen; succeeds doing nothing when none is saved.
std::expected<void, std::string> restore_window_placement();

bool is_window_maximized(std::optional<std::uint64_t> window);
std::expected<void, std::string> restore_program_window(std::optional<std::uint64_t> window);
std::expected<void, std::string> bring_window_to_front(std::optional<std::uint64_t> window);

// The number of the monitor the program's window covers most; none when it covers none.
std::optional<std::uint64_t> monitor_of_window();

// Forgets a saved placement (a test's fresh start).
void forget_saved_placement();

}  // namespace vorn::previewer

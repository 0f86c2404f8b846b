#pragma once

// The start-up splash: a small stay-on-top card in the middle of the primary screen, shown once
// per process before the event loop starts and animated by a 40 ms timer on the GUI thread (so it
// pauses while that thread is busy). The application ends it by allowing it to close.

#include <atomic>
#include <cstdint>

namespace vorn::previewer::panels {

// Process-wide: started once; whether it may close; the animation ticks so far.
extern std::atomic<bool> splash_started;
extern std::atomic<bool> splash_may_close;
extern std::atomic<std::uint64_t> splash_frame_counter;

// Shows the splash, once per process (later calls do nothing); needs the toolkit's application.
void spawn_splash_once();
// Lets the splash go; it closes within 20 ms of the event loop running. Repeating is harmless.
void allow_splash_close();
// The splash window while it is shown (tests look at it), else null.
void* startup_splash_window();

}  // namespace vorn::previewer::panels

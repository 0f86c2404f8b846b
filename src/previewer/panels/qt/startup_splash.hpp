#pragma once

// The start-up splash: a small stay-on-top card in the middle of the primary screen, shown once
// per process before the event loop starts. It lives on a thread of its own with its own window
// system connection and loop, animated by its own 40 ms tick, so it keeps moving while the GUI
// thread is busy. The application ends it by allowing it to close.

#include <atomic>
#include <cstdint>

namespace vorn::previewer::panels {

// Process-wide: started once; whether it may close; the animation ticks so far.
extern std::atomic<bool> splash_started;
extern std::atomic<bool> splash_may_close;
extern std::atomic<std::uint64_t> splash_frame_counter;

// Shows the splash, once per process (later calls do nothing); needs the toolkit's application.
void spawn_splash_once();
// Lets the splash go; it closes within about 20 ms. Repeating is harmless.
void allow_splash_close();
// The window system's id of the splash window while it is shown (tests look at it), else 0.
unsigned long startup_splash_window();

}  // namespace vorn::previewer::panels

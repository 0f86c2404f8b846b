#pragma once

// Work that waits for the window's next drawn frame to reach the screen: the drawing areas of the
// process announce themselves and each frame that shows a drawing, so that work the first frame of
// an opened drawing would compete with for the cores starts after it. Safe from any thread.

#include <functional>

namespace vorn::pipeline {

// A drawing area exists in this process (set once, never cleared).
void note_drawing_area_made();
bool drawing_area_made();

// Runs `work` (on the thread that shows the frame) after the next frame that shows a drawing.
void after_next_drawn_frame(std::function<void()> work);

// A frame that shows a drawing reached the screen: the work waiting for it runs, in the order it
// was given.
void note_drawn_frame_shown();

}  // namespace vorn::pipeline

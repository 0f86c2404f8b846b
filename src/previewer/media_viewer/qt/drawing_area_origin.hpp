#pragma once

// The drawing area whose screen position the viewer windows follow.

class QWidget;

namespace vorn::previewer::media {

// From now on the placement reads the widget's top-left corner on the screen.
void watch_drawing_area(QWidget* area);

}  // namespace vorn::previewer::media

#pragma once

// The notice line above the drawing area: why the keyboard shortcut file was not applied, shown
// for the whole run while the state holds it. The drawing area below is shorter by the line.

#include <QLabel>

namespace vorn::previewer {
struct PreviewerApp;
}

namespace vorn::previewer::panels {

class NoticeLine : public QLabel {
 public:
  // Puts the line at the top of the window's column layout, hidden until there is a notice.
  explicit NoticeLine(QWidget* window);

  void sync(const PreviewerApp& app);
};

}  // namespace vorn::previewer::panels

#pragma once

// The main window: the drawing area filling it, and a line over it that shows the state of an open.
// Its pointer, wheel, resize, close and drop events become the application's messages.

#include <functional>
#include <optional>

#include <QRect>
#include <QWidget>

#include "previewer/previewer_message.hpp"

class QLabel;

namespace vorn::pipeline {
class DrawingArea;
}

namespace vorn::previewer {

class MainWindow : public QWidget {
 public:
  using Sink = std::function<void(PreviewerMessage)>;

  MainWindow(WindowId id, Sink sink);

  pipeline::DrawingArea* drawing_area() const { return area_; }
  // The status line stands in a corner of the window that `covered` (a rectangle of the desktop,
  // the side panel's window when it is shown) leaves free.
  void set_status_line(const std::string& text, const std::optional<QRect>& covered = std::nullopt);
  Size2 area_size() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  WindowId id_;
  Sink sink_;
  pipeline::DrawingArea* area_ = nullptr;
  QLabel* status_ = nullptr;
  bool screen_watched_ = false;
};

}  // namespace vorn::previewer

#include "previewer/qt/main_window.hpp"

#include <algorithm>

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QMoveEvent>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <QShowEvent>
#include <QWheelEvent>
#include <QWindow>

#include "scene/pipeline/gl/drawing_area.hpp"

namespace vorn::previewer {

MainWindow::MainWindow(WindowId id, Sink sink) : id_(id), sink_(std::move(sink)) {
  setAcceptDrops(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  area_ = new pipeline::DrawingArea(this);
  area_->setMouseTracking(true);
  area_->installEventFilter(this);
  layout->addWidget(area_);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("main.statusLine"));
  status_->setStyleSheet("QLabel { color: #e6e6e6; background: rgba(0, 0, 0, 140); padding: 4px 8px; }");
  // A line of several notes (what an open lost and its reader noted) wraps within the window.
  status_->setWordWrap(true);
  // The message lies over the drawing: the pointer under it, its hover and picks, go to the drawing.
  status_->setAttribute(Qt::WA_TransparentForMouseEvents);
  status_->move(8, 8);
  status_->hide();
}

Size2 MainWindow::area_size() const {
  return {static_cast<float>(area_->width()), static_cast<float>(area_->height())};
}

void MainWindow::set_status_line(const std::string& text, const std::optional<QRect>& covered) {
  const QString shown = QString::fromStdString(text);
  const int widest = std::max(160, width() - 16);
  if (status_->text() != shown || status_->maximumWidth() != widest) {
    status_->setMaximumWidth(widest);
    status_->setText(shown);
    status_->adjustSize();
  }
  if (!text.empty()) {
    // The top left corner, or the first other corner the panel's window does not cover; the bottom
    // corners leave room for the prompt line.
    const QSize size = status_->size();
    const int right = std::max(8, width() - size.width() - 8);
    const int bottom = std::max(8, height() - size.height() - 40);
    const QPoint corners[] = {{8, 8}, {right, 8}, {right, bottom}, {8, bottom}};
    QPoint place = corners[0];
    if (covered) {
      for (const QPoint& corner : corners) {
        if (!QRect(mapToGlobal(corner), size).intersects(*covered)) {
          place = corner;
          break;
        }
      }
    }
    if (status_->pos() != place) status_->move(place);
  }
  status_->setVisible(!text.empty());
  if (!text.empty()) status_->raise();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != area_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseMove: {
      const QPointF p = static_cast<QMouseEvent*>(event)->position();
      sink_(message::CursorMoved{id_, {static_cast<float>(p.x()), static_cast<float>(p.y())}});
      break;
    }
    // The toolkit hands the second press of a quick pair as a double-click in place of a press: it
    // is a press like the first, and the application's own timing tells a double press.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
      if (button == Qt::LeftButton) sink_(message::CanvasEvent{});
      if (button == Qt::RightButton) sink_(message::CanvasRightPressed{});
      if (button == Qt::MiddleButton) sink_(message::PanPressed{});
      break;
    }
    case QEvent::MouseButtonRelease: {
      const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
      if (button == Qt::LeftButton) sink_(message::CanvasReleased{});
      if (button == Qt::MiddleButton) {
        sink_(message::PanReleased{});
        sink_(message::PointerEvent{PointerEventKind::MiddleReleased, id_});
      }
      break;
    }
    case QEvent::Wheel: {
      const auto* wheel = static_cast<QWheelEvent*>(event);
      // Devices that scroll in pixels (touchpads) say so: a hundredth of their pixels is a line step.
      // Otherwise one notch of a wheel is 120 eighths of a degree: a line step of 1.
      const QPoint pixels = wheel->pixelDelta();
      const float lines = !pixels.isNull() ? static_cast<float>(pixels.y()) * 0.01f
                                           : static_cast<float>(wheel->angleDelta().y()) / 120.0f;
      sink_(message::CanvasScrolled{lines, area_size()});
      break;
    }
    case QEvent::Enter: {
      // The pointer coming into the drawing area makes the viewport it comes into the active one.
      const QPointF p = static_cast<QEnterEvent*>(event)->position();
      sink_(message::CursorMoved{id_, {static_cast<float>(p.x()), static_cast<float>(p.y())}});
      sink_(message::ActivateViewport{});
      break;
    }
    case QEvent::Leave:
      sink_(message::CanvasExited{});
      sink_(message::PointerEvent{PointerEventKind::PointerLeft, id_});
      break;
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Closing asks first; the answer decides.
  event->ignore();
  sink_(message::CloseRequested{});
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  sink_(message::WindowEvent{previewer::WindowEvent{WindowEventKind::Resized, area_size(), {}, {}}, id_});
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  const Size2 corner{static_cast<float>(x()), static_cast<float>(y())};
  sink_(message::WindowEvent{previewer::WindowEvent{WindowEventKind::Moved, area_size(), corner, {}}, id_});
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  previewer::WindowEvent opened{WindowEventKind::Opened, area_size(), {}, {}};
  opened.scale_factor = static_cast<float>(devicePixelRatioF());
  sink_(message::WindowEvent{std::move(opened), id_});
  // Moved to a screen of another pixel ratio: the drawing's true size follows.
  if (QWindow* window = windowHandle(); window && !screen_watched_) {
    screen_watched_ = true;
    QObject::connect(window, &QWindow::screenChanged, this, [this] {
      previewer::WindowEvent changed{WindowEventKind::ScaleChanged, area_size(), {}, {}};
      changed.scale_factor = static_cast<float>(devicePixelRatioF());
      sink_(message::WindowEvent{std::move(changed), id_});
    });
  }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) {
      previewer::WindowEvent dropped{WindowEventKind::FileDropped, area_size(), {}, {}};
      dropped.dropped = std::filesystem::path(url.toLocalFile().toLocal8Bit().toStdString());
      sink_(message::WindowEvent{std::move(dropped), id_});
      event->acceptProposedAction();
      return;
    }
  }
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) {
    sink_(message::WindowEvent{previewer::WindowEvent{WindowEventKind::Focused, area_size(), {}, {}}, id_});
  } else {
    sink_(message::PointerEvent{PointerEventKind::FocusLost, id_});
    sink_(message::WindowEvent{previewer::WindowEvent{WindowEventKind::Unfocused, area_size(), {}, {}}, id_});
  }
}

}  // namespace vorn::previewer

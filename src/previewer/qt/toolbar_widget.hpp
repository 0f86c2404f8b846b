#pragma once

// The toolbar over the top edge of the drawing area, shown while the state says so: five buttons
// with tinted icons, a tooltip under the button the pointer rests on, and the button's message
// sent when it is clicked.

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "previewer/main_area_toolbar.hpp"

class QLabel;

namespace vorn::previewer::panels {

class ToolbarWidget : public QWidget {
 public:
  using Sink = std::function<void(PreviewerMessage)>;

  ToolbarWidget(QWidget* area, Sink sink);

  // Shows, places and labels the toolbar as the state asks.
  void sync(const PreviewerApp& app);

  const std::vector<ToolbarButton>& buttons() const { return buttons_; }
  const std::vector<QString>& labels() const { return labels_; }
  // Where button i stands in the toolbar.
  QRect button_rect(std::size_t i) const;
  // The tooltip as shown, none while hidden.
  std::optional<QString> tooltip_text() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  std::optional<std::size_t> button_at(const QPointF& point) const;
  void hover(std::optional<std::size_t> button);
  void show_tooltip();
  const QImage& icon(std::size_t button);

  Sink sink_;
  std::vector<ToolbarButton> buttons_;
  std::vector<QString> labels_;
  // The drawn icon of each button and the variant it was drawn for.
  std::vector<std::optional<std::pair<IconVariant, QImage>>> icons_;
  std::optional<std::size_t> hovered_, pressed_;
  QTimer tooltip_timer_;
  QLabel* tooltip_ = nullptr;
};

// An icon's SVG text drawn at size x size device-independent pixels in one colour.
QImage toolbar_icon(std::string_view svg, float size, const Rgba& tint, qreal device_pixel_ratio = 1.0);

}  // namespace vorn::previewer::panels

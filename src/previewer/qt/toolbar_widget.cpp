/*
 * Keeps the drawing area's toolbar in step with the application state, paints it and turns clicks
 * into messages. Each sync takes a fresh button list, drops the icons whose drawing changed, then
 * places and shows the widget or hides it. Painting draws missing icons and caches them by
 * variant. Pointer events set the hovered and pressed indices, which painting, the tooltip timer
 * and the click share. The lists start empty, so there is nothing to paint or press before the
 * first sync.
 */
#include "previewer/qt/toolbar_widget.hpp"

#include <algorithm>
#include <cmath>

#include <QByteArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

#include "previewer/qt/main_area_layers.hpp"
#include "previewer/previewer_app.hpp"

namespace vorn::previewer::panels {
namespace {

QColor toolbar_colour(const Rgba& c) { return QColor::fromRgbF(c.r, c.g, c.b, c.a); }

QString toolbar_text(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Channels become whole numbers from 0 to 255 and alpha stays a fraction: (1, 0.5, 0, 0.25) gives
// "rgba(255,128,0,0.250)".
QString tooltip_css_colour(const Rgba& c) {
  return QStringLiteral("rgba(%1,%2,%3,%4)")
      .arg(static_cast<int>(std::lround(c.r * 255.0f)))
      .arg(static_cast<int>(std::lround(c.g * 255.0f)))
      .arg(static_cast<int>(std::lround(c.b * 255.0f)))
      .arg(static_cast<double>(c.a), 0, 'f', 3);
}

}  // namespace

QImage toolbar_icon(std::string_view svg, float size, const Rgba& tint, qreal device_pixel_ratio) {
  // A size of 16 at a ratio of 1.5 gives 24 real pixels; the lower bound of 1 keeps the image from
  // being null.
  const int pixels = std::max(1, static_cast<int>(std::lround(size * device_pixel_ratio)));
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QSvgRenderer renderer(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  renderer.render(&p, QRectF(0, 0, pixels, pixels));
  // Every colour of the drawing becomes the tint; its coverage stays.
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(image.rect(), toolbar_colour(tint));
  p.end();
  // Set only after painting, so that the painter above works in real pixels. From here on the
  // image counts as size x size device-independent pixels.
  image.setDevicePixelRatio(device_pixel_ratio);
  return image;
}

ToolbarWidget::ToolbarWidget(QWidget* area, Sink sink) : QWidget(area), sink_(std::move(sink)) {
  setObjectName(QStringLiteral("drawing.toolbar"));
  // Without tracking, moves arrive only while a button is held, and hovering would go unnoticed.
  setMouseTracking(true);
  setAttribute(Qt::WA_NoSystemBackground);
  resize(static_cast<int>(kToolbarWidth), static_cast<int>(kToolbarHeight));
  hide();
  tooltip_timer_.setSingleShot(true);
  tooltip_timer_.setInterval(kToolbarTooltipDelayMs);
  QObject::connect(&tooltip_timer_, &QTimer::timeout, this, [this] { show_tooltip(); });
  // A child of the window rather than of the toolbar, whose edges would clip it. The window is
  // looked up once, here, so the area must already stand in it.
  tooltip_ = new QLabel(area->window());
  tooltip_->setObjectName(QStringLiteral("drawing.toolbar.tooltip"));
  // The label must not take the pointer from what lies under it.
  tooltip_->setAttribute(Qt::WA_TransparentForMouseEvents);
  tooltip_->hide();
}

void ToolbarWidget::sync(const PreviewerApp& app) {
  std::vector<ToolbarButton> buttons = toolbar_buttons(app);
  std::vector<QString> labels;
  for (const ToolbarButton& b : buttons) labels.push_back(toolbar_text(app.ui_text.get(b.label_key)));
  icons_.resize(buttons.size());
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // Compares the old list with the new one, so it has to run before buttons_ is replaced below.
    // An icon without a predecessor starts empty as well.
    if (i >= buttons_.size() || buttons_[i].icon_svg != buttons[i].icon_svg) icons_[i].reset();
  }
  const bool changed = labels != labels_ || buttons_.size() != buttons.size() ||
                       !std::equal(buttons.begin(), buttons.end(), buttons_.begin(), buttons_.end(),
                                   [](const ToolbarButton& a, const ToolbarButton& b) {
                                     // Whether a message is there decides between the disabled and
                                     // the enabled look; a different message behind the same icon
                                     // needs no repaint.
                                     return a.icon_svg == b.icon_svg && a.message.has_value() == b.message.has_value();
                                   });
  buttons_ = std::move(buttons);
  labels_ = std::move(labels);
  const QWidget* area = parentWidget();
  const bool visible = app.panels.toolbar_visible;
  if (visible) {
    const int left = static_cast<int>(std::lround(toolbar_left(static_cast<float>(area->width()), app.panels.toolbar_x)));
    if (pos() != QPoint(left, 0)) move(left, 0);
    if (!isVisible()) show();
    raise();
    if (changed) update();
  } else if (isVisible()) {
    // Hiding the toolbar does not hide the tooltip, which belongs to the window; clearing the
    // hover does, and stops its timer too.
    hover(std::nullopt);
    pressed_.reset();
    hide();
  }
}

QRect ToolbarWidget::button_rect(std::size_t i) const {
  const auto [w, h] = kToolbarButtonSize;
  // Button 2 starts after the left padding, two button widths and two spacings.
  const float x = kToolbarPadding[3] + static_cast<float>(i) * (w + kToolbarSpacing);
  return QRect(static_cast<int>(x), static_cast<int>(kToolbarPadding[0]), static_cast<int>(w), static_cast<int>(h));
}

std::optional<QString> ToolbarWidget::tooltip_text() const {
  if (!tooltip_->isVisible()) return std::nullopt;
  return tooltip_->text();
}

std::optional<std::size_t> ToolbarWidget::button_at(const QPointF& point) const {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (QRectF(button_rect(i)).contains(point)) return i;
  }
  return std::nullopt;
}

const QImage& ToolbarWidget::icon(std::size_t i) {
  const IconVariant variant = buttons_[i].icon_variant();
  // Drawn on first use and again when the variant differs from the cached one. The index must be
  // below the button count, which sync keeps equal to the length of icons_. The returned reference
  // holds until the next sync.
  if (!icons_[i] || icons_[i]->first != variant) {
    const ThemeRoles theme = theme_roles(palette());
    icons_[i] = std::pair{variant, toolbar_icon(buttons_[i].icon_svg, kToolbarIconSize, icon_tint(theme, variant),
                                                devicePixelRatioF())};
  }
  return icons_[i]->second;
}

void ToolbarWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ThemeRoles theme = theme_roles(palette());
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const ToolbarButton& b = buttons_[i];
    // The order sets the priority: a button without a message is disabled whatever the pointer
    // does, and pressed wins over hovered.
    const ButtonStatus status = !b.message             ? ButtonStatus::Disabled
                                : pressed_ == i        ? ButtonStatus::Pressed
                                : hovered_ == i        ? ButtonStatus::Hovered
                                                       : ButtonStatus::Active;
    const WidgetStyle style = toolbar_button_style(theme, status, b.danger);
    const QRectF r(button_rect(i));
    fill_box(p, r, style);
    const QImage& image = icon(i);
    const QPointF at(r.center().x() - kToolbarIconSize / 2.0, r.center().y() - kToolbarIconSize / 2.0);
    p.drawImage(at, image);
  }
}

void ToolbarWidget::hover(std::optional<std::size_t> button) {
  // Moves within one button end here, so the tooltip delay counts from entering the button and is
  // not restarted by each move.
  if (button == hovered_) return;
  hovered_ = button;
  tooltip_->hide();
  if (button) {
    tooltip_timer_.start();
  } else {
    tooltip_timer_.stop();
  }
  update();
}

void ToolbarWidget::show_tooltip() {
  // The list may have become shorter since the hover was set, so the index is checked again when
  // the timer fires.
  if (!hovered_ || *hovered_ >= labels_.size() || !isVisible()) return;
  const ThemeRoles theme = theme_roles(palette());
  const WidgetStyle style = tooltip_style(theme);
  QString sheet = QStringLiteral("QLabel { padding: %1px; border-radius: %2px; font-size: %3px;")
                      .arg(static_cast<int>(kToolbarTooltipPadding))
                      .arg(static_cast<double>(style.radius))
                      .arg(static_cast<int>(kToolbarTooltipTextSize));
  if (style.background) sheet += QStringLiteral(" background: %1;").arg(tooltip_css_colour(*style.background));
  if (style.text) sheet += QStringLiteral(" color: %1;").arg(tooltip_css_colour(*style.text));
  sheet += QStringLiteral(" }");
  // Setting a style sheet makes Qt style the label afresh, so an unchanged one is left alone.
  if (tooltip_->styleSheet() != sheet) tooltip_->setStyleSheet(sheet);
  tooltip_->setText(labels_[*hovered_]);
  // The placing below needs the size that fits the new text.
  tooltip_->adjustSize();
  // Below the button, centred on it, kept inside the window.
  QWidget* top = tooltip_->parentWidget();
  const QRect button = button_rect(*hovered_);
  // QRect::bottom() is the last row inside the button, hence the 1.
  const QPoint below = mapTo(top, QPoint(button.center().x(), button.bottom() + 1));
  // In a window 800 wide, a tooltip 100 wide centred on 20 moves from -30 to 0, and one centred on
  // 790 from 740 to 700. The inner max keeps the upper limit from falling below 0 when the tooltip
  // is wider than the window, which std::clamp does not allow.
  const int x = std::clamp(below.x() - tooltip_->width() / 2, 0, std::max(top->width() - tooltip_->width(), 0));
  const int y = std::clamp(below.y() + static_cast<int>(kToolbarTooltipGap), 0,
                           std::max(top->height() - tooltip_->height(), 0));
  tooltip_->move(x, y);
  tooltip_->show();
  tooltip_->raise();
}

void ToolbarWidget::mouseMoveEvent(QMouseEvent* event) { hover(button_at(event->position())); }

void ToolbarWidget::leaveEvent(QEvent*) {
  hover(std::nullopt);
  pressed_.reset();
}

void ToolbarWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const std::optional<std::size_t> at = button_at(event->position());
  // A press beside the buttons or on a disabled one is not remembered, so its release sends
  // nothing.
  pressed_ = at && buttons_[*at].message ? at : std::nullopt;
  update();
}

void ToolbarWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const std::optional<std::size_t> was = pressed_;
  pressed_.reset();
  update();
  // The click counts only when released on the button it began on; dragging away cancels it.
  if (!was || button_at(event->position()) != was || *was >= buttons_.size()) return;
  // The sink takes its message by value, so a sync made during the call may replace buttons_
  // without touching the message being handled.
  if (const std::optional<PreviewerMessage>& message = buttons_[*was].message; message && sink_) sink_(*message);
}

}  // namespace vorn::previewer::panels

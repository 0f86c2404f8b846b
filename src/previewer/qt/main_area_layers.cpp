/*
 * Draws what lies over the drawing area: tile separators, grips, the selection, the cursor, the
 * status prompt and the loading card. The work has two steps: sync reads the application's state
 * into members and asks for a repaint, and paintEvent draws from those members without looking at
 * the application. A change in the state therefore shows only after another sync. The widget is a
 * see-through child that covers its parent and lets mouse events pass to it.
 */
#include "previewer/qt/main_area_layers.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <QEvent>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include "previewer/view_overlay_cache.hpp"
#include "previewer/selection_overlay.hpp"
#include "previewer/status_prompt.hpp"
#include "previewer/panels/qt/script_fonts.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"
#include "snap/qt/snap_overlay.hpp"

namespace vorn::previewer::panels {
namespace {

QColor qcolour(const Rgba& c) { return QColor::fromRgbF(c.r, c.g, c.b, c.a); }
Rgba rgba(const QColor& c) {
  return {static_cast<float>(c.redF()), static_cast<float>(c.greenF()), static_cast<float>(c.blueF()),
          static_cast<float>(c.alphaF())};
}
QString qtext(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Counts from its first call. The clock is steady, so a change of the system time cannot make the
// loading progress jump.
std::uint64_t monotonic_nanoseconds() {
  static const auto start = std::chrono::steady_clock::now();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
}

QFont sized(const QFont& base, float size) {
  QFont f(base);
  f.setPixelSize(static_cast<int>(std::lround(size)));
  return f;
}

}  // namespace

// Fills and then outlines a rounded box. drawPath also fills with the painter's current brush, so
// callers must have no brush set when the style has a border. The pen is left changed.
void fill_box(QPainter& p, const QRectF& r, const WidgetStyle& s) {
  QPainterPath path;
  path.addRoundedRect(r, s.radius, s.radius);
  if (s.background) p.fillPath(path, qcolour(*s.background));
  if (s.border_width > 0.0f) {
    p.setPen(QPen(qcolour(s.border), s.border_width));
    p.drawPath(path);
  }
}

// Pairs each background with the text colour that goes on it, from the palette, so the layers
// follow the desktop's theme. The danger colours are fixed, as QPalette has no role for them.
ThemeRoles theme_roles(const QPalette& palette) {
  ThemeRoles t;
  const QColor window = palette.color(QPalette::Window);
  const QColor text = palette.color(QPalette::WindowText);
  t.background_base = {rgba(window), rgba(text)};
  t.background_weak = {rgba(palette.color(QPalette::Base)), rgba(palette.color(QPalette::Text))};
  t.background_neutral = {rgba(palette.color(QPalette::Mid)), rgba(text)};
  t.background_strong = {rgba(palette.color(QPalette::Dark)), rgba(palette.color(QPalette::BrightText))};
  t.primary = {rgba(palette.color(QPalette::Highlight)), rgba(palette.color(QPalette::HighlightedText))};
  // darker(120) divides the colour's brightness by 1.2: a value of 240 becomes 200.
  t.primary_strong = rgba(palette.color(QPalette::Highlight).darker(120));
  t.secondary = {rgba(palette.color(QPalette::Button)), rgba(palette.color(QPalette::ButtonText))};
  t.secondary_strong = rgba(palette.color(QPalette::Button).darker(110));
  t.danger = {{0.8f, 0.16f, 0.16f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
  t.danger_strong = {0.65f, 0.1f, 0.1f, 1.0f};
  return t;
}

MainAreaLayers::MainAreaLayers(QWidget* area) : QWidget(area) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  setGeometry(area->rect());
  // A child without a layout does not follow its parent's size; the filter passes on the parent's
  // resizes.
  area->installEventFilter(this);
  raise();
}

bool MainAreaLayers::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

// Rebuilds the members paintEvent draws from. Each is assigned or reset on every call, so nothing
// of an earlier state stays on show, apart from the card kept on purpose until the drawing is
// drawn.
void MainAreaLayers::sync(PreviewerApp& app) {
  const float w = static_cast<float>(width());
  const float h = static_cast<float>(height());
  const scene::ViewState& view = app.views.view;
  separators_ = mosaic_separators(view.mosaic_rows, view.mosaic_cols, w, h);
  active_cell_.reset();
  // The size must be above zero because the cell's rectangle is divided by it below.
  if (!separators_.empty() && w > 0.0f && h > 0.0f && app.scene) {
    for (const scene::ViewportPlacement& cell :
         scene::layout_viewports_for_size(view, app.scene->layout_name, w, h)) {
      if (cell.index != app.active_viewport) continue;
      // The outline takes fractions of the area: in an area 800 wide, a cell starting at x = 400
      // is passed as 0.5.
      active_cell_ = active_cell_outline({cell.rect[0] / w, cell.rect[1] / h, cell.rect[2] / w, cell.rect[3] / h}, w, h);
    }
  }
  markers_ = view_overlay_cache(app, w, h);
  selection_ = selection_overlay_state(app);
  cursor_.reset();
  if (app.canvas_cursor && !app.panning) {
    const bool box_only = app.text_pick_active || app.batch_pick_active || app.branch_pick_active ||
                          app.media_pick_url.has_value();
    cursor_ = drawn_cursor((*app.canvas_cursor)[0], (*app.canvas_cursor)[1], w, h, box_only);
  }
  // The pointer shows as the drawn cursor while over the area, the grabbing hand while panning.
  if (QWidget* area = parentWidget()) {
    const Qt::CursorShape shape = app.panning ? Qt::ClosedHandCursor
                                  : app.canvas_cursor ? Qt::BlankCursor
                                                      : Qt::CrossCursor;
    if (area->cursor().shape() != shape) area->setCursor(shape);
  }
  prompt_ = status_prompt(app.ui_text, prompt_state_of(app));

  if (const auto* open = std::get_if<load_status::Loading>(&app.load_status); open && open->progress) {
    // One clock reading for both steps: a new open shows 0 on its first frame, however late that frame is.
    const auto now = monotonic_nanoseconds();
    io::LoadProgress& progress = *open->progress;
    // The eased value lives in the open's shared progress and not in this widget, so the next sync
    // goes on from where this one stopped.
    ProgressEasing easing{progress.last_update.load(), progress.shown.load()};
    if (easing.last_update == 0) easing.last_update = now;
    easing = ease_progress(easing, progress.progress.load(), now);
    progress.last_update.store(easing.last_update);
    progress.shown.store(easing.shown);
    LoadingCard card;
    // The shown value counts hundredths: 4250 becomes 42.5.
    card.percent = static_cast<float>(easing.shown) / 100.0f;
    card.spinner_angle = app.spinner_angle;
    card.title = app.ui_text.get("loading.title");
    card.file_line = file_line(open->path);
    card.phase_line = app.ui_text.get(phase_text_key(open->progress->phase.load())) + "  " + percent_text(card.percent);
    loading_ = std::move(card);
  } else if (app.card_until_drawn && loading_) {
    // The read is over: the card stands as it last was until the drawing is drawn.
    loading_->spinner_angle = app.spinner_angle;
  } else {
    loading_.reset();
  }
  // Siblings added or raised since the last sync would otherwise cover the layers.
  raise();
  update();
}

// Takes the card away without a full sync. A later sync builds it again if the load status is
// still Loading with progress.
void MainAreaLayers::drop_loading_card() {
  if (!loading_) return;
  loading_.reset();
  update();
}

// Later steps paint over earlier ones, so the loading card comes last and its backdrop covers
// everything else.
void MainAreaLayers::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ThemeRoles theme = theme_roles(palette());

  for (const Segment& s : separators_) {
    p.setPen(QPen(qcolour(kMosaicSeparator), 2.0));
    p.drawLine(QLineF(s.x0, s.y0, s.x1, s.y1));
  }
  if (active_cell_) {
    p.setPen(QPen(qcolour(kActiveCellOutline), 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(active_cell_->x, active_cell_->y, active_cell_->width, active_cell_->height));
  }
  if (markers_) {
    for (const GripMarker& m : *markers_) {
      // Each shape reaches 5 pixels from the grip's point; y grows downwards, so the triangle
      // points up.
      const float x = m.screen[0], y = m.screen[1];
      QPainterPath shape;
      switch (grip_shape(m.role)) {
        case GripShape::Square: shape.addRect(QRectF(x - 5.0f, y - 5.0f, 10.0f, 10.0f)); break;
        case GripShape::Triangle:
          shape.moveTo(x, y - 5.0f);
          shape.lineTo(x + 5.0f, y + 5.0f);
          shape.lineTo(x - 5.0f, y + 5.0f);
          shape.closeSubpath();
          break;
        case GripShape::Circle: shape.addEllipse(QPointF(x, y), 5.0, 5.0); break;
      }
      p.fillPath(shape, qcolour(m.hot ? kHotGripFill : kGripFill));
      p.strokePath(shape, QPen(qcolour(kGripOutline), kGripOutlineWidth));
    }
  }
  if (selection_) {
    // Saved and restored so that the overlay's pen, brush and other settings do not reach the
    // steps after it.
    p.save();
    snap::draw_snap_overlay(p, *selection_);
    p.restore();
  }
  if (cursor_) {
    // Without antialiasing the one-pixel lines stay sharp instead of spreading over two rows of
    // pixels; it is switched on again for the prompt and the card.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(qcolour(kCursorColour), 1.0));
    p.setBrush(Qt::NoBrush);
    for (const Segment& s : cursor_->arms) p.drawLine(QLineF(s.x0, s.y0, s.x1, s.y1));
    const Box& b = cursor_->pick_box;
    p.drawRect(QRectF(b.x, b.y, b.width, b.height));
    p.setRenderHint(QPainter::Antialiasing);
  }
  if (!prompt_.empty()) {
    const QString text = qtext(prompt_);
    const QFont font = font_for_text(this->font(), 13, text);
    const QFontMetricsF metrics(font);
    // The margins are 8 pixels left and right and 4 above and below, the same as in the adjusted
    // rectangle of drawText: a text of 100 by 16 gets a box of 116 by 24.
    const QSizeF box(metrics.horizontalAdvance(text) + 16.0, metrics.height() + 8.0);
    const QRectF r(8.0, height() - 8.0 - box.height(), box.width(), box.height());
    const WidgetStyle style = prompt_box_style(theme);
    fill_box(p, r, style);
    p.setFont(font);
    p.setPen(qcolour(*style.text));
    p.drawText(r.adjusted(8, 4, -8, -4), Qt::AlignLeft | Qt::AlignVCenter, text);
  }
  if (loading_) paint_loading(p, theme);
}

// Needs loading_ to be set, which paintEvent checks. The contents are laid out from top to bottom,
// with y as the running position.
void MainAreaLayers::paint_loading(QPainter& p, const ThemeRoles& theme) const {
  const LoadingCard& card = *loading_;
  fill_box(p, QRectF(rect()), loading_backdrop_style(theme));
  const QFont title_font = font_for_text(font(), 17, qtext(card.title)),
              file_font = font_for_text(font(), 13, qtext(card.file_line)),
              phase_font = font_for_text(font(), 12, qtext(card.phase_line)), percent_font = sized(font(), 16.0f);
  // A line is 1.3 times its text size high, or as high as its font's line where a script's is higher.
  const auto line_height = [](const QFont& f, float size) {
    return std::max(static_cast<double>(size) * 1.3, QFontMetricsF(f).height());
  };
  constexpr double kSpacing = 13.0, kColumn = 340.0;
  // This sum must match the steps y takes below; a row added there and not here would run over the
  // card's lower edge.
  const double column_height = kRingSize + kSpacing + line_height(title_font, 17) + kSpacing +
                               line_height(file_font, 13) + kSpacing + kProgressBarHeight + kSpacing +
                               line_height(phase_font, 12);
  // 28 pixels of padding on each side and 24 above and below, the same offsets that left and y
  // start from.
  const QSizeF card_size(kColumn + 56.0, column_height + 48.0);
  const QRectF card_rect((width() - card_size.width()) / 2.0, (height() - card_size.height()) / 2.0,
                         card_size.width(), card_size.height());
  fill_box(p, card_rect, loading_card_style(theme));
  const double left = card_rect.left() + 28.0;
  double y = card_rect.top() + 24.0;

  // The ring with its dots, and the percentage over it.
  const QPointF centre(left + kColumn / 2.0, y + kRingSize / 2.0);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(qcolour(theme.background_strong.colour.times_alpha(0.5f)), 2.0));
  p.drawEllipse(centre, kRingRadius, kRingRadius);
  p.setPen(Qt::NoPen);
  for (const RingDot& dot : ring_dots(card.spinner_angle)) {
    p.setBrush(qcolour(theme.primary.colour.times_alpha(dot.alpha)));
    p.drawEllipse(QPointF(centre.x() + dot.x, centre.y() + dot.y), kDotRadius, kDotRadius);
  }
  // The last dot's brush would otherwise fill over any bordered box that fill_box outlines below.
  p.setBrush(Qt::NoBrush);
  p.setFont(percent_font);
  p.setPen(qcolour(accent_text_style(theme)));
  p.drawText(QRectF(centre.x() - kRingSize / 2.0, y, kRingSize, kRingSize), Qt::AlignCenter,
             qtext(percent_text(card.percent)));
  y += kRingSize + kSpacing;

  // Draws one centred line and moves y past it and the gap, so the order of the calls is the order
  // on the card.
  const auto line = [&](const QFont& f, float size, const Rgba& colour, const std::string& text) {
    p.setFont(f);
    p.setPen(qcolour(colour));
    p.drawText(QRectF(left, y, kColumn, line_height(f, size)), Qt::AlignHCenter | Qt::AlignVCenter, qtext(text));
    y += line_height(f, size) + kSpacing;
  };
  line(title_font, 17.0f, theme.background_base.text, card.title);
  line(file_font, 13.0f, muted_text_style(theme), card.file_line);
  const double bar_left = left + (kColumn - kProgressBarWidth) / 2.0;
  fill_box(p, QRectF(bar_left, y, kProgressBarWidth, kProgressBarHeight), progress_track_style(theme));
  const float fill = progress_fill_width(card.percent);
  // At zero width the fill is left out, so that no border of an empty box shows on the track.
  if (fill > 0.0f) fill_box(p, QRectF(bar_left, y, fill, kProgressBarHeight), progress_fill_style(theme));
  y += kProgressBarHeight + kSpacing;
  line(phase_font, 12.0f, accent_text_style(theme), card.phase_line);
}

}  // namespace vorn::previewer::panels

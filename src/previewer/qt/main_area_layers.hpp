#pragma once

// The layers the drawing area shows over the drawing: the mosaic's separators and focused cell,
// the grip markers, the rubber band of a pick window with the snap marker, the drawn cursor, the
// prompt line and, while a drawing is being opened and until the drawing area has drawn it, the
// loading overlay. A transparent child of the drawing area that lets the pointer through; after
// every update the shell hands it the state, and it keeps what it paints.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "previewer/panels/grips/grip_markers.hpp"
#include "previewer/panels/loading/loading_progress_view.hpp"
#include "previewer/panels/main_area/main_area_layout.hpp"
#include "previewer/previewer_app.hpp"
#include "snap/snap_marker.hpp"

class QPainter;
class QRectF;

namespace vorn::previewer::panels {

// The loading card's texts and values as last shown.
struct LoadingCard {
  float percent = 0.0f;
  float spinner_angle = 0.0f;
  std::string title;
  std::string file_line;
  std::string phase_line;
};

class MainAreaLayers : public QWidget {
 public:
  explicit MainAreaLayers(QWidget* area);

  // Takes over what the state asks to be shown; eases the load progress as a view does.
  void sync(PreviewerApp& app);
  // Takes the loading card away from the frame being painted: the drawing area under it has just
  // drawn the opened drawing, and this layer is painted after it into the same frame.
  void drop_loading_card();

  const std::string& prompt() const { return prompt_; }
  const std::optional<LoadingCard>& loading() const { return loading_; }
  const GripMarkers& markers() const { return markers_; }
  // The pick window's band and the snap marker as last handed over, none when neither shows.
  const std::optional<snap::SnapOverlayState>& selection() const { return selection_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void paint_loading(QPainter& p, const ThemeRoles& theme) const;

  std::vector<Segment> separators_;
  std::optional<Box> active_cell_;
  GripMarkers markers_;
  std::optional<snap::SnapOverlayState> selection_;
  std::optional<DrawnCursor> cursor_;
  std::string prompt_;
  std::optional<LoadingCard> loading_;
};

// The theme's roles as the palette of the widget gives them.
ThemeRoles theme_roles(const QPalette& palette);

// A box of the style: its rounded background, then its border.
void fill_box(QPainter& p, const QRectF& r, const WidgetStyle& s);

}  // namespace vorn::previewer::panels

/*
 * Splits the drawing area into a grid of viewports in one of two modes, both reading the same row
 * and column fields. apply_viewport_grid calibrates the views to true size, widens the boundaries
 * by the screen bezels and synchronises the cells into one picture; set_viewport_grid drops the
 * gaps and fits the drawing into independent cells. The two flags mosaic_on and
 * independent_viewports are switched in opposite directions and have to stay that way. Both put an
 * expanded cell back before building the new grid.
 */
#include "previewer/viewport_mosaic.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "previewer/calibration.hpp"
#include "previewer/panels/monitors/monitors.hpp"
#include "previewer/panels/settings/number_fields.hpp"
#include "previewer/settings_record.hpp"
#include "scene/camera_ops/zoom_variants.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"

namespace vorn::previewer {
namespace {

using Arg = std::pair<std::string_view, std::string_view>;

struct Grid {
  std::uint64_t rows = 1;
  std::uint64_t cols = 1;
};

// Both fields have to hold valid counts. On failure the status line shows the allowed range and
// the caller stops, so the grid in use stays as it is.
std::optional<Grid> grid_fields(PreviewerApp& app) {
  const std::optional<std::uint64_t> rows = parse_grid_count(app.grid_rows_text);
  const std::optional<std::uint64_t> cols = rows ? parse_grid_count(app.grid_cols_text) : std::nullopt;
  if (!rows || !cols) {
    const std::array<Arg, 1> args{{{"error", "1..16"}}};
    app.status_text = app.ui_text.format("message.invalid", args);
    return std::nullopt;
  }
  return Grid{*rows, *cols};
}

std::uint16_t drawing_units(const PreviewerApp& app) {
  return static_cast<std::uint16_t>(app.scene->document.header.insunits);
}

void build_grid(PreviewerApp& app, const Grid& grid) {
  scene::set_mosaic_grid(app.views.view, static_cast<std::uint32_t>(grid.rows), static_cast<std::uint32_t>(grid.cols));
}

}  // namespace

// With a bezel of 5 mm and 2 mm per drawing unit after correction, the gap is 2 * 5 / 2 = 5 units.
std::array<double, 2> mosaic_gap(double column_bezel_mm, double row_bezel_mm, std::string_view correction_text,
                                 std::uint16_t units) {
  if (column_bezel_mm == 0.0 && row_bezel_mm == 0.0) return {0.0, 0.0};
  const std::optional<double> read = parse_double(trim_field(correction_text));
  // A correction that is unreadable, zero, negative or not finite counts as 1, meaning no
  // correction.
  const double correction = read && is_finite_positive(*read) ? *read : 1.0;
  // The size in millimetres that one drawing unit takes on the calibrated screen; the fields hold
  // one bezel, and two meet at every boundary between screens.
  const double per_unit = correction * unit_mm_per_drawing_unit(units);
  // Without a usable unit size the division would give infinite or meaningless gaps, so the cells
  // join without one.
  if (!is_finite_positive(per_unit)) return {0.0, 0.0};
  return {2.0 * column_bezel_mm / per_unit, 2.0 * row_bezel_mm / per_unit};
}

// Does nothing when no cell is expanded. The stored mosaic is cleared after use; left behind, it
// could later be put back over a newer grid.
void restore_expanded_mosaic(PreviewerApp& app) {
  if (!app.panels.expanded_mosaic) return;
  scene::restore_maximized(*app.panels.expanded_mosaic, app.views.view);
  app.panels.expanded_mosaic.reset();
}

void apply_viewport_grid(PreviewerApp& app, float width, float height, float scale_factor, bool explicit_request) {
  // Copied before anything below can write to the status line, so that a quiet rebuild can put the
  // old text back.
  std::optional<std::string> status_before = app.status_text;
  restore_expanded_mosaic(app);
  if (std::isfinite(width) && width > 0.0f && std::isfinite(height) && height > 0.0f) {
    const float ratio = width / height;
    if (std::isfinite(ratio) && ratio > 0.0f) app.views.view.aspect = ratio;
  }
  std::optional<Grid> grid = grid_fields(app);
  if (!grid) return;
  // This replaces only the local grid: the fields and the saved counts keep the user's split for a
  // later start with more screens.
  if (!explicit_request && enumerate_monitors().size() < 2) grid = Grid{1, 1};
  build_grid(app, *grid);
  app.views.view.mosaic_on = true;
  app.independent_viewports = false;
  // The calibration sets its own status and saves; both are replaced below.
  (void)apply_true_size(app, {width, height}, scale_factor, false);

  const std::array<double, 2> gap = mosaic_gap(positive_or_zero(app.col_frame_text),
                                               positive_or_zero(app.row_frame_text), app.correction_text,
                                               drawing_units(app));
  // The gaps are stored before the views are synchronised, and the generation moves last, so
  // whatever is keyed on it, such as the grip markers, is built from the finished layout.
  app.views.view.mosaic_gap_x = gap[0];
  app.views.view.mosaic_gap_y = gap[1];
  scene::sync_mosaic_views(app.views.view);
  app.views.view.bump_generation();
  if (explicit_request) {
    app.grid_rows = grid->rows;
    app.grid_cols = grid->cols;
    save_settings_now(app);
  }
  // The mosaic built again for a newly loaded drawing reports itself only when it splits the area:
  // a single view after an open was split by nobody, and the status line keeps what it said.
  if (!explicit_request && grid->rows * grid->cols < 2) {
    app.status_text = std::move(status_before);
    return;
  }
  const std::string rows = fmt::format("{}", grid->rows);
  const std::string cols = fmt::format("{}", grid->cols);
  const std::array<Arg, 2> args{{{"rows", rows}, {"cols", cols}}};
  app.status_text = app.ui_text.format("message.viewports", args);
}

void set_viewport_grid(PreviewerApp& app, float width, float height, bool save) {
  // The fields are read before anything changes, so invalid input leaves an expanded cell
  // expanded; apply_viewport_grid restores it first.
  const std::optional<Grid> grid = grid_fields(app);
  if (!grid) return;
  restore_expanded_mosaic(app);
  build_grid(app, *grid);
  scene::ViewState& view = app.views.view;
  view.mosaic_on = false;
  view.mosaic_gap_x = view.mosaic_gap_y = 0.0;
  // std::max with NaN as its first argument returns NaN, hence the separate test. A width of 0
  // becomes 1.
  const auto at_least_one = [](float v) { return std::isnan(v) ? 1.0f : std::max(v, 1.0f); };
  view.window_size = {at_least_one(width), at_least_one(height)};
  // The ratio uses the sizes as given, not the raised ones; an unusable ratio leaves the previous
  // aspect in place.
  if (height > 0.0f) {
    const float ratio = width / height;
    if (std::isfinite(ratio) && ratio > 0.0f) view.aspect = ratio;
  }
  app.independent_viewports = true;
  app.grid_rows = grid->rows;
  app.grid_cols = grid->cols;
  // Fitting needs a drawing that has finished loading; until then the new cells are left unfitted.
  if (std::holds_alternative<load_status::Loaded>(app.load_status)) {
    // Every cell shows the whole drawing, each with its own proportions.
    scene::zoom_extents_all_viewports(*app.scene, app.views);
  }
  app.scene->set_focus_handle(std::nullopt);
  if (save) save_settings_now(app);
}

}  // namespace vorn::previewer

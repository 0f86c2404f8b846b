/*
 * Replaces selected MTEXT entities with single-line TEXT entities, one for each laid-out line that
 * is not blank. Copies of the selected entities are collected first, each is laid out and its
 * lines turned into texts with world positions, and only then does the scene change, within one
 * undo step.
 */
#include "previewer/mtext_explode.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "scene/convert/text_support/mtext_layout.hpp"
#include "previewer/edit_ops/undo_steps.hpp"
#include "scene/convert/font_services.hpp"
#include "scene/convert/text_geometry.hpp"

namespace vorn::previewer {
namespace {

using Vec = std::array<double, 3>;

Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// A point of the text's own plane in world coordinates, by the drawing format's arbitrary axis rule.
Vec to_world(const Vec& p, const Vec& n) {
  // For a normal along +Z the plane's axes are the world axes, so the point is returned unchanged.
  if (std::abs(n[0]) < 1e-10 && std::abs(n[1]) < 1e-10 && std::abs(n[2] - 1.0) < 1e-10) return p;
  // Close to the Z axis a cross product with world Z would nearly vanish, so world Y is used
  // there. For the normal (0, 0, -1) this gives ax = (-1, 0, 0) and ay = (0, 1, 0), and the point
  // (2, 3, 0) becomes (-2, 3, 0).
  Vec ax = (std::abs(n[0]) < 1.0 / 64.0 && std::abs(n[1]) < 1.0 / 64.0) ? cross({0, 1, 0}, n) : cross({0, 0, 1}, n);
  // The lower bound keeps a zero normal from dividing by zero; the point then ends at the origin
  // instead of as NaN.
  const double len = std::max(std::sqrt(ax[0] * ax[0] + ax[1] * ax[1] + ax[2] * ax[2]), 1e-12);
  for (double& c : ax) c /= len;
  const Vec ay = cross(n, ax);
  return {p[0] * ax[0] + p[1] * ay[0] + p[2] * n[0], p[0] * ax[1] + p[1] * ay[1] + p[2] * n[1],
          p[0] * ax[2] + p[1] * ay[2] + p[2] * n[2]};
}

}  // namespace

std::vector<std::pair<Handle, zaruziru::MText>> collect_selected_mtext(const scene::HandleSet& selected,
                                                                      const zaruziru::Document& document) {
  std::vector<std::pair<Handle, zaruziru::MText>> out;
  if (selected.empty()) return out;
  // A further column of an older file's static MTEXT is laid out, as it is drawn, at its column's
  // width rather than at the reference width it holds.
  const std::unordered_map<std::uint64_t, double> column_widths = convert::linked_mtext_column_widths(document);
  for (const zaruziru::EntityPtr& entity : document.entities) {
    if (!entity || entity->kind() != zaruziru::EntityKind::MText || !selected.contains(entity->handle())) continue;
    // The list holds copies, so the width set below never reaches the document's entity. An MTEXT
    // without an entry in the map keeps its own width.
    auto& [handle, mtext] = out.emplace_back(entity->handle(), static_cast<const zaruziru::MText&>(*entity));
    if (const auto width = column_widths.find(handle.value); width != column_widths.end())
      mtext.rectangle_width = width->second;
  }
  return out;
}

std::optional<zaruziru::Text> text_from_layout_line(const zaruziru::MText& mtext, std::string_view line,
                                                    const std::array<double, 3>& origin, double width_factor,
                                                    double oblique_angle) {
  // Only trailing blanks are cut, since leading ones shift the visible text: "  AB \r" becomes "
  // AB". A line of nothing but blanks yields no text.
  std::size_t end = line.size();
  while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r' || line[end - 1] == '\n')) --end;
  if (end == 0) return std::nullopt;
  zaruziru::Text text;
  // The common data brings the MTEXT's handle along; a caller that adds the text to the scene has
  // to clear it.
  text.common = mtext.common;
  text.value = std::string(line.substr(0, end));
  const Vec n{mtext.normal.x, mtext.normal.y, mtext.normal.z};
  // The layout's origin lies in the text's own plane, while the insertion point is stored in world
  // coordinates.
  const Vec world = to_world(origin, n);
  text.insertion_point = zaruziru::Vector3{world[0], world[1], world[2]};
  text.height = mtext.height;
  text.rotation = mtext.rotation;
  text.style = mtext.style;
  text.normal = mtext.normal;
  text.width_factor = width_factor;
  text.oblique_angle = oblique_angle;
  return text;
}

std::vector<zaruziru::Text> explode_mtext(const zaruziru::MText& mtext, const zaruziru::Document& document) {
  // The layout the text is drawn with (columns and their heights among it), so that each line
  // stands where the drawing showed it.
  const text::MTextLayoutInput input = convert::mtext_layout_input(convert::mtext_layout_request(mtext, document));
  const text::MTextLayout layout = text::layout_mtext(input);
  std::vector<zaruziru::Text> texts;
  // Texts and origins are paired by index, so the shorter list sets the limit.
  const std::size_t n = std::min(layout.line_texts.size(), layout.line_origins.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (auto t = text_from_layout_line(mtext, layout.line_texts[i], layout.line_origins[i],
                                       input.style_font.width_factor, input.style_font.oblique_angle)) {
      texts.push_back(std::move(*t));
    }
  }
  return texts;
}

Task handle_explode_selection(PreviewerApp& app) {
  if (app.in_interactive_mode()) return Task::none();
  const auto selected = collect_selected_mtext(app.scene->selected_handles, app.scene->document);
  if (selected.empty()) return Task::none();
  begin_undo_step(app);
  std::vector<Handle> exploded;
  for (const auto& [handle, mtext] : selected) {
    std::vector<zaruziru::Text> texts = explode_mtext(mtext, app.scene->document);
    // An MTEXT that yields no text is not listed for deletion and stays in the drawing.
    if (texts.empty()) continue;
    exploded.push_back(handle);
    for (zaruziru::Text& t : texts) {
      // With the copied handle, the new text would share the identity of the MTEXT that is deleted
      // below by that handle.
      t.common.handle = Handle{};
      app.scene->add_entity(std::make_shared<zaruziru::Text>(std::move(t)));
    }
  }
  // When nothing was exploded, the selection and the document's changed state stay as they were.
  // The undo step begun above is still closed by the call after this block.
  if (!exploded.empty()) {
    app.scene->delete_entities(exploded);
    app.scene->clear_selection();
    app.scene->mark_document_changed();
  }
  record_undo_step(app);
  return Task::none();
}

}  // namespace vorn::previewer

/*
 * Works out a paper layout's sheet, its dashed printable-area frame and the wires drawn on it.
 * Paper sizes and margins are multiplied by the layout's unit scale, so the sheet and the frame
 * are in drawing units. Scene::paper_layout_wires joins the layout block's build with that frame
 * and caches the result by layout name, valid while document_stamp stays the same. A missing
 * layout or unusable values lead to defaults, not to errors.
 */
#include "scene/mod/paper_layouts.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>

#include "zaruziru/objects/layout_objects.hpp"
#include "scene/mod/process_counters.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {

namespace {

constexpr PaperSheet kDefaultSheet{};

// The print scale in paper millimetres per drawing unit, when the layout has a usable one.
std::optional<double> print_scale(const zaruziru::Layout& layout) {
  const double numerator = layout.plot.scale_numerator;
  const double denominator = layout.plot.scale_denominator;
  // Written as a negated comparison so that NaN is turned down along with zero and negative
  // values.
  if (!(numerator > 1e-12) || !(denominator > 1e-12)) return std::nullopt;
  // Paper unit 0 is inches: a scale of 1:2 gives 0.5 * 25.4 = 12.7 mm per drawing unit.
  return numerator / denominator * (layout.plot.plot_paper_units == 0 ? 25.4 : 1.0);
}

bool turned_a_quarter(const zaruziru::Layout& layout) {
  return layout.plot.plot_rotation == 1 || layout.plot.plot_rotation == 3;
}

const zaruziru::Layout* layout_named(const zaruziru::Document& document, std::string_view name) {
  for (const auto& [handle, object] : document.objects)
    if (const auto* layout = object->get_if<zaruziru::Layout>(); layout && layout->name == name) return layout;
  return nullptr;
}

}  // namespace

// The inverse of the print scale, drawing units per paper millimetre: 1:50 in millimetres gives
// 50. An absent or vanishing scale counts as 1.
double layout_unit_scale(const zaruziru::Layout& layout) {
  const auto g = print_scale(layout);
  return g && *g > 1e-9 ? 1.0 / *g : 1.0;
}

PaperSheet layout_sheet(const zaruziru::Layout& layout) {
  const double width = layout.plot.paper_width;
  const double height = layout.plot.paper_height;
  if (width > 1e-6 && height > 1e-6) {
    // Example: 210 x 297 paper turned a quarter at 1:50 in millimetres becomes a sheet of 14850 x
    // 10500 units.
    const double h = layout_unit_scale(layout);
    const std::array<double, 2> size = turned_a_quarter(layout) ? std::array<double, 2>{height * h, width * h}
                                                                 : std::array<double, 2>{width * h, height * h};
    // Only a negative lower limit moves the sheet: a limits_min.x of -5 starts it at -5, while a
    // positive one leaves it at 0.
    const std::array<double, 2> origin{layout.limits_min.x < 0.0 ? layout.limits_min.x : 0.0,
                                       layout.limits_min.y < 0.0 ? layout.limits_min.y : 0.0};
    return PaperSheet{origin, {origin[0] + size[0], origin[1] + size[1]}};
  }
  // Without a paper size the layout's limits serve as the sheet, unless either side is shorter
  // than 1e-6 or NaN.
  const PaperSheet limits{{layout.limits_min.x, layout.limits_min.y}, {layout.limits_max.x, layout.limits_max.y}};
  if (!(std::fabs(limits.max[0] - limits.min[0]) >= 1e-6) || !(std::fabs(limits.max[1] - limits.min[1]) >= 1e-6))
    return kDefaultSheet;
  return limits;
}

std::optional<WireModel> printable_area_wire(const zaruziru::Layout& layout, const PaperSheet& sheet,
                                             double unit_scale) {
  const auto& plot = layout.plot;
  const double left = plot.margin_left, bottom = plot.margin_bottom, right = plot.margin_right, top = plot.margin_top;
  // Margins belong to the unturned paper and are dealt out again to the sides of the turned sheet.
  // With left 5, bottom 10, right 15, top 20 and rotation 2, the lower left inset is (15, 20) and
  // the upper right (5, 10).
  std::array<double, 2> lower_left{left, bottom};
  std::array<double, 2> upper_right{right, top};
  if (turned_a_quarter(layout)) {
    lower_left = {bottom, left};
    upper_right = {top, right};
  } else if (plot.plot_rotation == 2) {
    lower_left = {right, top};
    upper_right = {left, bottom};
  }
  const double s = unit_scale;
  for (double& v : lower_left) v *= s;
  for (double& v : upper_right) v *= s;
  // With no positive margin the frame would add nothing to the sheet's own edge, so none is made.
  if (!(lower_left[0] > 0.0) && !(lower_left[1] > 0.0) && !(upper_right[0] > 0.0) && !(upper_right[1] > 0.0))
    return std::nullopt;
  const double x0 = sheet.min[0] + lower_left[0], y0 = sheet.min[1] + lower_left[1];
  const double x1 = sheet.max[0] - upper_right[0], y1 = sheet.max[1] - upper_right[1];
  if (!(x1 - x0 >= 0.001) || !(y1 - y0 >= 0.001)) return std::nullopt;

  WireModel wire;
  wire.name = std::string(kPrintableAreaWireName);
  const auto f = [](double v) { return static_cast<float>(v); };
  wire.points = {{f(x0), f(y0), 0.0f}, {f(x1), f(y0), 0.0f}, {f(x1), f(y1), 0.0f}, {f(x0), f(y1), 0.0f},
                 {f(x0), f(y0), 0.0f}};
  wire.color = {0.5f, 0.5f, 0.5f, 1.0f};
  const float unit = static_cast<float>(s);
  // Dash and gap are 4 and 3 paper millimetres brought to drawing units, so they look the same on
  // paper at any print scale; at a unit scale of 50 they are 200 and 150, repeating every 350.
  wire.dash = WireDash{.pattern = {4.0f * unit, -3.0f * unit, 0, 0, 0, 0, 0, 0}, .pattern_length = 7.0f * unit};
  wire.line_weight_px = 1.0f;
  wire.world_width = 0.0f;
  wire.plinegen = true;
  wire.aci = 0;
  return wire;
}

void remove_wires_named(std::vector<WireModel>& wires, std::string_view name) {
  std::erase_if(wires, [&](const WireModel& wire) { return wire.name == name; });
}

// An empty result means model space; a paper layout always gets a sheet, the default one if its
// LAYOUT object is not found.
std::optional<PaperSheet> Scene::paper_layout_info() const {
  if (layout_name == "Model") return std::nullopt;
  const auto* layout = layout_named(document, layout_name);
  if (!layout) return kDefaultSheet;
  return layout_sheet(*layout);
}

double Scene::paper_unit_scale() const {
  if (layout_name == "Model") return 1.0;
  const auto* layout = layout_named(document, layout_name);
  return layout ? layout_unit_scale(*layout) : 1.0;
}

std::shared_ptr<const WireList> Scene::paper_layout_wires() {
  if (const auto it = paper_wire_cache.find(layout_name);
      it != paper_wire_cache.end() && it->second.stamp == document_stamp) {
    // A cache hit also brings back the generation stored with the wires, so last_build_generation
    // matches the list being returned.
    last_build_generation = it->second.build_generation;
    return it->second.wires;
  }
  WireList wires;
  if (const auto block = active_layout_block()) {
    const ResidentBuild build =
        full_build(*block, std::nullopt, default_annotation_scale(), nullptr, std::nullopt, nullptr);
    // Copied, because viewport wires are removed and the frame is added below while the build
    // itself stays as it was.
    if (build) wires = *build;
  }
  const auto* layout = layout_named(document, layout_name);
  // Wires are matched by the handle written in decimal, so handle 0x1F removes those named "31".
  if (layout && layout->last_active_viewport.value != 0)
    remove_wires_named(wires, fmt::format("{}", layout->last_active_viewport.value));
  if (layout && layout_name != "Model") {
    if (const auto sheet = paper_layout_info())
      if (auto frame = printable_area_wire(*layout, *sheet, paper_unit_scale())) wires.push_back(std::move(*frame));
  }
  auto shared = std::make_shared<const WireList>(std::move(wires));
  const std::uint64_t generation = draw_build_generation();
  last_build_generation = generation;
  // Drops the entries of every layout made from an older document state; current ones stay, so
  // going back to another layout needs no new build.
  std::erase_if(paper_wire_cache, [&](const auto& entry) { return entry.second.stamp != document_stamp; });
  paper_wire_cache[layout_name] = PaperWireEntry{document_stamp, generation, shared};
  return shared;
}

}  // namespace vorn::scene

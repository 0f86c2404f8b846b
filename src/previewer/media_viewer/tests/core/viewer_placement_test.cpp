/*
 * Checks where a marker's window lands on the desktop, how a moved window is turned back into
 * marker texts, and which steps a placement pass plans for open viewers. The helpers build a
 * camera looking straight down, so a drawing unit has a known size in pixels and each expected
 * rectangle can be worked out by hand. A marker's texts and anchor go through the viewport's
 * camera to a rectangle, which is then fitted to the viewport and, where screens are given, to a
 * screen. PlacementView holds the view's desktop origin, its scale, its viewports and optionally
 * the screens.
 */
#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "previewer/viewer_placement.hpp"

namespace vorn::previewer::media {
namespace {

// A top view of the XY plane centred on the origin, `pixels_per_unit` logical pixels to a drawing
// unit in a viewport `height` pixels high.
ViewCamera top_view(float pixels_per_unit, float height) {
  // Half the viewport's height in drawing units over the tangent of half the field of view gives
  // the camera's distance. At 100 pixels per unit and a height of 1000 the half height is 5 units,
  // and the origin falls on the viewport's centre.
  ViewCamera camera;
  const float half_height = height / (2.0f * pixels_per_unit);
  camera.distance = half_height / std::tan(camera.fov * 0.5f);
  return camera;
}

scene::ViewportPlacement viewport(float x, float y, float width, float height, float pixels_per_unit) {
  // Position and size are logical pixels; the view's scale is applied later, by the code under
  // test.
  return scene::ViewportPlacement{{x, y, width, height}, 0, top_view(pixels_per_unit, height)};
}

// Both texts go through the real parsers, so these cases also depend on the marker text syntax.
MediaMarkerInfo marker(std::string_view size, std::string_view local, zaruziru::Vector3 anchor = {0, 0, 0}) {
  return MediaMarkerInfo{"a.mp4", parse_media_size(size), parse_media_placement(local), anchor};
}

TEST(MediaViewerRect, WhereEachFormOfMarkerPutsItsWindow) {
  struct Case {
    const char* name;
    MediaMarkerInfo info;
    PlacementView view;
    std::optional<ViewerRect> expected;
  };
  const ViewerSettings defaults;
  // A centred 1000x1000 viewport shows the origin at 500,500. The default 640x400 window then
  // starts at 500 - 320 + 24 = 204 and 500 - 200 + 24 = 324. At scale 1.5 with the view at 10,20
  // the offset grows too: 10 + 750 - 480 + 36 = 316 and 20 + 750 - 300 + 36 = 506. Drawing y
  // points up and screen y down, so a model offset of -1,0.5 at 400 pixels per unit moves the
  // corner 400 left and 200 up, to 100,300.
  const Case cases[] = {
      {"a screen place needs no view", marker("", "SCREEN:100,200"), PlacementView{}, ViewerRect{100, 200, 640, 400}},
      {"a model size below the minimum hides the window", marker("MODEL:2,1", "MODEL_OFFSET:0,0"),
       PlacementView{0, 0, 1.0, {viewport(0, 0, 1000, 1000, 100)}}, std::nullopt},
      {"zoomed in, the model size is shown whole", marker("MODEL:2,1", "MODEL_OFFSET:0,0"),
       PlacementView{0, 0, 1.0, {viewport(0, 0, 1000, 1000, 400)}}, ViewerRect{500, 500, 800, 400}},
      {"and shrunk to 90 % of a narrow viewport, keeping 2:1", marker("MODEL:2,1", "MODEL_OFFSET:0,0"),
       PlacementView{0, 0, 1.0, {viewport(0, 0, 600, 1000, 400)}}, ViewerRect{300, 500, 540, 270}},
      {"the model offset moves the corner", marker("MODEL:2,1", "MODEL_OFFSET:-1,0.5"),
       PlacementView{0, 0, 1.0, {viewport(0, 0, 1000, 1000, 400)}}, ViewerRect{100, 300, 800, 400}},
      {"the default window is centred beside the anchor, offset 24", marker("", ""),
       PlacementView{0, 0, 1.0, {viewport(0, 0, 1000, 1000, 100)}}, ViewerRect{204, 324, 640, 400}},
      {"at scale 1.5 the default window is 960 x 600", marker("", ""),
       PlacementView{10, 20, 1.5, {viewport(0, 0, 1000, 1000, 100)}}, ViewerRect{316, 506, 960, 600}},
      {"an anchor left of the viewport whose window still reaches in", marker("", "", {-6, 0, 0}),
       PlacementView{0, 0, 1.0, {viewport(200, 0, 1000, 1000, 100)}}, ViewerRect{-196, 324, 640, 400}},
      {"in a mosaic the first viewport that takes the window wins", marker("", ""),
       PlacementView{0, 0, 1.0, {viewport(0, 0, 960, 1000, 100), viewport(960, 0, 960, 1000, 100)}},
       ViewerRect{184, 324, 640, 400}},
      {"a window beside every viewport has no place", marker("", "WCS:100,0"),
       PlacementView{0, 0, 1.0, {viewport(0, 0, 1000, 1000, 100)}}, std::nullopt},
  };
  // The case's name is printed on failure, since the line number is the same for the whole table.
  for (const Case& c : cases) EXPECT_EQ(media_viewer_rect(c.info, c.view, defaults), c.expected) << c.name;
}

// A window that follows the view is kept on the screen that shows its marker (else the nearest
// one): moved there, and shrunk keeping its aspect when larger.
TEST(MediaViewerRect, TheWindowStaysOnTheScreenThatShowsItsMarker) {
  struct Case {
    const char* name;
    MediaMarkerInfo info;
    PlacementView view;
    std::optional<ViewerRect> expected;
  };
  // Zoomed in on a marker whose window corner lies 12 units left of it and 8 above, 20 x 10 units.
  const MediaMarkerInfo zoomed = marker("MODEL:20,10", "MODEL_OFFSET:-12,8");
  // The screens are desktop rectangles; the two in the second list touch at x 1000.
  const std::vector<ViewerRect> one{{0, 0, 1920, 1080}};
  const std::vector<ViewerRect> two{{0, 0, 1000, 1000}, {1000, 0, 1000, 1000}};
  // In the zoomed marker 20x10 units are 2000x1000 pixels, cut to 900x450, with the corner at 500
  // - 1200 = -700 and 500 - 800 = -300. The larger marker starts at -2500, so its 900 wide window
  // ends at -1600, outside the view, and only a screen gives it a place. With two screens, an
  // anchor 9 units right stands at 1900; the window would span 1604 to 2244 and is moved back to
  // 1360. An anchor at 900 gives 604 to 1244, moved back to 360.
  const Case cases[] = {
      {"without screens the view decides alone", zoomed, PlacementView{0, 0, 1.0, {viewport(0, 0, 1000, 1000, 100)}},
       ViewerRect{-700, -300, 900, 450}},
      {"moved onto the screen from past its top-left corner", zoomed,
       PlacementView{0, 0, 1.0, {viewport(0, 0, 1000, 1000, 100)}, one}, ViewerRect{0, 0, 900, 450}},
      {"zoomed in further, shrunk where it stands it would reach the view no more: moved onto the screen whole",
       marker("MODEL:40,30", "MODEL_OFFSET:-30,25"), PlacementView{0, 0, 1.0, {viewport(0, 0, 1000, 1000, 100)}, one},
       ViewerRect{0, 0, 900, 675}},
      {"which without screens has no place", marker("MODEL:40,30", "MODEL_OFFSET:-30,25"),
       PlacementView{0, 0, 1.0, {viewport(0, 0, 1000, 1000, 100)}}, std::nullopt},
      {"shrunk 2:1 to a smaller screen beside the marker", zoomed,
       PlacementView{0, 0, 1.0, {viewport(0, 0, 1000, 1000, 100)}, {{0, 0, 500, 400}}}, ViewerRect{0, 0, 500, 250}},
      {"the right screen shows the marker: the window leaves past its right edge", marker("", "", {9, 0, 0}),
       PlacementView{0, 0, 1.0, {viewport(0, 0, 2000, 1000, 100)}, two}, ViewerRect{1360, 324, 640, 400}},
      {"the left screen shows the marker: the window stays off the right one", marker("", "", {-1, 0, 0}),
       PlacementView{0, 0, 1.0, {viewport(0, 0, 2000, 1000, 100)}, two}, ViewerRect{360, 324, 640, 400}},
      {"a window already on the screen is not moved", marker("", ""),
       PlacementView{0, 0, 1.0, {viewport(0, 0, 1000, 1000, 100)}, one}, ViewerRect{204, 324, 640, 400}},
      {"a screen place is the operator's own", marker("", "SCREEN:-5000,200"), PlacementView{0, 0, 1.0, {}, one},
       ViewerRect{-5000, 200, 640, 400}},
  };
  for (const Case& c : cases) EXPECT_EQ(media_viewer_rect(c.info, c.view, ViewerSettings{}), c.expected) << c.name;
}

TEST(MediaViewerRect, PixelSizesAndTheTypedSettings) {
  const PlacementView view{0, 0, 1.0, {viewport(0, 0, 1000, 1000, 100)}};
  // With an explicit @0,0 the window is centred on the anchor without the default offset of 24:
  // 500 - 150 = 350 and 500 - 100 = 400.
  EXPECT_EQ(media_viewer_rect(marker("300x200", "@0,0"), view, ViewerSettings{}), (ViewerRect{350, 400, 300, 200}));
  // Text that is no number falls back to that field's default, here the width and the y offset.
  // Numbers are trimmed and then held to the limits, so a height of 100 becomes 160.
  const ViewerSettings typed = viewer_settings_from_texts("abc", " 100 ", "-10", "x");
  EXPECT_EQ(typed.width, 640.0f);
  EXPECT_EQ(typed.height, 160.0f);
  EXPECT_EQ(typed.offset_x, -10.0f);
  EXPECT_EQ(typed.offset_y, 24.0f);
  EXPECT_EQ(viewer_settings_from_texts("9999", "9999", "", "").width, 3840.0f);
  EXPECT_EQ(viewer_settings_from_texts("9999", "9999", "", "").height, 2160.0f);
}

TEST(MarkerTextsForRect, AMovedWindowBecomesModelTextsThatPlaceItThereAgain) {
  MediaMarkerInfo info = marker("", "", {1, 2, 0});
  // Reads the written texts back with the same parsers that serve a marker. If either is not in
  // model form the result is five zeros, which cannot match the wanted numbers, so the caller's
  // comparison fails as well.
  auto numbers = [](const std::pair<std::string, std::string>& texts) {
    const auto local = parse_media_placement(texts.first);
    const auto size = parse_media_size(texts.second);
    EXPECT_TRUE(texts.first.starts_with("MODEL_OFFSET:")) << texts.first;
    EXPECT_TRUE(texts.second.starts_with("MODEL:")) << texts.second;
    const auto* offset = local ? std::get_if<media_placement::ModelOffset>(&*local) : nullptr;
    const auto* model = size ? std::get_if<media_size::Model>(&*size) : nullptr;
    if (!offset || !model) return std::array<double, 5>{};
    return std::array<double, 5>{offset->dx, offset->dy, offset->dz, model->width, model->height};
  };
  // The texts carry rounding errors from the view, so the numbers are compared to within a
  // hundredth of a unit.
  auto expect_near = [](const std::array<double, 5>& got, const std::array<double, 5>& want) {
    // The camera works in single precision.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-2) << i;
  };

  // The window's centre lies over the second viewport of a mosaic: that viewport's view counts.
  const PlacementView mosaic{10, 20, 1.25, {viewport(0, 0, 800, 800, 80), viewport(800, 0, 800, 800, 40)}};
  // Less the view's origin and divided by 1.25, the rectangle is 960,200 with 320x240 logical
  // pixels. At 40 pixels per unit that is 8x6 units. The corner lies 160 into the second viewport,
  // so x is (160 - 400) / 40 = -6 and y is (400 - 200) / 40 = 5; less the anchor 1,2 this leaves
  // -7,3. The first viewport, at 80 pixels per unit, would give half the size.
  const auto in_mosaic = marker_texts_for_rect(info, mosaic, ViewerRect{1210, 270, 400, 300});
  ASSERT_TRUE(in_mosaic);
  expect_near(numbers(*in_mosaic), {-7, 3, 0, 8, 6});

  // Written into the marker, the texts put the window back where the operator left it.
  const PlacementView single{10, 20, 1.25, {viewport(0, 0, 800, 800, 40)}};
  const ViewerRect moved{210, 270, 400, 300};
  const auto texts = marker_texts_for_rect(info, single, moved);
  ASSERT_TRUE(texts);
  expect_near(numbers(*texts), {-7, 3, 0, 8, 6});
  const MediaMarkerInfo written{"a.mp4", parse_media_size(texts->second), parse_media_placement(texts->first), info.anchor};
  EXPECT_EQ(media_viewer_rect(written, single, ViewerSettings{}), (std::optional<ViewerRect>{moved}));

  // Without a viewport there is no scale to turn pixels into drawing units, so no texts come back.
  EXPECT_FALSE(marker_texts_for_rect(info, PlacementView{}, moved));
}

// A pass sends a window only what changed for it: an unchanged viewer gets no message.
TEST(PlanViewerPlacements, OnlyChangedOrHiddenViewersGetAStep) {
  zaruziru::Document document;
  // The marker has no size or place text, so it takes the default window, and its insertion point
  // is the origin.
  zaruziru::Insert insert("Attachment", {0, 0, 0});
  insert.attributes.emplace_back("URL", "clips/a.mp4");
  const zaruziru::Handle h = *document.add_entity(std::make_shared<zaruziru::Insert>(std::move(insert)));
  const std::set<zaruziru::Handle> markers{h};
  const PlacementView view{0, 0, 1.0, {viewport(0, 0, 1000, 1000, 100)}};
  // In this view the default window works out at 204,324, which makes `here` the planned place and
  // `elsewhere` an outdated one.
  const ViewerRect here{204, 324, 640, 400}, elsewhere{0, 0, 640, 400};
  struct Case {
    const char* name;
    // The braces hold the marker's handle, the last rectangle sent if there is one, whether the
    // window is shown, and whether the operator is moving it.
    OpenViewerState viewer;
    const PlacementView* view;
    bool hidden;
    const std::set<zaruziru::Handle>* markers;
    PlacementStep expected;
  };
  const std::set<zaruziru::Handle> none;
  // While the operator moves a window the step is Keep, yet it still carries the rectangle the
  // view asks for. Hiding carries no rectangle, and a viewer that is already hidden gets Keep
  // rather than a second Hide.
  const Case cases[] = {
      {"unchanged and shown", {h, here, true, false}, &view, false, &markers, {PlacementAct::Keep, here}},
      {"moved by the view", {h, elsewhere, true, false}, &view, false, &markers, {PlacementAct::Place, here}},
      {"never placed", {h, std::nullopt, false, false}, &view, false, &markers, {PlacementAct::Place, here}},
      {"placed but not shown", {h, here, false, false}, &view, false, &markers, {PlacementAct::Place, here}},
      {"being moved by the operator", {h, elsewhere, true, true}, &view, false, &markers, {PlacementAct::Keep, here}},
      {"all hidden", {h, here, true, false}, &view, true, &markers, {PlacementAct::Hide, std::nullopt}},
      {"all hidden, already hidden", {h, here, false, false}, &view, true, &markers, {PlacementAct::Keep, std::nullopt}},
      {"the marker is no longer one", {h, here, true, false}, &view, false, &none, {PlacementAct::Hide, std::nullopt}},
      {"no view", {h, here, true, false}, nullptr, false, &markers, {PlacementAct::Hide, std::nullopt}},
  };
  for (const Case& c : cases) {
    // The one viewer is passed as a span of length 1, and exactly one step has to answer it, even
    // when nothing changes.
    const auto steps = plan_viewer_placements(document, *c.markers, std::span(&c.viewer, 1), c.view, ViewerSettings{}, c.hidden);
    ASSERT_EQ(steps.size(), 1u) << c.name;
    EXPECT_EQ(steps[0].act, c.expected.act) << c.name;
    EXPECT_EQ(steps[0].rect, c.expected.rect) << c.name;
  }
}

}  // namespace
}  // namespace vorn::previewer::media

/*
 * Checks how the preview is installed, cleared and turned into the lists a frame draws. The items
 * and drag fills live in the scene, while the pending wire, the extra glyphs and the generation
 * live in the views, and active_preview_lists joins them. Installing or clearing raises the
 * generation, which lets the joined lists be kept until it changes. The tests also fix when a
 * preview may go to the separate pass: it must have been installed that way and have neither a
 * fill nor a pending wire.
 */
#include <gtest/gtest.h>

#include "scene/mod/scene.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/view/preview_overlay.hpp"

namespace vorn::scene {
namespace {

// Each glyph's depth is its index within the wire, so a joined glyph list shows the order it was
// put together in.
WireModel named_wire(const char* name, std::size_t glyphs = 0) {
  WireModel w;
  w.name = name;
  for (std::size_t i = 0; i < glyphs; ++i) {
    TextVertex v{};
    v.draw_depth = static_cast<float>(i);
    w.text_verts.push_back(v);
  }
  return w;
}

std::shared_ptr<const WireList> wires_of(std::initializer_list<WireModel> list) {
  return std::make_shared<const WireList>(list);
}

TEST(PreviewOverlay, ClearingTwiceIsClearingOnceWithTwoGenerations) {
  Scene scene;
  DrawingViews views;
  show_preview_overlay(scene, views, wires_of({named_wire("1")}));
  // Fills in every kind of preview by hand, so that the clearing has something to remove in each
  // place.
  views.preview.overlay_wire = named_wire("2");
  views.preview.glyphs = std::make_shared<const TextVertexList>(1);
  scene.drag_fills = std::make_shared<const HatchList>(1);
  views.view.preview_switch = true;
  const std::uint64_t before = views.preview.preview_generation;

  clear_preview_overlay(scene, views);
  EXPECT_EQ(scene.preview_items, empty_wires());
  EXPECT_FALSE(views.preview.separate_preview);
  EXPECT_TRUE(scene.drag_fills->empty());
  EXPECT_EQ(views.preview.glyphs, empty_text_verts());
  EXPECT_FALSE(views.preview.overlay_wire);
  EXPECT_FALSE(views.view.preview_switch);
  // One clearing raises the generation once, however many parts of the preview it empties.
  EXPECT_EQ(views.preview.preview_generation, before + 1);
  const auto fills = scene.drag_fills;

  // Nothing is left to clear, yet the generation must rise again, so a caller can count on one
  // step per call.
  clear_preview_overlay(scene, views);
  EXPECT_EQ(views.preview.preview_generation, before + 2);
  EXPECT_EQ(scene.drag_fills, fills) << "an empty fill list is left as it is";
  EXPECT_EQ(scene.preview_items, empty_wires());
  EXPECT_FALSE(views.preview.separate_preview);
}

TEST(PreviewOverlay, InstallingNoItemsShowsNothingAsASeparateOverlay) {
  Scene scene;
  DrawingViews views;
  const std::uint64_t before = views.preview.preview_generation;
  // A null list is replaced by the shared empty one, so later readers always find a list. The
  // overlay still counts as separate.
  show_preview_overlay(scene, views, nullptr);
  EXPECT_EQ(scene.preview_items, empty_wires());
  EXPECT_TRUE(views.preview.separate_preview);
  EXPECT_EQ(views.preview.preview_generation, before + 1);
  const PreviewLists lists = active_preview_lists(scene, views.preview, 0);
  EXPECT_TRUE(lists.wires->empty());
  EXPECT_TRUE(lists.separate);
}

TEST(PreviewOverlay, WiresOnlyGoToTheSeparatePassAndOneFillEndsThat) {
  Scene scene;
  DrawingViews views;
  const auto items = wires_of({named_wire("1"), named_wire("2")});
  show_preview_overlay(scene, views, items);
  PreviewLists lists = active_preview_lists(scene, views.preview, 0);
  EXPECT_EQ(lists.wires, items) << "without a pending wire the items themselves are shown";
  EXPECT_TRUE(lists.separate);
  EXPECT_TRUE(lists.glyphs->empty());

  // The fill is put in directly and the generation stays as it was. Whether the preview is
  // separate must therefore be worked out on each call and not be kept with the lists.
  scene.drag_fills = std::make_shared<const HatchList>(1);
  lists = active_preview_lists(scene, views.preview, 0);
  EXPECT_FALSE(lists.separate);
  EXPECT_EQ(lists.fills->size(), 1u);
}

TEST(PreviewOverlay, PendingWireComesFirstAndIsBuiltOncePerGeneration) {
  Scene scene;
  DrawingViews views;
  show_preview_overlay(scene, views, wires_of({named_wire("1"), named_wire("2", 2)}));
  // Setting the pending wire does not raise the generation, so it has to happen before the lists
  // are first asked for.
  views.preview.overlay_wire = named_wire("pending", 1);
  const PreviewLists first = active_preview_lists(scene, views.preview, 0);
  ASSERT_EQ(first.wires->size(), 3u);
  EXPECT_EQ((*first.wires)[0].name, "pending");
  EXPECT_EQ((*first.wires)[1].name, "1");
  EXPECT_EQ((*first.wires)[2].name, "2");
  EXPECT_FALSE(first.separate) << "a pending wire keeps the preview in the frame";
  // One glyph of the pending wire, none of "1" and two of "2" make 3.
  EXPECT_EQ(first.glyphs->size(), 3u) << "the glyphs the preview wires carry, in wire order";

  const PreviewLists again = active_preview_lists(scene, views.preview, 0);
  // Equal pointers show that the kept lists were handed out again and not built anew.
  EXPECT_EQ(again.wires, first.wires);
  EXPECT_EQ(again.glyphs, first.glyphs);

  const PreviewLists new_atlas = active_preview_lists(scene, views.preview, 1);
  // The last argument numbers the glyph atlas. Wires do not depend on it, so they stay while the
  // glyphs are made again.
  EXPECT_EQ(new_atlas.wires, first.wires);
  EXPECT_NE(new_atlas.glyphs, first.glyphs) << "a new glyph atlas makes the glyph list again";

  // The reset drops the kept lists while the generation stays the same, so the next call builds an
  // equal list at another address.
  reset_preview_cache(views.preview);
  const PreviewLists after_reset = active_preview_lists(scene, views.preview, 1);
  EXPECT_NE(after_reset.wires, first.wires);
  EXPECT_EQ(after_reset.wires->size(), 3u);
}

TEST(PreviewOverlay, ItemsInstalledOverASeparateOverlayAreDrawnWithinTheFrame) {
  Scene scene;
  DrawingViews views;
  show_preview_overlay(scene, views, wires_of({named_wire("highlight")}));
  ASSERT_TRUE(active_preview_lists(scene, views.preview, 0).separate);
  const std::uint64_t before = views.preview.preview_generation;
  // Unlike show_preview_overlay, this ends the separate overlay. The new items replace the
  // highlight and are drawn with the rest of the frame.
  set_preview_items(scene, views, {named_wire("drag")});
  EXPECT_FALSE(views.preview.separate_preview);
  EXPECT_EQ(views.preview.preview_generation, before + 1);
  const PreviewLists lists = active_preview_lists(scene, views.preview, 0);
  EXPECT_FALSE(lists.separate);
  ASSERT_EQ(lists.wires->size(), 1u);
  EXPECT_EQ((*lists.wires)[0].name, "drag");
}

TEST(PreviewOverlay, PreviewGlyphsFollowTheGlyphsOfTheWires) {
  Scene scene;
  DrawingViews views;
  set_preview_items(scene, views, {named_wire("1", 2)});
  auto own = std::make_shared<TextVertexList>(1);
  (*own)[0].draw_depth = 9.0f;
  // The wires' glyphs have depths 0 and 1, so 9 in the last place shows that the preview's own
  // glyph was appended and replaced nothing.
  views.preview.glyphs = own;
  const PreviewLists lists = active_preview_lists(scene, views.preview, 0);
  ASSERT_EQ(lists.glyphs->size(), 3u);
  EXPECT_EQ((*lists.glyphs)[0].draw_depth, 0.0f);
  EXPECT_EQ((*lists.glyphs)[1].draw_depth, 1.0f);
  EXPECT_EQ((*lists.glyphs)[2].draw_depth, 9.0f);
}

}  // namespace
}  // namespace vorn::scene

/*
 * Checks how markers, counters and label texts are found in a drawing and how counter attributes
 * are changed. The helpers build block references carrying the extended data that the index is
 * keyed by, so no template files are needed. Each scene is changed first, then marked as changed,
 * and only then indexed.
 */
#include <gtest/gtest.h>

#include "zaruziru/entities/records.hpp"
#include "previewer/serial/serial_markers.hpp"
#include "scene/mod/marker_references.hpp"

namespace vorn::previewer::serial {
namespace {

using zaruziru::Handle;

// A marker carries two application names, its serial number and "Single", so the index lists the
// same handle under both.
Handle add_marker(scene::Scene& scene, std::string sn) {
  zaruziru::Insert insert("Single", {});
  scene::append_xdata_string(scene.document, insert, sn, sn);
  scene::append_xdata_string(scene.document, insert, "Single", "Single");
  return *scene.document.add_entity(std::move(insert));
}

Handle add_counter(scene::Scene& scene, std::vector<std::pair<std::string, std::string>> attributes) {
  zaruziru::Insert insert("TOTALBLK", {});
  for (auto& [tag, value] : attributes) insert.attributes.emplace_back(tag, value);
  scene::append_xdata_string(scene.document, insert, "TOTALBLK", "TOTALBLK");
  return *scene.document.add_entity(std::move(insert));
}

TEST(CollectSerialMarkers, FindsMarkersCountersApplicationsAndTrimmedTexts) {
  scene::Scene scene;
  const Handle marker = add_marker(scene, "00A1B2C3");
  const Handle counter = add_counter(scene, {});
  zaruziru::Text text;
  text.value = "  00A1B2C3 ";
  const Handle label = *scene.document.add_entity(std::move(text));
  zaruziru::Text blank;
  blank.value = "   ";
  (void)scene.document.add_entity(std::move(blank));
  scene.mark_document_changed();

  std::optional<SerialMarkerIndex> index;
  const SerialMarkerIndex& built = bring_marker_index_up_to_date(index, scene);
  EXPECT_EQ(built.markers, (std::vector<Handle>{marker}));
  EXPECT_EQ(built.counters, (std::vector<Handle>{counter}));
  EXPECT_EQ(built.by_app.at("00A1B2C3"), (std::vector<Handle>{marker}));
  EXPECT_EQ(built.by_app.at("Single"), (std::vector<Handle>{marker}));
  EXPECT_EQ(built.by_text.at("00A1B2C3"), (std::vector<Handle>{label}));
  // The blank text trims to nothing and must not add an entry under an empty key.
  EXPECT_EQ(built.by_text.size(), 1u);
  EXPECT_TRUE(marker_index_current(index, scene));
  (void)add_marker(scene, "11111111");
  // Adding an entity is enough to make the index stale, here without a call to
  // mark_document_changed.
  EXPECT_FALSE(marker_index_current(index, scene));
}

TEST(CounterValues, OneMoreOrRestartAtOne) {
  // Surrounding blanks are ignored, and a whole result has no decimals, so "7.0" gives "8". Text
  // that is no number restarts at "1", while "-1" is a number and gives "0".
  const std::pair<const char*, const char*> cases[] = {
      {"7", "8"}, {"  7 ", "8"}, {"7.0", "8"}, {"abc", "1"}, {"2.5", "3.5"}, {"", "1"}, {"-1", "0"}, {"1.5", "2.5"},
  };
  for (const auto& [before, after] : cases) EXPECT_EQ(next_counter_value(before), after) << before;
}

TEST(CounterUpdate, TotalAndSubtotalInAnyCaseAreBumpedAndResetOthersStay) {
  scene::Scene scene;
  // TOTAL2 shows that the whole tag has to match, not just its beginning.
  const Handle counter = add_counter(scene, {{"Total", "7"}, {"SUBTOTAL", "2.5"}, {"TOTAL2", "5"}});
  scene.mark_document_changed();
  std::optional<SerialMarkerIndex> index;
  // The result counts counter blocks, not attributes: two values change but the answer is 1.
  EXPECT_EQ(update_serial_counters(scene, index, false), 1u);
  auto values = [&] {
    std::vector<std::string> out;
    for (const auto& a : scene.document.get_entity_as<zaruziru::Insert>(counter)->attributes) out.push_back(a.value);
    return out;
  };
  EXPECT_EQ(values(), (std::vector<std::string>{"8", "3.5", "5"}));
  // The update edits the drawing itself, yet the index must still be current afterwards, so that
  // the next report need not rebuild it.
  EXPECT_TRUE(marker_index_current(index, scene));
  EXPECT_EQ(update_serial_counters(scene, index, true), 1u);
  EXPECT_EQ(values(), (std::vector<std::string>{"0", "0", "5"}));

  scene::Scene none;
  std::optional<SerialMarkerIndex> empty;
  EXPECT_EQ(update_serial_counters(none, empty, true), 0u);
}

}  // namespace
}  // namespace vorn::previewer::serial

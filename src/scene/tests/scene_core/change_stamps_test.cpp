// Change stamps and the bounded change history through which caches decide on reuse.

#include <gtest/gtest.h>

#include "scene/mod/scene.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Handle;

// Stamps are read before an edit and compared or queried after it, so each start stamp has to be
// saved first. They rise across scenes as well as within one, so a later scene's stamps lie above
// those of an earlier one. Edits that name handles leave a record that can be asked for later; a
// whole-document change leaves nothing to list, and older stamps then get no answer.
TEST(ChangeStamps, TwoScenesHaveFourIncreasingStamps) {
  Scene a;
  Scene b;
  EXPECT_LT(a.document_stamp, a.geometry_stamp);
  EXPECT_LT(a.geometry_stamp, b.document_stamp);
  EXPECT_LT(b.document_stamp, b.geometry_stamp);
}

TEST(ChangeStamps, HistoryKeepsTheLatest256AndRaisesItsFloor) {
  Scene scene;
  const std::uint64_t created = scene.document_stamp;
  std::uint64_t first = 0;
  std::uint64_t second = 0;
  // The 257th record pushes out the first, and the floor rises to that record's stamp. A query
  // from that stamp still works because everything after it is kept; one from the creation stamp
  // would miss the dropped record and gets no value.
  for (int i = 0; i < 257; ++i) {
    scene.invalidate_handles({{Handle{100}, ChangeKind::Modified}});
    if (i == 0) first = scene.document_stamp;
    if (i == 1) second = scene.document_stamp;
  }
  EXPECT_EQ(scene.change_history.records().size(), 256u);
  EXPECT_EQ(scene.history_floor(), first);
  EXPECT_FALSE(scene.changes_since(created).has_value());
  EXPECT_TRUE(scene.changes_since(first).has_value());
  EXPECT_LT(first, second);
}

TEST(ChangeStamps, CurrentStampIsValidWithoutHistoryAndWholeChangesInvalidateAll) {
  Scene scene;
  EXPECT_TRUE(scene.stamp_is_current(scene.document_stamp));
  const std::uint64_t before = scene.document_stamp;
  scene.mark_document_changed();
  EXPECT_FALSE(scene.stamp_is_current(before));
  EXPECT_FALSE(scene.handle_unchanged_since(before));
  EXPECT_FALSE(scene.changes_since(before).has_value());
}

struct MergeCase {
  const char* what;
  // Each inner list is passed as one invalidation call, so a case can spread a handle's changes
  // over several records.
  std::vector<std::vector<EntityChange>> edits;
  std::vector<EntityChange> merged;
};

TEST(ChangeStamps, ChangesSinceMergesOneKindPerHandle) {
  const Handle h{7};
  const MergeCase cases[] = {
      {"added then removed leaves", {{{h, ChangeKind::Added}}, {{h, ChangeKind::Removed}}}, {}},
      {"removed then added is modified", {{{h, ChangeKind::Removed}}, {{h, ChangeKind::Added}}}, {{h, ChangeKind::Modified}}},
      {"modified then removed is removed", {{{h, ChangeKind::Modified}}, {{h, ChangeKind::Removed}}}, {{h, ChangeKind::Removed}}},
      {"added then modified stays added", {{{h, ChangeKind::Added}}, {{h, ChangeKind::Modified}}}, {{h, ChangeKind::Added}}},
      {"came, went and came again", {{{h, ChangeKind::Added}}, {{h, ChangeKind::Removed}}, {{h, ChangeKind::Added}}},
       {{h, ChangeKind::Added}}},
  };
  for (const auto& c : cases) {
    Scene scene;
    const std::uint64_t start = scene.document_stamp;
    for (const auto& edit : c.edits) scene.invalidate_handles(edit);
    auto merged = scene.changes_since(start);
    // An empty list and no value differ: added then removed gives an empty list, meaning no net
    // change, while no value means the history can't tell.
    ASSERT_TRUE(merged.has_value()) << c.what;
    EXPECT_EQ(*merged, c.merged) << c.what;
  }
}

TEST(ChangeStamps, RemovalFlagsTravelWithTheirRecordOnly) {
  Scene scene;
  scene.removed_flags[Handle{1}] = removed_flag::kImage;
  scene.removed_flags[Handle{2}] = removed_flag::kFill;
  const std::uint64_t start = scene.document_stamp;
  // Handle 2 has a flag but isn't removed in this edit, so its flag stays out of the record and is
  // still cleared from the scene's pending map.
  scene.invalidate_handles({{Handle{1}, ChangeKind::Removed}, {Handle{3}, ChangeKind::Modified}});
  const ChangeRecord& record = scene.change_history.records().back();
  EXPECT_EQ(record.removed_flags.size(), 1u);
  EXPECT_EQ(record.removed_flags.at(Handle{1}), removed_flag::kImage);
  EXPECT_TRUE(scene.removed_flags.empty());
  // The picture cache test rejects a removed entity that had a picture model.
  EXPECT_FALSE(scene.stamp_is_current(start));
  EXPECT_TRUE(scene.handle_unchanged_since(start));
}

}  // namespace
}  // namespace vorn::scene

// What a drawing is given before it is saved: current style handles that match the header's names,
// the drawing variables of the current styles and scale, and a block for every dimension.
#include "io/save/header_preparation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zaruziru/entities/records.hpp"
#include "io/post_read_fixups.hpp"
#include "zaruziru/objects/all_objects.hpp"

namespace vorn::io {
namespace {

using zaruziru::Document;
using zaruziru::Handle;

// Gives null both when no entry has the name and when the entry leads to an object of another
// kind.
const zaruziru::DictionaryVar* variable(const Document& d, std::string_view name) {
  const auto entry = find_dictionary_entry(d, name);
  return entry ? d.get_object_as<zaruziru::DictionaryVar>(*entry) : nullptr;
}

std::size_t variable_count(const Document& d) {
  std::size_t n = 0;
  // Each comparison adds 1 for a drawing variable and 0 for any other object.
  for (const auto& [h, object] : d.objects) n += object->get_if<zaruziru::DictionaryVar>() != nullptr;
  return n;
}

TEST(HeaderPreparation, CurrentStyleHandlesFollowTheNames) {
  Document d = Document::with_version(zaruziru::CadVersion::AC1032);
  zaruziru::TextStyle style("Notes");
  style.handle = d.allocate_handle();
  d.text_styles.insert(style);
  // Differs from the table's "Notes" only in case, so the lookup has to ignore case.
  d.header.textstyle = "notes";
  prepare_header_for_save(d);
  EXPECT_EQ(d.header.current_text_style_handle, style.handle);
  // A name the table lacks keeps the old handle.
  d.header.textstyle = "Missing";
  // The handle set by the first call must survive: a failed lookup neither clears it nor points it
  // at another style.
  prepare_header_for_save(d);
  EXPECT_EQ(d.header.current_text_style_handle, style.handle);
}

// The first call creates the variables and the second finds them by name and changes the value, so
// repeated saves do not pile up objects.
TEST(HeaderPreparation, DrawingVariablesAreMadeOnceThenUpdated) {
  Document d = Document::with_version(zaruziru::CadVersion::AC1032);
  d.header.ctablestyle = "Tables";
  d.header.cmleaderstyle = "Leaders";
  d.header.cannoscale = "1:50";
  prepare_header_for_save(d);
  ASSERT_NE(variable(d, "CTABLESTYLE"), nullptr);
  EXPECT_EQ(variable(d, "CTABLESTYLE")->value, "Tables");
  EXPECT_EQ(variable(d, "CMLEADERSTYLE")->value, "Leaders");
  EXPECT_EQ(variable(d, "CANNOSCALE")->value, "1:50");
  const std::size_t made = variable_count(d);
  // Counts all objects as well, since a second dictionary would not show in the number of
  // variables.
  const std::size_t objects = d.objects.size();
  d.header.cannoscale = "1:100";
  prepare_header_for_save(d);
  EXPECT_EQ(variable(d, "CANNOSCALE")->value, "1:100");
  EXPECT_EQ(variable_count(d), made);
  EXPECT_EQ(d.objects.size(), objects);
  // The variables live in AcDbVariableDictionary under the named-object dictionary.
  const auto dictionary = find_dictionary_entry(d, "AcDbVariableDictionary");
  ASSERT_TRUE(dictionary.has_value());
  EXPECT_EQ(variable(d, "CANNOSCALE")->owner_handle, *dictionary);
  // New handles lie below both seeds.
  EXPECT_GT(d.header.handseed.value, variable(d, "CANNOSCALE")->handle.value);
}

// The name is already taken, in lower case, by an extension record. Setting the variable must then
// neither add a second entry nor turn the record into a variable.
TEST(HeaderPreparation, AnEntryOfAnyCaseCountsAndOneOfAnotherKindIsLeftAlone) {
  Document d = Document::with_version(zaruziru::CadVersion::AC1032);
  zaruziru::Dictionary own;
  own.handle = d.allocate_handle();
  zaruziru::XRecord stranger;
  stranger.handle = d.allocate_handle();
  own.add_entry("ctablestyle", stranger.handle);
  const Handle own_handle = own.handle;
  d.insert_object(std::move(own));
  d.insert_object(std::move(stranger));
  const std::size_t objects = d.objects.size();
  set_dictionary_variable(d, "CTABLESTYLE", "Tables");
  // Equal counts mean that no new variable and no new dictionary were made.
  EXPECT_EQ(d.objects.size(), objects);
  EXPECT_EQ(variable_count(d), 0u);
  ASSERT_NE(d.get_object_as<zaruziru::Dictionary>(own_handle), nullptr);
}

// Builds a dimension whose two definition points agree, so that nothing needs reconciling unless a
// test moves one of them.
zaruziru::Dimension linear_dimension(std::string block) {
  zaruziru::LinearDimension kind({0, 0, 0}, {10, 0, 0});
  kind.definition_point_copy = {10, 5, 0};
  kind.definition_point = {10, 5, 0};
  kind.block_name = std::move(block);
  return zaruziru::Dimension(kind);
}

// Adds only the record, without block entities or contents; that is enough for the name to count
// as taken.
void add_block(Document& d, const std::string& name) {
  zaruziru::BlockRecord record(name);
  record.handle = d.allocate_handle();
  d.block_records.insert(record);
}

// A dimension keeps its block name if a record of that name exists in any case; otherwise it gets
// the lowest free number and a newly built block.
TEST(DimensionBlocks, EachDimensionWithoutABlockGetsTheNextFreeName) {
  struct Case {
    const char* name;
    std::vector<std::string> blocks;       // block records present
    std::vector<std::string> dimensions;   // block names of the dimensions
    std::vector<std::string> expected;     // their block names afterwards
  };
  // In the first case *D0 is taken, so the first dimension gets *D1, which at once counts as taken
  // and leaves *D2 for the second. In the last case *D5 has no record, so that name is given up
  // for *D1, the first number free after *D0.
  const Case cases[] = {
      {"beside *D0", {"*D0"}, {"", ""}, {"*D1", "*D2"}},
      {"name of another case kept", {"*d7"}, {"*D7"}, {"*D7"}},
      {"only spaces", {}, {"   "}, {"*D0"}},
      {"name without block", {"*D0"}, {"*D5"}, {"*D1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document d = Document::with_version(zaruziru::CadVersion::AC1032);
    for (const auto& b : c.blocks) add_block(d, b);
    std::vector<Handle> handles;
    for (const auto& name : c.dimensions) {
      auto added = d.add_entity(linear_dimension(name));
      ASSERT_TRUE(added.has_value());
      handles.push_back(*added);
    }
    // Run once after all dimensions are in, so names handed out during the call must not collide
    // with each other.
    ensure_dimension_blocks(d);
    for (std::size_t i = 0; i < handles.size(); ++i) {
      const auto* dimension = d.get_entity_as<zaruziru::Dimension>(handles[i]);
      ASSERT_NE(dimension, nullptr);
      EXPECT_EQ(dimension->base().block_name, c.expected[i]);
      const auto* record = d.block_records.get(c.expected[i]);
      ASSERT_NE(record, nullptr);
      // A changed name means the call made the block, so its contents are checked too. Kept blocks
      // come from add_block and are empty, and would fail these checks.
      if (c.expected[i] != c.dimensions[i]) {
        EXPECT_TRUE(record->anonymous);
        EXPECT_FALSE(record->entity_handles.empty());
        EXPECT_EQ(dimension->base().insertion_point, (zaruziru::Vector3{0, 0, 0}));
        const auto* block = d.get_entity_as<zaruziru::Block>(record->block_entity_handle);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->name, c.expected[i]);
        EXPECT_NE(d.get_entity_as<zaruziru::BlockEnd>(record->end_block_handle), nullptr);
      }
    }
  }
}

TEST(DimensionBlocks, AMovedDefinitionPointIsWrittenAsItsGroupTen) {
  // The block exists already, so no block has to be made; the definition point must be brought up
  // to date all the same.
  Document d = Document::with_version(zaruziru::CadVersion::AC1032);
  add_block(d, "*D0");
  zaruziru::Dimension dimension = linear_dimension("*D0");
  // Moves only the copy, from 10, 5 to 12, 7, and leaves the base point behind; after the call the
  // base point must have followed the copy.
  std::get<zaruziru::LinearDimension>(dimension.data).definition_point_copy = {12, 7, 0};
  const auto h = d.add_entity(std::move(dimension));
  ASSERT_TRUE(h.has_value());
  ensure_dimension_blocks(d);
  EXPECT_EQ(d.get_entity_as<zaruziru::Dimension>(*h)->base().definition_point, (zaruziru::Vector3{12, 7, 0}));
}

}  // namespace
}  // namespace vorn::io

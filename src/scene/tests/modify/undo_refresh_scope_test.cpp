/*
 * Checks touches_block_definition, which tells whether a list of changed handles reaches into a
 * block definition, as opposed to a model or paper space block or a block that a layout shows.
 * Each case goes through scope_document, which builds a document with one block record, and
 * changed_handle, which picks the handle reported as changed. The fixed handles tie the two
 * together, so the entities must keep the values given here.
 */
#include "scene/modify/undo_refresh_scope.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/objects/layout_objects.hpp"

namespace vorn::modify {
namespace {

using namespace zaruziru;

constexpr Handle kRecord{0x5000};
constexpr Handle kBlockEntity{0x5001};
constexpr Handle kEndBlock{0x5002};
constexpr Handle kOwnedLine{0x5003};
constexpr Handle kListedGone{0x5004};  // listed by the record, no longer in the document
constexpr Handle kUnrelated{0x5005};

enum class Changed { OwnedLine, ListedGone, BlockEntity, EndBlock, Unrelated };

struct ScopeCase {
  const char* record_name;
  bool shown_by_layout;
  Changed changed;
  bool expected;
};

// The name decides by its first 12 bytes with ASCII case folded. "*model_spacex" therefore still
// counts as a space block, while the 11 bytes of "*Model_Spac" do not.
constexpr ScopeCase kScopeCases[] = {
    {"*Model_Space", false, Changed::OwnedLine, false},
    {"DOOR", false, Changed::OwnedLine, true},
    {"DOOR", false, Changed::ListedGone, true},
    {"DOOR", false, Changed::BlockEntity, true},
    {"DOOR", false, Changed::EndBlock, true},
    {"DOOR", false, Changed::Unrelated, false},
    {"*Paper_Space3", false, Changed::OwnedLine, false},
    {"*model_spacex", false, Changed::OwnedLine, false},
    {"*PAPER_SPACE", false, Changed::BlockEntity, false},
    {"*MODEL", false, Changed::OwnedLine, true},        // shorter than 12 bytes: a block definition
    {"*Model_Spac", false, Changed::OwnedLine, true},
    {"*MÖDEL_SPACE", false, Changed::OwnedLine, true},  // no folding beyond ASCII
    {"DOOR", true, Changed::OwnedLine, false},          // a layout shows it, whatever its name
    {"DOOR", true, Changed::ListedGone, false},
};

Handle changed_handle(Changed changed) {
  switch (changed) {
    case Changed::OwnedLine: return kOwnedLine;
    case Changed::ListedGone: return kListedGone;
    case Changed::BlockEntity: return kBlockEntity;
    case Changed::EndBlock: return kEndBlock;
    case Changed::Unrelated: return kUnrelated;
  }
  // Reached only by a value outside the enumerators; the null handle then stands for no object.
  return {};
}

// Reads only the record name and the layout flag of the case. The change itself is reported by the
// caller; the document is not edited.
Document scope_document(const ScopeCase& c) {
  Document document;
  BlockRecord record(c.record_name);
  record.handle = kRecord;
  record.block_entity_handle = kBlockEntity;
  record.end_block_handle = kEndBlock;
  // No entity is added for kListedGone, so only this list still ties that handle to the block, as
  // after an erased entity.
  record.entity_handles = {kOwnedLine, kListedGone};
  (void)document.block_records.add(record);
  Line line({0, 0, 0}, {1, 0, 0});
  line.common.handle = kOwnedLine;
  // The line is tied to the record from both sides, by its owner here and by the record's list
  // above.
  line.common.owner_handle = kRecord;
  (void)document.add_entity_keep_handle(line.clone());
  Line other({0, 0, 0}, {2, 0, 0});
  // This line gets no owner and the record does not list it, so a change to it concerns no block.
  other.common.handle = kUnrelated;
  (void)document.add_entity_keep_handle(other.clone());
  if (c.shown_by_layout) {
    Layout layout("Sheet");
    layout.handle = Handle{0x6000};
    // The layout points at the record by handle, which is what takes a block named DOOR out of the
    // definitions.
    layout.block_record = kRecord;
    document.insert_object(layout);
  }
  return document;
}

TEST(UndoRefreshScope, BlockDefinitionsAndSpaceBlocks) {
  for (const ScopeCase& c : kScopeCases) {
    const Document document = scope_document(c);
    // One change per case, so the answer can come from no other handle.
    const std::vector<HandleChange> changes{{changed_handle(c.changed), std::uint8_t{2}}};
    EXPECT_EQ(touches_block_definition(document, changes), c.expected)
        << c.record_name << " layout " << c.shown_by_layout << " change " << static_cast<int>(c.changed);
  }
}

TEST(UndoRefreshScope, EmptyListAndFirstMatchAnywhere) {
  // Only the name and the layout flag matter in this call; the last two values just complete the
  // case.
  const Document document = scope_document({"DOOR", false, Changed::OwnedLine, true});
  EXPECT_FALSE(touches_block_definition(document, {}));
  // The order of the pairs decides nothing: a later pair in a definition still counts.
  const std::vector<HandleChange> changes{{kUnrelated, std::uint8_t{0}}, {kEndBlock, std::uint8_t{1}}};
  EXPECT_TRUE(touches_block_definition(document, changes));
  // A layout with the null block-record handle shelters nothing.
  Document with_null_layout = scope_document({"DOOR", false, Changed::OwnedLine, true});
  Layout layout("Empty");
  layout.handle = Handle{0x6001};
  with_null_layout.insert_object(layout);
  EXPECT_TRUE(touches_block_definition(with_null_layout, std::vector<HandleChange>{{kOwnedLine, std::uint8_t{2}}}));
}

}  // namespace
}  // namespace vorn::modify

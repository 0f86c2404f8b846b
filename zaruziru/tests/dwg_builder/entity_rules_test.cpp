// The rules the entity conversion, the post pass and the ownership apply to what the records hold.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/entity_body_conversions.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/entity_conversion.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/entity_ownership.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/post_pass.hpp"

namespace zaruziru {
namespace {

// Probes the edges of the code range: 0 and 23 still give numeric weights, while 24, one step
// further, already falls to the default. Codes 28 and 29 both give by-layer, so a weight does not
// lead back to a single code.
TEST(DwgEntityRules, LineWeightCodes) {
  struct Case {
    std::uint8_t code;
    LineWeight weight;
  };
  const Case cases[] = {{0, LineWeight::from_number(0)},   {23, LineWeight::from_number(211)},
                        {28, LineWeight::by_layer()},      {29, LineWeight::by_layer()},
                        {30, LineWeight::by_block()},      {31, LineWeight::default_weight()},
                        {24, LineWeight::default_weight()}, {255, LineWeight::default_weight()}};
  // The code is cast to int for the failure message because a std::uint8_t streams as a character,
  // not as a number.
  for (const Case& c : cases) EXPECT_EQ(line_weight_from_code(c.code), c.weight) << int(c.code);
}

TEST(DwgEntityRules, TextAlignmentAndCurveTypes) {
  struct Case {
    std::uint16_t h, v;
    std::uint8_t stored_h, stored_v;
    bool point;
  };
  // The point flag follows the raw codes, not the stored ones: horizontal 9 is out of range and is
  // stored as 0, yet it still reports an alignment point, as does vertical 4. Of these rows, the
  // pair 0, 0 alone has none.
  const Case cases[] = {{9, 0, 0, 0, true}, {0, 0, 0, 0, false}, {0, 4, 0, 0, true}, {1, 2, 1, 2, true}, {0, 3, 0, 3, true}};
  for (const Case& c : cases) {
    const TextAlignment a = text_alignment(c.h, c.v);
    EXPECT_EQ(a.horizontal, c.stored_h);
    EXPECT_EQ(a.vertical, c.stored_v);
    EXPECT_EQ(a.has_alignment_point, c.point) << c.h << " " << c.v;
  }
  // Types 5 and 8 pass through unchanged, and 7, lying between them, becomes 0, so a plain range
  // check from 5 to 8 would not do.
  EXPECT_EQ(polyline_curve_type(5), 5);
  EXPECT_EQ(polyline_curve_type(8), 8);
  EXPECT_EQ(polyline_curve_type(7), 0);
}

TEST(DwgEntityRules, CommonDataOwnersNamesAndLinetypes) {
  // Handles 0x10 and 0x14 are the sole named entries, so the handles 0x99 and 0x98 used further
  // down are sure to miss.
  TableNameMaps names;
  names.layer_names[Handle{0x10}] = "WALLS";
  names.linetype_names[Handle{0x14}] = "DASHED";
  DwgEntityCommon raw;
  raw.handle = Handle{0x2A};
  raw.owner = Handle{0x1F};
  raw.layer = Handle{0x10};
  raw.line_weight = 23;
  const Handle model{0x1F}, paper{0x58};
  // Mode 0 takes the owner stored in the record, mode 1 the paper space handle and mode 2 the
  // model space handle. Mode 3 takes neither space and leaves a null owner here.
  for (std::uint8_t mode : {0, 1, 2, 3}) {
    raw.entity_mode = mode;
    // The record's own owner is set for mode 0 and cleared for the others, so a non-null owner in
    // modes 1 and 2 can have come from nothing but the space handles passed in.
    raw.owner = mode == 0 ? Handle{0x77} : Handle{};
    const CommonEntityData c = convert_common_entity_data(raw, names, model, paper, CadVersion::AC1018);
    const Handle expected = mode == 1 ? paper : mode == 2 ? model : mode == 0 ? Handle{0x77} : Handle{};
    EXPECT_EQ(c.owner_handle, expected) << int(mode);
    EXPECT_EQ(c.space, mode);
    EXPECT_EQ(c.layer, "WALLS");
    EXPECT_EQ(c.line_weight, LineWeight::from_number(211));
  }
  // An unknown layer handle falls back to layer "0". With linetype flags 3 the linetype comes from
  // its handle: an unknown one gives an empty name, but the handle stays in extra(), so the
  // reference is not lost with the name.
  raw.layer = Handle{0x99};
  raw.linetype_flags = 3;
  raw.linetype = Handle{0x98};
  CommonEntityData c = convert_common_entity_data(raw, names, model, paper, CadVersion::AC1018);
  EXPECT_EQ(c.layer, "0");
  EXPECT_EQ(c.linetype, "");
  EXPECT_EQ(c.extra().linetype_handle, Handle{0x98});
  // Flags 1 mean ByBlock without any handle, so the name is fixed and extra() must hold no
  // linetype handle.
  raw.linetype_flags = 1;
  raw.linetype.reset();
  c = convert_common_entity_data(raw, names, model, paper, CadVersion::AC1018);
  EXPECT_EQ(c.linetype, "ByBlock");
  EXPECT_FALSE(c.extra().linetype_handle.has_value());
  // The raw record still carries weight code 23, which gave 211 for AC1018. For AC1014 the code is
  // ignored and the entity gets by-layer.
  c = convert_common_entity_data(raw, names, model, paper, CadVersion::AC1014);
  EXPECT_EQ(c.line_weight, LineWeight::by_layer());
}

TEST(DwgEntityRules, NameLookupsFallBack) {
  TableNameMaps names;
  // The empty maps force the fallbacks. A block name is made from the handle's value in decimal,
  // so 1234 gives "*U1234" and not the hexadecimal 4D2.
  EXPECT_EQ(block_name(names, Handle{1234}), "*U1234");
  EXPECT_EQ(text_style_name(names, Handle{5}), "Standard");
  EXPECT_EQ(dimension_style_name(names, Handle{5}), "Standard");
  EXPECT_EQ(layer_name(names, Handle{5}), "0");
}

TEST(DwgEntityRules, MTextAttachmentDirectionSpacingAndRotation) {
  DwgMText in;
  // Attachment 12, direction 4 and spacing style 0 are all outside what the document accepts, and
  // each becomes 1 instead of being carried over.
  in.attachment = 12;
  in.drawing_direction = 4;
  in.line_spacing_style = 0;
  // A rectangle height of zero means that no height was defined, so the result is an empty
  // optional and not a stored 0.
  in.rectangle_height = 0.0;
  // The rotation is derived from the direction of the x axis: (0, 1, 0) points straight up, which
  // gives a quarter turn, pi / 2.
  in.x_axis_direction = Vector3{0, 1, 0};
  const MText m = convert_mtext(in, TableNameMaps{});
  EXPECT_EQ(m.attachment_point, 1);
  EXPECT_EQ(m.drawing_direction, 1);
  EXPECT_EQ(m.line_spacing_style, 1);
  EXPECT_FALSE(m.defined_height.has_value());
  EXPECT_DOUBLE_EQ(m.rotation, std::numbers::pi / 2);
  EXPECT_EQ(m.style, "Standard");
}

// A 2018 record that leaves out its block of non-annotative values is annotative; an attribute
// takes the flag of its multi-line text.
TEST(DwgEntityRules, MTextWithoutItsNonAnnotativeBlockIsAnnotative) {
  // Both states are run, so a converter that returned the same constant each time would fail one
  // of the passes.
  for (const bool without_block : {false, true}) {
    DwgMText in;
    in.no_column_block = without_block;
    EXPECT_EQ(convert_mtext(in, TableNameMaps{}).annotative, without_block);
    DwgAttribute attribute;
    attribute.type = 2;
    attribute.multiline_text = in;
    AttributeEntity out;
    convert_attribute_text(out, attribute, "value", TableNameMaps{}, CadVersion::AC1032);
    EXPECT_EQ(out.annotative, without_block);
  }
}

TEST(DwgEntityRules, DimensionAttachmentAndBlockFallback) {
  DwgDimensionCommon in;
  // Attachment 0 becomes 5 here, unlike the multi-line text conversion above, where an unusable
  // attachment becomes 1.
  in.attachment_point = 0;
  in.block = Handle{1234};
  // The midpoint is stored in two dimensions and the elevation supplies its z, so (1, 2) with
  // elevation 3 becomes (1, 2, 3).
  in.text_midpoint = Vector2{1, 2};
  in.elevation = 3;
  DimensionBase out;
  convert_dimension_common(out, in, TableNameMaps{});
  EXPECT_EQ(out.attachment_point, 5);
  EXPECT_EQ(out.block_name, "*U1234");
  EXPECT_EQ(out.text_middle_point, (Vector3{1, 2, 3}));
}

TEST(DwgEntityRules, LeaderBoxOnlyUpToAc1021) {
  DwgLeader in;
  in.text_height = 7;
  in.text_width = 8;
  in.path_type = 1;
  in.annotation_type = 5;
  // The same input is converted for two versions: AC1021 takes the stored height 7, while AC1024
  // leaves the height at the value of a default-constructed Leader. The test compares against
  // Leader() so that it follows a changed default.
  const Leader old = convert_leader(in, CadVersion::AC1021, TableNameMaps{});
  const Leader later = convert_leader(in, CadVersion::AC1024, TableNameMaps{});
  EXPECT_EQ(old.text_height, 7);
  EXPECT_EQ(later.text_height, Leader().text_height);
  EXPECT_TRUE(old.spline_path);
  // Annotation type 5 is out of range and becomes 0, whereas path type 1 is accepted and marks the
  // leader as a spline.
  EXPECT_EQ(old.annotation_type, 0);
}

// --- Post pass -------------------------------------------------------------------------------

CommonEntityData common_with(Handle h) {
  // The unusual layer name is a marker: a vertex that ends up on "VERTICES" kept its common data,
  // and one on "0" did not.
  CommonEntityData c;
  c.handle = h;
  c.layer = "VERTICES";
  return c;
}

TEST(DwgPostPass, PolylinesTakeTheirVerticesByKind) {
  DwgBuildState state;
  Document document;
  PendingPieces& pending = state.pending;
  auto face_mesh = std::make_shared<PolyfaceMesh>();
  face_mesh->common.handle = Handle{0x100};
  auto mesh = std::make_shared<PolygonMesh>();
  mesh->common.handle = Handle{0x200};
  auto p3 = std::make_shared<Polyline3D>();
  p3->common.handle = Handle{0x300};
  auto bare = std::make_shared<Polyline2D>();
  bare->common.handle = Handle{0x400};
  bare->vertices.push_back(Vertex2D{});
  // Pending vertices and sequence ends are keyed by the handle of their polyline. The kind of
  // polyline found under that handle decides which pieces are taken from the list.
  pending.polylines = {{Handle{0x100}, face_mesh}, {Handle{0x200}, mesh}, {Handle{0x300}, p3}, {Handle{0x400}, bare}};
  for (int i = 0; i < 4; ++i)
    pending.vertices[Handle{0x100}].push_back(PendingVertex3d{common_with(Handle(0x101 + i)), Handle(0x101 + i), Vector3{}, 196});
  // Faces share the list with the located vertices, so the pass has to sort the six pieces of this
  // mesh into four vertices and two faces by their type.
  pending.vertices[Handle{0x100}].push_back(PendingFaceIndices{common_with(Handle{0x105}), Handle{0x105}, {1, 2, 3, -4}});
  pending.vertices[Handle{0x100}].push_back(PendingFaceIndices{common_with(Handle{0x106}), Handle{0x106}, {1, 3, 4, 0}});
  pending.seqends[Handle{0x100}] = Handle{0x107};
  pending.seqends[Handle{0x300}] = Handle{0x303};
  pending.vertices[Handle{0x200}].push_back(PendingVertex3d{common_with(Handle{0x201}), Handle{0x201}, Vector3{1, 2, 3}, 64});
  // A 2D vertex filed under a 3D polyline does not fit and is left out, so the polyline ends up
  // with 0x302 alone.
  pending.vertices[Handle{0x300}].push_back(PendingVertex2d{Handle{0x301}, DwgVertex2d{}});
  pending.vertices[Handle{0x300}].push_back(PendingVertex3d{common_with(Handle{0x302}), Handle{0x302}, Vector3{4, 5, 6}, 32});
  // No polyline has handle 0x999, so this vertex must neither create an entity nor add to the
  // count.
  pending.vertices[Handle{0x999}].push_back(PendingVertex2d{Handle{0x998}, DwgVertex2d{}});
  // The polylines have not been added to the document, so the lookups below succeed only if the
  // pass adds them under their own handles.
  run_post_pass(state, document);

  // The count covers the four polylines and not the vertices, faces or sequence ends that they
  // take in.
  EXPECT_EQ(state.records_processed, 4u);
  const auto* f = document.get_entity_as<PolyfaceMesh>(Handle{0x100});
  ASSERT_TRUE(f);
  ASSERT_EQ(f->vertices.size(), 4u);
  // The vertex came in with flags 196, which is 192 + 4, and the 4 is removed on the way. The
  // flags 64 and 32 of the other two kinds are kept as they are.
  EXPECT_EQ(f->vertices[0].flags, 192);
  EXPECT_EQ(f->vertices[0].common.layer, "VERTICES");
  ASSERT_EQ(f->faces.size(), 2u);
  // The sign of a face index carries meaning, so -4 must arrive unchanged and not as 4.
  EXPECT_EQ(f->faces[0].vertex_indices[3], -4);
  EXPECT_EQ(f->seqend_handle, Handle{0x107});
  const auto* m = document.get_entity_as<PolygonMesh>(Handle{0x200});
  ASSERT_TRUE(m && m->vertices.size() == 1);
  // A polygon mesh vertex takes its handle, flags and location from the pending piece but not its
  // common data, so the layer is "0" here, whereas the polyface vertices keep "VERTICES".
  EXPECT_EQ(m->vertices[0].common.layer, "0");
  EXPECT_EQ(m->vertices[0].common.handle, Handle{0x201});
  EXPECT_EQ(m->vertices[0].flags, 64);
  EXPECT_EQ(m->vertices[0].location, (Vector3{1, 2, 3}));
  const auto* p = document.get_entity_as<Polyline3D>(Handle{0x300});
  ASSERT_TRUE(p && p->vertices.size() == 1);
  EXPECT_EQ(p->vertices[0].handle, Handle{0x302});
  EXPECT_EQ(p->vertices[0].flags, 32);
  EXPECT_EQ(p->seqend_handle, Handle{0x303});
  const auto* b = document.get_entity_as<Polyline2D>(Handle{0x400});
  ASSERT_TRUE(b);
  // Nothing is pending for 0x400, so the vertex it already held stays. A missing list must not be
  // treated as an empty one.
  EXPECT_EQ(b->vertices.size(), 1u);
}

TEST(DwgPostPass, InsertsTakeTheirAttributesAndSequenceEnd) {
  DwgBuildState state;
  Document document;
  Insert insert;
  insert.common.handle = Handle{0x500};
  insert.attributes.push_back(AttributeEntity("OLD", "x"));
  // The document gets a copy, so changing the handle of the local insert afterwards leaves the
  // first one alone. Both copies start with the attribute "OLD".
  document.add_entity_keep_handle(std::make_shared<Insert>(insert));
  insert.common.handle = Handle{0x600};
  document.add_entity_keep_handle(std::make_shared<Insert>(insert));
  state.pending.attributes[Handle{0x500}] = {AttributeEntity("A", "1"), AttributeEntity("B", "2")};
  // No insert has handle 0x777, so the pass has to get past attributes that have no taker.
  state.pending.attributes[Handle{0x777}] = {AttributeEntity("LOST", "3")};
  state.pending.seqends[Handle{0x500}] = Handle{0x503};
  run_post_pass(state, document);
  const auto* a = document.get_entity_as<Insert>(Handle{0x500});
  ASSERT_TRUE(a);
  // The pending attributes replace those already held: appending would give three, with "OLD"
  // still in front.
  ASSERT_EQ(a->attributes.size(), 2u);
  EXPECT_EQ(a->attributes[1].tag, "B");
  EXPECT_EQ(a->seqend_handle, Handle{0x503});
  const auto* untouched = document.get_entity_as<Insert>(Handle{0x600});
  ASSERT_TRUE(untouched);
  // Without pending attributes or a sequence end the insert keeps what it had, "OLD" included.
  EXPECT_EQ(untouched->attributes.size(), 1u);
  EXPECT_FALSE(untouched->seqend_handle.has_value());
}

// Dictionaries are walked in handle order: the first entry naming a group names it, however the
// objects were inserted.
TEST(DwgPostPass, GroupsTakeTheNameOfTheFirstDictionaryEntryInHandleOrder) {
  DwgBuildState state;
  Document document;
  // The handles are inserted out of order, and each dictionary names the same group after its own
  // handle: G700, G300 and G500. The smallest handle, 0x300, must win, and its name replaces
  // "OLD".
  for (std::uint64_t h : {0x700u, 0x300u, 0x500u}) {
    Dictionary dictionary;
    dictionary.handle = Handle{h};
    dictionary.entries.push_back(NamedHandle{fmt::format("G{:X}", h), Handle{0x900}});
    // No object is stored under 0x901, so a dictionary entry that leads to no group has to be
    // passed over.
    dictionary.entries.push_back(NamedHandle{"NOT_A_GROUP", Handle{0x901}});
    document.insert_object(std::move(dictionary));
  }
  Group group;
  group.handle = Handle{0x900};
  group.name = "OLD";
  document.insert_object(std::move(group));
  run_post_pass(state, document);
  const auto* named = document.get_object_as<Group>(Handle{0x900});
  ASSERT_TRUE(named);
  EXPECT_EQ(named->name, "G300");
}

// --- Ownership -------------------------------------------------------------------------------

struct OwnershipCase {
  Document document;
  // Maps an entity's handle to that of its owning block record. A test passes it to assign_owners
  // by pointer, or passes null to do without links.
  std::unordered_map<Handle, Handle> links;

  OwnershipCase() {
    // Cleared first so that the two records added below are the only ones, whatever a new document
    // starts with.
    document.block_records.clear();
    BlockRecord model("*Model_Space");
    model.handle = Handle{0x1F};
    BlockRecord other("B");
    other.handle = Handle{0x40};
    (void)document.block_records.add(model);
    (void)document.block_records.add(other);
    document.header.model_space_block_handle = Handle{0x1F};
    document.header.paper_space_block_handle = Handle{0x58};  // no such record
  }
  // Adds an entity under the exact handle given. Any kind other than Block becomes a line, since
  // ownership here depends on whether the entity is a block marker and not on its geometry.
  Handle add(std::uint64_t h, Handle owner, std::uint8_t mode, EntityKind kind = EntityKind::Line) {
    EntityPtr e;
    if (kind == EntityKind::Block) e = std::make_shared<Block>();
    else e = std::make_shared<Line>();
    e->common.handle = Handle{h};
    e->common.owner_handle = owner;
    e->common.space = mode;
    document.add_entity_keep_handle(e);
    return Handle{h};
  }
};

TEST(DwgOwnership, OwnersComeFromLinksTheEntityOrTheSpace) {
  OwnershipCase c;
  c.add(0x101, Handle{}, 1);                              // paper space missing: model space
  c.add(0x102, Handle{0x10}, 0);                          // names a layer, not a block record
  c.add(0x103, Handle{0x1F}, 0);                          // linked to B
  c.add(0x104, Handle{0x40}, 0, EntityKind::Block);       // markers keep their owners
  c.add(0x105, Handle{0x40}, 0);
  // The entity itself names 0x1F, a valid record, so ending up in 0x40 shows that the link takes
  // precedence over the stored owner.
  c.links[Handle{0x103}] = Handle{0x40};
  // The carried list runs against handle order, so a result sorted by handle would not match it.
  c.document.block_entities[Handle{0x40}] = {Handle{0x105}, Handle{0x103}};
  assign_owners(c.document, &c.links, nullptr);
  EXPECT_EQ(c.document.get_entity(Handle{0x101})->common.owner_handle, Handle{0x1F});
  EXPECT_EQ(c.document.get_entity(Handle{0x102})->common.owner_handle, Handle{0x1F});
  EXPECT_EQ(c.document.get_entity(Handle{0x103})->common.owner_handle, Handle{0x40});
  // The marker keeps its owner, but its handle is missing from the list expected for "B" below: a
  // block marker is not counted among the block's contents.
  EXPECT_EQ(c.document.get_entity(Handle{0x104})->common.owner_handle, Handle{0x40});
  EXPECT_EQ(c.document.block_records.get("*Model_Space")->entity_handles,
            (std::vector<Handle>{Handle{0x101}, Handle{0x102}}));
  // Sorted by the list the record carried.
  EXPECT_EQ(c.document.block_records.get("B")->entity_handles, (std::vector<Handle>{Handle{0x105}, Handle{0x103}}));
}

TEST(DwgOwnership, WithoutCarriedListsRecordOffsetsGiveTheOrder) {
  OwnershipCase c;
  c.add(0x201, Handle{0x40}, 0);
  c.add(0x202, Handle{0x40}, 0);
  c.add(0x203, Handle{0x40}, 0);
  // Offsets give the order 0x202 (100), then 0x201 (300). Handle 0x203 has no offset and goes
  // last.
  const std::unordered_map<Handle, std::uint64_t> offsets{{Handle{0x201}, 300}, {Handle{0x202}, 100}};
  assign_owners(c.document, nullptr, [&offsets](Handle h) -> std::optional<std::uint64_t> {
    const auto found = offsets.find(h);
    return found != offsets.end() ? std::optional<std::uint64_t>(found->second) : std::nullopt;
  });
  EXPECT_EQ(c.document.block_records.get("B")->entity_handles,
            (std::vector<Handle>{Handle{0x202}, Handle{0x201}, Handle{0x203}}));
  // The second call runs on a document whose list is already filled. The result must be rebuilt,
  // not appended to or left in the previous offset order, and without offsets it is 0x201, 0x202,
  // 0x203.
  assign_owners(c.document, nullptr, nullptr);
  EXPECT_EQ(c.document.block_records.get("B")->entity_handles,
            (std::vector<Handle>{Handle{0x201}, Handle{0x202}, Handle{0x203}}));
}

}  // namespace
}  // namespace zaruziru

// Non-graphical objects of single test drawings: layouts, dictionaries, groups, fields, spatial
// filters, styles, materials, tables and context data.
#include <gtest/gtest.h>

#include <numbers>

#include "drawing_reads.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/objects/all_objects.hpp"

namespace zaruziru::drawing_tests {
namespace {

// Follows the handles from the root dictionary 0xC through its ACAD_LAYOUT entry 0x1A to the
// layout 0x22 and on to its block record 0x1F, checking the owner handles on the way back.
TEST(ObjectsOfTestDrawings, LayoutsAndDictionariesOf2018) {
  REQUIRE_TESTDATA();
  const DxfReadOutput* out = strict_drawing("peer-a/example_2018.dxf");
  ASSERT_NE(out, nullptr);
  const Document& d = out->document;
  EXPECT_EQ(d.header.named_objects_dictionary_handle, Handle{0xC});
  const auto* root = d.get_object_as<Dictionary>(Handle{0xC});
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->entries.size(), 20u);
  EXPECT_EQ(root->find("ACAD_LAYOUT"), Handle{0x1A});
  EXPECT_EQ(root->find("AcDbVariableDictionary"), Handle{0x5E});
  EXPECT_EQ(root->cloning_flag, 1);

  const auto* layouts = d.get_object_as<Dictionary>(Handle{0x1A});
  ASSERT_NE(layouts, nullptr);
  EXPECT_EQ(layouts->owner_handle, Handle{0xC});
  // Compares the whole vector, so the order of the entries counts as well as their names and
  // handles. The handles 0x51, 0x56, 0x22 are not ascending, so sorting by handle would fail here.
  EXPECT_EQ(layouts->entries, (std::vector<NamedHandle>{{"Layout1", Handle{0x51}}, {"Layout2", Handle{0x56}},
                                                         {"Model", Handle{0x22}}}));

  const auto* model = d.get_object_as<Layout>(Handle{0x22});
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->name, "Model");
  EXPECT_EQ(model->block_record, Handle{0x1F});
  EXPECT_EQ(model->owner_handle, Handle{0x1A});
  const BlockRecord* model_space = d.block_records.get("*Model_Space");
  ASSERT_NE(model_space, nullptr);
  // The layout and the block record table must agree: the handle the layout holds is the one found
  // under the name *Model_Space.
  EXPECT_EQ(model_space->handle, Handle{0x1F});
  // Without this check an empty list would pass the loop below unnoticed.
  EXPECT_FALSE(model->entity_handles.empty());
  for (Handle h : model->entity_handles) {
    // Stops the test on a handle that leads nowhere, because the next line dereferences the
    // entity. Viewport entities belong to paper space, so none may turn up in the model layout.
    ASSERT_NE(d.get_entity(h), nullptr);
    EXPECT_NE(d.get_entity(h)->kind(), EntityKind::Viewport);
  }
  const auto* paper = d.get_object_as<Layout>(Handle{0x51});
  ASSERT_NE(paper, nullptr);
  EXPECT_EQ(paper->name, "Layout1");
  EXPECT_EQ(paper->block_record, Handle{0x50});

  const auto* group_dict = d.get_object_as<Dictionary>(Handle{0xD});
  ASSERT_NE(group_dict, nullptr);
  EXPECT_EQ(group_dict->entries, (std::vector<NamedHandle>{{"*A1", Handle{0x257}}}));
  EXPECT_TRUE(d.get_object_as<Group>(Handle{0x257}));
}

// Reads two groups from one drawing and checks both the order of their members and that each
// member handle leads to an entity.
TEST(ObjectsOfTestDrawings, GroupsListTheirEntitiesInFileOrder) {
  REQUIRE_TESTDATA();
  const DxfReadOutput* out = strict_drawing("peer-b/groups.dxf");
  ASSERT_NE(out, nullptr);
  const Document& d = out->document;
  const Group* first = d.get_object_as<Group>(Handle{0xA9});
  const Group* second = d.get_object_as<Group>(Handle{0xAA});
  ASSERT_TRUE(first && second);
  // The members run downwards from 0xA0 to 0x9C, so a reader that sorted them or kept them in an
  // ordered set would fail.
  EXPECT_EQ(first->entities, (std::vector<Handle>{Handle{0xA0}, Handle{0x9F}, Handle{0x9E}, Handle{0x9D},
                                                  Handle{0x9C}}));
  EXPECT_EQ(second->entities.size(), 8u);
  EXPECT_EQ(first->owner_handle, Handle{0xD});
  EXPECT_TRUE(first->selectable);
  EXPECT_FALSE(first->unnamed);
  for (const Group* g : {first, second})
    for (Handle h : g->entities) EXPECT_NE(d.get_entity(h), nullptr) << h.to_hex();
}

// Checks a parent field 0xA9 with its child 0xCD, then all fields of the drawing together, and
// last the field list that names them.
TEST(ObjectsOfTestDrawings, FieldsAndTheirIndex) {
  REQUIRE_TESTDATA();
  const DxfReadOutput* out = strict_drawing("peer-b/mtext_complex_inline_codes.dxf");
  ASSERT_NE(out, nullptr);
  const Document& d = out->document;
  const auto* field = d.get_object_as<Field>(Handle{0xCD});
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->owner_handle, Handle{0xA9});
  EXPECT_EQ(field->evaluator_id, "AcVar");
  // With the C++ escapes taken away, the code reads \AcVar Filename \f "%fn6": the backslashes and
  // quotes must come through the reader unchanged.
  EXPECT_EQ(field->field_code, "\\AcVar Filename \\f \"%fn6\"");
  EXPECT_EQ(field->evaluation_options, 63);
  EXPECT_EQ(field->state_flags, 59);
  EXPECT_EQ(field->evaluation_status, 2);
  const auto* text_field = d.get_object_as<Field>(Handle{0xA9});
  ASSERT_NE(text_field, nullptr);
  EXPECT_EQ(text_field->evaluator_id, "_text");
  // The link is held on both sides: the child's owner is 0xA9, and the parent lists 0xCD as its
  // only child.
  EXPECT_EQ(text_field->child_fields, std::vector<Handle>{Handle{0xCD}});
  EXPECT_TRUE(text_field->field_code.starts_with("{\\A1;Complex MTEXT content:}"));
  // The document also keeps fields in a map by handle, which must tell the same as the object. The
  // ASSERT comes first because at() throws on a missing key.
  ASSERT_TRUE(d.fields.contains(Handle{0xCD}));
  EXPECT_EQ(d.fields.at(Handle{0xCD}).field_code, field->field_code);
  // The cached values follow the data blocks.
  EXPECT_EQ(field->value.data_type, 4u);
  EXPECT_EQ(field->value.string_value, "C:\\Users\\manfred\\Desktop\\Outbox\\mtext_complex_inline_codes.dxf");
  EXPECT_EQ(field->value.format, "%fn6");
  ASSERT_EQ(field->data.size(), 1u);
  EXPECT_EQ(field->data[0].key, "Variable");
  EXPECT_EQ(field->data[0].value.data_type, 4u);
  EXPECT_EQ(field->value_format, "mtext_complex_inline_codes.dxf");
  // The length is that of the text above: "mtext_complex_inline_codes" has 26 characters and
  // ".dxf" has 4, which makes 30.
  EXPECT_EQ(field->value_format_length, 30);
  EXPECT_EQ(text_field->value.data_type, 4u);
  EXPECT_TRUE(text_field->value.string_value.starts_with("{\\A1;Complex MTEXT content:}"));
  // The child's result is embedded in the parent's cached text, so the file name must be found
  // somewhere inside it, not at a fixed place.
  EXPECT_NE(text_field->value.string_value.find("Filename: mtext_complex_inline_codes.dxf"), std::string::npos);
  EXPECT_TRUE(text_field->value.string_value.ends_with("\\C3;\\P"));
  EXPECT_EQ(text_field->value.format, "static");
  ASSERT_EQ(text_field->data.size(), 1u);
  EXPECT_EQ(text_field->data[0].key, "ACFD_FIELDTEXT_CHECKSUM");
  EXPECT_EQ(text_field->data[0].value.data_type, 2u);
  EXPECT_EQ(text_field->value_format_length, 1995);
  std::size_t fields_with_values = 0;
  for (const auto& [handle, object] : d.objects)
    if (const auto* f = object->get_if<Field>()) {
      // Objects of other types are skipped by get_if. The handle is added to the message because
      // the loop would not otherwise show which field failed.
      EXPECT_NE(f->value.data_type, 0u) << handle.to_hex();
      EXPECT_EQ(f->data.size(), 1u) << handle.to_hex();
      // Counts only fields whose cached text is not empty. The total of 16 matches the number of
      // handles in the field list below.
      fields_with_values += f->value.string_value.empty() ? 0 : 1;
    }
  EXPECT_EQ(fields_with_values, 16u);
  const auto* list = d.get_object_as<FieldList>(Handle{0xAB});
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->fields.size(), 16u);
  EXPECT_EQ(list->fields.front(), Handle{0xA9});
}

TEST(ObjectsOfTestDrawings, ClippingBoundariesOfBlockReferences) {
  REQUIRE_TESTDATA();
  const DxfReadOutput* out = strict_drawing("peer-b/xclip.dxf");
  ASSERT_NE(out, nullptr);
  const Document& d = out->document;
  const auto* filter = d.get_object_as<SpatialFilter>(Handle{0xEC});
  ASSERT_NE(filter, nullptr);
  // Two points describe a rectangle by its opposite corners. EXPECT_EQ allows no tolerance, so the
  // coordinates must parse to the same doubles as these literals.
  EXPECT_EQ(filter->boundary, (std::vector<Vector2>{{7.075500508359, 2.922750879892},
                                                    {10.129190531333, 13.412525767971}}));
  EXPECT_TRUE(filter->display_boundary);
  EXPECT_FALSE(filter->front_clip);
  // The matrix is indexed by row and then column, with the translation in the last column: -5 is a
  // shift along x. A transposed read would put it at m[3][0] instead.
  EXPECT_EQ(filter->inverse_block_transform.m[0][3], -5.0);
  EXPECT_EQ(filter->clip_transform.m[1][1], 1.0);
  // A second filter with the opposite flag shows that the value is read from the record and is not
  // a constant.
  EXPECT_FALSE(d.get_object_as<SpatialFilter>(Handle{0x7FA})->display_boundary);
  // The filter keeps the extension dictionary the file gives it (0x847, owned by the filter).
  EXPECT_EQ(d.get_object_as<SpatialFilter>(Handle{0x811})->xdictionary_handle, Handle{0x847});
}

// Checks one style of each kind from the same drawing: multileader, multiline, table and material.
// Each lookup is asserted before its fields are read.
TEST(StyleDrawings, StylesOfALeaderDrawing) {
  REQUIRE_TESTDATA();
  const DxfReadOutput* d_out = strict_drawing("peer-a/2018/Leader.dxf");
  ASSERT_NE(d_out, nullptr);
  const Document* d = &d_out->document;

  const auto* mleader = object_at<MultiLeaderStyle>(*d, 0xE5);
  ASSERT_NE(mleader, nullptr);
  EXPECT_EQ(mleader->name, "Standard");
  EXPECT_EQ(mleader->owner_handle, Handle{0xD7});
  EXPECT_TRUE(mleader->annotative);
  EXPECT_EQ(mleader->leader_linetype_handle, Handle{0x14});
  // A zero handle refers to no object, so this style names no arrowhead block of its own.
  EXPECT_EQ(mleader->arrowhead_handle, Handle{0});
  EXPECT_EQ(mleader->text_style_handle, Handle{0x11});
  // By-block colour and weight stay symbolic in the document; they are not resolved to a concrete
  // colour or width on reading.
  EXPECT_EQ(mleader->leader_line_color, Color::by_block());
  EXPECT_EQ(mleader->leader_line_weight, LineWeight::by_block());
  EXPECT_EQ(mleader->dogleg_length, 0.36);
  EXPECT_EQ(mleader->break_gap, 0.125);
  EXPECT_FALSE(object_at<MultiLeaderStyle>(*d, 0xD8)->annotative);

  const auto* mline = object_at<MLineStyle>(*d, 0x18);
  ASSERT_NE(mline, nullptr);
  EXPECT_EQ(mline->name, "STANDARD");
  ASSERT_EQ(mline->elements.size(), 2u);
  EXPECT_EQ(mline->elements[1], (MLineStyleElement{"BYLAYER", -0.5, Color::by_layer()}));
  // The document holds angles in radians, so a right angle is pi / 2 and not 90.
  EXPECT_EQ(mline->start_angle, std::numbers::pi / 2);

  const auto* table = object_at<TableStyle>(*d, 0x87);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->name, "Standard");
  EXPECT_EQ(table->xdictionary_handle, std::nullopt);  // the reader keeps the record's pairs instead
  EXPECT_EQ(table->data_cells.alignment, 2);
  EXPECT_EQ(table->title_cells.text_height, 0.25);
  EXPECT_EQ(table->title_cells.alignment, 5);
  EXPECT_EQ(table->header_cells.text_height, 0.18);
  EXPECT_EQ(table->data_cells.fill_color, Color::none());
  EXPECT_EQ(table->data_cells.borders[TableCellStyle::Left].line_weight, LineWeight::by_block());
  ASSERT_TRUE(table->raw_pairs.has_value());
  // Raw pairs keep the file's order and its text: the handle stays the hexadecimal string "87",
  // the same number as the 0x87 used for the lookup.
  EXPECT_EQ(table->raw_pairs->front(), (RawGroupPair{5, "87"}));
  EXPECT_EQ(table->raw_pairs->size(), 97u);  // every pair after the record's name

  const auto* global = object_at<Material>(*d, 0x98);
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(global->name, "Global");
  EXPECT_EQ(global->reactors, std::vector<Handle>{Handle{0x72}});
  EXPECT_EQ(global->xdictionary_handle, Handle{0x110});
  EXPECT_EQ(global->diffuse_map.source, 1);
  // The 4 by 4 matrix is stored flat, with element row * 4 + column. Indices 0, 5, 10 and 15 are
  // therefore the diagonal, which holds the scale factors and the closing 1.
  EXPECT_EQ(global->diffuse_map.transform[0], 0.0208000000566244);
  EXPECT_EQ(global->diffuse_map.transform[15], 1.0);
  EXPECT_EQ(global->reflection_map.transform[5], 0.0208000000566244);
  EXPECT_EQ(global->opacity_map.transform[10], 1.0);
  EXPECT_EQ(global->bump_map.transform[0], 0.0208000000566244);
  EXPECT_EQ(global->channel_flags, 63);
}

// Follows a leader's context record to its scale by three routes: the handle in the record, the
// document's map from context to scale, and the scale object itself.
TEST(StyleDrawings, LeaderContextTiedToItsScale) {
  REQUIRE_TESTDATA();
  const DxfReadOutput* d_out = strict_drawing("peer-a/2018/Leader.dxf");
  ASSERT_NE(d_out, nullptr);
  const Document* d = &d_out->document;
  const auto* context = object_at<ObjectContextData>(*d, 0x783);
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->context_kind, ContextDataKind::Leader);
  EXPECT_EQ(context->class_version, 4);
  EXPECT_TRUE(context->is_default);
  EXPECT_EQ(context->scale_handle, Handle{0xB7});
  EXPECT_EQ(d->context_data_scales.at(Handle{0x783}), Handle{0xB7});
  // std::get throws if the variant holds another type, so the kind checked above and the stored
  // data have to agree.
  const auto& leader = std::get<LeaderContextData>(context->data);
  ASSERT_EQ(leader.vertices.size(), 3u);
  EXPECT_EQ(leader.vertices[0], (Vector3{9.574467973499225, 10.0703252287432, 0.0}));
  EXPECT_EQ(leader.vertices[2], (Vector3{15.39139605215153, 12.75399576363243, 0.0}));
  EXPECT_EQ(leader.x_direction, (Vector3{1, 0, 0}));
  EXPECT_EQ(leader.point_13, (Vector3{0, -0.09, 0}));
  // The drawing's scale object is there to be found.
  EXPECT_NE(d->get_object(Handle{0xB7}), nullptr);
}

TEST(StyleDrawings, MaterialWithImageMaps) {
  REQUIRE_TESTDATA();
  const DxfReadOutput* d_out = strict_drawing("peer-a/2004/Surface.dxf");
  ASSERT_NE(d_out, nullptr);
  const Document* d = &d_out->document;
  const auto* m = object_at<Material>(*d, 0x35A);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->name, "1.5in Square - Medium Blue");
  EXPECT_EQ(m->description, "1.5-inch medium blue square tiles");
  // The colour number is negative and has to stay signed. Read as an unsigned 32-bit value it
  // would be 3271557119 and, kept in a wider type, would not match.
  EXPECT_EQ(m->ambient, (MaterialColor{1, 1.0, -1023410177}));
  EXPECT_EQ(m->diffuse, (MaterialColor{1, 1.0, -1023410177}));
  EXPECT_EQ(m->specular, (MaterialColor{1, 1.0, -1023410177}));
  // Only the end of the path is compared, so the folder part is left open.
  EXPECT_TRUE(m->diffuse_map.file_name.ends_with("Finishes.Flooring.Tile.Square.Medium Blue.png"));
  EXPECT_TRUE(m->bump_map.file_name.ends_with("Medium Blue.bump.png"));
  // This is 0.55 in single precision written out as a double. The comparison is exact, so a plain
  // 0.55 would fail; the gloss and refraction index below are 0.85 and 1.4 in the same form.
  EXPECT_EQ(m->bump_map.blend_factor, 0.550000011920929);
  EXPECT_EQ(m->diffuse_map.transform[5], 0.0065616802312434);
  EXPECT_EQ(m->gloss, 0.8500000238418579);
  EXPECT_EQ(m->refraction_index, 1.399999976158142);
}

// The cell style map and the geometry are both DatabaseRecord objects, while the content has its
// own type TableContent, so each lookup must ask for the matching type.
TEST(StyleDrawings, TableCellStylesGeometryAndContent) {
  REQUIRE_TESTDATA();
  const DxfReadOutput* d_out = strict_drawing("peer-b/acad_table_simple.dxf");
  ASSERT_NE(d_out, nullptr);
  const Document* d = &d_out->document;
  const auto* map = object_at<DatabaseRecord>(*d, 0xB7);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->record_kind, DatabaseRecordKind::CellStyleMap);
  // The loop below indexes three styles without a bounds check, so a different count has to end
  // the test here.
  ASSERT_EQ(map->cell_styles.size(), 3u);
  const char* names[] = {"_TITLE", "_HEADER", "_DATA"};
  const double heights[] = {6.0, 4.5, 4.5};
  for (std::size_t i = 0; i < 3; ++i) {
    const MapCellStyle& s = map->cell_styles[i];
    EXPECT_EQ(s.name, names[i]);
    EXPECT_EQ(s.text_height, heights[i]);
    EXPECT_EQ(s.text_style, Handle{0x11});
    EXPECT_EQ(s.margins, (std::array<double, 6>{1.5, 1.5, 1.5, 1.5, 1.5, 1.5}));
    EXPECT_EQ(s.background_color, Color::none());
    ASSERT_EQ(s.grid_formats.size(), 6u);
    for (std::size_t g = 0; g < 6; ++g) {
      // Each grid format names one edge by a single bit: g from 0 to 5 gives 1, 2, 4, 8, 16 and
      // 32, in that order.
      EXPECT_EQ(s.grid_formats[g].edge, 1 << g);
      EXPECT_EQ(s.grid_formats[g].linetype, Handle{0x14});
      EXPECT_EQ(s.grid_formats[g].double_line_spacing, 0.045);
      EXPECT_EQ(s.grid_formats[g].line_weight, LineWeight::by_block());
    }
  }
  // 32768 is one more than a signed 16-bit integer can hold, so the flags need a wider type to
  // keep this value positive.
  EXPECT_EQ(map->cell_styles[0].merge_flags, 32768);
  EXPECT_EQ(map->cell_styles[0].value_data_type, 4);

  const auto* geometry = object_at<DatabaseRecord>(*d, 0xB0);
  ASSERT_NE(geometry, nullptr);
  EXPECT_EQ(geometry->rows, 3);
  EXPECT_EQ(geometry->columns, 3);
  // One entry for each cell: 3 rows by 3 columns make 9.
  EXPECT_EQ(geometry->cells.size(), 9u);
  EXPECT_EQ(geometry->owner_handle, Handle{0xB3});

  const auto* content = object_at<TableContent>(*d, 0xAF);
  ASSERT_NE(content, nullptr);
  // Geometry and content share the owner 0xB3, and both describe a table of three columns.
  EXPECT_EQ(content->owner_handle, Handle{0xB3});
  EXPECT_EQ(content->table.columns.size(), 3u);
  EXPECT_EQ(content->table.columns[0].width, 152.0);
}

}  // namespace
}  // namespace zaruziru::drawing_tests

// Records of classes without a kind of their own, proxy objects and context data: the family that
// takes each, the side results, and the raw form that keeps what nothing decodes.
#include <gtest/gtest.h>

#include <numbers>

#include "zaruziru/embedded/proxy_payload/registered_class_payload.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/class_record_values.hpp"
#include "object_records.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"

namespace zaruziru {
namespace {

namespace k = dwg::object_kind;
using builder_test::object_parts;
using builder_test::ObjectRecordRun;
using testing_support::DwgRecordParts;

using builder_test::kR2004;

// Handles 5, 0 and 7 after the common data.
DwgRecordParts with_handles_five_null_seven(DwgRecordParts p) {
  // The null in the middle tells two kinds of reader apart: one that keeps every handle returns 5,
  // 0 and 7, one that ends at the first null returns only 5. The proxy and raw class tests use
  // both.
  p.handles.handle(3, 5).handle(3, 0).handle(3, 7);
  return p;
}

// Reduces each reference to its handle, keeping order and nulls, so that a test need not spell out
// the rest.
std::vector<Handle> reference_handles(const std::vector<ObjectReference>& refs) {
  std::vector<Handle> out;
  for (const ObjectReference& r : refs) out.push_back(r.handle);
  return out;
}

// Class number 512 is not registered with the run, so the type name is made from the number. 513
// is registered, and its record still becomes an UnknownObject but carries the class's DXF name.
TEST(DwgClassObjects, RecordsOfUnknownClassesKeepTheirBytes) {
  ObjectRecordRun run;
  DwgRecordParts p = object_parts(kR2004, 512, 0x100);
  p.data.bl(12345);
  const auto* unknown = run.convert_as<UnknownObject>(p, 0x100);
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->type_name, "DWG_OBJ_512");
  ASSERT_TRUE(unknown->raw_bytes.has_value());
  // All bytes after the 2-byte size, up to the record's CRC.
  EXPECT_EQ(unknown->raw_bytes->size(), testing_support::build_dwg_record(p).size() - 4);
  // A record's layout depends on the DWG version, so the raw bytes can be read later only with the
  // version beside them.
  EXPECT_EQ(unknown->source_version, static_cast<std::uint8_t>(kR2004));
  EXPECT_EQ(unknown->dwg_values, nullptr);

  run.add_class(513, "SOMEAPPOBJECT", "AcSomeApp");
  const auto* named = run.convert_as<UnknownObject>(object_parts(kR2004, 513, 0x101), 0x101);
  ASSERT_TRUE(named);
  EXPECT_EQ(named->type_name, "SOMEAPPOBJECT");
}

// The class is registered in lower case, yet the record reaches the family that makes a
// DatabaseRecord, so the match does not depend on the file's spelling.
TEST(DwgClassObjects, ClassNamesAreUpperCasedBeforeTheFamiliesSeeThem) {
  ObjectRecordRun run;
  run.add_class(520, "idbuffer", "AcDbIdBuffer");
  DwgRecordParts p = object_parts(kR2004, 520, 0x110);
  // The byte comes first, then a count of 2. The handles it counts stand in the record's separate
  // handle stream, so count and handles must be changed together.
  p.data.byte(5).bl(2);
  p.handles.handle(4, 0x200).handle(4, 0x201);
  const auto* buffer = run.convert_as<DatabaseRecord>(p, 0x110);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->dxf_name(), "IDBUFFER");
  EXPECT_EQ(buffer->object_handles, (std::vector<Handle>{Handle{0x200}, Handle{0x201}}));
  EXPECT_EQ(buffer->id_buffer_byte, 5);
}

TEST(DwgClassObjects, ProxyObjects) {
  ObjectRecordRun run;
  // A plain proxy: class id, text, version word, DXF-data flag, data bits; every handle kept.
  DwgRecordParts plain = object_parts(kR2004, k::kProxyObject, 0x120);
  // The version word packs two numbers: drawing version in the low 16 bits, maintenance version in
  // the high 16. (3 << 16) | 25 is 196633 and must come apart as 25 and 3. The byte 0xAB is the
  // proxy's data, hence 8 bits below.
  plain.data.bl(501).tv("AcMyObject").bl(static_cast<std::int32_t>((3u << 16) | 25u)).bit(false).byte(0xAB);
  const auto* proxy = run.convert_as<ProxyObject>(with_handles_five_null_seven(plain), 0x120);
  ASSERT_TRUE(proxy);
  // 499 is the fixed class id of a proxy object and is not in the record; the id written there is
  // the application's, 501.
  EXPECT_EQ(proxy->proxy_class_id, 499);
  EXPECT_EQ(proxy->application_class_id, 501);
  EXPECT_EQ(proxy->class_name, "AcMyObject");
  EXPECT_EQ(proxy->drawing_version, 25u);
  EXPECT_EQ(proxy->maintenance_version, 3u);
  EXPECT_EQ(proxy->data.total_bit_count, 8u);
  EXPECT_EQ(reference_handles(proxy->object_references), (std::vector<Handle>{Handle{5}, Handle{0}, Handle{7}}));

  // Before AC1018 a proxy has no text; from AC1032 its version and maintenance version are two
  // values of their own.
  DwgRecordParts r2000 = object_parts(CadVersion::AC1015, k::kProxyObject, 0x122);
  // The word follows the class id directly: (4 << 16) | 27 is 262171, split into 27 and 4.
  r2000.data.bl(502).bl(static_cast<std::int32_t>((4u << 16) | 27u)).bit(true).byte(0x11);
  const auto* old_proxy = run.convert_as<ProxyObject>(r2000, 0x122);
  ASSERT_TRUE(old_proxy);
  EXPECT_EQ(old_proxy->application_class_id, 502);
  EXPECT_EQ(old_proxy->class_name, "");
  EXPECT_EQ(old_proxy->drawing_version, 27u);
  EXPECT_EQ(old_proxy->maintenance_version, 4u);
  EXPECT_TRUE(old_proxy->data_written_as_dxf);

  DwgRecordParts r2018 = object_parts(CadVersion::AC1032, k::kProxyObject, 0x123);
  r2018.data.bl(503).bl(33).bl(6).bit(false);
  // From AC1021 on text stands in a string stream of its own, so the name goes into strings while
  // the data holds only numbers and the flag.
  r2018.strings = testing_support::BitPacker{};
  r2018.strings->tu("AcNewObject");
  const auto* new_proxy = run.convert_as<ProxyObject>(r2018, 0x123);
  ASSERT_TRUE(new_proxy);
  EXPECT_EQ(new_proxy->class_name, "AcNewObject");
  EXPECT_EQ(new_proxy->drawing_version, 33u);
  EXPECT_EQ(new_proxy->maintenance_version, 6u);
  // The two values are also joined into the packed form that older records hold: (6 << 16) | 33 is
  // 393249.
  EXPECT_EQ(new_proxy->object_drawing_format, (6u << 16) | 33u);

  // A proxy that carries a registered-class payload comes back as that class's object.
  const std::vector<RegisteredClassEntry> entries = {{"Width", 40, 2.5}};
  const ChunkedData class_data = split_binary_chunks(std::vector<std::uint8_t>{1, 2, 3}, 24, 1);
  const std::vector<std::uint8_t> payload =
      join_binary_chunks(encode_registered_class_payload("MYOBJECT", "AcMyObject", entries, class_data));
  DwgRecordParts registered = object_parts(kR2004, k::kProxyObject, 0x121);
  // The payload stands where a plain proxy has its data bits. "MYOBJECT" and the entries are
  // nowhere else in the record, so the restored object can have them only from the payload.
  registered.data.bl(501).tv("").bl(0).bit(false).bytes_of(payload);
  registered.handles.handle(4, 0x55);
  const auto* restored = run.convert_as<UnknownObject>(registered, 0x121);
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->form, UnknownObjectForm::Typed);
  EXPECT_EQ(restored->type_name, "MYOBJECT");
  EXPECT_EQ(restored->class_name, "AcMyObject");
  EXPECT_EQ(restored->values, entries);
  EXPECT_EQ(restored->data, class_data);
  EXPECT_EQ(reference_handles(restored->object_references), std::vector<Handle>{Handle{0x55}});
}

// The handle list is the plain proxy's, but here it ends at the null: 7 stands after it and is not
// kept.
TEST(DwgClassObjects, RawClassesStopAtTheFirstNullHandle) {
  ObjectRecordRun run;
  run.add_class(530, "NPOCOLLECTION", "AcDbImpNonPersistentObjectsCollection");
  DwgRecordParts p = object_parts(kR2004, 530, 0x130);
  p.data.byte(0xC3).byte(0x5A);
  const auto* object = run.convert_as<UnknownObject>(with_handles_five_null_seven(p), 0x130);
  ASSERT_TRUE(object);
  // The data after the common part is kept bit for bit.
  const std::vector<std::uint8_t> data = join_binary_chunks(object->data);
  ASSERT_GE(data.size(), 2u);
  EXPECT_EQ(data[0], 0xC3);
  EXPECT_EQ(data[1], 0x5A);
  EXPECT_EQ(object->type_name, "NPOCOLLECTION");
  EXPECT_EQ(object->class_name, "AcDbImpNonPersistentObjectsCollection");
  EXPECT_EQ(reference_handles(object->object_references), std::vector<Handle>{Handle{5}});
}

TEST(DwgClassObjects, ViewRepresentationSideResults) {
  ObjectRecordRun run;
  run.add_class(540, "ACDBVIEWREP", "AcDbViewRep");
  run.add_class(541, "ACDBVIEWREPSECTIONDEFINITION", "AcDbViewRepSectionDefinition");
  DwgRecordParts rep = object_parts(kR2004, 540, 0x140);
  // Handles 0x301 to 0x30E and six nulls make up the twenty of the list. 0x400 is the
  // twenty-first: a reader that took one too many would end on it, find no nulls to drop at the
  // end and give 21 handles instead of 14.
  for (std::uint64_t h = 1; h <= 14; ++h) rep.handles.handle(4, 0x300 + h);
  for (int i = 0; i < 6; ++i) rep.handles.handle(4, 0);
  rep.handles.handle(4, 0x400);
  ASSERT_TRUE(run.convert(rep, 0x140));
  ASSERT_EQ(run.batch.view_rep_handles.size(), 1u);
  EXPECT_EQ(run.batch.view_rep_handles[0].second.size(), 14u) << "twenty handles, the null ones at the end dropped";
  EXPECT_EQ(run.batch.view_rep_handles[0].second.back(), Handle{0x30E});

  // Two definitions with the same owner 0x500 give one entry: the batch lists an owner once, not
  // once for each definition.
  ASSERT_TRUE(run.convert(object_parts(kR2004, 541, 0x141, 0x500), 0x141));
  ASSERT_TRUE(run.convert(object_parts(kR2004, 541, 0x142, 0x500), 0x142));
  EXPECT_EQ(run.batch.section_definition_owners, std::vector<Handle>{Handle{0x500}});
}

TEST(DwgClassObjects, AnnotationContextData) {
  ObjectRecordRun run;
  run.add_class(550, "ACDB_BLKREFOBJECTCONTEXTDATA_CLASS", "AcDbBlkRefObjectContextData");
  DwgRecordParts blkref = object_parts(kR2004, 550, 0x150);
  // DWG holds angles in radians, so pi / 2 is written and 90 expected. Point and scale have
  // different values so that a swap of the two would show.
  blkref.data.bs(4).bit(true).bd(std::numbers::pi / 2).p3(Vector3{1, 2, 3}).p3(Vector3{2, 2, 2});
  blkref.handles.handle(5, 0x600);
  const auto* context = run.convert_as<ObjectContextData>(blkref, 0x150);
  ASSERT_TRUE(context);
  EXPECT_EQ(context->context_kind, ContextDataKind::BlockReference);
  EXPECT_EQ(context->class_version, 4);
  EXPECT_TRUE(context->is_default);
  EXPECT_EQ(context->scale_handle, Handle{0x600});
  const auto* data = std::get_if<BlockReferenceContextData>(&context->data);
  ASSERT_TRUE(data);
  EXPECT_DOUBLE_EQ(data->rotation, 90.0) << "kept in degrees, as the DXF form has it";
  EXPECT_EQ(data->insertion_point, (Vector3{1, 2, 3}));
  EXPECT_EQ(data->scale, (Vector3{2, 2, 2}));
  ASSERT_EQ(run.batch.context_data_scales.size(), 1u);
  EXPECT_EQ(run.batch.context_data_scales[0], std::make_pair(Handle{0x150}, Handle{0x600}));

  // A context class without a layout: its first handle is still its scale.
  run.add_class(551, "ACDB_WIDGETOBJECTCONTEXTDATA_CLASS", "AcDbWidgetObjectContextData");
  DwgRecordParts other = object_parts(kR2004, 551, 0x151);
  other.handles.handle(5, 0x601);
  // The object itself falls back to the raw form, but the batch still gains a pair. It gathers
  // over the whole run, so this is its second.
  const auto* unknown = run.convert_as<UnknownObject>(other, 0x151);
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->type_name, "ACDB_WIDGETOBJECTCONTEXTDATA_CLASS");
  ASSERT_EQ(run.batch.context_data_scales.size(), 2u);
  EXPECT_EQ(run.batch.context_data_scales[1], std::make_pair(Handle{0x151}, Handle{0x601}));
}

TEST(DwgClassObjects, VbaProjectsAreKeptInEveryVersion) {
  // One version on each side of AC1015: both must keep the raw bytes, but only AC1018 may have
  // decoded values. The run is new each time.
  for (CadVersion version : {CadVersion::AC1014, CadVersion::AC1018}) {
    ObjectRecordRun run;
    DwgRecordParts p = object_parts(version, k::kVbaProject, 0x160);
    p.data.bl(4).byte(1).byte(2).byte(3).byte(4);
    const auto* project = run.convert_as<UnknownObject>(p, 0x160);
    ASSERT_TRUE(project) << static_cast<int>(version);
    EXPECT_EQ(project->type_name, "VBA_PROJECT");
    ASSERT_TRUE(project->raw_bytes.has_value());
    EXPECT_FALSE(project->raw_bytes->empty());
    // From AC1015 on the project's values are decoded as well.
    EXPECT_EQ(project->dwg_values != nullptr, version >= CadVersion::AC1015);
  }
}

TEST(DwgClassObjects, LineStyleDefinitionsGiveTheirSummaries) {
  ObjectRecordRun run;
  run.add_class(560, "LSDEFINITION", "AcDbLSDefinition");
  DwgRecordParts p = object_parts(kR2004, 560, 0x170);
  // Fields are read by position, with nothing in the record to mark them, so even the zeros count:
  // there must be sixteen bytes for the 1.0 written after them to arrive in real_40.
  p.data.tv("Dashes").bl(0).bl(0);
  for (int i = 0; i < 16; ++i) p.data.byte(0);
  p.data.bit(false).bd(1.0).bd(0.0).bl(0).bit(false).bit(false).bit(false).bit(false);
  p.handles.handle(5, 0x171);
  const auto* object = run.convert_as<LineStyleObject>(p, 0x170);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->dxf_name(), "LSDEFINITION");
  const auto* definition = std::get_if<LSDefinition>(&object->data);
  ASSERT_TRUE(definition);
  EXPECT_EQ(definition->text, "Dashes");
  EXPECT_EQ(definition->real_40, 1.0);
  EXPECT_EQ(definition->handle_340, Handle{0x171});
  // The batch gets a summary beside the object. Its handle is the record's own, 0x170, while
  // component_handle repeats the definition's handle_340, 0x171; different numbers keep the two
  // from being confused.
  ASSERT_EQ(run.batch.linetype_definitions.size(), 1u);
  const LinetypeDefinitionSummary& summary = run.batch.linetype_definitions[0].second;
  EXPECT_EQ(summary.name, "Dashes");
  EXPECT_EQ(summary.handle, Handle{0x170});
  EXPECT_EQ(summary.component_handle, Handle{0x171});
}

TEST(DwgClassObjects, AssociativeRecordsBecomeAssociativeObjects) {
  ObjectRecordRun run;
  run.add_class(570, "ACDBASSOCDEPENDENCY", "");
  DwgRecordParts p = object_parts(kR2004, 570, 0x180, 0x181);
  p.data.bs(2).bl(7).bit(true).bit(false).bit(true).bit(true).bl(-10000);
  p.data.bit(true).tv("Radius");
  p.data.bl(3);
  // The handles are taken by position: 0x190, 0x191 and the null fill the three soft pointers,
  // 0x192 the hard owner. Unlike in a raw class, the null is the value of its field and ends
  // nothing.
  p.handles.handle(4, 0x190).handle(4, 0x191).handle(4, 0).handle(3, 0x192);
  const auto* object = run.convert_as<AssociativeObject>(p, 0x180);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->dxf_name(), "ACDBASSOCDEPENDENCY");
  EXPECT_EQ(object->class_name, "AcDbAssocDependency") << "the family's class name when the class has none";
  EXPECT_EQ(object->owner_handle, Handle{0x181});
  const auto* dependency = std::get_if<AssocDependency>(&object->data);
  ASSERT_TRUE(dependency);
  EXPECT_EQ(dependency->dependency_version, 2);
  EXPECT_EQ(dependency->int32_1, 7);
  EXPECT_TRUE(dependency->flag_1);
  EXPECT_FALSE(dependency->flag_2);
  EXPECT_EQ(dependency->int32_2, -10000);
  EXPECT_EQ(dependency->soft_pointer_1, Handle{0x190});
  EXPECT_EQ(dependency->name, std::optional<std::string>("Radius"));
  EXPECT_EQ(dependency->soft_pointer_2, Handle{0x191});
  EXPECT_EQ(dependency->soft_pointer_3, Handle{});
  EXPECT_EQ(dependency->hard_owner, Handle{0x192});
  EXPECT_EQ(dependency->int32_3, 3);
}

TEST(DwgClassObjects, RenderAndViewRecordsBecomeMiscObjects) {
  ObjectRecordRun run;
  run.add_class(580, "ACDBCURVEPATH", "AcDbCurvePath");
  DwgRecordParts path = object_parts(kR2004, 580, 0x1A0);
  path.data.bl(3);
  path.handles.handle(5, 0x1A5);
  const auto* record = run.convert_as<MiscObjectRecord>(path, 0x1A0);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->value.kind, MiscObjectKind::CurvePath);
  EXPECT_EQ(record->dxf_name(), "ACDBCURVEPATH");
  ASSERT_TRUE(record->value.data.get());
  const auto* curve = record->value.data.get()->get_if<CurvePath>();
  ASSERT_TRUE(curve);
  EXPECT_EQ(curve->class_version, 3);
  EXPECT_EQ(curve->entity, Handle{0x1A5});

  // A data table whose column names objects: each cell keeps the handle it names.
  run.add_class(581, "DATATABLE", "AcDbDataTable");
  DwgRecordParts table = object_parts(kR2004, 581, 0x1A1);
  // One column and one row, then the table's name, the column's type and the column's name. Type 6
  // makes the cells handles, so no cell value follows in the data and the cell comes from the
  // handle stream.
  table.data.bs(0).bl(1).bl(1).tv("Parts").bl(6).tv("Object");
  table.handles.handle(5, 0x1A6);
  const auto* objects = run.convert_as<MiscObjectRecord>(table, 0x1A1);
  ASSERT_TRUE(objects);
  const auto* parts = objects->value.data.get()->get_if<DataTable>();
  ASSERT_TRUE(parts);
  ASSERT_EQ(parts->columns.size(), 1u);
  EXPECT_EQ(parts->columns[0].column_type, 6);
  ASSERT_EQ(parts->columns[0].cells.size(), 1u);
  EXPECT_EQ(parts->columns[0].cells[0].object, Handle{0x1A6});

  DwgRecordParts numbers = object_parts(kR2004, 581, 0x1A2);
  // Type 1 makes the cells 32-bit integers, which do stand in the data. With one column and two
  // rows, 10 and 20 are that column's cells.
  numbers.data.bs(0).bl(1).bl(2).tv("Sizes").bl(1).tv("Size").bl(10).bl(20);
  const auto* converted = run.convert_as<MiscObjectRecord>(numbers, 0x1A2);
  ASSERT_TRUE(converted);
  const auto* sizes = converted->value.data.get()->get_if<DataTable>();
  ASSERT_TRUE(sizes);
  ASSERT_EQ(sizes->columns.size(), 1u);
  ASSERT_EQ(sizes->columns[0].cells.size(), 2u);
  EXPECT_EQ(sizes->columns[0].cells[1].int_value, 20);
}

TEST(DwgClassObjects, EvaluationGraphsBecomeDynamicBlockObjects) {
  ObjectRecordRun run;
  run.add_class(590, "ACAD_EVALUATION_GRAPH", "AcDbEvalGraph");
  DwgRecordParts p = object_parts(kR2004, 590, 0x1B0);
  p.data.bl(1).bl(1).bl(1);
  p.data.bl(32).bl(1).bl(-1);
  // Handles have a stream of their own, so this call can stand between data calls to show where
  // the handle belongs without changing the record.
  p.handles.handle(3, 0x1B5);
  p.data.bl(-1).bl(-1).bl(-1).bl(-1);
  p.data.bl(0);
  const auto* object = run.convert_as<DynamicBlockObject>(p, 0x1B0);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->dxf_name(), "ACAD_EVALUATION_GRAPH");
  EXPECT_EQ(object->subclass_marker, "AcDbEvalGraph");
  const auto* graph = std::get_if<EvalGraph>(&object->data);
  ASSERT_TRUE(graph);
  EXPECT_EQ(graph->value_96, 1);
  ASSERT_EQ(graph->nodes.size(), 1u);
  EXPECT_EQ(graph->nodes[0].node_id, 32);
  EXPECT_EQ(graph->nodes[0].value_95, -1);
  EXPECT_EQ(graph->nodes[0].object_handle, Handle{0x1B5});
  EXPECT_EQ(graph->nodes[0].values_92, (std::array<std::int32_t, 4>{-1, -1, -1, -1}));
  EXPECT_TRUE(graph->edges.empty());
}

TEST(DwgClassObjects, BlockRepresentationDataIsADynamicBlockObject) {
  ObjectRecordRun run;
  run.add_class(600, "ACDB_BLOCKREPRESENTATION_DATA", "AcDbBlockRepresentationData");
  DwgRecordParts p = object_parts(kR2004, 600, 0x1C0);
  p.data.bs(1);
  p.handles.handle(4, 0x1C5);
  const auto* object = run.convert_as<DynamicBlockObject>(p, 0x1C0, k::kBlockRepresentation);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->dxf_name(), "ACDB_BLOCKREPRESENTATION_DATA");
  const auto* data = std::get_if<BlockRepresentationData>(&object->data);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->value_70, 1);
  EXPECT_EQ(data->handle_340, Handle{0x1C5});
  // The handle the data names is also noted in the batch, apart from the object.
  ASSERT_EQ(run.batch.block_representations.size(), 1u);
  EXPECT_EQ(run.batch.block_representations[0].second, Handle{0x1C5});
}

}  // namespace
}  // namespace zaruziru

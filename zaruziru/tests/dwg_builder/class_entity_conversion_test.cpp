// Entity records known only by their class name: the dynamic-block parameter entities.
#include <gtest/gtest.h>

#include "../dwg_entities_a/entity_record.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/entity_conversion.hpp"

namespace zaruziru {
namespace {

using testing_support::DwgRecordParts;
using testing_support::EntityBody;

// Lies in the range from 500 on, where a record's type code is a class number. The class, the
// record and the catalog entry must all carry this same number, or the record would not find its
// class.
constexpr std::uint16_t kClassEntityAngularClass = 510;

// One class entity record through the entity half of the record decoding, under a class of the given
// implementing class name.
struct ClassEntityRun {
  // The batch owns the converted entities, so a pointer returned by convert is valid only as long
  // as the run it came from.
  TableNameMaps names;
  ClassMaps classes;
  RecordDecodeBatch batch;

  // Makes a class list with a single class, marked as an entity class. The list can go away at the
  // end of the constructor because the maps keep their own copies of the names.
  ClassEntityRun(std::string dxf_name, std::string impl_name) {
    DxfClass c(std::move(dxf_name), std::move(impl_name));
    c.class_number = kClassEntityAngularClass;
    c.item_class_id = kEntityItemClassId;
    DxfClassList list;
    list.push(std::move(c));
    classes = ClassMaps(list);
  }

  // Builds a whole record around the body, frames it and converts it. The body's data and handles
  // are appended after the common entity data, which the reader expects first. Returns null when
  // the record cannot be framed or no entity came out. The last entity of the batch is this
  // record's as long as a run converts one record, as the tests here do.
  const AnyEntity* convert(const EntityBody& body) {
    DwgRecordParts p;
    p.version = body.version;
    p.type = kClassEntityAngularClass;
    testing_support::put_least_common_entity_data(p);
    p.data.append(body.data);
    if (body.has_strings) p.strings = body.strings;
    p.handles.append(body.handles);
    ObjectsSection section = testing_support::objects_section_of(body.version, {testing_support::build_dwg_record(p)});
    // The section holds this one record, so it starts at offset 0.
    auto frame = DwgObjectReader::read_record_frame(section, 0);
    EXPECT_TRUE(frame.has_value());
    if (!frame) return nullptr;
    const RecordDecodeContext context{section, version_family(body.version), body.version, names, classes,
                                      Handle{0x1F}, Handle{0x58}};
    batch.version = body.version;
    const CatalogEntry entry{Handle{0x2A}, 0, kClassEntityAngularClass, kClassEntityAngularClass, Handle{}};
    convert_entity_record(context, entry, frame->reader, batch);
    return batch.entities.empty() ? nullptr : batch.entities.back().get();
  }
};

// The record body of an angular constraint parameter entity, each value distinct.
EntityBody angular_constraint_body(CadVersion version) {
  // The calls follow the order of the layout. That includes the texts, which stand between the
  // other values in versions without a string stream, so none of these lines can be moved. Code 40
  // in the expression announces the real value after it.
  EntityBody b(version);
  // The evaluation expression: its own id, 98, 99, a real value (code 40), the node id.
  b.data.bl(1).bl(98).bl(99).bs(40).bd(0.75).bl(12);
  // The block element.
  b.text("Angle1");
  b.data.bl(198).bl(199).bl(1071);
  // The parameter: show properties, chain actions.
  b.data.bit(true).bit(false);
  // Two points, four connection lists (the second holds one pair), four ids, value 177.
  b.data.p3({1, 2, 3}).p3({4, 5, 6});
  // Each connection list is a count followed by its pairs: 0, then 1 with id 7 and its name, then
  // 0 and 0.
  b.data.bl(0).bl(1).bl(7);
  b.text("Connected");
  b.data.bl(0).bl(0);
  b.data.bl(21).bl(22).bl(23).bl(24).bs(177);
  // The dependency.
  b.handle(0x4D);
  // The angular part: two points, two texts, value 140, flag 280, the value set.
  b.data.p3({7, 8, 9}).p3({10, 11, 12});
  b.text("Angle");
  b.text("Angle1Desc");
  b.data.bd(1.5).bit(true);
  // The short 2 is the count of the closing list, here 0.5 and 1.0. The three reals before it have
  // no count of their own.
  b.data.bl(3).bd(0.1).bd(3.0).bd(0.2).bs(2).bd(0.5).bd(1.0);
  return b;
}

TEST(DwgClassEntities, AngularConstraintParameterEntityKeepsItsValues) {
  // These versions lie on both sides of AC1021, where texts move from the data to a stream of
  // their own.
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1032}) {
    ClassEntityRun run("BLOCKANGULARCONSTRAINTPARAMETERENTITY", "AcDbBlockAngularConstraintParameterEntity");
    const auto* entity = dynamic_cast<const ExtendedEntity*>(run.convert(angular_constraint_body(version)));
    ASSERT_TRUE(entity) << static_cast<int>(version);
    EXPECT_TRUE(run.batch.warnings.empty());
    const auto* block = std::get_if<DynamicBlockEntityData>(&entity->data);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->kind, DynamicBlockKind::AngularConstraintParameter);
    ASSERT_TRUE(block->angular_constraint);
    const AngularConstraintParameterData& d = *block->angular_constraint;
    EXPECT_EQ(d.value_type, 40);
    EXPECT_EQ(d.value, EvalExprValue(0.75));
    EXPECT_EQ(d.node_id, 12);
    EXPECT_EQ(d.eval_value_98, 98);
    EXPECT_EQ(d.eval_value_99, 99);
    EXPECT_EQ(d.element_name, "Angle1");
    EXPECT_EQ(d.element_value_98, 198);
    EXPECT_EQ(d.element_value_99, 199);
    EXPECT_EQ(d.element_value_1071, 1071);
    EXPECT_TRUE(d.show_properties);
    EXPECT_FALSE(d.chain_actions);
    EXPECT_EQ(d.base_point, (Vector3{1, 2, 3}));
    EXPECT_EQ(d.end_point, (Vector3{4, 5, 6}));
    EXPECT_TRUE(d.connections[0].empty());
    ASSERT_EQ(d.connections[1].size(), 1u);
    EXPECT_EQ(d.connections[1][0].id, 7);
    EXPECT_EQ(d.connections[1][0].name, "Connected");
    EXPECT_EQ(d.location_ids, (std::array<std::int32_t, 4>{21, 22, 23, 24}));
    EXPECT_EQ(d.value_177, 177);
    EXPECT_EQ(d.dependency_handle, Handle{0x4D});
    EXPECT_EQ(d.point_1011, (Vector3{7, 8, 9}));
    EXPECT_EQ(d.point_1012, (Vector3{10, 11, 12}));
    // The record holds two texts for three places, so the last stays empty.
    EXPECT_EQ(d.texts_305, (std::array<std::string, 3>{"Angle", "Angle1Desc", ""}));
    EXPECT_EQ(d.value_140, 1.5);
    EXPECT_TRUE(d.flag_280);
    EXPECT_EQ(d.value_96, 3);
    EXPECT_EQ(d.values_128, (std::array<double, 3>{0.1, 3.0, 0.2}));
    EXPECT_EQ(d.values_131, (std::vector<double>{0.5, 1.0}));
  }
}

TEST(DwgClassEntities, AngularConstraintParameterEntityOfAShortRecordKeepsZeros) {
  ClassEntityRun run("BLOCKANGULARCONSTRAINTPARAMETERENTITY", "AcDbBlockAngularConstraintParameterEntity");
  // The body is empty, so the record ends after the common entity data. The entity is still made:
  // its fields read as zero, and a zero count leaves the closing list empty.
  const auto* entity = dynamic_cast<const ExtendedEntity*>(run.convert(EntityBody(CadVersion::AC1018)));
  ASSERT_TRUE(entity);
  const auto* block = std::get_if<DynamicBlockEntityData>(&entity->data);
  ASSERT_TRUE(block && block->angular_constraint);
  EXPECT_EQ(block->angular_constraint->values_131.size(), 0u);
  EXPECT_EQ(block->angular_constraint->dependency_handle, Handle{});
}

TEST(DwgClassEntities, ParameterEntityOfAnUnknownDxfNameIsDroppedWithANote) {
  // The implementing class name reads like a parameter entity, but that does not save the record
  // when its DXF name is not known. No entity is added, and the single warning must carry the
  // implementing name so that the dropped record can be identified.
  ClassEntityRun run("NOTADYNAMICBLOCKENTITY", "AcDbBlockXYParameterEntity");
  EXPECT_EQ(run.convert(EntityBody(CadVersion::AC1018)), nullptr);
  ASSERT_EQ(run.batch.warnings.size(), 1u);
  EXPECT_NE(run.batch.warnings[0].find("AcDbBlockXYParameterEntity"), std::string::npos);
}

}  // namespace
}  // namespace zaruziru

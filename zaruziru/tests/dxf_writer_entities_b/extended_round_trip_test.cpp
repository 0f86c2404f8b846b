// The extended entities (classes without a kind of their own) come back from a written file: each
// class with its subclass data, point clouds, kept proxies, FORMAT with its kept pairs, and the
// registered classes in their own form or inside a proxy.
#include "zaruziru/embedded/proxy_payload/registered_class_payload.hpp"
#include "../dxf_writer_entities_a/round_trip_support.hpp"

namespace zaruziru {
namespace {

using namespace entities_a_test;
using writer_test::body_codes;
using writer_test::Pairs;
using writer_test::value_of;
using writer_test::values_of;
using writer_test::written_record;

// Wraps class data in an entity and runs decorate on its common data, so a case built here also
// carries a layer, a linetype, an RGB colour and one extended data record. That RGB colour comes
// back as its nearest index in versions before AC1018, which expect_same_common allows for. A case
// that must go out without extended data has to clear the records afterwards.
ExtendedEntity extended(ExtendedEntityData data) {
  ExtendedEntity e{std::move(data)};
  decorate(e.common);
  return e;
}

// Sends one entity through round_trip_cases, so `fields` runs up to 14 times: seven versions, each
// in ASCII and binary. T must be the alternative that e.data holds, as std::get on `want` throws
// otherwise. `name` is just the label in failure messages; it does not choose the class. The list
// keeps the address of `e`, which is fine for a temporary argument because it lives until the
// whole call ends.
template <class T, class Fields>
void round_trip_class(const std::string& name, const ExtendedEntity& e, Fields&& fields) {
  round_trip_cases<ExtendedEntity>(name, {&e}, [&](const ExtendedEntity& want, const ExtendedEntity& got,
                                                   const RoundTrip& r) {
    // An entity may come back as another class, for instance as a plain proxy, so the alternative
    // is checked before std::get. The assertion leaves this lambda alone, and the loop goes on
    // with the next version and form. The index in the message tells which class came back
    // instead.
    ASSERT_TRUE(std::holds_alternative<T>(got.data)) << r.where << ": class " << got.data.index();
    fields(std::get<T>(want.data), std::get<T>(got.data), r);
  });
}

TEST(DxfWriterExtendedRoundTrip, CameraSectionTextsMarkerAndModel) {
  // The handle is a made-up number, not one taken from the document: the case asks that the value
  // itself survives, not that it leads to an object.
  round_trip_class<CameraData>("CAMERA", extended(CameraData{Handle{0x44}}),
                               [](const CameraData& want, const CameraData& got, const RoundTrip& r) {
                                 // EXPECT_SAME expands to code that uses the names `want`, `got`
                                 // and `where`, so each lambda that uses it needs parameters and a
                                 // local with exactly these names.
                                 const std::string& where = r.where;
                                 EXPECT_SAME(view_handle);
                               });

  SectionObjectData section;
  section.name = "Section A";
  section.vertices = {{0, 0, 0}, {10, 0, 0}};
  // One vertex here against two in the list above, so mixing up the two lists or their counts
  // would show.
  section.back_line_vertices = {{0, 5, 0}};
  section.vertical_direction = {0, 1, 0};
  section.top_height = 3;
  section.bottom_height = -1;
  section.geometry_settings_handle = Handle{0x45};
  // An index colour, because EXPECT_SAME compares it as it is. The mapping of RGB to an index by
  // color_in is applied to the common colour alone.
  section.indicator_color = Color::index(2);
  section.state = 1;
  section.flags = 4;
  section.indicator_transparency = 70;
  round_trip_class<SectionObjectData>(
      "SECTIONOBJECT", extended(section), [](const SectionObjectData& want, const SectionObjectData& got,
                                             const RoundTrip& r) {
        const std::string& where = r.where;
        EXPECT_SAME(name);
        EXPECT_SAME(vertices);
        EXPECT_SAME(back_line_vertices);
        EXPECT_SAME(vertical_direction);
        EXPECT_SAME(top_height);
        EXPECT_SAME(bottom_height);
        EXPECT_SAME(geometry_settings_handle);
        EXPECT_SAME(indicator_color);
        EXPECT_SAME(state);
        EXPECT_SAME(flags);
        EXPECT_SAME(indicator_transparency);
      });

  ArcAlignedTextData arc;
  arc.text = "Round";
  arc.font_name = "arial.ttf";
  arc.big_font_name = "big.shx";
  arc.style_name = "Standard";
  arc.center = {1, 2, 0};
  arc.arc_radius = 5;
  arc.width_factor = 0.8;
  arc.text_height = 0.5;
  // The spacing and the three offsets run from 0.1 to 0.4 without a repeat, so two of them swapped
  // on the way would be noticed. None of these values is exact in binary, so they also need enough
  // digits in an ASCII file to give the same double again.
  arc.character_spacing = 0.1;
  arc.offset_from_arc = 0.2;
  arc.right_offset = 0.3;
  arc.left_offset = 0.4;
  arc.start_angle = 0.5;
  arc.end_angle = 2.5;
  arc.normal = {0, 0, -1};
  arc.arc_handle = Handle{0x46};
  arc.color_value = 5;
  arc.direction = 1;
  arc.alignment = 2;
  arc.side = 1;
  arc.character_set = 0;
  arc.pitch_and_family = 34;
  arc.reversed_character_order = true;
  arc.bold = true;
  arc.underline = true;
  arc.shx_font = true;
  arc.wizard_flag = true;
  round_trip_class<ArcAlignedTextData>("ARCALIGNEDTEXT", extended(arc), [](const ArcAlignedTextData& want,
                                                                            const ArcAlignedTextData& got,
                                                                            const RoundTrip& r) {
    const std::string& where = r.where;
    EXPECT_SAME(text);
    EXPECT_SAME(font_name);
    EXPECT_SAME(big_font_name);
    EXPECT_SAME(style_name);
    EXPECT_SAME(center);
    EXPECT_SAME(arc_radius);
    EXPECT_SAME(width_factor);
    EXPECT_SAME(text_height);
    EXPECT_SAME(character_spacing);
    EXPECT_SAME(offset_from_arc);
    EXPECT_SAME(right_offset);
    EXPECT_SAME(left_offset);
    // EXPECT_SAME asks for exact equality, unlike EXPECT_SAME_ANGLE with its small tolerance. A
    // change in the last bit of 0.5 or 2.5 would fail here.
    EXPECT_SAME(start_angle);
    EXPECT_SAME(end_angle);
    EXPECT_SAME(normal);
    EXPECT_SAME(arc_handle);
    EXPECT_SAME(color_value);
    EXPECT_SAME(direction);
    EXPECT_SAME(alignment);
    EXPECT_SAME(side);
    EXPECT_SAME(pitch_and_family);
    EXPECT_SAME(reversed_character_order);
    EXPECT_SAME(bold);
    // Not set above, so this compares the default value, between two neighbours that were set to
    // true.
    EXPECT_SAME(italic);
    EXPECT_SAME(underline);
    EXPECT_SAME(shx_font);
    EXPECT_SAME(wizard_flag);
  });

  RTextData rtext;
  rtext.style_name = "Standard";
  // An expression rather than plain words: the text itself has to come back, not a result worked
  // out from it.
  rtext.contents = "$(getvar, dwgname)";
  rtext.insertion_point = {3, 4, 0};
  rtext.normal = {0, 0, -1};
  rtext.rotation = 0.25;
  rtext.text_height = 2.5;
  rtext.type_flags = 1;
  round_trip_class<RTextData>("RTEXT", extended(rtext),
                              [](const RTextData& want, const RTextData& got, const RoundTrip& r) {
                                const std::string& where = r.where;
                                EXPECT_SAME(style_name);
                                EXPECT_SAME(contents);
                                EXPECT_SAME(insertion_point);
                                EXPECT_SAME(normal);
                                EXPECT_SAME(rotation);
                                EXPECT_SAME(text_height);
                                EXPECT_SAME(type_flags);
                              });

  PositionMarkerData marker;
  marker.notes = "Gate";
  marker.position = {100, 200, 0};
  marker.scale = 1.5;
  marker.landing_gap = 0.25;
  marker.type = 1;
  marker.first_flag = true;
  marker.second_flag = true;
  marker.text_alignment = 2;
  // A reference to the label inside `marker`, so the lines below fill the marker itself.
  MText& label = marker.label.ensure();
  label.value = "North gate";
  label.style = "Notes";
  label.insertion_point = {101, 201, 0};
  label.height = 0.5;
  label.rectangle_width = 4;
  // Copied once the label is filled in, so the two markers differ in nothing but the label. The
  // pair covers both the record with an embedded text and the one without.
  PositionMarkerData bare_marker = marker;
  bare_marker.label.reset();
  for (const PositionMarkerData* m : {&marker, &bare_marker}) {
    round_trip_class<PositionMarkerData>(
        "POSITIONMARKER", extended(*m), [](const PositionMarkerData& want, const PositionMarkerData& got,
                                           const RoundTrip& r) {
          const std::string& where = r.where;
          EXPECT_SAME(notes);
          EXPECT_SAME(position);
          EXPECT_SAME(scale);
          EXPECT_SAME(landing_gap);
          EXPECT_SAME(type);
          EXPECT_SAME(first_flag);
          EXPECT_SAME(second_flag);
          EXPECT_SAME(text_alignment);
          // Presence is compared before any label field, since the lines below reach through the
          // label on both sides. For the bare marker the case ends at the return, having shown
          // that no label was made up by the reader.
          ASSERT_EQ(static_cast<bool>(got.label), static_cast<bool>(want.label)) << where;
          if (!want.label) return;
          EXPECT_SAME(label->value);
          EXPECT_SAME(label->style);
          EXPECT_SAME(label->insertion_point);
          EXPECT_SAME(label->normal);
          EXPECT_SAME(label->height);
          EXPECT_SAME(label->rectangle_width);
        });
  }

  CoordinationModelData model;
  // Element i holds i/4 (0, 0.25, 0.5 and so on), so all elements differ and a transposed or
  // shifted matrix cannot pass. Quarters are exact in binary, which leaves order as the thing
  // tested here.
  for (std::size_t i = 0; i < model.transform.size(); ++i) model.transform[i] = static_cast<double>(i) / 4;
  model.definition_handle = Handle{0x47};
  model.unit_factor = 0.001;
  model.flags = 2;
  round_trip_class<CoordinationModelData>(
      "COORDINATION_MODEL", extended(model), [](const CoordinationModelData& want, const CoordinationModelData& got,
                                                const RoundTrip& r) {
        const std::string& where = r.where;
        EXPECT_SAME(transform);
        EXPECT_SAME(definition_handle);
        EXPECT_SAME(unit_factor);
        EXPECT_SAME(flags);
      });
}

TEST(DxfWriterExtendedRoundTrip, PointClouds) {
  PointCloudData cloud;
  cloud.name = "Scan";
  cloud.source_files = {"a.rcs", "b.rcs"};
  cloud.text_3 = "WGS84";
  cloud.location = {1, 2, 3};
  cloud.point_11 = {-5, -5, -5};
  cloud.point_12 = {5, 5, 5};
  cloud.value_92 = 123456;
  cloud.point_13 = {7, 8, 9};
  // Set away from the usual 1,0,0 and 0,1,0, so axes that were lost and replaced by such values
  // would not pass. The third axis is left at its default and compared all the same.
  cloud.x_axis = {0, 1, 0};
  cloud.y_axis = {-1, 0, 0};
  cloud.handle_330 = Handle{0x50};
  cloud.handle_360 = Handle{0x51};
  cloud.value_40 = 0.5;
  cloud.value_41 = 1.5;
  cloud.value_42 = 2.5;
  cloud.value_43 = 3.5;
  cloud.flags_70 = 4;
  cloud.flags_71 = 5;
  cloud.flag_290 = true;
  round_trip_class<PointCloudData>("ACDBPOINTCLOUD", extended(cloud), [](const PointCloudData& want,
                                                                         const PointCloudData& got,
                                                                         const RoundTrip& r) {
    const std::string& where = r.where;
    EXPECT_SAME(name);
    EXPECT_SAME(source_files);
    EXPECT_SAME(text_3);
    EXPECT_SAME(location);
    EXPECT_SAME(point_11);
    EXPECT_SAME(point_12);
    EXPECT_SAME(value_92);
    EXPECT_SAME(point_13);
    EXPECT_SAME(x_axis);
    EXPECT_SAME(y_axis);
    EXPECT_SAME(z_axis);
    EXPECT_SAME(handle_330);
    EXPECT_SAME(handle_360);
    EXPECT_SAME(value_40);
    EXPECT_SAME(value_41);
    EXPECT_SAME(value_42);
    EXPECT_SAME(value_43);
    EXPECT_SAME(flags_70);
    EXPECT_SAME(flags_71);
    EXPECT_SAME(flag_290);
  });

  PointCloudExData ex;
  ex.name = "ScanEx";
  ex.text_2 = "two";
  ex.text_3 = "three";
  ex.text_4 = "four";
  ex.location = {1, 1, 1};
  ex.point_11 = {2, 2, 2};
  ex.point_12 = {3, 3, 3};
  ex.z_axis = {0, 0, -1};
  ex.handle_330 = Handle{0x52};
  ex.handle_360 = Handle{0x53};
  ex.value_40 = 0.5;
  ex.value_41 = 0.75;
  ex.value_90 = 9;
  ex.value_91 = 10;
  ex.flags_70 = 1;
  ex.first_flags_71 = 2;
  // Two members share the number 71 in their names. The values 2 and 3 tell them apart, so reading
  // them in the wrong order would fail.
  ex.second_flags_71 = 3;
  ex.flags_72 = 4;
  ex.flag_290 = true;
  ex.flag_291 = true;
  ex.flag_293 = true;
  // flag_292 and flag_294 are left at their defaults and compared too, so a flag that landed in a
  // neighbouring member could show.
  ex.flag_295 = true;
  PointCloudCropBoundary crop;
  crop.type = 2;
  crop.first_flag = true;
  crop.origin = {1, 2, 3};
  crop.u_axis = {0, 1, 0};
  crop.v_axis = {0, 0, 1};
  crop.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  // The filled boundary comes first and a default one second, so the reader has to start the
  // second afresh. Values carried over from `crop`, such as its type or its vertices, would make
  // the second comparison fail.
  ex.cropping_boundaries = {crop, PointCloudCropBoundary{}};
  round_trip_class<PointCloudExData>("ACDBPOINTCLOUDEX", extended(ex), [](const PointCloudExData& want,
                                                                          const PointCloudExData& got,
                                                                          const RoundTrip& r) {
    const std::string& where = r.where;
    EXPECT_SAME(name);
    EXPECT_SAME(text_2);
    EXPECT_SAME(text_3);
    EXPECT_SAME(text_4);
    EXPECT_SAME(location);
    EXPECT_SAME(point_11);
    EXPECT_SAME(point_12);
    EXPECT_SAME(x_axis);
    EXPECT_SAME(y_axis);
    EXPECT_SAME(z_axis);
    EXPECT_SAME(handle_330);
    EXPECT_SAME(handle_360);
    EXPECT_SAME(value_40);
    EXPECT_SAME(value_41);
    EXPECT_SAME(value_90);
    EXPECT_SAME(value_91);
    EXPECT_SAME(flags_70);
    EXPECT_SAME(first_flags_71);
    EXPECT_SAME(second_flags_71);
    EXPECT_SAME(flags_72);
    EXPECT_SAME(flag_290);
    EXPECT_SAME(flag_291);
    EXPECT_SAME(flag_292);
    EXPECT_SAME(flag_293);
    EXPECT_SAME(flag_294);
    EXPECT_SAME(flag_295);
    // The loop indexes `got` by the count of `want`, so the sizes must match before it starts.
    ASSERT_EQ(got.cropping_boundaries.size(), want.cropping_boundaries.size()) << where;
    for (std::size_t i = 0; i < want.cropping_boundaries.size(); ++i) {
      EXPECT_SAME(cropping_boundaries[i].type);
      EXPECT_SAME(cropping_boundaries[i].first_flag);
      EXPECT_SAME(cropping_boundaries[i].second_flag);
      EXPECT_SAME(cropping_boundaries[i].origin);
      EXPECT_SAME(cropping_boundaries[i].u_axis);
      EXPECT_SAME(cropping_boundaries[i].v_axis);
      EXPECT_SAME(cropping_boundaries[i].vertices);
    }
  });
}

TEST(DxfWriterExtendedRoundTrip, OleFramePrintConfigStepsAndDynamicBlocks) {
  OleFrameData ole;
  // 300 bytes are more than one binary chunk holds (254 hex digits, or 127 bytes), so the data has
  // to be split and joined again without loss.
  ole.ole_data.bytes.assign(300, 0x3C);
  ole.ole_version = 2;
  ole.value_71 = 7;
  round_trip_class<OleFrameData>("OLEFRAME", extended(ole),
                                 [](const OleFrameData& want, const OleFrameData& got, const RoundTrip& r) {
                                   const std::string& where = r.where;
                                   EXPECT_SAME(ole_version);
                                   EXPECT_SAME(value_71);
                                   EXPECT_SAME(ole_data.bytes);
                                 });
  LayoutPrintConfigData print;
  print.value_93 = 9;
  round_trip_class<LayoutPrintConfigData>(
      "LAYOUTPRINTCONFIG", extended(print),
      [](const LayoutPrintConfigData& want, const LayoutPrintConfigData& got, const RoundTrip& r) {
        const std::string& where = r.where;
        EXPECT_SAME(value_93);
      });
  // SequenceStep is a variant inside the variant of extended classes, so
  // round_trip_class<SequenceStep> can tell that some step came back but not which one.
  for (const SequenceStep& step : {SequenceStep{RepeatStep{}}, SequenceStep{EndRepeatStep{2, 3, 0.5, 1.5}},
                                   SequenceStep{LoadStep{0, "part.dwg"}}, SequenceStep{JumpStep{12}}}) {
    round_trip_class<SequenceStep>("STEP", extended(step), [](const SequenceStep& want, const SequenceStep& got,
                                                              const RoundTrip& r) {
      // Compares the inner alternative. Once the indices are equal, the std::get calls on `got`
      // below cannot throw. A RepeatStep matches none of the branches, so the index is all that is
      // compared for it.
      ASSERT_EQ(got.index(), want.index()) << r.where;
      if (const auto* w = std::get_if<EndRepeatStep>(&want)) {
        const auto& g = std::get<EndRepeatStep>(got);
        EXPECT_TRUE(g.value_70 == w->value_70 && g.value_71 == w->value_71 && g.value_40 == w->value_40 &&
                    g.value_41 == w->value_41)
            << r.where;
      } else if (const auto* l = std::get_if<LoadStep>(&want)) {
        EXPECT_EQ(std::get<LoadStep>(got).text, l->text) << r.where;
      } else if (const auto* j = std::get_if<JumpStep>(&want)) {
        EXPECT_EQ(std::get<JumpStep>(got).target, j->target) << r.where;
      }
    });
  }
  // These two carry nothing but their kind, which must be recovered from the file. The kind's name
  // is used here as the failure label.
  for (DynamicBlockKind kind : {DynamicBlockKind::FlipGrip, DynamicBlockKind::XyParameter}) {
    DynamicBlockEntityData grip;
    grip.kind = kind;
    round_trip_class<DynamicBlockEntityData>(
        std::string(dynamic_block_kind_name(kind)), extended(grip),
        [](const DynamicBlockEntityData& want, const DynamicBlockEntityData& got, const RoundTrip& r) {
          EXPECT_EQ(got.kind, want.kind) << r.where;
        });
  }
  DynamicBlockEntityData angular;
  angular.kind = DynamicBlockKind::AngularConstraintParameter;
  // A reference into `angular`: all the values must be set before extended(angular) below, which
  // takes a copy.
  AngularConstraintParameterData& a = angular.angular_constraint.ensure();
  a.value_type = 40;
  a.node_id = 3;
  a.value = 1.25;
  a.element_name = "Angle1";
  a.show_properties = true;
  a.base_point = {1, 0, 0};
  a.end_point = {0, 1, 0};
  a.location_ids = {1, 2, 3, 4};
  a.connections[0] = {BlockConnection{5, "Start"}};
  a.value_177 = 2;
  a.dependency_handle = Handle{0x60};
  a.point_1011 = {2, 2, 0};
  a.point_1012 = {3, 3, 0};
  a.texts_305 = {"first", "second", "description"};
  a.value_140 = 0.75;
  a.flag_280 = true;
  a.value_96 = 1;
  a.values_128 = {0.0, 3.0, 0.5};
  a.values_131 = {0.5, 1.0, 1.5};
  round_trip_class<DynamicBlockEntityData>(
      "BLOCKANGULARCONSTRAINTPARAMETERENTITY", extended(angular),
      [](const DynamicBlockEntityData& want, const DynamicBlockEntityData& got, const RoundTrip& r) {
        ASSERT_EQ(got.kind, want.kind) << r.where;
        // The data sits behind an optional holder, so its presence is asserted before it is
        // dereferenced in the next lines.
        ASSERT_TRUE(got.angular_constraint) << r.where;
        const AngularConstraintParameterData& w = *want.angular_constraint;
        const AngularConstraintParameterData& g = *got.angular_constraint;
        // The values are compared exactly and in groups: a failure tells the version and the form,
        // but not which member of the group differs.
        EXPECT_TRUE(g.value_type == w.value_type && g.node_id == w.node_id && g.value == w.value &&
                    g.element_name == w.element_name && g.show_properties == w.show_properties)
            << r.where;
        EXPECT_TRUE(g.base_point == w.base_point && g.end_point == w.end_point && g.location_ids == w.location_ids)
            << r.where;
        EXPECT_EQ(g.connections[0].size(), 1u) << r.where;
        EXPECT_TRUE(g.value_177 == w.value_177 && g.dependency_handle == w.dependency_handle) << r.where;
        EXPECT_TRUE(g.point_1011 == w.point_1011 && g.point_1012 == w.point_1012 && g.texts_305 == w.texts_305)
            << r.where;
        EXPECT_TRUE(g.value_140 == w.value_140 && g.flag_280 == w.flag_280 && g.value_96 == w.value_96 &&
                    g.values_128 == w.values_128 && g.values_131 == w.values_131)
            << r.where;
      });
}

// A kept proxy entity comes back with its graphics, data, texts and references, in ASCII and binary
// files of every version; the version fields by version.
TEST(DxfWriterExtendedRoundTrip, KeptProxyEntity) {
  ProxyEntityData proxy;
  proxy.class_id = 498;
  proxy.application_class_id = 500;
  proxy.format_version = 27;
  proxy.maintenance_version = 105;
  proxy.data_in_dxf_form = true;
  std::vector<std::uint8_t> graphics(200, 0x0F);
  // The second argument counts bits: 200 bytes make 1600, so here the last byte is used in full.
  proxy.graphics = split_binary_chunks(graphics, 1600, 0);
  std::vector<std::uint8_t> data(150, 0xA5);
  // 150 bytes would be 1200 bits, and 1195 leaves the last five unused. The exact count has to
  // come back, not one rounded up to whole bytes. The 2395 bits for 300 bytes below are five short
  // in the same way.
  proxy.entity_data = split_binary_chunks(data, 1195, 1);
  std::vector<std::uint8_t> texts(300, 0x3C);
  proxy.further_data = split_binary_chunks(texts, 2395, 1);
  // Two different handles with two different second numbers, so both the order of the references
  // and the pairing inside each one are tested.
  proxy.object_ids = {ObjectIdReference{Handle{0x70}, 1}, ObjectIdReference{Handle{0x71}, 4}};
  round_trip_class<ProxyEntityData>("ACAD_PROXY_ENTITY", extended(proxy), [](const ProxyEntityData& want,
                                                                             const ProxyEntityData& got,
                                                                             const RoundTrip& r) {
    const std::string& where = r.where;
    EXPECT_SAME(class_id);
    // Kept in every version: AC1032 files give 91 before the two version groups.
    EXPECT_SAME(application_class_id);
    EXPECT_SAME(format_version);
    EXPECT_SAME(maintenance_version);
    EXPECT_SAME(data_in_dxf_form);
    // The joined bytes are compared instead of the lists of chunks, so a different cut into pieces
    // does not matter. The bit counts below need a comparison of their own, because 1195 and 1200
    // bits both take 150 bytes.
    EXPECT_EQ(join_binary_chunks(got.graphics), join_binary_chunks(want.graphics)) << where;
    EXPECT_EQ(got.entity_data.total_bit_count, want.entity_data.total_bit_count) << where;
    EXPECT_EQ(join_binary_chunks(got.entity_data), join_binary_chunks(want.entity_data)) << where;
    EXPECT_EQ(got.further_data.total_bit_count, want.further_data.total_bit_count) << where;
    EXPECT_EQ(join_binary_chunks(got.further_data), join_binary_chunks(want.further_data)) << where;
    EXPECT_SAME(object_ids);
  });
}

// Builds a class record under the given name with a real, two strings, an integer and a handle,
// the last entry under a second class marker. The string of 300 characters makes the payload
// longer than two chunks of 127 bytes (254), which the check on the number of 310 groups below
// relies on. Entries are compared as a list, so their order counts.
RegisteredClassData registered_class(std::string name) {
  RegisteredClassData data;
  data.payload.first_name = std::move(name);
  data.payload.second_name = "AcDbWall";
  data.payload.entries = {{"AcDbWall", 40, 2.5}, {"AcDbWall", 1, std::string("brick")},
                          {"AcDbWall", 90, std::int32_t{7}}, {"AcDbWall", 300, std::string(300, 'q')},
                          {"AcDbWallStyle", 340, Handle{0x33}}};
  data.payload.data.data_flag = 1;
  return data;
}

// A registered class that the reader takes back by its own name (in the ENTITIES section) goes out in
// its own form; any other inside a proxy that carries its whole record.
TEST(DxfWriterExtendedRoundTrip, RegisteredClassesInTheirOwnFormOrInsideAProxy) {
  for (const char* name : {"WALL", "ACME_GADGET"}) {
    ExtendedEntity e = extended(registered_class(name));
    // Extended data would read back as values of the class: only a record without it goes out in its
    // own form.
    if (std::string_view(name) == "WALL") e.common.extra_mut().extended_data.records.clear();
    // Both names must come back as RegisteredClassData. For ACME_GADGET this means that the reader
    // opens the proxy and restores the class from the payload; a result left as ProxyEntityData
    // would fail in round_trip_class.
    round_trip_class<RegisteredClassData>(name, e, [&](const RegisteredClassData& want,
                                                       const RegisteredClassData& got, const RoundTrip& r) {
      const std::string& where = r.where;
      EXPECT_SAME(payload.first_name);
      EXPECT_SAME(payload.entries);
      EXPECT_SAME(object_ids);
    });
    Document d = Document::with_version(CadVersion::AC1032);
    d.add_entity(e);
    const bool own_form = std::string_view(name) == "WALL";
    // The two forms exclude each other: WALL must give a record of its own and no proxy,
    // ACME_GADGET a proxy and no record under its own name.
    EXPECT_EQ(written_record(d, name).empty(), !own_form) << name;
    const Pairs proxy = written_record(d, "ACAD_PROXY_ENTITY");
    EXPECT_EQ(proxy.empty(), own_form) << name;
    // The rest reads groups of the proxy record, which is empty for WALL.
    if (own_form) continue;
    // The proxy says its graphics are 0 bytes long; AC1032 leaves out 91; 95 and 70 are 0.
    EXPECT_EQ(value_of(proxy, 160), "0");
    EXPECT_FALSE(value_of(proxy, 91).has_value());
    // Values are compared as the text in the file. Groups 95 and 70 are padded on the left to six
    // characters, while 160 above has no padding.
    EXPECT_EQ(value_of(proxy, 95), "     0");
    EXPECT_EQ(value_of(proxy, 70), "     0");
    // The payload: its size in bits, then its bytes in pieces of at most 127.
    std::size_t bytes = 0;
    for (const std::string& chunk : values_of(proxy, 310)) {
      EXPECT_LE(chunk.size(), 254u);
      // Two hex digits make one byte, so a full piece of 254 characters adds 127.
      bytes += chunk.size() / 2;
    }
    // The 300-character entry alone does not fit in two pieces, so at least three are needed. A
    // smaller entry in registered_class could make this fail although the writer is right.
    EXPECT_GT(values_of(proxy, 310).size(), 2u);
    // The size is given in bits: three full pieces would be 381 bytes, and group 93 would then say
    // 3048. std::stoul skips the padding in front of the number.
    EXPECT_EQ(std::stoul(*value_of(proxy, 93)), 8 * bytes);
  }
  // With extended data, or in a block (where the reader keeps foreign names as unknown entities), a
  // class the reader knows by name goes inside a proxy too.
  Document with_xdata = Document::with_version(CadVersion::AC1027);
  // The same class as in the loop, but with the extended data from extended() left in place, which
  // is enough to rule out its own form.
  with_xdata.add_entity(extended(registered_class("WALL")));
  EXPECT_TRUE(written_record(with_xdata, "WALL").empty());
  Document d = Document::with_version(CadVersion::AC1027);
  d.block_records.insert(BlockRecord("PARTS"));
  d.add_entity_to_block(EntityPtr(std::make_shared<ExtendedEntity>(extended(registered_class("WALL")))), "PARTS");
  EXPECT_FALSE(written_record(d, "ACAD_PROXY_ENTITY").empty());
  // In contrast to the AC1032 record above, an AC1027 proxy does have group 91, again padded to
  // six characters.
  EXPECT_EQ(value_of(written_record(d, "ACAD_PROXY_ENTITY"), 91), "   499");
}

TEST(DxfWriterExtendedGroups, FormatKeptPairsAndEmptyClassRecords) {
  // A FORMAT entity read with its pairs goes back as those pairs: its own handle in group 5, the 102
  // groups whole from the common data, the extended data once, after them.
  round_trip_everywhere(
      "Format",
      [](Document& d) {
        FormatData format;
        // The handle 9A is deliberately not the entity's own. The 102 and 1001 pairs are just the
        // openings of their groups and mark the place where the contents from the common data go.
        // They count as one pair each, so seven pairs are expected back.
        format.pairs = {{5, "9A"},        {102, "{ACAD_REACTORS"},    {100, "AcDbEntity"},
                        {8, "Notes"},     {100, "mcsDbObjectFormat"}, {1, "x"},
                        {1001, "APP"}};
        ExtendedEntity kept{format};
        // The handle is looked up in the document being filled, because each version and form
        // starts from a new one. That is why the entity is built inside this lambda and not once
        // outside.
        kept.common.extra_mut().reactors = {d.block_records.get("*Model_Space")->handle};
        kept.common.extra_mut().extended_data.records.push_back({"APP", {ExtendedDataValue::string("y")}});
        return *d.add_entity(kept);
      },
      [](const RoundTrip& r) {
        const auto* back = r.entity<ExtendedEntity>();
        ASSERT_NE(back, nullptr) << r.where;
        const auto* format = std::get_if<FormatData>(&back->data);
        ASSERT_NE(format, nullptr) << r.where;
        // There is no case object in scope here, so the expected pairs come from the written
        // document, through the handle that the first lambda returned.
        const auto& want = std::get<FormatData>(r.written.get_entity_as<ExtendedEntity>(r.handle)->data).pairs;
        ASSERT_EQ(format->pairs.size(), want.size()) << r.where;
        // The first pair must now hold the handle that the document gave the entity, in hex,
        // instead of 9A. The loop below therefore starts at 1.
        EXPECT_EQ(format->pairs[0].value, r.handle.to_hex()) << r.where;
        for (std::size_t i = 1; i < want.size(); ++i) EXPECT_EQ(format->pairs[i], want[i]) << r.where;
        // Compared with the model space record of the document that was read, so the reactor must
        // still point at the right object there.
        EXPECT_EQ(back->common.extra().reactors,
                  (std::vector<Handle>{r.read.block_records.get("*Model_Space")->handle}))
            << r.where;
        // The extended data is named twice in the entity, by the 1001 pair and by the common data.
        // A count of one shows that it was not written or read double.
        EXPECT_EQ(back->common.extra().extended_data.records.size(), 1u) << r.where;
      });
  Document plain = Document::with_version(CadVersion::AC1021);
  plain.add_entity(ExtendedEntity{FormatData{}});
  // With no pairs kept, a single marker is left in the body, and the next check shows that it is
  // the general entity marker.
  EXPECT_EQ(body_codes(written_record(plain, "Format")), (std::vector<int>{100}));
  EXPECT_EQ(value_of(written_record(plain, "Format"), 100), "AcDbEntity");

  // Class records with nothing of their own end after the head or their marker.
  Document g = Document::with_version(CadVersion::AC1021);
  // A default dynamic block entity is looked up below under the general name DYNAMICBLOCKENTITY,
  // while the one with kind FlipGrip gets a record name and a class marker of its own.
  g.add_entity(ExtendedEntity{DynamicBlockEntityData{}});
  g.add_entity(ExtendedEntity{SequenceStep{RepeatStep{}}});
  DynamicBlockEntityData flip;
  flip.kind = DynamicBlockKind::FlipGrip;
  g.add_entity(ExtendedEntity{flip});
  g.add_entity(ExtendedEntity{SectionObjectData{}});
  EXPECT_EQ(body_codes(written_record(g, "DYNAMICBLOCKENTITY")), std::vector<int>{});
  EXPECT_EQ(body_codes(written_record(g, "REPEAT")), std::vector<int>{});
  // The order matters as well: the general entity marker comes first, the marker of the class
  // after it.
  EXPECT_EQ(values_of(written_record(g, "FLIPGRIPENTITY"), 100),
            (std::vector<std::string>{"AcDbEntity", "AcDbBlockFlipGripEntity"}));
  const Pairs section = written_record(g, "SECTIONOBJECT");
  // A section with no vertices still gives both groups, as padded zeros, instead of leaving them
  // out.
  EXPECT_EQ(value_of(section, 92), "     0");
  EXPECT_EQ(value_of(section, 93), "     0");
}

}  // namespace
}  // namespace zaruziru

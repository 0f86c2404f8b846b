// Extended entities with fields of their own (position markers, point clouds, layout print
// configurations) and records kept as read, written as DWG and read back by our own reader.
#include <tuple>

#include <gtest/gtest.h>

#include "zaruziru/entities/records/extended.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "round_trip_support.hpp"
#include "checksum_verifier.hpp"

namespace zaruziru {
namespace extended_entity_records_test {

using test_support::write_and_read;

// The tests for classed records loop over this list, so each expectation has to hold in every
// version named here. Where a field is stored only from some version on, the expectation depends
// on the version, as for the viewing fields of the point cloud from AC1027.
constexpr CadVersion kClassVersions[] = {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021,
                                         CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032};

// Joins the messages, each closed by a newline, so an empty string means that the writer left no
// note. Comparing the text with "" instead of comparing a count makes a failing test print the
// notes themselves.
std::string notes_of(const DwgWriteReport& report) {
  std::string out;
  for (const auto& n : report.notes.entries()) out += n.message + "\n";
  return out;
}

// Writes one extended entity and gives back the data of the same alternative, or null.
template <class T>
struct ExtendedRoundTrip {
  // Keeps the bytes, the writer's report and the document read back together, since data below
  // points into that document.
  test_support::RoundTrip trip;
  // Not owned: it points into the entity held by trip.document, so it may be read only while that
  // document lives. It stays null when the entity is gone or came back as another alternative.
  const T* data = nullptr;
};

// Puts data into a fresh document as its only added entity, writes and reads it, and looks the
// entity up by the handle it was given. The read must be clean, checksums included, and the writer
// must leave no note, so data has to be something the version can store without loss notices. The
// checks in this body are non-fatal, because a function that returns a value cannot use ASSERT;
// callers therefore test data for null before using it.
template <class T>
ExtendedRoundTrip<T> round_trip(CadVersion version, const T& data) {
  Document d = Document::with_version(version);
  const Handle h = *d.add_entity(ExtendedEntity(data));
  ExtendedRoundTrip<T> out;
  out.trip = write_and_read(d);
  test_support::expect_clean_read(out.trip, test_support::verify_checksums(out.trip.bytes));
  EXPECT_EQ(notes_of(out.trip.report), "");
  // The type of out depends on T, so the word template is needed for the compiler to take the <
  // after the member name as the start of template arguments.
  const ExtendedEntity* back = out.trip.document.template get_entity_as<ExtendedEntity>(h);
  EXPECT_NE(back, nullptr);
  // std::get_if gives null when the entity holds another alternative, so a record read back as the
  // wrong kind fails the check below instead of throwing.
  if (back) out.data = std::get_if<T>(&back->data);
  EXPECT_NE(out.data, nullptr);
  return out;
}

// The three forms differ in second_flag and label: form 0 has neither, form 1 sets the flag but
// gives no label, form 2 sets the flag and gives a label of its own. A label is expected back
// whenever the flag is set, so in form 1 one has to be made on the way.
TEST(PositionMarkerRecord, WithAndWithoutItsLabel) {
  for (CadVersion version : kClassVersions) {
    for (int form = 0; form < 3; ++form) {
      SCOPED_TRACE(fmt::format("{} form {}", code_text(version), form));
      PositionMarkerData m;
      m.type = 1;
      m.position = {5.0, 6.0, 0.0};
      m.scale = 2.5;
      m.notes = "well";
      m.landing_gap = 0.25;
      m.first_flag = true;
      m.text_alignment = 2;
      // True for forms 1 and 2. The check on the label further down uses the same condition, form
      // != 0, so the two have to change together.
      m.second_flag = form != 0;
      if (form == 2) {
        MText& label = m.label.ensure();
        // Replaces the whole MText behind the reference, so the height must be set after this line
        // or it would be overwritten.
        label = MText::from_text("label text", {5.0, 6.0, 0.0});
        label.height = 1.5;
      }
      const auto r = round_trip(version, m);
      // A null result has already been reported inside round_trip; skipping it keeps the remaining
      // forms and versions running.
      if (!r.data) continue;
      EXPECT_EQ(r.data->type, m.type);
      EXPECT_EQ(r.data->position, m.position);
      EXPECT_EQ(r.data->scale, m.scale);
      EXPECT_EQ(r.data->notes, m.notes);
      EXPECT_EQ(r.data->landing_gap, m.landing_gap);
      EXPECT_EQ(r.data->first_flag, m.first_flag);
      EXPECT_EQ(r.data->text_alignment, m.text_alignment);
      EXPECT_EQ(r.data->second_flag, m.second_flag);
      EXPECT_EQ(static_cast<bool>(r.data->label), form != 0);
      if (form == 1 && r.data->label) {
        // Made from the notes at the marker's position, the scale as its height.
        EXPECT_EQ(r.data->label->value, "well");
        EXPECT_EQ(r.data->label->height, 2.5);
        EXPECT_EQ(r.data->label->insertion_point, m.position);
      }
      if (form == 2 && r.data->label) {
        // The label's own text and height win here: 1.5 comes back although the scale is 2.5, and
        // the notes "well" do not replace the text.
        EXPECT_EQ(r.data->label->value, "label text");
        EXPECT_EQ(r.data->label->height, 1.5);
      }
    }
  }
}

// A point cloud without source files, which selects the long form of the record. Most values
// differ from one another, so two fields exchanged by the writer or the reader show up in the
// comparison.
PointCloudData sample_point_cloud() {
  PointCloudData p;
  p.flags_70 = 2;
  p.location = {1.0, 2.0, 3.0};
  p.name = "scan.rcp";
  p.point_11 = {-1.0, -2.0, -3.0};
  p.point_12 = {10.0, 20.0, 30.0};
  // Larger than 4294967295, the highest unsigned 32-bit value, so a field cut to 32 bits would not
  // compare equal.
  p.value_92 = 123456789012;
  p.text_3 = "World";
  p.point_13 = {0.5, 0.5, 0.0};
  // The three axes form a quarter turn about z: x goes to (0, 1, 0), y to (-1, 0, 0), and z stays.
  // They remain perpendicular unit vectors.
  p.x_axis = {0.0, 1.0, 0.0};
  p.y_axis = {-1.0, 0.0, 0.0};
  p.z_axis = {0.0, 0.0, 1.0};
  p.flag_290 = true;
  p.flags_71 = 3;
  p.value_40 = 0.1;
  p.value_41 = 0.2;
  p.value_42 = 0.3;
  p.value_43 = 0.4;
  p.further_flag = true;
  // One boundary for each layout: type 3 is a polygon of three vertices, type 1 a box with the z
  // range -0.5 to 7.5, and type 2 a rectangle. The polygon and the rectangle leave their z range
  // at 0.0, which is what the comparison expects back for them.
  p.clip_boundaries = {PointCloudClipBoundary{true, 3, {{0, 0}, {4, 0}, {4, 3}}, 0.0, 0.0},
                       PointCloudClipBoundary{false, 1, {{-1, -1}, {2, 2}}, -0.5, 7.5},
                       PointCloudClipBoundary{false, 2, {{1, 1}, {3, 3}}, 0.0, 0.0}};
  return p;
}

// A reactive text names its text style by handle, which wins over the stored name; without a
// handle the name finds the style.
TEST(RTextRecord, TextStyleByHandleThenByName) {
  for (CadVersion version : kClassVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    Handle styles[2];
    for (int i = 0; i < 2; ++i) {
      TextStyle style;
      style.name = i == 0 ? "NAMED" : "HELD";
      style.handle = d.allocate_handle();
      // Index 0 is the handle of NAMED and index 1 that of HELD; the expectations below rely on
      // this order.
      styles[i] = style.handle;
      d.text_styles.insert(style);
    }
    RTextData by_handle;
    // The name and the handle disagree on purpose: the name says NAMED while the handle is that of
    // HELD. Only then does the result tell which of the two was followed.
    by_handle.style_name = "NAMED";
    by_handle.style_handle = styles[1];
    by_handle.contents = "held";
    RTextData by_name;
    by_name.style_name = "NAMED";
    by_name.contents = "named";
    const Handle first = *d.add_entity(ExtendedEntity(by_handle));
    const Handle second = *d.add_entity(ExtendedEntity(by_name));
    const auto r = write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    // The first text must come back as HELD with styles[1], its stored name NAMED being dropped.
    // The second was given no handle and must come back with styles[0], found through its name.
    for (const auto& [handle, style, name] : {std::tuple{first, styles[1], "HELD"}, std::tuple{second, styles[0], "NAMED"}}) {
      const ExtendedEntity* x = r.document.get_entity_as<ExtendedEntity>(handle);
      const RTextData* back = x ? std::get_if<RTextData>(&x->data) : nullptr;
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->style_handle, style);
      EXPECT_EQ(back->style_name, name);
    }
  }
}

// The long form without source files, its viewing fields only from AC1027; with source files the
// record is their names.
TEST(PointCloudRecord, LongFormAndSourceNames) {
  for (CadVersion version : kClassVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    const PointCloudData p = sample_point_cloud();
    const auto r = round_trip(version, p);
    if (r.data) {
      EXPECT_EQ(r.data->flags_70, p.flags_70);
      EXPECT_EQ(r.data->location, p.location);
      EXPECT_EQ(r.data->name, p.name);
      EXPECT_EQ(r.data->point_11, p.point_11);
      EXPECT_EQ(r.data->point_12, p.point_12);
      EXPECT_EQ(r.data->value_92, p.value_92);
      EXPECT_EQ(r.data->text_3, p.text_3);
      EXPECT_EQ(r.data->point_13, p.point_13);
      EXPECT_EQ(r.data->x_axis, p.x_axis);
      EXPECT_EQ(r.data->y_axis, p.y_axis);
      EXPECT_EQ(r.data->z_axis, p.z_axis);
      // For flags_71, which is 3 in the sample, AC1024 gives back 0 and AC1027 gives back 3. In
      // the older versions the fields are expected at their empty values, not merely left
      // unchecked.
      const bool viewing = version >= CadVersion::AC1027;
      EXPECT_EQ(r.data->flag_290, viewing && p.flag_290);
      EXPECT_EQ(r.data->flags_71, viewing ? p.flags_71 : 0);
      EXPECT_EQ(r.data->value_43, viewing ? p.value_43 : 0.0);
      EXPECT_EQ(r.data->further_flag, viewing && p.further_flag);
      // The clip boundaries: a polygon with its count, a box with its z range, a rectangle.
      ASSERT_EQ(r.data->clip_boundaries.size(), viewing ? p.clip_boundaries.size() : 0u);
      // The size check above has to be fatal, as the index also runs over p.clip_boundaries.
      // Before AC1027 the list is empty and the loop does nothing.
      for (std::size_t i = 0; i < r.data->clip_boundaries.size(); ++i) {
        const PointCloudClipBoundary& a = r.data->clip_boundaries[i];
        const PointCloudClipBoundary& b = p.clip_boundaries[i];
        EXPECT_EQ(a.inverted, b.inverted);
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.vertices, b.vertices);
        EXPECT_EQ(a.z_min, b.z_min);
        EXPECT_EQ(a.z_max, b.z_max);
      }
    }
    // The same cloud with source files added, which switches the record to its other form. All the
    // other fields are still filled, so what comes back empty was not stored.
    PointCloudData named = p;
    named.source_files = {"a.rcs", "b.rcs"};
    const auto s = round_trip(version, named);
    if (s.data) {
      EXPECT_EQ(s.data->source_files, named.source_files);
      EXPECT_EQ(s.data->name, named.name);
      // The sample holds (10, 20, 30) here; the form with source names does not carry the point,
      // so it reads back as zero.
      EXPECT_EQ(s.data->point_12, Vector3{});
    }
  }
}

// Writes the same data twice: first without croppings, comparing the stylization fields, then with
// one cropping boundary added, comparing that boundary.
TEST(PointCloudExRecord, StylizationOrCroppings) {
  for (CadVersion version : kClassVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    PointCloudExData p;
    p.flags_70 = 1;
    p.point_11 = {-1, -1, -1};
    p.point_12 = {1, 1, 1};
    p.location = {4, 5, 6};
    p.x_axis = {0, 1, 0};
    p.flag_290 = true;
    p.name = "cloud";
    p.flag_291 = true;
    p.flag_292 = false;
    // The upper half is 7 and the lower half 9, so both a value cut to 32 bits and one with its
    // halves exchanged would fail the comparison.
    p.value_64 = 0x0000000700000009ull;
    p.first_flags_71 = 2;
    p.text_2 = "intensity";
    p.text_3 = "current";
    p.text_4 = "classes";
    p.value_40 = -5.0;
    p.value_41 = 50.0;
    p.value_90 = 3;
    p.value_91 = 250;
    p.second_flags_71 = 1;
    p.flags_72 = 2;
    p.flag_293 = true;
    p.flag_295 = true;
    const auto r = round_trip(version, p);
    if (r.data) {
      EXPECT_EQ(r.data->flags_70, p.flags_70);
      EXPECT_EQ(r.data->point_11, p.point_11);
      EXPECT_EQ(r.data->point_12, p.point_12);
      EXPECT_EQ(r.data->location, p.location);
      EXPECT_EQ(r.data->x_axis, p.x_axis);
      EXPECT_EQ(r.data->flag_290, p.flag_290);
      EXPECT_EQ(r.data->name, p.name);
      EXPECT_EQ(r.data->flag_291, p.flag_291);
      EXPECT_EQ(r.data->value_64, p.value_64);
      EXPECT_EQ(r.data->first_flags_71, p.first_flags_71);
      EXPECT_EQ(r.data->text_2, p.text_2);
      EXPECT_EQ(r.data->text_3, p.text_3);
      EXPECT_EQ(r.data->text_4, p.text_4);
      EXPECT_EQ(r.data->value_40, p.value_40);
      EXPECT_EQ(r.data->value_41, p.value_41);
      EXPECT_EQ(r.data->value_90, p.value_90);
      EXPECT_EQ(r.data->value_91, p.value_91);
      EXPECT_EQ(r.data->second_flags_71, p.second_flags_71);
      EXPECT_EQ(r.data->flags_72, p.flags_72);
      EXPECT_EQ(r.data->flag_293, p.flag_293);
      // flag_294 was never assigned above, so this compares the default, which has to survive
      // between two neighbours that are set.
      EXPECT_EQ(r.data->flag_294, p.flag_294);
      EXPECT_EQ(r.data->flag_295, p.flag_295);
    }
    PointCloudCropBoundary crop;
    crop.type = 2;
    crop.first_flag = true;
    crop.origin = {1, 2, 3};
    crop.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    // Added only after the first round trip, which needs an empty list. The two trips use separate
    // documents, so nothing carries over from the first.
    p.cropping_boundaries = {crop};
    const auto c = round_trip(version, p);
    if (c.data) {
      ASSERT_EQ(c.data->cropping_boundaries.size(), 1u);
      const PointCloudCropBoundary& b = c.data->cropping_boundaries[0];
      EXPECT_EQ(b.type, crop.type);
      EXPECT_EQ(b.first_flag, crop.first_flag);
      // second_flag, u_axis and v_axis keep their defaults in crop, so these checks show that
      // unset members come back as the defaults and not as zeros or leftovers.
      EXPECT_EQ(b.second_flag, crop.second_flag);
      EXPECT_EQ(b.origin, crop.origin);
      EXPECT_EQ(b.u_axis, crop.u_axis);
      EXPECT_EQ(b.v_axis, crop.v_axis);
      EXPECT_EQ(b.vertices, crop.vertices);
    }
  }
}

TEST(LayoutPrintConfigRecord, BothValuesComeBack) {
  for (CadVersion version : kClassVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    LayoutPrintConfigData c;
    c.value = 4;
    // Negative, so that a reader taking the field as unsigned or with too few bits would be
    // noticed.
    c.value_93 = -7;
    const auto r = round_trip(version, c);
    if (!r.data) continue;
    EXPECT_EQ(r.data->value, 4);
    EXPECT_EQ(r.data->value_93, -7);
  }
}

// A record kept as read goes back unchanged into a file of its own version, AC1024 and later
// included: the size of its handle stream travels with it.
// The REPEAT, ENDREP, LOAD and JUMP steps of old drawings and the generic dynamic-block entity have
// no DWG record: each is left out with a note naming it, and the file reads back without it.
TEST(ExtendedEntityRecords, KindsWithoutARecordAreLeftOutWithANote) {
  for (CadVersion version : {CadVersion::AC1012, CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021,
                             CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    EndRepeatStep end;
    end.value_70 = 3;
    end.value_40 = 1.5;
    DynamicBlockEntityData generic;
    generic.kind = DynamicBlockKind::Generic;
    std::vector<Handle> left_out;
    // Five entities, one for each class name checked below. A kind added to this list needs its
    // name in that list too, and the count of notes has to rise with it.
    for (ExtendedEntity e : {ExtendedEntity(SequenceStep{RepeatStep{}}), ExtendedEntity(SequenceStep{end}),
                             ExtendedEntity(SequenceStep{LoadStep{2, "part"}}), ExtendedEntity(SequenceStep{JumpStep{7}}),
                             ExtendedEntity(generic)})
      left_out.push_back(*d.add_entity(e));
    // An ordinary entity added after the ones left out; it must survive, which shows that dropping
    // its predecessors does not break the chain or the handles of what follows.
    const Handle kept = *d.add_entity(Text{});
    const auto r = write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const std::string notes = notes_of(r.report);
    for (std::string_view name : {"REPEAT", "ENDREP", "LOAD", "JUMP", "DYNAMICBLOCKENTITY"})
      EXPECT_NE(notes.find(fmt::format("ExtendedEntity entities of class {} have no DWG record and were left out", name)),
                std::string::npos)
          << name;
    // One note for each entity left out and no other, so neither a repeated note nor one about the
    // text passes unseen.
    EXPECT_EQ(r.report.notes.size(), 5u) << notes;
    for (Handle h : left_out) EXPECT_EQ(r.document.get_entity(h), nullptr);
    EXPECT_NE(r.document.get_entity_as<Text>(kept), nullptr);
  }
}

// Two trips are needed: the first turns the typed values into a record in the file, and the second
// writes what the reader made of that record. The checks on a clean read and on notes apply to the
// second trip.
TEST(KeptObjectBytes, WrittenAgainInTheirOwnVersion) {
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    // The object is of a class outside the fixed types, so the class list has to hold an entry
    // whose names match type_name and class_name below.
    DxfClass c = DxfClass::new_named("ZZ_KEPT", "ZzKept");
    c.class_number = 600;
    d.classes.push(c);
    UnknownObject object;
    object.handle = d.allocate_handle();
    object.form = UnknownObjectForm::Typed;
    object.type_name = "ZZ_KEPT";
    object.class_name = "ZzKept";
    // The explicit std::int16_t and std::string fix the type each entry holds, which the
    // comparison of the values after two trips depends on.
    object.values = {RegisteredClassEntry{"ZzKept", 70, std::int16_t{4}}, RegisteredClassEntry{"ZzKept", 1, std::string("x")}};
    const Handle h = object.handle;
    d.insert_object(std::make_shared<UnknownObject>(object));
    const auto first = write_and_read(d);
    const auto second = write_and_read(first.document);
    test_support::expect_clean_read(second, test_support::verify_checksums(second.bytes));
    EXPECT_EQ(notes_of(second.report), "");
    const UnknownObject* back = second.document.get_object_as<UnknownObject>(h);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->values, object.values);
    // Writing the document from either trip has to give the same bytes, so a further trip changes
    // nothing. This catches differences that the comparison of values cannot see, such as in
    // padding or order.
    EXPECT_EQ(*write_dwg_bytes(first.document), *write_dwg_bytes(second.document));
  }
}

}  // namespace extended_entity_records_test
}  // namespace zaruziru

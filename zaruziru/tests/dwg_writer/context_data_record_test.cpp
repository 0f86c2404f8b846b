// Annotation context-data objects of every kind written and read back.
#include <gtest/gtest.h>

#include "../support/object_map_entries.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "../support/dwg_drawing_sections.hpp"
#include "checksum_verifier.hpp"
#include "round_trip_support.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "../dxf_writer/writer_test_support.hpp"

namespace zaruziru {
namespace {

// The kind is kept beside the data because the data type alone does not settle it:
// DimensionContextData serves DiametricDimension here and AlignedDimension in
// TailsKeepTheRecordOrder.
struct ContextCase {
  ContextDataKind kind;
  ContextData data;
};

// Builds eleven cases with no document at hand, so the handles inside them stay null. A caller
// that needs a real one, as EveryKindComesBack does for the scale of the attribute's embedded
// text, sets it on its own copy before writing.
std::vector<ContextCase> context_cases() {
  MTextContextData mtext{5, {1, 0, 0}, {2, 3, 0}, 10, 4, 9, 3.5, ContextTextColumns{2, 2, 5, 1, false, false, {1.5, 2.5}}};
  DimensionContextData dimension;
  dimension.text_location = {1, 2};
  // Flag 293 is set and 294 is left at its default, the reverse of the dimension in
  // TailsKeepTheRecordOrder. Neighbouring flags with different values let a mix-up of the two
  // show.
  dimension.flag_293 = true;
  dimension.real_140 = 2.5;
  dimension.flag_71 = true;
  dimension.byte_280 = 3;
  dimension.flag_297 = true;
  // The sub-kind is set apart from the kind and has to agree with the DiametricDimension this
  // value is listed under below.
  dimension.sub_kind = DimensionContextKind::Diametric;
  dimension.first_point = {1, 1, 0};
  dimension.second_point = {2, 2, 0};
  HatchContextData hatch;
  hatch.pattern_lines = {HatchPatternLine{{0.5, -0.25}, 0.5, {0, 0}, {0, 1}}};
  hatch.number_40 = 1.25;
  hatch.point_10 = {1, 2, 3};
  hatch.integers_90 = {4, 5};
  hatch.flag_290 = true;
  // Takes a copy of `hatch`, so it has to stay after the lines that fill it: a field set on
  // `hatch` later would reach the HatchScale case but not this one. The attribute below copies
  // `mtext` in the same way.
  HatchViewContextData view{hatch, Handle{}, {7, 8, 9}, 0.5, true};
  MTextAttributeContextData attribute{1, 0.25, {1, 2}, {3, 4}, true, EmbeddedMTextContext{3, true, Handle{}, mtext}};
  MLeaderContext leader;
  leader.has_text = true;
  leader.text_contents = "ctx";
  leader.object_form = true;  // the form of every context-data object without roots
  return {
      {ContextDataKind::AnnotScale, AnnotScaleContextData{}},
      {ContextDataKind::BlockReference, BlockReferenceContextData{0.0, {1, 2, 3}, {2, 2, 2}}},
      {ContextDataKind::Text, TextContextData{2, 0.0, {1, 2}, {3, 4}}},
      {ContextDataKind::MText, mtext},
      {ContextDataKind::DiametricDimension, dimension},
      {ContextDataKind::MLeader, leader},
      {ContextDataKind::MTextAttribute, attribute},
      {ContextDataKind::Leader, LeaderContextData{{{0, 0, 0}, {1, 1, 0}}, {1, 0, 0}, true, {1, 2, 3}, {4, 5, 6}}},
      {ContextDataKind::Fcf, FcfContextData{{1, 2, 3}, {0, 1, 0}}},
      {ContextDataKind::HatchScale, hatch},
      {ContextDataKind::HatchView, view},
  };
}

// The bits of a written context record after its common object data.
struct ContextBody {
  // The section is built from `sections` and the reader comes from the section, so the three are
  // kept together. Members are destroyed in reverse order, the reader first. Holding the section
  // by pointer keeps its address the same when the body is moved.
  test_support::DwgSections sections;
  std::unique_ptr<ObjectsSection> section;
  DwgObjectReader reader;
};

// Goes from the file's bytes to one record without the document reader: split the sections, look
// the handle up in the object map, read the record's frame at that offset, then pass the common
// data. Gives nullopt when the sections cannot be read, the map lacks the handle or the frame
// cannot be read, so callers assert on the result before using it.
std::optional<ContextBody> context_body(std::span<const std::uint8_t> bytes, Handle handle) {
  auto sections = test_support::drawing_sections_of_bytes(bytes, "context-data-layout.dwg");
  if (!sections) return std::nullopt;
  auto section = std::make_unique<ObjectsSection>(ObjectsSection{sections->objects, DwgObjectReader::read_object_map(sections->handles),
                                                                  sections->encoding(), sections->version});
  // An entry pairs a handle with the offset of its record. The end iterator means the file holds
  // no such object, and must be ruled out before `offset->second` is used.
  const auto offset = test_support::find_entry(section->object_map, handle);
  if (offset == section->object_map.end()) return std::nullopt;
  auto frame = DwgObjectReader::read_record_frame(*section, offset->second);
  if (!frame) return std::nullopt;
  // Called for its effect on the reader's position; the result is not needed. Without it the first
  // bits read by skip_head would be those of the common data, and each later value would be wrong.
  frame->reader.read_common_object_data(*section, frame->type_code);
  // The moves come last because the steps above still read from `sections`, the section and the
  // frame.
  return ContextBody{std::move(*sections), std::move(section), std::move(frame->reader)};
}

// Past the class version and the default flag.
BitReader& skip_head(ContextBody& body) {
  // Both values are read just to move on, a bit short and then one bit. The reader returned is the
  // one inside `body`, so the reference is good for as long as that body exists, and calling this
  // twice on one body would skip part of the tail.
  body.reader.data.read_bit_short();
  body.reader.data.read_bit();
  return body.reader.data;
}

// Puts all the kinds into one drawing, so a record written with a wrong length or place can also
// be noticed through its neighbours. `written` keeps the expected values by handle for the
// comparison after the read.
TEST(ContextDataRecords, EveryKindComesBack) {
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    Scale scale;
    scale.handle = d.allocate_handle();
    scale.name = "1:2";
    scale.paper_units = 1;
    scale.drawing_units = 2;
    // The document gets a copy of the scale, so its handle and values have to be complete by now;
    // a later change to `scale` would not reach the drawing.
    d.insert_object(std::make_shared<Scale>(scale));
    std::vector<std::pair<Handle, ContextCase>> written;
    for (ContextCase c : context_cases()) {
      ObjectContextData object;
      object.handle = d.allocate_handle();
      object.context_kind = c.kind;
      object.class_version = 4;
      object.is_default = true;
      object.scale_handle = scale.handle;
      // The loop takes its case by value so that this change is made on a private copy. It has to
      // come before the data is copied into the object and the case into `written`, or the file
      // and the expected value would differ in the scale handle. The optional text can be
      // dereferenced because context_cases always fills it.
      if (auto* attribute = std::get_if<MTextAttributeContextData>(&c.data)) attribute->mtext->scale_handle = scale.handle;
      object.data = c.data;
      d.insert_object(std::make_shared<ObjectContextData>(object));
      written.emplace_back(object.handle, c);
    }
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    // No note at all is accepted here: the writer reports a record it leaves out, as
    // GenericContextIsTheHeadAlone shows, and none of these cases lacks its tail.
    for (const auto& n : r.report.notes.entries()) ADD_FAILURE() << n.display();
    for (const auto& [h, c] : written) {
      SCOPED_TRACE(std::string(context_data_dxf_name(c.kind)));
      const ObjectContextData* back = r.document.get_object_as<ObjectContextData>(h);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->context_kind, c.kind);
      EXPECT_EQ(back->class_version, 4);
      EXPECT_TRUE(back->is_default);
      EXPECT_EQ(back->scale_handle, scale.handle);
      // Compares the whole variant, so the type of the data has to match as well as its values.
      EXPECT_TRUE(back->data == c.data);
    }
  }
}

// The multi-line text context inside an attribute's context keeps its own owner, reactors,
// extension dictionary, scale and (from AC1027) flag byte; without an extension dictionary it
// comes back without one.
TEST(ContextDataRecords, EmbeddedTextContextKeepsItsLinks) {
  // AC1024 and AC1027 lie on the two sides of the change in the record, since the flag is held
  // from AC1027 on.
  for (CadVersion version : {CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    for (const bool with_dictionary : {false, true}) {
      Document d = Document::with_version(version);
      Scale scale;
      scale.handle = d.allocate_handle();
      scale.name = "1:4";
      scale.paper_units = 1;
      scale.drawing_units = 4;
      d.insert_object(std::make_shared<Scale>(scale));
      // The named-objects dictionary serves as owner, reactor and extension dictionary, so these
      // links name an object the drawing has.
      const Handle root = d.header.named_objects_dictionary_handle;
      ObjectContextData object;
      object.handle = d.allocate_handle();
      object.context_kind = ContextDataKind::MTextAttribute;
      object.class_version = 4;
      object.scale_handle = scale.handle;
      EmbeddedMTextContext embedded;
      embedded.class_version = 3;
      embedded.scale_handle = scale.handle;
      embedded.owner_handle = root;
      // Two different handles, compared as a list further down, so a lost reactor or a changed
      // order fails the test.
      embedded.reactors = {root, scale.handle};
      if (with_dictionary) embedded.xdictionary_handle = root;
      embedded.data_storage_flag = true;
      embedded.text.attachment = 5;
      object.data = MTextAttributeContextData{1, 0.25, {1, 2}, {3, 4}, true, embedded};
      d.insert_object(std::make_shared<ObjectContextData>(object));
      const auto r = test_support::write_and_read(d);
      test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
      const ObjectContextData* back = r.document.get_object_as<ObjectContextData>(object.handle);
      ASSERT_NE(back, nullptr);
      const auto* attribute = std::get_if<MTextAttributeContextData>(&back->data);
      ASSERT_NE(attribute, nullptr);
      ASSERT_TRUE(attribute->mtext.has_value());
      const EmbeddedMTextContext& m = *attribute->mtext;
      EXPECT_EQ(m.scale_handle, scale.handle);
      EXPECT_EQ(m.owner_handle, root);
      EXPECT_EQ(m.reactors, embedded.reactors);
      EXPECT_EQ(m.xdictionary_handle, embedded.xdictionary_handle);
      // The flag was set to true for each version, but the records before AC1027 have no place for
      // it: AC1021 and AC1024 give false, AC1027 and AC1032 give true.
      EXPECT_EQ(m.data_storage_flag, version >= CadVersion::AC1027);
      EXPECT_EQ(m.class_version, 3);
      EXPECT_EQ(m.text.attachment, 5);
    }
  }
}

// A generic context is written as the head alone (class version, default flag, scale) and comes
// back generic; a context of another kind without the values of its tail has no record, and the
// write says so.
TEST(ContextDataRecords, GenericContextIsTheHeadAlone) {
  Document d = Document::with_version(CadVersion::AC1018);
  ObjectContextData generic;
  generic.handle = d.allocate_handle();
  // Kind and data are left at their defaults, which the checks below expect to come back as
  // Generic and OtherContextData.
  generic.class_version = 3;
  generic.is_default = true;
  generic.scale_handle = d.header.named_objects_dictionary_handle;
  d.insert_object(std::make_shared<ObjectContextData>(generic));
  ObjectContextData tailless;
  tailless.handle = d.allocate_handle();
  // The kind says Text while the data stays at its default instead of a TextContextData. That
  // mismatch is what makes the writer leave the object out.
  tailless.context_kind = ContextDataKind::Text;
  d.insert_object(std::make_shared<ObjectContextData>(tailless));
  const auto r = test_support::write_and_read(d);
  test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
  const ObjectContextData* back = r.document.get_object_as<ObjectContextData>(generic.handle);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->context_kind, ContextDataKind::Generic);
  EXPECT_EQ(back->class_version, 3);
  EXPECT_TRUE(back->is_default);
  EXPECT_EQ(back->scale_handle, generic.scale_handle);
  EXPECT_TRUE(std::holds_alternative<OtherContextData>(back->data));
  EXPECT_EQ(r.document.get_object(tailless.handle), nullptr);
  // Exactly one note: the object without a tail causes it, and the generic context must cause
  // none.
  EXPECT_EQ(r.report.notes.entries().size(), 1u);
  auto body = context_body(r.bytes, generic.handle);
  ASSERT_TRUE(body.has_value());
  // The head is read here by hand, not through skip_head, because its values are themselves under
  // test.
  EXPECT_EQ(body->reader.data.read_bit_short_signed(), 3);
  EXPECT_TRUE(body->reader.data.read_bit());
  // Nothing may follow the version and the flag in the data bits. The scale handle was written
  // too, yet it takes no room here, so it is not part of this run of bits.
  EXPECT_EQ(body->reader.data.position(), body->reader.data_end);
}

// The record's fields in the order of the layout, read bit by bit: the dimension flags 294, 140,
// then 293; a text context's insertion point before its alignment point; a multi-line text context,
// of its own or embedded in an attribute's context, with its x direction (the DXF form's 11) before
// its insertion point (10).
TEST(ContextDataRecords, TailsKeepTheRecordOrder) {
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1027}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    const Handle scale = d.header.named_objects_dictionary_handle;
    // The default flag is not set, as skip_head passes it unread. The lambda refers to the
    // document of the current version, so it must not outlive this pass of the loop.
    auto add = [&](ContextDataKind kind, ContextData data) {
      ObjectContextData object;
      object.handle = d.allocate_handle();
      object.context_kind = kind;
      object.class_version = 4;
      object.scale_handle = scale;
      object.data = std::move(data);
      d.insert_object(std::make_shared<ObjectContextData>(object));
      return object.handle;
    };
    // Flag 293 keeps its default of false while 294 is true, so reading them in the wrong order
    // would fail both checks.
    DimensionContextData dimension;
    dimension.text_location = {1, 2};
    dimension.flag_294 = true;
    dimension.real_140 = 2.5;
    const Handle dimension_handle = add(ContextDataKind::AlignedDimension, dimension);
    const Handle text_handle = add(ContextDataKind::Text, TextContextData{0, 0.0, {1, 2}, {3, 4}});
    MTextContextData frame;
    frame.location = {5, 6, 7};   // the insertion point
    frame.direction = {1, 0, 0};  // the x direction
    const Handle mtext_handle = add(ContextDataKind::MText, frame);
    EmbeddedMTextContext embedded;
    embedded.scale_handle = scale;
    embedded.owner_handle = scale;
    embedded.text = frame;
    const Handle attribute_handle =
        add(ContextDataKind::MTextAttribute, MTextAttributeContextData{0, 0.0, {1, 2}, {3, 4}, true, embedded});
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));

    auto body = context_body(r.bytes, dimension_handle);
    ASSERT_TRUE(body.has_value());
    BitReader& b = skip_head(*body);
    // Each read moves the reader on, so the calls have to stay in this order; one missing or extra
    // read shifts all that follow.
    EXPECT_EQ(b.read_raw_point2(), (Vector2{1, 2}));
    EXPECT_TRUE(b.read_bit());  // 294
    EXPECT_EQ(b.read_bit_double(), 2.5);
    EXPECT_FALSE(b.read_bit());  // 293

    // The text part: its horizontal mode and rotation, then the insertion and alignment points.
    const auto expect_text_points = [](BitReader& t) {
      t.read_bit_short();
      t.read_bit_double();
      EXPECT_EQ(t.read_raw_point2(), (Vector2{1, 2}));
      EXPECT_EQ(t.read_raw_point2(), (Vector2{3, 4}));
    };
    // The new body is assigned into the same optional, so `b`, and later `m` and `a`, name one and
    // the same reader, now at another record. Finish with one record before loading the next.
    body = context_body(r.bytes, text_handle);
    ASSERT_TRUE(body.has_value());
    expect_text_points(skip_head(*body));

    body = context_body(r.bytes, mtext_handle);
    ASSERT_TRUE(body.has_value());
    BitReader& m = skip_head(*body);
    m.read_bit_long();
    EXPECT_EQ(m.read_point3(), (Vector3{1, 0, 0}));
    EXPECT_EQ(m.read_point3(), (Vector3{5, 6, 7}));

    body = context_body(r.bytes, attribute_handle);
    ASSERT_TRUE(body.has_value());
    BitReader& a = skip_head(*body);
    // An attribute's context begins with the same text part as a text context, so the lambda
    // serves both and leaves `a` at the bit that follows the two points.
    expect_text_points(a);
    EXPECT_TRUE(a.read_bit());
    // The embedded context was given no reactors and no extension dictionary: the long is 0 and
    // the bit after it is set.
    EXPECT_EQ(a.read_bit_long(), 0u);
    EXPECT_TRUE(a.read_bit());
    // One more bit stands here from AC1027 on. Reading it in AC1018 or AC1024, or leaving it out
    // in AC1027, would put the points below one bit off.
    if (version >= CadVersion::AC1027) a.read_bit();
    // From here the embedded text repeats the shape of the record of its own: a short and a bit,
    // as in skip_head, then a long and the two points.
    a.read_bit_short();
    a.read_bit();
    a.read_bit_long();
    EXPECT_EQ(a.read_point3(), (Vector3{1, 0, 0}));
    EXPECT_EQ(a.read_point3(), (Vector3{5, 6, 7}));

    // Read back, every value is where it was.
    for (Handle h : {dimension_handle, text_handle, mtext_handle, attribute_handle}) {
      const ObjectContextData* back = r.document.get_object_as<ObjectContextData>(h);
      ASSERT_NE(back, nullptr);
      // The bit checks above test the writer; this one tests the reader, which could still assign
      // the two points the wrong way round.
      EXPECT_TRUE(back->data == d.get_object_as<ObjectContextData>(h)->data);
    }
  }
}

// A multi-line text context and an attribute context with an embedded text, read from a DXF file,
// saved as DWG and read back, give the same DXF groups again: the insertion point (10) and the x
// direction (11) stay where they were; the DWG records hold the direction first.
TEST(ContextDataRecords, MTextFramesComeBackThroughDwgToDxf) {
  Document source = Document::with_version(CadVersion::AC1024);
  const Handle scale = source.header.named_objects_dictionary_handle;
  MTextContextData frame;
  frame.attachment = 5;
  frame.location = {5, 6, 7};
  frame.direction = {0.6, 0.8, 0};
  frame.defined_width = 10;
  frame.extents_width = 9;
  const auto add = [&](ContextDataKind kind, ContextData data) {
    ObjectContextData object;
    object.handle = source.allocate_handle();
    object.owner_handle = scale;
    object.context_kind = kind;
    object.class_version = 4;
    object.scale_handle = scale;
    object.data = std::move(data);
    source.insert_object(std::make_shared<ObjectContextData>(object));
    return object.handle;
  };
  const Handle mtext = add(ContextDataKind::MText, frame);
  EmbeddedMTextContext embedded;
  embedded.class_version = 3;
  embedded.scale_handle = scale;
  embedded.text = frame;
  // Set after the frame was copied, so the embedded text differs from the record of its own, and
  // groups or bits taken from the wrong one do not match.
  embedded.text.location = {1, 2, 0};
  embedded.text.direction = {0, 1, 0};
  const Handle attribute =
      add(ContextDataKind::MTextAttribute, MTextAttributeContextData{0, 0.0, {1, 2}, {3, 4}, true, embedded});
  const std::string dxf = writer_test::file_bytes(source);
  ASSERT_FALSE(dxf.empty());
  // The groups 10, 20, 30, 11, 21 and 31 of a context record in a DXF text, in order.
  const auto frame_groups = [](const std::string& text, Handle h) {
    const auto pairs = writer_test::ascii_pairs(text);
    std::vector<std::pair<int, std::string>> out;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      // Takes group 5 as the start of a record when it holds the handle and stands right after a
      // group 0; the same handle under another code does not count. `i == 0` is tested before
      // `pairs[i - 1]` is read, which keeps the index in range.
      if (pairs[i].first != 5 || pairs[i].second != h.to_hex() || i == 0 || pairs[i - 1].first != 0) continue;
      // Runs to the next group 0, the start of the next record. Codes from 10 to 31 whose last
      // digit is 0 or 1 are kept: 10, 11, 20, 21, 30 and 31, while 12 or 40 is passed over.
      for (std::size_t j = i + 1; j < pairs.size() && pairs[j].first != 0; ++j)
        if (pairs[j].first >= 10 && pairs[j].first <= 31 && pairs[j].first % 10 <= 1) out.push_back(pairs[j]);
    }
    return out;
  };
  const auto mtext_groups = frame_groups(dxf, mtext);
  const auto attribute_groups = frame_groups(dxf, attribute);
  // Two empty lists would compare equal at the end of the test, so a record that was not found has
  // to fail here.
  ASSERT_FALSE(mtext_groups.empty());
  ASSERT_FALSE(attribute_groups.empty());
  // The DXF form holds the insertion point under 10 and the x direction under 11.
  const std::vector<std::pair<int, std::string>> expected_mtext = {{10, "5.0"}, {20, "6.0"}, {30, "7.0"},
                                                                   {11, "0.6"}, {21, "0.8"}, {31, "0.0"}};
  // Fixes the starting point with literal values; the later comparisons with `mtext_groups` would
  // otherwise hold even if the first DXF had 10 and 11 exchanged.
  EXPECT_EQ(mtext_groups, expected_mtext);
  auto read = read_dxf_bytes(dxf);
  ASSERT_TRUE(read.has_value());
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1027,
                             CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    // The DXF is read once and the same document is saved in each version, so just its version
    // changes between passes.
    read->document.version = version;
    const auto r = test_support::write_and_read(read->document);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    // The record of its own and the embedded text: the direction's bits before the insertion point's.
    auto body = context_body(r.bytes, mtext);
    ASSERT_TRUE(body.has_value());
    BitReader& m = skip_head(*body);
    m.read_bit_long();
    EXPECT_EQ(m.read_point3(), (Vector3{0.6, 0.8, 0}));
    EXPECT_EQ(m.read_point3(), (Vector3{5, 6, 7}));
    body = context_body(r.bytes, attribute);
    ASSERT_TRUE(body.has_value());
    BitReader& a = skip_head(*body);
    a.read_bit_short();
    a.read_bit_double();
    a.read_raw_point2();
    a.read_raw_point2();
    // Without this bit there is no embedded text and the reads below would have no meaning, so the
    // test stops here. The four reads before it pass the attribute's own text part.
    ASSERT_TRUE(a.read_bit());
    a.read_bit_long();
    a.read_bit();
    if (version >= CadVersion::AC1027) a.read_bit();
    a.read_bit_short();
    a.read_bit();
    a.read_bit_long();
    EXPECT_EQ(a.read_point3(), (Vector3{0, 1, 0}));
    EXPECT_EQ(a.read_point3(), (Vector3{1, 2, 0}));
    // Written as DXF again, the same groups.
    const std::string again = writer_test::file_bytes(r.document);
    // The records are found by the handles given at the start, so this also requires that the
    // handles survive both the DXF and the DWG step.
    EXPECT_EQ(frame_groups(again, mtext), mtext_groups);
    EXPECT_EQ(frame_groups(again, attribute), attribute_groups);
  }
}

// A multileader context of a context-data object read in the object form keeps that form: a zero
// count, its five bits, then the prefix code of its one or two roots. One read with a count of its
// own keeps the count. The bit after the text's word-break flag comes back too.
TEST(ContextDataRecords, MultileaderObjectFormKeepsItsBits) {
  struct Case {
    bool object_form;
    std::size_t roots;
    std::vector<bool> count_bits;  // after BL 0 in the object form
  };
  // The first five bits are 0b10110 from the lowest up: 0, 1, 1, 0, 1. Then comes the code of the
  // roots: 00 for none, 01 for one, 1 for two. The code for two is a single bit, so that row has
  // six bits and the others seven. The counted case lists none.
  const Case cases[] = {{true, 0, {false, true, true, false, true, false, false}},
                        {true, 1, {false, true, true, false, true, false, true}},
                        {true, 2, {false, true, true, false, true, true}},
                        {false, 2, {}}};
  for (CadVersion version : {CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1032}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(code_text(version)) + " roots " + std::to_string(c.roots) +
                   (c.object_form ? " object form" : " counted"));
      Document d = Document::with_version(version);
      ObjectContextData object;
      object.handle = d.allocate_handle();
      object.context_kind = ContextDataKind::MLeader;
      object.scale_handle = d.header.named_objects_dictionary_handle;
      MLeaderContext leader;
      leader.object_form = c.object_form;
      // The counted form has no place for these bits, so they are 0 there and the full comparison
      // below can hold.
      leader.object_form_bits = c.object_form ? 0b10110 : 0;
      leader.has_text = true;
      leader.text_contents = "ctx";
      leader.extra_text_flag = true;
      for (std::size_t i = 0; i < c.roots; ++i) {
        MLeaderBranch root;
        root.branch_index = static_cast<std::int32_t>(i);
        // The index goes into the point as well, (0, 1, 0) and (1, 1, 0), so roots that come back
        // in the wrong order do not compare equal.
        root.connection_point = {static_cast<double>(i), 1, 0};
        leader.leaders.push_back(root);
      }
      object.data = leader;
      d.insert_object(std::make_shared<ObjectContextData>(object));
      const auto r = test_support::write_and_read(d);
      test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
      const ObjectContextData* back = r.document.get_object_as<ObjectContextData>(object.handle);
      ASSERT_NE(back, nullptr);
      const auto* context = std::get_if<MLeaderContext>(&back->data);
      ASSERT_NE(context, nullptr);
      EXPECT_EQ(context->leaders.size(), c.roots);
      EXPECT_EQ(context->object_form, c.object_form);
      EXPECT_EQ(context->object_form_bits, leader.object_form_bits);
      EXPECT_TRUE(context->extra_text_flag);
      // Covers the whole context; the checks above it name the field at fault when one of them
      // differs.
      EXPECT_TRUE(*context == leader);
      auto body = context_body(r.bytes, object.handle);
      ASSERT_TRUE(body.has_value());
      BitReader& b = skip_head(*body);
      // In the object form this is 0 even with one or two roots, whose number follows in the bits
      // below. In the counted form it is the number itself, 2.
      EXPECT_EQ(b.read_bit_long(), c.object_form ? 0u : c.roots);
      std::vector<bool> bits;
      // Reads as many bits as the case lists. For the counted form that is none, and two empty
      // lists are compared.
      for (std::size_t i = 0; i < c.count_bits.size(); ++i) bits.push_back(b.read_bit());
      EXPECT_EQ(bits, c.count_bits);
    }
  }
}

}  // namespace
}  // namespace zaruziru

/*
 * Exercises what is done with ACIS data beyond plain reading: point centres and body transforms,
 * edits to a parsed model, and the character coding of SAT text in DXF files. Small models are
 * either parsed from text that sat() puts behind a shared header or built record by record, in
 * which case index, attribute and pointer values have to agree by hand. The last test sends
 * scanned drawings through modeler_sat_texts, the SAT reader and writer and the SAB pair, and is
 * skipped when a drawing is absent.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "dxf_test_scanner.hpp"
#include "zaruziru/embedded/acis/acis_model.hpp"

namespace zaruziru {
namespace {

// Version 700 means counted strings with "@" in the product line and an id after the attribute
// pointer, so records added behind this header begin like "point $-1 -1".
constexpr const char* kHead = "700 0 1 0\n@1 a @1 b @1 c\n1 1e-6\n";

AcisData sat(std::string records) { return AcisData{kHead + records, {}, false, 1}; }

TEST(AcisData, EmptyPayloadsGiveNothing) {
  AcisData binary_empty{{}, {}, true, 1};
  AcisData text_empty{};
  for (const AcisData* d : {&binary_empty, &text_empty}) {
    EXPECT_FALSE(d->model());
    EXPECT_FALSE(d->point_centre());
    EXPECT_FALSE(d->body_translation());
  }
  // "700" alone is a complete SAT header and parses to a model without records, so it is not bad
  // text that makes this call fail: the payload is marked binary and holds no bytes.
  EXPECT_FALSE(solid_sat_model(AcisData{"700", {}, true, 1}));
  EXPECT_TRUE(surface_sat_model(AcisData{"700", {}, false, 1}));
}

TEST(AcisData, PointCentre) {
  // The point at the origin is left out. The other two give (1.5 + 3.5) / 2 = 2.5, (0.5 + 2.5) / 2
  // = 1.5 and (2.25 + 4.25) / 2 = 3.25; with the origin counted, x would be 5 / 3.
  auto d = sat("point $-1 -1 $-1 1.5 0.5 2.25 #\npoint $-1 -1 $-1 3.5 2.5 4.25 #\npoint $-1 -1 $-1 0 0 0 #\n");
  EXPECT_EQ(d.point_centre(), (Vector3{2.5, 1.5, 3.25}));
  EXPECT_FALSE(d.body_translation());
  // Points are multiplied as row vectors, then scaled, then moved: (1, 0, 0) becomes (0, 1, 0) by
  // the rotation, (0, 2, 0) by the scale 2 and (10, 2, 0) by the translation. The translation
  // itself is not scaled.
  auto moved = sat("transform $-1 -1 0 1 0 -1 0 0 0 0 1 10 0 0 2 no_rotate no_reflect no_shear #\n"
                   "point $-1 -1 $-1 1.0 0.0 0.0 #\n");
  EXPECT_EQ(moved.point_centre(), (Vector3{10, 2, 0}));
  EXPECT_EQ(moved.body_translation(), (Vector3{10, 0, 0}));
  // Eleven numbers are too few for the 13 of a transform, so the whole matrix falls back to
  // identity. The translation is then present but zero, unlike the empty result for a body without
  // a transform record.
  auto short_transform = sat("transform $-1 -1 1 0 0 0 1 0 0 0 1 5 5 #\npoint $-1 -1 $-1 1.0 2.0 3.0 #\n");
  EXPECT_EQ(short_transform.model()->transform_matrix(), kIdentityAcisTransform);
  EXPECT_EQ(short_transform.body_translation(), (Vector3{0, 0, 0}));
}

TEST(AcisData, SabPointsAreNotCoordinates) {
  auto m = parse_sat(sat("point $-1 -1 $-1 1.5 0.5 2.25 #\n").sat_text);
  ASSERT_TRUE(m);
  // write_sab packs the three reals into one triple token, so the model parses but no point centre
  // is found in it.
  AcisData sab{{}, write_sab(*m), true, 2};
  EXPECT_TRUE(sab.model());
  EXPECT_FALSE(sab.point_centre());
}

TEST(AcisModel, TransformFromStringsAndBinary) {
  AcisModel m;
  // Numbers are gathered in order from different kinds of value: six from the string, split at
  // spaces and the tab, three from the position, 5.0 from the eight little-endian bytes, then 7, 8
  // and 3. The pointer adds nothing, and 99 is ignored as the fourteenth number.
  m.records.push_back({"transform",
                       {AcisValue::pointer(-1), AcisValue::counted_string("1 0 0\t0 1 0"), AcisValue::position(0, 0, 1),
                        AcisValue::binary(6, {0, 0, 0, 0, 0, 0, 0x14, 0x40}), AcisValue::integer(7),
                        AcisValue::real(8), AcisValue::real(3), AcisValue::real(99)},
                       {}, {}, 0, -1, -1});
  EXPECT_EQ(m.transform_matrix(), (AcisTransform{1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 7, 8, 3}));
}

// The end marker is a record of its own here, so that an insertion has to go in front of it. The
// last pointer of the body is the slot for its transform.
AcisModel body_lump_end() {
  AcisModel m;
  m.set_version(700);
  m.records.push_back({"body", {AcisValue::pointer(-1), AcisValue::pointer(-1), AcisValue::pointer(1), AcisValue::pointer(-1)}, {}, {}, 0, -1, -1});
  m.records.push_back({"lump", {AcisValue::pointer(-1)}, {}, {}, 1, -1, -1});
  m.records.push_back({"End-of-ACIS-data", {}, {}, {}, 2, -1, -1});
  return m;
}

TEST(AcisModel, SetBodyTransformAppendsARecord) {
  AcisModel m = body_lump_end();
  // The new record takes index 2 from the end marker, which moves to position 3, and the body's
  // last pointer is set to 2 to match.
  m.set_body_transform({0, 1, 0, -1, 0, 0, 0, 0, 1}, {10, 0, 0}, 1.0);
  ASSERT_EQ(m.records.size(), 4u);
  EXPECT_EQ(m.records[0].type_name, "body");
  EXPECT_EQ(m.records[2].type_name, "transform");
  EXPECT_EQ(m.records[3].type_name, "End-of-ACIS-data");
  EXPECT_EQ(m.records[2].index, 2u);
  EXPECT_EQ(m.records[2].values.size(), 17u);
  EXPECT_EQ(m.records[0].values[3], AcisValue::pointer(2));
  EXPECT_EQ(m.record_count, 4u);
  EXPECT_EQ(m.transform_matrix(), (AcisTransform{0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 0, 0, 1}));
  // A second call changes only the values of that record.
  m.set_body_transform({1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 2, 3}, 1.0);
  EXPECT_EQ(m.records.size(), 4u);
  // Elements 0 to 8 are the rotation, 9 to 11 the translation and 12 the scale, so element 10 is
  // the y offset.
  EXPECT_EQ(m.transform_matrix()[10], 2.0);
}

TEST(AcisModel, RetainSupportedRecordsRenumbers) {
  AcisModel m;
  m.units = {25.4, 1e-6};
  // Dropping record 1 moves the lump from 2 to 1, so pointer 2 becomes 1. Pointer 7 has no target
  // and the attribute named the dropped record, so both become -1.
  m.records.push_back({"body", {AcisValue::pointer(2), AcisValue::pointer(7)}, {}, {}, 0, 1, -1});
  m.records.push_back({"name_attrib-gen-attrib", {}, {}, {}, 1, -1, -1});
  m.records.push_back({"lump", {}, {}, {}, 2, -1, 9});
  m.record_count = 3;
  m.retain_supported_records();
  ASSERT_EQ(m.records.size(), 2u);
  EXPECT_EQ(m.records[0].attribute, -1);
  EXPECT_EQ(m.records[0].values, (std::vector<AcisValue>{AcisValue::pointer(1), AcisValue::pointer(-1)}));
  EXPECT_EQ(m.records[1].index, 1u);
  EXPECT_EQ(m.records[1].record_id, 9);
  EXPECT_EQ(m.record_count, 2u);
  EXPECT_EQ(m.units[0], 1.0);
  AcisModel all = body_lump_end();
  // The end marker is not a supported type and would count as a dropped record. Without it nothing
  // is dropped, and the units stay at 3 instead of going back to 1 as above.
  all.records.pop_back();
  all.units[0] = 3;
  all.retain_supported_records();
  EXPECT_EQ(all.units[0], 3.0);
}

TEST(AcisModel, SupportedRecordTypes) {
  EXPECT_TRUE(is_supported_record_type("plane-surface"));
  EXPECT_TRUE(is_supported_record_type("exactsur-spline-surface"));
  EXPECT_TRUE(is_supported_record_type("asmheader"));
  EXPECT_FALSE(is_supported_record_type("ref_vt-eye-attrib"));
  EXPECT_FALSE(is_supported_record_type("End-of-ACIS-data"));
  EXPECT_FALSE(is_supported_record_type("Surface"));
}

TEST(AcisModel, StripEdgeExtras) {
  AcisModel m;
  AcisRecord edge{"edge", {}, {}, {}, 0, -1, -1};
  for (const char* w : {"A", "B", "C", "D", "E", "F", "G", "H", "I"}) edge.values.push_back(AcisValue::word(w));
  m.records.push_back(edge);
  // The first edge has nine values and loses the third, fifth and ninth (C, E and I). This one,
  // with eight, is below the size that gets stripped and stays whole.
  edge.values.pop_back();
  m.records.push_back(edge);
  m.strip_edge_extras();
  std::string kept;
  for (const auto& v : m.records[0].values) kept += v.sat_text();
  EXPECT_EQ(kept, "ABDFGH");
  EXPECT_EQ(m.records[1].values.size(), 8u);
}

TEST(DxfAcisText, CharacterCoding) {
  // Printable characters are mirrored so that both codes add up to 159: "A" is 65 and "^" is 94.
  // Space and non-ASCII characters stay as they are, and the same function undoes itself.
  EXPECT_EQ(swap_dxf_acis_chars("A"), "^");
  EXPECT_EQ(swap_dxf_acis_chars("^"), "A");
  EXPECT_EQ(swap_dxf_acis_chars("!"), "~");
  EXPECT_EQ(swap_dxf_acis_chars(" \u00E9"), " \u00E9");
  EXPECT_EQ(encode_dxf_acis_text("!A"), "~^");
  // A caret produced by the coding is followed by a space when more text comes after it, since a
  // DXF caret starts an escape. Decoding has to swallow that space again, or "AA" would come back
  // as "A A".
  EXPECT_EQ(encode_dxf_acis_text("AA"), "^ ^");
  EXPECT_EQ(decode_dxf_acis_text("^ ^"), "AA");
  // A lone byte E9 is not valid UTF-8 and is taken as a single-byte character, where parse_sat
  // would put a replacement character.
  EXPECT_EQ(decode_dxf_acis_text("\xE9"), "\u00E9");
  for (std::string text : {"body $-1 -1 $2 #", "@5 a^b c", "x\r\ny", "A@]_"}) EXPECT_EQ(decode_dxf_acis_text(encode_dxf_acis_text(text)), text);
}

// The SAT text of every modeler-geometry entity of a DXF file (AcDbModelerGeometry, format 1).
std::vector<std::string> modeler_sat_texts(const std::vector<test::ScannedPair>& pairs) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i].code != 100 || pairs[i].value != "AcDbModelerGeometry") continue;
    std::string text;
    std::size_t k = i + 1;
    // The version pair between the subclass marker and the text is optional.
    if (k < pairs.size() && pairs[k].code == 70) ++k;
    for (; k < pairs.size() && (pairs[k].code == 1 || pairs[k].code == 3); ++k) {
      // Group 1 begins a new SAT line, while group 3 continues the current one: pairs 1, 3, 1 give
      // two lines. Each value is decoded by itself before it is joined.
      if (pairs[k].code == 1 && !text.empty()) text += '\n';
      text += decode_dxf_acis_text(pairs[k].value);
    }
    out.push_back(text);
  }
  return out;
}

TEST(AcisTestData, SatOfDxfSolidsParsesAndRewrites) {
  for (const char* file : {"peer-a/2000/TS1.dxf", "peer-a/2004/Surface.dxf", "peer-a/example_2000.dxf"}) {
    auto path = test::testdata_path(file);
    // GTEST_SKIP leaves the test body, so the first absent drawing also ends the loop for those
    // after it.
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "test drawings missing";
    auto pairs = test::scan_dxf_pairs(path);
    ASSERT_TRUE(pairs);
    auto texts = modeler_sat_texts(*pairs);
    EXPECT_FALSE(texts.empty()) << file;
    for (const std::string& text : texts) {
      auto model = parse_sat(text);
      ASSERT_TRUE(model) << file << ": " << model.error().message;
      EXPECT_FALSE(model->records.empty()) << file;
      std::string once = write_sat(*model);
      auto reread = parse_sat(once);
      ASSERT_TRUE(reread);
      EXPECT_EQ(reread->records.size(), model->records.size());
      // The first writing may change number formats and layout against the drawing's text, so the
      // fixed point is checked from the first output onwards.
      EXPECT_EQ(write_sat(*reread), once) << file;
      // To SAB and back keeps the records.
      auto sab = parse_sab(write_sab(*model));
      ASSERT_TRUE(sab) << sab.error().message;
      EXPECT_EQ(sab->model.records.size(), model->records.size());
      AcisData data{text, {}, false, 1};
      EXPECT_TRUE(data.model());
    }
  }
}

}  // namespace
}  // namespace zaruziru

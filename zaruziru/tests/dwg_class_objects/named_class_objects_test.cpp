/*
 * Writes object bodies value by value, decodes them under a class name and checks both the decoded
 * fields and where the reader stopped. EntityBody collects the values, decode_object frames them
 * as a record and reads the common object data, and read_named_class_object then picks the form
 * from the name. A body is written in the order the reader takes it, so a value read too many or
 * too few shows up as a wrong later field, or in ends_exactly and ran_over. Most cases aim at
 * edges: negative or oversized counts, parts that depend on the version, and data that ends early.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/named_class_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/record_values.hpp"
#include "named_class_bodies.hpp"

namespace zaruziru {
namespace {

using testing_support::decode_object;
using testing_support::EntityBody;
using testing_support::kAllVersions;
using testing_support::kNamedBodies;

// Both steps throw when the expectation fails: value() on a name that gave no object, std::get on
// an object of another form. The reference points into the optional passed in, so keep the decode
// result in a named variable for as long as the form is used.
template <class Form>
const Form& form_of(const std::optional<NamedClassObject>& object) {
  return std::get<Form>(object.value().form);
}

// The framed section is local to decode_object and gone when it returns, so the decoded object
// must own its data. The body is taken by const reference and framed afresh on each call, which
// lets one body be decoded several times.
auto decode_named(const EntityBody& b, std::string_view name) {
  return decode_object(b, [&](DwgObjectReader& r) { return read_named_class_object(r, name, b.family(), b.version); });
}

TEST(NamedClassObjects, EveryNameReadsItsFormToTheEndOfItsDataInEveryVersion) {
  // The set keeps views, not copies, so dxf_name() has to refer to text that outlives the object
  // decoded in each round.
  std::set<std::string_view> forms;
  for (const auto& body : kNamedBodies) {
    for (CadVersion v : kAllVersions) {
      if (body.class_name == "VBA_PROJECT" && v <= CadVersion::AC1014) continue;
      EntityBody b(v);
      body.put(b);
      auto got = decode_named(b, body.class_name);
      // ASSERT leaves the whole test at the first name not recognised, because the lines below
      // dereference the optional. The EXPECT checks only record a failure and let the loop go on.
      ASSERT_TRUE(got.value.has_value()) << body.class_name;
      EXPECT_EQ(got.value->dxf_name(), body.dxf_name) << body.class_name;
      EXPECT_TRUE(got.ends_exactly) << body.class_name << " in version " << static_cast<int>(v);
      EXPECT_FALSE(got.ran_over) << body.class_name << " in version " << static_cast<int>(v);
      forms.insert(got.value->dxf_name());
    }
  }
  // Several names lead to one form, so the counts differ by 13. A new table entry raises the first
  // number; it raises the second only if its DXF name is not among the others.
  EXPECT_EQ(std::size(kNamedBodies), 63u);
  EXPECT_EQ(forms.size(), 50u);
}

TEST(NamedClassObjects, NamesAreUpperCasedAsUnicodeAndComparedWhole) {
  struct Case {
    std::string name;
    std::string_view form;  // empty: not recognised
  };
  // The near misses go both ways: SU is a cut-off SUN, SUNS is longer than SUN but short of
  // SUNSTUDY, and XSUN only ends in a known name. A match on a prefix or suffix would accept them.
  const Case cases[] = {
      {"SunStudy", "SUNSTUDY"},
      {"sun", "SUN"},
      {"\xC5\xBFun", "SUN"},  // a long s upper-cases to S
      {"ibl_background", "RAPIDRTRENDERENVIRONMENT"},
      {"COORDINATION_MODEL_DEFINITION", "NAVISWORKSMODELDEF"},
      {"PERSUBENTMGR", "ACDBPERSSUBENTMANAGER"},
      {"MotionPath", "ACDBMOTIONPATH"},
      {"SU", ""},
      {"ACDBVIEWREPX", ""},
      {"ACDBVIEWRE", ""},
      {"SUNS", ""},
      {"XSUN", ""},
      {"ACDBVIEWREPMODELSPACESOURCES", ""},
      {"IDBUFFER", ""},
      {"ACDB_TEXTOBJECTCONTEXTDATA_CLASS", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EntityBody b(CadVersion::AC1018);
    // One filler body serves all names and fits no particular form, so only the chosen form and
    // the bits consumed are checked, not the fields.
    b.data.bl(1).bit(true).bs(1).bd(1.0);
    auto got = decode_object(b, [&](DwgObjectReader& r) {
      // The common object data has been read by now, so the difference counts only what the named
      // reader consumed.
      const std::int64_t start = r.data.position();
      auto object = read_named_class_object(r, c.name, 2, CadVersion::AC1018);
      // The name is copied into a string because the object ends with this lambda. An empty string
      // stands for no object.
      return std::pair{object ? std::string(object->dxf_name()) : std::string(), r.data.position() - start};
    });
    EXPECT_EQ(got.value.first, c.form) << c.name;
    if (c.form.empty()) {
      EXPECT_EQ(got.value.second, 0) << c.name << ": a name not taken reads nothing";
    }
  }
}

TEST(NamedClassObjects, VbaProjectFromAc1015On) {
  // The name is known and the bytes are the same as in the AC1015 case below; the version alone
  // makes the result empty.
  for (CadVersion v : {CadVersion::AC1012, CadVersion::AC1014}) {
    EntityBody b(v);
    b.data.bl(2).byte(1).byte(2);
    EXPECT_FALSE(decode_named(b, "VBA_PROJECT").value.has_value());
  }
  EntityBody b(CadVersion::AC1015);
  b.data.bl(2).byte(1).byte(2);
  auto got = decode_named(b, "VBA_PROJECT");
  const auto& vba = form_of<DwgVbaProject>(got.value);
  EXPECT_FALSE(vba.project.tree.has_value());  // two bytes are no compound file: kept unparsed
  EXPECT_EQ(vba.project.to_bytes(), (std::vector<std::uint8_t>{1, 2}));
}

TEST(NamedClassObjects, LongVbaProjectKeepsAllItsBytes) {
  EntityBody b(CadVersion::AC1018);
  std::vector<std::uint8_t> project(150'000);
  // The cast keeps the low eight bits: index 37 gives 259, stored as 3. As 7 is odd, the pattern
  // repeats only every 256 bytes, so lost or shifted bytes show unless the shift is a multiple of
  // 256.
  for (std::size_t i = 0; i < project.size(); ++i) project[i] = static_cast<std::uint8_t>(i * 7);
  b.data.bl(static_cast<std::int32_t>(project.size())).bytes_of(project);
  auto got = decode_named(b, "VBA_PROJECT");
  EXPECT_EQ(form_of<DwgVbaProject>(got.value).project.to_bytes(), project);
  EXPECT_TRUE(got.ends_exactly);
  EXPECT_FALSE(got.ran_over);
  // A size beyond the record keeps what the record holds and says it was cut short.
  EntityBody cut(CadVersion::AC1018);
  cut.data.bl(1'000'000'000).byte(9).byte(8);
  auto short_got = decode_named(cut, "VBA_PROJECT");
  EXPECT_TRUE(short_got.ran_over);
  // Only a bound is checked. A result under 64 bytes, against a stated size of a billion, shows
  // that the record limits the size.
  EXPECT_LT(form_of<DwgVbaProject>(short_got.value).project.to_bytes().size(), 64u);
}

// Calls the reader of the common part directly, so that ends_exactly applies to that part alone.
// The class version kept depends on both kind and version: at AC1027 it is 3 for
// RAPIDRTRENDERSETTINGS and 1 for the other two names.
TEST(NamedClassObjects, RenderSettingsClassVersionByVersion) {
  struct Case {
    const char* name;
    CadVersion version;
    std::int32_t kept;
    bool predefined_read;
  };
  const Case cases[] = {
      {"RENDERSETTINGS", CadVersion::AC1027, 1, true},
      {"RENDERSETTINGS", CadVersion::AC1024, 2, false},
      {"RENDERSETTINGS", CadVersion::AC1032, 1, true},
      {"MENTALRAYRENDERSETTINGS", CadVersion::AC1027, 1, true},
      {"RAPIDRTRENDERSETTINGS", CadVersion::AC1027, 3, false},
      {"RAPIDRTRENDERSETTINGS", CadVersion::AC1032, 2, false},
      {"RAPIDRTRENDERSETTINGS", CadVersion::AC1024, 2, false},
  };
  for (const Case& c : cases) {
    EntityBody b(c.version);
    // Writer and reader must get the same flag, as it goes into the layout on both sides.
    const bool rapid_rt = std::string_view(c.name) == "RAPIDRTRENDERSETTINGS";
    testing_support::put_render_settings_common(b, rapid_rt);
    auto got = decode_object(b, [&](DwgObjectReader& r) { return read_render_settings_common(r, c.version, rapid_rt); });
    EXPECT_EQ(got.value.class_version, c.kept) << c.name << " " << static_cast<int>(c.version);
    EXPECT_EQ(got.value.predefined, c.predefined_read) << c.name;
    EXPECT_TRUE(got.ends_exactly) << c.name;
  }
}

TEST(NamedClassObjects, SunStudyOptionalParts) {
  // Output type 1: no subset flag and no sheet names; a date count of 20,000 reads 10,000 dates;
  // no range of times: start, end and interval 0.
  EntityBody b(CadVersion::AC1024);
  b.data.bl(1);
  b.text("S");
  b.text("D");
  b.data.bl(1).bit(false).bl(20'000);
  // Days count up from 0, so the 10,000th date is day 9,999; keeping the last dates instead of the
  // first would give 19,999. The pairs beyond the limit stay unread, which is why the end of the
  // data is not checked here.
  for (int i = 0; i < 20'000; ++i) b.data.bl(i).bl(0);
  auto got = decode_named(b, "SUNSTUDY");
  const auto& s = form_of<DwgSunStudy>(got.value);
  EXPECT_TRUE(s.sheet_set_name.empty());
  ASSERT_EQ(s.dates.size(), 10'000u);
  EXPECT_EQ(s.dates.back().julian_day, 9'999);
  // The values after the list are read where the 10,000th date ended.
  EXPECT_EQ(s.start_time, 0);
  EXPECT_EQ(s.interval, 0);
}

TEST(NamedClassObjects, LightListWithoutLights) {
  EntityBody b(CadVersion::AC1018);
  // The count of -1 reads as no lights, and the reader stops right behind it.
  b.data.bl(7).bl(-1);
  auto got = decode_named(b, "LIGHTLIST");
  EXPECT_EQ(form_of<DwgLightList>(got.value).class_version, 7);
  EXPECT_TRUE(form_of<DwgLightList>(got.value).lights.empty());
  EXPECT_TRUE(got.ends_exactly);
}

TEST(NamedClassObjects, ViewRepSectionPathsReadOneHandleMoreThanTheirCount) {
  // Path handle counts 0, 3 and -2.
  EntityBody b(CadVersion::AC1027);
  testing_support::put_view_rep(b);
  auto got = decode_named(b, "ACDBVIEWREP");
  const auto& v = form_of<DwgViewRep>(got.value);
  // A negative count is treated as 0 before the extra handle is added: 0 gives 1 handle, 3 gives 4
  // and -2 gives 1.
  ASSERT_EQ(v.section_paths.size(), 3u);
  EXPECT_EQ(v.section_paths[0].handles, (std::vector<Handle>{Handle{0xB0}}));
  EXPECT_EQ(v.section_paths[1].handles.size(), 4u);
  EXPECT_EQ(v.section_paths[1].handles.back(), Handle{0xB8});
  EXPECT_EQ(v.section_paths[2].handles, (std::vector<Handle>{Handle{0xB9}}));
  EXPECT_EQ(v.action, Handle{0xB4});
  EXPECT_EQ(v.style, Handle{0xB7});
  ASSERT_EQ(v.sketches.size(), 3u);
  EXPECT_EQ(v.sketches[0].geometry.index(), 1u);
  const auto& nurbs = std::get<DwgSketchNurbs>(v.sketches[1].geometry);
  EXPECT_TRUE(nurbs.knots.empty());
  EXPECT_EQ(nurbs.knot_values, (std::array<std::int32_t, 2>{5, 6}));
  EXPECT_EQ(nurbs.control_points, (std::vector<Vector3>{{1, 2, 3}}));
  EXPECT_EQ(v.sketches[2].geometry.index(), 0u);  // curve type 7: no geometry
  // This flag comes out right only if the unknown curve type consumed nothing for its geometry.
  EXPECT_TRUE(v.sketches[2].final_flag);
  EXPECT_EQ(v.placement, (Vector2{12.5, -3.0}));
  ASSERT_TRUE(v.block_path.has_value());
  EXPECT_EQ(v.block_path->entries.size(), 1u);
  // Every byte of the value differs, so a wrong byte order would show.
  EXPECT_EQ(v.source_guid.last, 0x0102030405060708ull);
}

TEST(NamedClassObjects, ViewRepWithoutActionOrBlockPath) {
  EntityBody b(CadVersion::AC1024);
  for (int i = 0; i < 5; ++i) b.data.bl(0);
  b.text("");
  b.data.bl(0).bl(0);
  b.text("");
  b.data.bll(0).bit(false).bl(0).bll(0);
  testing_support::put_guid(b);
  b.data.byte(0);
  testing_support::put_transform(b);
  b.data.bl(0).bll(0).bl(0).bl(0).bl(0);
  for (int i = 0; i < 7; ++i) b.handle(0);
  b.data.rd(0).rd(0).bd(0);
  b.handle(0);
  b.data.bit(false).bs(0);
  b.handle(0).handle(0);
  b.data.bl(0).bl(0);  // no paths, action mode 0
  b.data.bit(false);
  b.handle(0);
  b.data.bl(0).bl(0).bll(0).bl(0).bl(0).bll(0).bit(false);
  // The only handle here that is not 0, behind eleven that are. Reading an action handle although
  // the mode is 0 would move the style past it, and reading one too few would give 0.
  b.handle(0x55);
  auto got = decode_named(b, "ACDBVIEWREP");
  const auto& v = form_of<DwgViewRep>(got.value);
  EXPECT_FALSE(v.action.has_value());
  EXPECT_FALSE(v.block_path.has_value());
  EXPECT_EQ(v.style, Handle{0x55});
  EXPECT_TRUE(got.ends_exactly);
}

TEST(NamedClassObjects, ViewStylesReadTheDisplayNameFromAc1032) {
  for (CadVersion v : {CadVersion::AC1027, CadVersion::AC1032}) {
    EntityBody b(v);
    testing_support::put_detail_view_style(b);
    auto got = decode_named(b, "DETAILVIEWSTYLE");
    const auto& s = form_of<DwgDetailViewStyle>(got.value);
    // Before AC1032 the name and flags keep their defaults. The fields checked below must hold the
    // same values in both versions, so skipping them must not shift the rest.
    EXPECT_EQ(s.base.display_name, v == CadVersion::AC1032 ? "Display" : "");
    EXPECT_EQ(s.base.base_flags, v == CadVersion::AC1032 ? 6 : 0);
    EXPECT_EQ(s.class_version, 2);
    EXPECT_EQ(s.border_linetype, Handle{0xC5});
    EXPECT_EQ(s.model_edge, 1);
    EXPECT_TRUE(got.ends_exactly);
  }
}

TEST(NamedClassObjects, ModelSpaceSourceTakesItsModelFromTheDataStream) {
  for (CadVersion v : {CadVersion::AC1018, CadVersion::AC1032}) {
    EntityBody b(v);
    // Takes the body from the shared table by name. If no entry matches, the body stays empty and
    // the checks below fail.
    for (const auto& body : kNamedBodies)
      if (body.class_name == "ACDBVIEWREPMODELSPACESOURCE") body.put(b);
    auto got = decode_named(b, "ACDBVIEWREPMODELSPACESOURCE");
    const auto& s = form_of<DwgViewRepModelSpaceSource>(got.value);
    EXPECT_EQ(s.model, Handle{0x9D});
    EXPECT_EQ(s.references[0], Handle{0x9E});
    EXPECT_EQ(s.orientation, Handle{0xA0});
    EXPECT_EQ(s.guid.first, 0x11223344u);
  }
}

TEST(NamedClassObjects, PointCloudDefinitionsHoldTheSameValues) {
  EntityBody b(CadVersion::AC1024);
  testing_support::put_point_cloud_def(b);
  auto def = decode_named(b, "POINTCLOUDDEF");
  auto ex = decode_named(b, "ACDBPOINTCLOUDDEFEX");
  EXPECT_EQ(form_of<DwgPointCloudDef>(def.value).body, form_of<DwgPointCloudDefEx>(ex.value).body);
  // The top bit is set, so the count has to be kept as an unsigned 64-bit number.
  EXPECT_EQ(form_of<DwgPointCloudDef>(def.value).body.point_count, 0xFFEEDDCCBBAA9988ull);
}

TEST(NamedClassObjects, ColorRampCounts) {
  EntityBody b(CadVersion::AC1027);
  b.data.bs(1);
  b.text("i");
  b.text("e");
  b.text("c");
  b.data.bl(0);                      // no colour ramps: the classification count follows at once
  // The text count of -3 reads as none; the reader ends directly behind it.
  b.data.bl(1).bs(12).bl(-3);        // one entry without texts
  auto got = decode_named(b, "POINTCLOUDCOLORMAP");
  const auto& m = form_of<DwgPointCloudColorMap>(got.value);
  EXPECT_TRUE(m.color_ramps.empty());
  ASSERT_EQ(m.classification_ramps.size(), 1u);
  EXPECT_EQ(m.classification_ramps[0].value, 12);
  EXPECT_TRUE(m.classification_ramps[0].texts.empty());
  EXPECT_TRUE(got.ends_exactly);
}

TEST(NamedClassObjects, GeoMapImageRawDoublesUnaligned) {
  EntityBody b(CadVersion::AC1027);
  b.data.bl(300);  // 10 bits: the raw doubles start in the middle of a byte
  b.data.rd(1.5).rd(2.5).rd(3.5).rd(100).rd(50).bs(3).bit(true).byte(50).byte(60).byte(70);
  auto got = decode_named(b, "GEOMAPIMAGE");
  const auto& g = form_of<DwgGeoMapImage>(got.value);
  EXPECT_EQ(g.origin, (Vector3{1.5, 2.5, 3.5}));
  EXPECT_EQ(g.size, (Vector2{100, 50}));
  // Fade is the last of the three closing bytes, so 70 also shows that the values before it were
  // read at their full width.
  EXPECT_EQ(g.fade, 70);
  EXPECT_TRUE(got.ends_exactly);
}

TEST(NamedClassObjects, IndexAndSectionCounts) {
  {
    EntityBody b(CadVersion::AC1018);
    b.data.bl(0);
    auto got = decode_named(b, "PARTIAL_VIEWING_INDEX");
    EXPECT_FALSE(form_of<DwgPartialViewingIndex>(got.value).has_entries);
    EXPECT_TRUE(got.ends_exactly);
  }
  {
    EntityBody b(CadVersion::AC1018);
    testing_support::put_section_settings(b, 7);
    auto got = decode_named(b, "SECTION_SETTINGS");
    EXPECT_EQ(form_of<DwgSectionSettings>(got.value).type_settings.size(), 4u);
  }
  {
    // AC1014: no line weight between the plot style name and the face transparency.
    EntityBody b(CadVersion::AC1014);
    testing_support::put_section_settings(b, 1);
    auto got = decode_named(b, "SECTION_SETTINGS");
    const auto& g = form_of<DwgSectionSettings>(got.value).type_settings[0].geometry_settings[0];
    EXPECT_EQ(g.line_weight, 0);
    // Had a line weight been read for AC1014, this value would be shifted.
    EXPECT_EQ(g.face_transparency, 10);
    EXPECT_TRUE(got.ends_exactly);
  }
  {
    EntityBody b(CadVersion::AC1018);
    b.data.bl(1).bl(2).p3({0, 0, 0}).p3({1, 1, 1}).bl(2);
    // These handles lie in the data stream. Taking them from the handle stream would give 0x77
    // instead.
    b.data.handle(5, 0x31).handle(5, 0x32).bl(0);
    b.handle(0x77);  // the handle stream holds other handles
    auto got = decode_named(b, "SPATIAL_INDEX");
    EXPECT_EQ(form_of<DwgSpatialIndex>(got.value).objects, (std::vector<Handle>{Handle{0x31}, Handle{0x32}}));
    EXPECT_TRUE(got.ends_exactly);
  }
}

TEST(NamedClassObjects, DataTableCellsTakeTheirColumnsType) {
  {
    EntityBody b(CadVersion::AC1021);
    for (const auto& body : kNamedBodies)
      if (body.class_name == "DATATABLE") body.put(b);
    auto got = decode_named(b, "DATATABLE");
    const auto& t = form_of<DwgDataTable>(got.value);
    ASSERT_EQ(t.columns.size(), 5u);
    // The cells are variants, so equality needs the same alternative as well as the same value: an
    // integer 7 would not equal a double 7.
    EXPECT_EQ(t.columns[0].cells, (std::vector<DwgDataTableValue>{4635.0, 0.0}));
    EXPECT_EQ(t.columns[1].cells, (std::vector<DwgDataTableValue>{std::int32_t{7}, std::int32_t{0}}));
    EXPECT_EQ(t.columns[2].cells, (std::vector<DwgDataTableValue>{std::string("a"), std::string("b")}));
    EXPECT_EQ(t.columns[3].cells, (std::vector<DwgDataTableValue>{Handle{0x300}, Handle{0x301}}));
    EXPECT_EQ(std::get<DwgDataTableCell>(t.columns[4].cells[1]).number, 1.5);
    EXPECT_TRUE(got.ends_exactly);
  }
  {
    EntityBody b(CadVersion::AC1021);
    // One column and a row count of -1. The count is kept as read, but the column gets no cells.
    b.data.bs(0).bl(1).bl(-1);
    b.text("t");
    b.data.bl(2);
    b.text("col");
    auto got = decode_named(b, "DATATABLE");
    const auto& t = form_of<DwgDataTable>(got.value);
    EXPECT_EQ(t.row_count, -1);
    ASSERT_EQ(t.columns.size(), 1u);
    EXPECT_TRUE(t.columns[0].cells.empty());
    EXPECT_TRUE(got.ends_exactly);
  }
}

TEST(NamedClassObjects, PersistentSubentityManagerEndsWithItsData) {
  // A record whose data ends after the first list has no second count.
  EntityBody b(CadVersion::AC1015);
  // Five leading values, then a step count of 1 and the step 1. The reader has to compare its
  // position with the end of the data before it reads a second count, or it would run over.
  b.data.bl(2).bl(0).bl(2).bl(1).bl(0).bl(1).bl(1);
  auto got = decode_named(b, "ACDBPERSSUBENTMANAGER");
  const auto& m = form_of<DwgPersSubentManager>(got.value);
  EXPECT_EQ(m.steps, (std::vector<std::int32_t>{1}));
  EXPECT_TRUE(m.subents.empty());
  EXPECT_TRUE(got.ends_exactly);
  EXPECT_FALSE(got.ran_over);
  // With data left, the second list follows.
  EntityBody more(CadVersion::AC1015);
  // The same five leading values, then no steps, then a count of 2 with the entries 5 and 6.
  more.data.bl(2).bl(0).bl(2).bl(1).bl(0).bl(0).bl(2).bl(5).bl(6);
  auto with_second = decode_named(more, "PERSUBENTMGR");
  EXPECT_EQ(form_of<DwgPersSubentManager>(with_second.value).subents, (std::vector<std::int32_t>{5, 6}));
  EXPECT_TRUE(with_second.ends_exactly);
}

TEST(NamedClassObjects, DocumentOptionsKeepTheirBytes) {
  EntityBody b(CadVersion::AC1015);
  // The zero byte inside the options must survive: they are counted bytes, not text that ends at a
  // zero.
  b.data.bs(5).bytes_of({'R', '2', 'V', 0, 8});
  auto got = decode_named(b, "CSACDOCUMENTOPTIONS");
  EXPECT_EQ(form_of<DwgCsacDocumentOptions>(got.value).options, (std::vector<std::uint8_t>{'R', '2', 'V', 0, 8}));
  EXPECT_TRUE(got.ends_exactly);
}

TEST(RecordValues, CopyRecordBytesAndUnalignedRawDoubles) {
  EntityBody b(CadVersion::AC1018);
  // Three bits come first, read below as two and one, so both doubles start off a byte boundary.
  b.data.bits(5, 3).rd(2.25).rd(-7.5);
  auto got = decode_object(b, [](DwgObjectReader& r) {
    const std::vector<std::uint8_t> before = copy_record_bytes(r);
    r.data.read_2bits();
    r.data.read_bit();
    const Vector2 pair = read_2rd(r);
    // The second copy is taken after reading and must equal the first: the copy covers the whole
    // record wherever the reader stands. The correct pair shows that the first copy did not move
    // the reader.
    return std::tuple{before, copy_record_bytes(r), pair, r.data.length()};
  });
  const auto& [before, after, pair, length] = got.value;
  EXPECT_EQ(before, after);
  EXPECT_EQ(before.size(), length);
  EXPECT_EQ(pair, (Vector2{2.25, -7.5}));
}

}  // namespace
}  // namespace zaruziru

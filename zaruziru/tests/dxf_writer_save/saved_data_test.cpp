// What a drawing read from a file keeps when it is written as DXF: every header variable the file's
// version defines, the seed of its handles, its spaces, and the entities of classes this library
// does not model.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "../dxf_writer/ezdxf_runner.hpp"
#include "../dxf_writer/writer_test_support.hpp"
#include "../support/test_drawings.hpp"
#include "zaruziru/embedded/proxy_payload/chunked_data.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"

namespace zaruziru {
namespace {

using writer_test::Pairs;

// Keeps the file's pairs up to the first ENDSEC, which closes HEADER because a DXF file puts that
// section first. The pairs that open the section are kept as well, so callers have to pick by
// group code.
Pairs header_pairs(const Document& d) {
  const Pairs pairs = writer_test::ascii_pairs(writer_test::file_bytes(d));
  Pairs header;
  for (const auto& p : pairs) {
    if (p.first == 0 && p.second == "ENDSEC") break;
    header.push_back(p);
  }
  return header;
}

// Group 9 names a header variable and the groups after it hold its value, so keeping only code 9
// leaves the names. File order and repeats are preserved, because the test below checks positions
// and looks for duplicates.
std::vector<std::string> variable_names(const Pairs& header) {
  std::vector<std::string> names;
  for (const auto& [code, value] : header)
    if (code == 9) names.push_back(value);
  return names;
}

// Saves and reads again in memory. The check is an EXPECT because gtest's ASSERT macros need a
// function that returns void; a failed read is reported and an empty Document goes back to the
// caller.
Document read_back(const Document& d) {
  const std::string bytes = writer_test::file_bytes(d);
  auto read = read_dxf_bytes(bytes);
  EXPECT_TRUE(read.has_value());
  return read ? std::move(read->document) : Document{};
}

TEST(SavedHeaderVariables, FixedListFirstThenWhatTheVersionDefines) {
  struct Case {
    CadVersion version;
    // Number of variables after the first 120, so AC1012 with 52 is expected to write 172 names in
    // all.
    std::size_t further;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {CadVersion::AC1012, 52, {"$ANGBASE", "$ANGDIR", "$USERI1", "$PUCSORG", "$ATTREQ", "$BLIPMODE"}, {"$EXTNAMES", "$DIMASSOC"}},
      {CadVersion::AC1014, 53, {"$PROXYGRAPHICS", "$COORDS"}, {"$XEDIT"}},
      {CadVersion::AC1015, 64, {"$EXTNAMES", "$PSVPSCALE", "$UCSBASE"}, {"$COORDS", "$SORTENTS", "$DIMASSOC"}},
      {CadVersion::AC1018, 76, {"$DIMASSOC", "$SORTENTS", "$LASTSAVEDBY"}, {"$LATITUDE"}},
      {CadVersion::AC1021, 92, {"$LATITUDE", "$TIMEZONE", "$CAMERADISPLAY"}, {"$REQUIREDVERSIONS"}},
      {CadVersion::AC1027, 93, {"$REQUIREDVERSIONS"}, {"$PICKSTYLE"}},
      {CadVersion::AC1032, 93, {"$REQUIREDVERSIONS", "$SHADOWPLANELOCATION"}, {"$DRAGMODE"}},
      {CadVersion::Unknown, 93, {"$REQUIREDVERSIONS"}, {"$ATTDIA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(display_text(c.version)));
    const std::vector<std::string> names = variable_names(header_pairs(Document::with_version(c.version)));
    // Has to stop the test when it fails: with fewer than 120 names, names[119] would be out of
    // range and the unsigned size() - 120 would wrap to a huge number.
    ASSERT_GE(names.size(), 120u);
    EXPECT_EQ(names[0], "$ACADVER");
    EXPECT_EQ(names[119], "$UCSYDIR");
    EXPECT_EQ(names.size() - 120, c.further);
    // A set drops repeats, so its size equals the list's only if each name was written once. It
    // also serves the lookups below.
    const std::set<std::string> set(names.begin(), names.end());
    EXPECT_EQ(set.size(), names.size()) << "a variable written twice";
    for (const auto& name : c.present) EXPECT_TRUE(set.contains(name)) << name;
    for (const auto& name : c.absent) EXPECT_FALSE(set.contains(name)) << name;
  }
}

TEST(SavedHeaderVariables, FurtherValuesComeBack) {
  Document d = Document::with_version(CadVersion::AC1032);
  HeaderVariables& h = d.header;
  h.angbase = 1.25;
  h.angdir = 1;
  h.ext_names = false;
  h.dim_assoc = 1;
  h.paper_ucs_origin = {1, 2, 3};
  h.paper_ucs_x_axis = {0, 1, 0};
  h.useri1 = 11;
  h.useri5 = -5;
  h.userr3 = 3.5;
  // Too large for 16 bits, as the required_versions value below is for 32 (it needs 45), so a
  // narrower type anywhere between writer and reader would change the number.
  h.time_zone = 100000;
  h.required_versions = 0x1234'5678'9ABCull;
  h.paper_limmax = {420, 297};
  h.menu_name = "acad";
  h.hyperlink_base = "http://example.invalid/";
  h.sort_ents = 31;
  h.camera_display = true;
  h.latitude = 51.5;
  h.lastsavedby = "vorn";
  h.plot_style_name_type = 1;
  h.loft_normals = 3;
  const Document back = read_back(d);
  const HeaderVariables& b = back.header;
  // Doubles are compared exactly. Values such as 1.25, 3.5 and 51.5 have exact binary forms, so a
  // correct round trip needs no tolerance.
  EXPECT_EQ(b.angbase, 1.25);
  EXPECT_EQ(b.angdir, 1);
  EXPECT_FALSE(b.ext_names);
  EXPECT_EQ(b.dim_assoc, 1);
  EXPECT_EQ(b.paper_ucs_origin, (Vector3{1, 2, 3}));
  EXPECT_EQ(b.paper_ucs_x_axis, (Vector3{0, 1, 0}));
  EXPECT_EQ(b.useri1, 11);
  EXPECT_EQ(b.useri5, -5);
  EXPECT_EQ(b.userr3, 3.5);
  EXPECT_EQ(b.time_zone, 100000);
  EXPECT_EQ(b.required_versions, 0x1234'5678'9ABCull);
  EXPECT_EQ(b.paper_limmax, (Vector2{420, 297}));
  EXPECT_EQ(b.menu_name, "acad");
  EXPECT_EQ(b.hyperlink_base, "http://example.invalid/");
  EXPECT_EQ(b.sort_ents, 31);
  EXPECT_TRUE(b.camera_display);
  EXPECT_EQ(b.latitude, 51.5);
  EXPECT_EQ(b.lastsavedby, "vorn");
  EXPECT_EQ(b.plot_style_name_type, 1);
  EXPECT_EQ(b.loft_normals, 3);
}

TEST(SavedHeaderVariables, EveryVariableOfAFileComesBack) {
  const auto path = test_support::testdata() / "peer-a/example_2018.dxf";
  auto read = read_dxf_file(path);
  ASSERT_TRUE(read.has_value());
  const Document& original = read->document;
  const Document back = read_back(original);
  // The first read supplies the expected values, so this checks that saving and reading again
  // changes nothing, whatever the file happens to hold. Exact equality also requires the text
  // written for a double to parse back to the same double.
  const HeaderVariables& a = original.header;
  const HeaderVariables& b = back.header;
  EXPECT_EQ(b.angbase, a.angbase);
  EXPECT_EQ(b.angdir, a.angdir);
  EXPECT_EQ(b.ext_names, a.ext_names);
  EXPECT_EQ(b.dim_assoc, a.dim_assoc);
  EXPECT_EQ(b.paper_extmin, a.paper_extmin);
  EXPECT_EQ(b.paper_limmin, a.paper_limmin);
  EXPECT_EQ(b.userr1, a.userr1);
  EXPECT_EQ(b.version_guid, a.version_guid);
  EXPECT_EQ(b.fingerprint_guid, a.fingerprint_guid);
  EXPECT_EQ(b.lastsavedby, a.lastsavedby);
  EXPECT_EQ(b.user_timer, a.user_timer);
  EXPECT_EQ(b.mline_scale, a.mline_scale);
  EXPECT_EQ(b.time_zone, a.time_zone);
}

TEST(SavedHandleSeed, NeverBelowTheSeedTheFileStored) {
  Document d = Document::with_version(CadVersion::AC1018);
  d.header.handseed = Handle{0x5000};
  // At least, not equal: the seed is the next free handle, so it may move up when records are
  // added but must not fall back onto handles already given out.
  EXPECT_GE(read_back(d).header.handseed.value, 0x5000u);

  for (const char* name : {"peer-a/example_2018.dxf", "peer-a/2007/Leader.dxf", "peer-b/ASCII_R12.dxf"}) {
    SCOPED_TRACE(name);
    auto read = read_dxf_file(test_support::testdata() / name);
    ASSERT_TRUE(read.has_value());
    EXPECT_GE(read->document.next_handle_seed().value, read->document.header.handseed.value);
  }
}

// visual-style-value-beyond-int.dwg stores a seed of all ones and lacks records that the read and
// the save make: their fresh handles follow the largest handle in use instead of wrapping to 0, and
// ezdxf reads the saved file.
TEST(SavedHandleSeed, ADamagedSeedGivesFreshHandlesAfterTheLargestInUse) {
  const auto source = test_support::testdata() / "damaged/visual-style-value-beyond-int.dwg";
  auto read = read_dwg_file(source);
  ASSERT_TRUE(read.has_value()) << read.error().message();
  // Adding one to a 64-bit seed of all ones gives 0, the null handle. A bound of 2^32 shows that
  // the stored seed was replaced by a usable one and not carried along.
  EXPECT_LT(read->document.header.handseed.value, std::uint64_t{1} << 32);
  EXPECT_LT(read->document.next_handle_seed().value, std::uint64_t{1} << 32);
  const std::string bytes = writer_test::file_bytes(read->document);
  // Every record has a handle of its own, none is 0, and the seed is above all but the one the
  // damaged file gave an entity of its own.
  std::uint64_t largest = 0;
  // Doubles as a flag: while it is 0 the scan is still looking for $HANDSEED, and handles are
  // collected only afterwards.
  std::uint64_t seed = 0;
  std::string last_variable;
  std::set<std::uint64_t> handles;
  for (const auto& [code, value] : writer_test::ascii_pairs(bytes)) {
    if (code == 9) last_variable = value;
    // last_variable can still be $HANDSEED long after the header has ended, so the seed == 0 test
    // keeps a later record's group 5 from replacing the seed and sends it to the branch below.
    if (code == 5 && last_variable == "$HANDSEED" && seed == 0) {
      seed = std::stoull(value, nullptr, 16);
    } else if ((code == 5 || code == 105) && seed != 0) {
      // Handles are hexadecimal text, "5000" being 0x5000. Code 105 is accepted beside 5 because a
      // DIMSTYLE record carries its handle there.
      const std::uint64_t h = std::stoull(value, nullptr, 16);
      EXPECT_NE(h, 0u);
      EXPECT_TRUE(handles.insert(h).second) << value;
      // Counting the all-ones handle would make largest the top 64-bit value, and no seed could
      // then be greater.
      if (h != UINT64_MAX) largest = std::max(largest, h);
    }
  }
  // The records whose bytes fail their checks are left out of the read: some seventy remain.
  EXPECT_GT(handles.size(), 50u);
  EXPECT_GT(seed, largest);

  std::string pattern = (std::filesystem::temp_directory_path() / "zaruziru-damaged-seed-XXXXXX").string();
  // mkdtemp replaces the six X characters inside pattern's own buffer, so the string must be
  // writable and dir may be taken from it only after this call.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  const auto path = dir / "saved.dxf";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before Python opens it.
  std::ofstream(path, std::ios::binary) << bytes;
  const auto python = writer_test::python_with_ezdxf(dir);
  if (!python) {
    // GTEST_SKIP returns from the test, so the directory has to be removed first.
    std::filesystem::remove_all(dir);
    GTEST_SKIP() << "python3 with ezdxf is not installed";
  }
  const std::string script = "import sys, ezdxf\nprint(len(ezdxf.readfile(sys.argv[1]).entitydb))\n";
  const int status = writer_test::run({*python, "-c", script, path.string()}, dir / "out.txt");
  // The output is read before the directory holding it is deleted, and the deletion comes before
  // the checks so that a failed ASSERT leaves nothing behind.
  const std::string output = writer_test::read_text(dir / "out.txt");
  std::filesystem::remove_all(dir);
  EXPECT_EQ(status, 0) << output;
  // std::stoull throws on empty text, so the test must end here if the script printed nothing.
  ASSERT_FALSE(output.empty());
  EXPECT_GE(std::stoull(output), handles.size());  // ezdxf adds records of its own
}

TEST(SavedSpaces, R12SpaceBlocksAreTheDrawingsSpaces) {
  for (const char* name : {"peer-b/ASCII_R12.dxf", "peer-b/bin_dxf_r12.dxf", "peer-a/r12/Leader.dxf"}) {
    SCOPED_TRACE(name);
    auto read = read_dxf_file(test_support::testdata() / name);
    ASSERT_TRUE(read.has_value());
    const Document& d = read->document;
    // R12 files call the two space blocks $MODEL_SPACE and $PAPER_SPACE. The read must turn them
    // into *Model_Space and *Paper_Space, leaving no record under a $ name.
    for (const BlockRecord& r : d.block_records) EXPECT_FALSE(r.name.starts_with("$")) << r.name;
    ASSERT_NE(d.block_records.get("*Model_Space"), nullptr);
    ASSERT_NE(d.block_records.get("*Paper_Space"), nullptr);
    const std::string written = writer_test::file_bytes(d);
    EXPECT_EQ(written.find("$MODEL_SPACE"), std::string::npos);
    EXPECT_EQ(written.find("$PAPER_SPACE"), std::string::npos);
    // The model space keeps every entity the file drew there.
    std::size_t model = 0;
    // Adds 1 for each handle that resolves to an entity; a listed handle with no entity behind it
    // counts for nothing. The document read back is counted the same way, so the two totals
    // compare like with like.
    for (Handle h : d.block_records.get("*Model_Space")->entity_handles) model += d.get_entity(h) != nullptr;
    const Document back = read_back(d);
    std::size_t model_back = 0;
    for (Handle h : back.block_records.get("*Model_Space")->entity_handles) model_back += back.get_entity(h) != nullptr;
    EXPECT_EQ(model_back, model);
  }
}

// Both tests are needed: ExtendedEntity holds a variant, and only those whose data is
// ProxyEntityData are proxies.
std::size_t proxies(const Document& d) {
  std::size_t n = 0;
  for (const auto& e : d.iter_entities())
    if (const auto* x = e->get_if<ExtendedEntity>(); x && std::holds_alternative<ProxyEntityData>(x->data)) ++n;
  return n;
}

// An entity of an add-on's class as the DWG reader keeps it: its whole record, the graphics the
// drawing program stored for it, and the class's own data, texts and references from the record.
UnknownEntity add_on_entity(std::uint16_t class_number, std::size_t bytes) {
  UnknownEntity wall("TCH_WALL");
  wall.further_u16 = class_number;
  // The pattern runs 3, 10, 17 and repeats only after 256 bytes, so lost, shifted or swapped bytes
  // show up in a comparison.
  for (std::size_t i = 0; i < bytes; ++i) wall.raw_record.push_back(static_cast<std::uint8_t>(i * 7 + 3));
  std::vector<std::uint8_t> graphics(40);
  for (std::size_t i = 0; i < graphics.size(); ++i) graphics[i] = static_cast<std::uint8_t>(200 - i);
  wall.common.extra_mut().proxy_graphics = graphics;
  // Bit counts that do not fill their last byte.
  const std::vector<std::uint8_t> data(wall.raw_record.begin() + static_cast<std::ptrdiff_t>(bytes / 3),
                                       wall.raw_record.end() - 1);
  // With 37 record bytes, data is bytes 12 to 35: 24 bytes, or 192 bits, of which 189 are
  // declared. A count rebuilt from whole bytes would come back as 192 and fail.
  wall.class_data = split_binary_chunks(data, static_cast<std::uint32_t>(data.size() * 8 - 3), 1);
  wall.class_texts = split_binary_chunks(std::vector<std::uint8_t>{0x41, 0x3A, 0x25, 0x60}, 29, 1);
  // The null handle in second place must survive in its position, as the whole list is compared in
  // order, each handle with its number.
  wall.class_references = {{Handle{0x33F}, 1}, {Handle{0}, 1}, {Handle{0x25B}, 2}, {Handle{0x40}, 4}};
  return wall;
}

TEST(SavedUnknownClasses, EntitiesOfUnmodelledClassesBecomeProxies) {
  struct Case {
    CadVersion version;
    // When false, the class number read back is not compared with the one the entity was given.
    bool keeps_class_number;
  };
  for (const Case c : {Case{CadVersion::AC1015, true}, Case{CadVersion::AC1018, true}, Case{CadVersion::AC1032, false}}) {
    SCOPED_TRACE(std::string(display_text(c.version)));
    Document d = Document::with_version(c.version);
    ASSERT_TRUE(d.add_entity(add_on_entity(500, 37)).has_value());
    ASSERT_TRUE(d.add_entity(add_on_entity(501, 300)).has_value());
    const auto notes = writer_test::notes_of(d);
    EXPECT_FALSE(writer_test::any_note_contains(notes, "left out of the file"));
    const Document back = read_back(d);
    // The loop below skips whatever is not a proxy, so without this count it would pass even if
    // none had been written.
    EXPECT_EQ(proxies(back), 2u);
    EXPECT_EQ(back.entity_count(), d.entity_count());
    std::vector<std::uint16_t> numbers;
    for (const auto& e : back.iter_entities()) {
      const auto* x = e->get_if<ExtendedEntity>();
      const auto* proxy = x ? std::get_if<ProxyEntityData>(&x->data) : nullptr;
      if (!proxy) continue;
      numbers.push_back(static_cast<std::uint16_t>(proxy->application_class_id));
      // Looked up by the handle read back, so the save must also keep each entity's handle; a
      // changed one gives null here.
      const auto* original = d.get_entity_as<UnknownEntity>(e->handle());
      ASSERT_NE(original, nullptr);
      // The proxy carries the class's own parts, not the whole DWG record.
      EXPECT_EQ(proxy->entity_data.total_bit_count, original->class_data.total_bit_count);
      EXPECT_EQ(join_binary_chunks(proxy->entity_data), join_binary_chunks(original->class_data));
      EXPECT_EQ(proxy->further_data.total_bit_count, original->class_texts.total_bit_count);
      EXPECT_EQ(join_binary_chunks(proxy->further_data), join_binary_chunks(original->class_texts));
      EXPECT_EQ(proxy->object_ids, original->class_references);
      EXPECT_EQ(join_binary_chunks(proxy->graphics), *original->common.extra().proxy_graphics);
    }
    // Numbers are gathered in iteration order, so this also expects the entities in the order they
    // were added.
    if (c.keeps_class_number) { EXPECT_EQ(numbers, (std::vector<std::uint16_t>{500, 501})); }
  }
}

}  // namespace
}  // namespace zaruziru

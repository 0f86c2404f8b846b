// The passes that move gradient hatches and MTEXT backgrounds out of the extended data of older
// drawings, on hand-built documents, through the DXF read, and on a test drawing.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/hatch.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/io/older_version_xdata/roundtrip_xdata.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "../support/dxf_snippets.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;
using test_support::dxf_text;

// Fixed handles that link the hand-built objects: the hatch names kDictionary as its extension
// dictionary, and an entry of that dictionary names kRecord.
constexpr Handle kDictionary{0x500};
constexpr Handle kRecord{0x501};

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// Puts the lowest byte first whatever the machine, so 125 gives 7D 00 00 00.
std::vector<std::uint8_t> u32_bytes(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}

ExtendedDataRecord group(std::string name, std::vector<ExtendedDataValue> values) {
  return ExtendedDataRecord{std::move(name), std::move(values)};
}

// --- Gradient hatches ----------------------------------------------------------------------------

struct HatchSetup {
  // The defaults describe a hatch that the pass does turn into a gradient, so each case below
  // changes just the part it is about. Both colours are index 5, which also makes the default
  // result a single-colour gradient.
  std::vector<ExtendedDataRecord> xdata = {group("GradientColor1ACI", {ExtendedDataValue::int16(5)}),
                                           group("GradientColor2ACI", {ExtendedDataValue::int16(5)})};
  bool solid = true;
  bool xdictionary = true;
  std::string entry_name = "ACAD_XREC_ROUNDTRIP";
  // The DWG bytes of the round-trip record; none stores no record at all.
  std::optional<std::vector<std::uint8_t>> record_bytes = bytes_of("cylinder");
};

// Builds the chain the pass follows, from hatch to dictionary to record, and returns the hatch's
// handle. The dictionary is stored even when the hatch does not point at it, so the case without
// an extension dictionary tests the missing link and not a missing object. With no record bytes
// the entry still names kRecord, which then leads nowhere.
Handle add_hatch(Document& d, const HatchSetup& s) {
  Hatch hatch;
  hatch.solid_fill = s.solid;
  hatch.common.extra_mut().extended_data.records = s.xdata;
  if (s.xdictionary) hatch.common.extra_mut().xdictionary_handle = kDictionary;
  Dictionary dictionary;
  dictionary.handle = kDictionary;
  // An entry with another name and a handle that no object here has, so the pass must choose the
  // entry by its name.
  dictionary.add_entry("OTHER", Handle{0x777});
  dictionary.add_entry(s.entry_name, kRecord);
  d.insert_object(dictionary);
  if (s.record_bytes) {
    XRecord record;
    record.handle = kRecord;
    record.dwg_data = *s.record_bytes;
    d.insert_object(record);
  }
  return *d.add_entity(hatch);
}

// The expected name and colours are compared just when changed is true; the unchanged cases leave
// them empty.
struct GradientCase {
  const char* name;
  HatchSetup setup;
  bool changed;
  std::string gradient_name;
  Color color1;
  Color color2;
};

HatchSetup with_bytes(std::vector<std::uint8_t> bytes) {
  HatchSetup s;
  s.record_bytes = std::move(bytes);
  return s;
}

// The group names differ in case from the defaults, and a string stands before the first number.
// Cases built from this expect a change, so names must match whatever their case and the colour
// must be found behind an item of another kind.
HatchSetup with_colors(std::int16_t first, std::int16_t second) {
  HatchSetup s;
  s.xdata = {group("gradientcolor1aci", {ExtendedDataValue::string("x"), ExtendedDataValue::int16(first)}),
             group("GRADIENTCOLOR2ACI", {ExtendedDataValue::int16(second)})};
  return s;
}

const std::vector<GradientCase>& gradient_cases() {
  // The table is built once, on the first call, and later calls return the same vector, so
  // references into it stay valid for the whole run.
  static const std::vector<GradientCase> cases = [] {
    std::vector<GradientCase> c;
    c.push_back({"lower_case_text", HatchSetup{}, true, "CYLINDER", Color::index(5), Color::index(5)});
    // The bytes also contain HEMISPHERICAL and SPHERICAL as parts of the longer name; a search
    // that tried those first would give the wrong gradient.
    c.push_back({"longest_name_wins", with_bytes(bytes_of("xx INVHEMISPHERICAL yy")), true, "INVHEMISPHERICAL",
                 Color::index(5), Color::index(5)});
    // SPHERICAL stands first and on its own, yet the longer name is expected, so position in the
    // bytes does not decide.
    c.push_back({"inner_name_left_out_beside_longer_one", with_bytes(bytes_of("SPHERICAL and HEMISPHERICAL")), true,
                 "HEMISPHERICAL", Color::index(5), Color::index(5)});
    // LINEAR comes first in the bytes but CURVED is expected: the order in which names are tried
    // decides between them.
    c.push_back({"search_order", with_bytes(bytes_of("LINEAR CURVED")), true, "CURVED", Color::index(5),
                 Color::index(5)});
    // 0xFF and the unfinished 0xC3 are not valid UTF-8, so the search must not give up on bytes
    // that fail to decode as text.
    c.push_back({"invalid_utf8_around_name", with_bytes({0xFF, 'c', 'u', 'r', 'v', 'e', 'd', 0xC3}), true, "CURVED",
                 Color::index(5), Color::index(5)});
    // The four bytes 7D 00 00 00 spell no name, so they are read as a number, and 125 stands for
    // INVCYLINDER.
    c.push_back({"numeric_code", with_bytes(u32_bytes(125)), true, "INVCYLINDER", Color::index(5), Color::index(5)});
    c.push_back({"numeric_code_last", with_bytes(u32_bytes(131)), true, "INVCURVED", Color::index(5), Color::index(5)});
    // One past the last code of the case above: 131 still gives INVCURVED, while 132 falls back to
    // LINEAR and the hatch still becomes a gradient.
    c.push_back({"code_out_of_range", with_bytes(u32_bytes(132)), true, "LINEAR", Color::index(5), Color::index(5)});
    // Three bytes are too few for a four-byte number, so the leading 125 is not taken as a code
    // and the name falls back to LINEAR.
    c.push_back({"short_bytes", with_bytes({125, 0, 0}), true, "LINEAR", Color::index(5), Color::index(5)});
    // The dictionary entry exists but its record does not. That is enough for a gradient, with the
    // fallback name; compare entry_name_too_short, where no entry matches and the hatch stays as
    // it was.
    HatchSetup no_record;
    no_record.record_bytes.reset();
    c.push_back({"record_missing", no_record, true, "LINEAR", Color::index(5), Color::index(5)});
    // The entry name is matched by its beginning and without regard to case, so a suffix such as
    // _2 still counts.
    HatchSetup longer_entry;
    longer_entry.entry_name = "acad_xrec_roundtrip_2";
    c.push_back({"entry_name_prefix", longer_entry, true, "CYLINDER", Color::index(5), Color::index(5)});
    // Index 0 becomes by-block, and 300 wraps to 300 - 256 = 44.
    c.push_back({"by_block_and_wrapped_index", with_colors(0, 300), true, "CYLINDER", Color::by_block(),
                 Color::index(44)});
    // Both colours are needed: with either group missing, as here and in the next case, the hatch
    // is left alone.
    HatchSetup only_second;
    only_second.xdata = {group("GradientColor2ACI", {ExtendedDataValue::int16(5)})};
    c.push_back({"only_second_colour", only_second, false, "", {}, {}});
    HatchSetup only_first;
    only_first.xdata = {group("GradientColor1ACI", {ExtendedDataValue::int16(5)})};
    c.push_back({"only_first_colour", only_first, false, "", {}, {}});
    // The number 5 is right but stored as a 32-bit item, which does not count as a colour.
    HatchSetup colour_as_long;
    colour_as_long.xdata = {group("GradientColor1ACI", {ExtendedDataValue::int32(5)}),
                            group("GradientColor2ACI", {ExtendedDataValue::int16(5)})};
    c.push_back({"colour_not_16_bit", colour_as_long, false, "", {}, {}});
    // Application names must match in full, unlike the dictionary entry name, where a longer one
    // is accepted.
    HatchSetup longer_application;
    longer_application.xdata = {group("GradientColor1ACIX", {ExtendedDataValue::int16(5)}),
                                group("GradientColor2ACI", {ExtendedDataValue::int16(5)})};
    c.push_back({"application_name_length", longer_application, false, "", {}, {}});
    HatchSetup pattern;
    pattern.solid = false;
    c.push_back({"pattern_fill", pattern, false, "", {}, {}});
    HatchSetup no_dictionary;
    no_dictionary.xdictionary = false;
    c.push_back({"no_extension_dictionary", no_dictionary, false, "", {}, {}});
    // One letter short of the name looked for, so a match by prefix must not work the other way
    // round.
    HatchSetup short_entry;
    short_entry.entry_name = "ACAD_XREC_ROUNDTRI";
    c.push_back({"entry_name_too_short", short_entry, false, "", {}, {}});
    return c;
  }();
  return cases;
}

TEST(RoundTripXData, GradientHatches) {
  for (const auto& c : gradient_cases()) {
    SCOPED_TRACE(c.name);
    Document d;
    Handle h = add_hatch(d, c.setup);
    // A copy and not a pointer, because the pass may change the hatch or put another in its place.
    const Hatch before = *d.get_entity_as<Hatch>(h);
    apply_all_roundtrip_xdata(d);
    // Looked up again by handle, since a pointer taken before the pass could refer to an entity
    // that has been replaced.
    const Hatch* after = d.get_entity_as<Hatch>(h);
    ASSERT_NE(after, nullptr);
    if (!c.changed) {
      EXPECT_FALSE(after->gradient);
      EXPECT_TRUE(after->gradient_colors.empty());
      EXPECT_EQ(after->gradient_name, before.gradient_name);
      continue;
    }
    EXPECT_TRUE(after->gradient);
    // The flag follows from the colours: 5 and 5 give true, by-block and 44 give false.
    EXPECT_EQ(after->single_color_gradient, c.color1 == c.color2);
    ASSERT_EQ(after->gradient_colors.size(), 2u);
    // The first colour sits at position 0 and the second at 1, the two ends of the gradient.
    EXPECT_EQ(after->gradient_colors[0], (HatchGradientColor{0.0, c.color1}));
    EXPECT_EQ(after->gradient_colors[1], (HatchGradientColor{1.0, c.color2}));
    EXPECT_EQ(after->gradient_name, c.gradient_name);
  }
}

// A hatch that is already a gradient keeps its name and gets no colours, even though its extended
// data would otherwise qualify.
TEST(RoundTripXData, GradientHatchAlreadyGradientOrTargetNotAHatch) {
  Document d;
  Handle h = add_hatch(d, HatchSetup{});
  Hatch* hatch = d.get_entity_mut(h)->get_if<Hatch>();
  hatch->gradient = true;
  hatch->gradient_name = "KEEP";
  apply_all_roundtrip_xdata(d);
  EXPECT_EQ(d.get_entity_as<Hatch>(h)->gradient_name, "KEEP");
  EXPECT_TRUE(d.get_entity_as<Hatch>(h)->gradient_colors.empty());

  // The extension dictionary handle names an object that is not a dictionary.
  Document other;
  Handle second = add_hatch(other, HatchSetup{});
  XRecord not_a_dictionary;
  not_a_dictionary.handle = kDictionary;
  other.insert_object(not_a_dictionary);
  apply_all_roundtrip_xdata(other);
  EXPECT_FALSE(other.get_entity_as<Hatch>(second)->gradient);
}

TEST(RoundTripXData, SharedEntityIsCopiedBeforeTheChange) {
  Document d;
  Handle h = add_hatch(d, HatchSetup{});
  // This second owner makes the entity shared. The pass must then change a copy, or the holder of
  // this pointer would see its hatch turn into a gradient.
  EntityPtr held = d.get_entity_shared(h);
  apply_all_roundtrip_xdata(d);
  EXPECT_FALSE(held->get_if<Hatch>()->gradient);
  EXPECT_TRUE(d.get_entity_as<Hatch>(h)->gradient);

  // A second run finds nothing to do.
  const Hatch once = *d.get_entity_as<Hatch>(h);
  // A marker for the second run: if the pass worked on the hatch again, it would write CYLINDER
  // over this name.
  d.get_entity_mut(h)->get_if<Hatch>()->gradient_name = "LATER";
  apply_all_roundtrip_xdata(d);
  EXPECT_EQ(d.get_entity_as<Hatch>(h)->gradient_name, "LATER");
  EXPECT_EQ(d.get_entity_as<Hatch>(h)->gradient_colors, once.gradient_colors);
}

// --- MTEXT backgrounds ---------------------------------------------------------------------------

struct BackgroundCase {
  // Flags, colour, scale and transparency are compared just for changed cases; the others are
  // checked against the defaults of a new MText.
  const char* name;
  std::string application;
  std::vector<ExtendedDataValue> items;
  bool changed;
  std::int32_t flags;
  Color color;
  double scale;
  std::int32_t transparency;
};

using V = ExtendedDataValue;

// Puts the start and end markers around the given items. Between them the data runs in twos, a
// 16-bit code followed by its value, as in 91 and then the flags.
std::vector<ExtendedDataValue> background_items(std::vector<ExtendedDataValue> middle) {
  std::vector<ExtendedDataValue> items{V::string("ACAD_MTEXT_BBRT")};
  items.insert(items.end(), middle.begin(), middle.end());
  items.push_back(V::string("ACAD_MTEXT_BERT"));
  return items;
}

const std::vector<BackgroundCase>& background_cases() {
  // Colours are packed into 32 bits with their kind in the top byte: 0xC3000005 is index 5,
  // 0xC1000000 is by-block, and 0x00102030 is the RGB colour 10, 20, 30 in hex. The casts are
  // there because values from 0x80000000 up do not fit a signed 32-bit literal. The codes may come
  // in any order, but without flags under code 91 nothing is changed, even when a colour is
  // present.
  static const std::vector<BackgroundCase> cases = {
      {"indexed_colour", "ACAD",
       background_items({V::int16(91), V::int32(1), V::int16(64), V::int32(static_cast<std::int32_t>(0xC3000005))}),
       true, 1, Color::index(5), 1.0, 0},
      {"all_values_any_application_case", "acad",
       background_items({V::int16(46), V::real(ExtendedDataKind::Real, 1.25), V::int16(91), V::int32(3), V::int16(64),
                         V::int32(0x00102030), V::int16(442), V::int32(0x020000FF)}),
       true, 3, Color::rgb(0x10, 0x20, 0x30), 1.25, 0x020000FF},
      {"by_layer_and_by_block", "ACAD",
       background_items({V::int16(64), V::int32(static_cast<std::int32_t>(0xC1000000)), V::int16(91), V::int32(1)}),
       true, 1, Color::by_block(), 1.0, 0},
      {"aci_zero_is_by_block", "ACAD",
       background_items({V::int16(91), V::int32(1), V::int16(64), V::int32(static_cast<std::int32_t>(0xC3000000))}),
       true, 1, Color::by_block(), 1.0, 0},
      {"values_of_wrong_kind_change_nothing", "ACAD",
       background_items({V::int16(46), V::int32(2), V::int16(91), V::int32(1), V::int16(64), V::int16(5)}), true, 1,
       Color::by_layer(), 1.0, 0},
      {"other_items_are_stepped_over", "ACAD",
       background_items({V::string("x"), V::int16(91), V::int32(1), V::int16(99), V::int32(7)}), true, 1,
       Color::by_layer(), 1.0, 0},
      {"no_flags", "ACAD", background_items({V::int16(64), V::int32(static_cast<std::int32_t>(0xC3000005))}), false, 0,
       {}, 0, 0},
      {"end_marker_stops_the_walk", "ACAD",
       {V::string("ACAD_MTEXT_BBRT"), V::string("ACAD_MTEXT_BERT"), V::int16(91), V::int32(1)}, false, 0, {}, 0, 0},
      {"code_as_last_item_is_not_read", "ACAD", {V::string("ACAD_MTEXT_BBRT"), V::int32(0), V::int16(91)}, false, 0, {},
       0, 0},
      {"marker_too_near_the_end", "ACAD", {V::string("ACAD_MTEXT_BBRT"), V::int16(91)}, false, 0, {}, 0, 0},
      {"marker_is_case_sensitive", "ACAD", {V::string("acad_mtext_bbrt"), V::int16(91), V::int32(1)}, false, 0, {}, 0,
       0},
      {"other_application", "ACADX", background_items({V::int16(91), V::int32(1)}), false, 0, {}, 0, 0},
  };
  return cases;
}

TEST(RoundTripXData, MTextBackgrounds) {
  for (const auto& c : background_cases()) {
    SCOPED_TRACE(c.name);
    Document d;
    MText mtext;
    // The group ahead of the tested one holds flags of 9 under another application, so reading the
    // first group regardless of its name would show up as wrong flags.
    mtext.common.extra_mut().extended_data.records = {group("OTHER", {V::int16(91), V::int32(9)}),
                                                      group(c.application, c.items)};
    Handle h = *d.add_entity(mtext);
    apply_all_roundtrip_xdata(d);
    const MText* after = d.get_entity_as<MText>(h);
    ASSERT_NE(after, nullptr);
    if (!c.changed) {
      EXPECT_EQ(after->background_flags, 0);
      // Compared with a fresh MText and not with fixed numbers, so the check holds if the defaults
      // change.
      EXPECT_EQ(after->background_scale, MText{}.background_scale);
      EXPECT_EQ(after->background_color, MText{}.background_color);
      continue;
    }
    EXPECT_EQ(after->background_flags, c.flags);
    EXPECT_EQ(after->background_color, c.color);
    EXPECT_EQ(after->background_scale, c.scale);
    EXPECT_EQ(after->background_transparency, c.transparency);
  }
}

// Flags that are already set stop the pass: neither the 1 nor the scale of 3 from the extended
// data may replace what the text has.
TEST(RoundTripXData, MTextWithBackgroundIsLeftAlone) {
  Document d;
  MText mtext;
  mtext.background_flags = 2;
  mtext.common.extra_mut().extended_data.records = {
      group("ACAD", background_items({V::int16(91), V::int32(1), V::int16(46), V::real(ExtendedDataKind::Real, 3)}))};
  Handle h = *d.add_entity(mtext);
  apply_all_roundtrip_xdata(d);
  EXPECT_EQ(d.get_entity_as<MText>(h)->background_flags, 2);
  EXPECT_EQ(d.get_entity_as<MText>(h)->background_scale, MText{}.background_scale);
}

// --- Through the DXF read ------------------------------------------------------------------------

std::string drawing_with_version(std::string_view version) {
  // Hatch 80 points at dictionary 81, whose entry points at record 82. Both objects come in the
  // OBJECTS section, after the entities, so the links can be followed just when the whole drawing
  // has been read. The version is the one part that varies between calls; the HATCH and MTEXT
  // carry data that qualifies in each drawing.
  return dxf_text({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, version}, {0, "ENDSEC"},
                   {0, "SECTION"}, {2, "ENTITIES"},
                   {0, "HATCH"}, {5, "80"}, {102, "{ACAD_XDICTIONARY"}, {360, "81"}, {102, "}"}, {8, "0"},
                   {100, "AcDbHatch"}, {2, "SOLID"}, {70, "1"}, {91, "0"},
                   {1001, "GradientColor1ACI"}, {1070, "1"}, {1001, "GradientColor2ACI"}, {1070, "3"},
                   {0, "MTEXT"}, {5, "90"}, {8, "0"}, {100, "AcDbMText"}, {1, "text"},
                   {1001, "ACAD"}, {1000, "ACAD_MTEXT_BBRT"}, {1070, "91"}, {1071, "1"}, {1070, "46"}, {1040, "1.5"},
                   {1000, "ACAD_MTEXT_BERT"},
                   {0, "ENDSEC"},
                   {0, "SECTION"}, {2, "OBJECTS"},
                   {0, "DICTIONARY"}, {5, "81"}, {330, "80"}, {100, "AcDbDictionary"}, {3, "ACAD_XREC_ROUNDTRIP"},
                   {360, "82"},
                   {0, "XRECORD"}, {5, "82"}, {330, "81"}, {100, "AcDbXrecord"}, {1, "CURVED"},
                   {0, "ENDSEC"}, {0, "EOF"}});
}

TEST(RoundTripXData, DxfReadRunsThePassesForOlderVersionsOnly) {
  struct Row {
    std::string_view version;
    bool applied;
  };
  // The rows lie on both sides of the limit: AC1015 is the newest version here that gets the
  // passes, AC1018 the oldest that does not.
  for (const Row& row : {Row{"AC1015", true}, Row{"AC1014", true}, Row{"AC1009", true}, Row{"AC1018", false},
                         Row{"AC1032", false}}) {
    SCOPED_TRACE(std::string(row.version));
    auto out = read_dxf_bytes(drawing_with_version(row.version));
    ASSERT_TRUE(out.has_value()) << out.error().message();
    // Both pointers lead into the document held by out, so they are valid until the end of this
    // turn of the loop.
    const Hatch* hatch = out->document.get_entity_as<Hatch>(Handle{0x80});
    const MText* mtext = out->document.get_entity_as<MText>(Handle{0x90});
    ASSERT_TRUE(hatch && mtext);
    EXPECT_EQ(hatch->gradient, row.applied);
    // The MTEXT has flags of 1 in its extended data, and 0 is what remains when the pass is not
    // run.
    EXPECT_EQ(mtext->background_flags, row.applied ? 1 : 0);
    if (!row.applied) continue;
    // A DXF record keeps no DWG bytes: the record's text is not searched.
    EXPECT_EQ(hatch->gradient_name, "LINEAR");
    // The colours are 1 and 3, so the gradient is not a single-colour one.
    EXPECT_FALSE(hatch->single_color_gradient);
    ASSERT_EQ(hatch->gradient_colors.size(), 2u);
    EXPECT_EQ(hatch->gradient_colors[0].color, Color::index(1));
    EXPECT_EQ(hatch->gradient_colors[1].color, Color::index(3));
    EXPECT_EQ(mtext->background_scale, 1.5);
  }
}

// --- A drawing that carries round-trip records ---------------------------------------------------

TEST(RoundTripXData, OldTestDrawingWithRoundTripRecords) {
  const fs::path file = test_support::testdata() / "peer-a/example_2000.dxf";
  // The drawing is an optional file, so a checkout without it skips the test and does not fail it.
  if (!fs::exists(file)) GTEST_SKIP() << "no test drawings";
  auto out = read_dxf_file(file);
  ASSERT_TRUE(out.has_value()) << out.error().message();
  Document& d = out->document;
  // The version matters: the read runs the passes for AC1015, so the untouched hatches below show
  // that the passes found nothing in them.
  ASSERT_EQ(d.version, CadVersion::AC1015);

  // Its hatches carry no gradient extended data: the read left them as they were.
  std::size_t hatches = 0;
  for (const auto& e : d.entities)
    if (const Hatch* h = e->get_if<Hatch>()) {
      ++hatches;
      EXPECT_FALSE(h->gradient);
    }
  // Without this check a drawing with no hatches would pass the loop above without testing
  // anything.
  EXPECT_GT(hatches, 0u);

  // The drawing's own round-trip entries: a solid hatch pointed at one of their dictionaries turns
  // into a gradient (named LINEAR: a DXF extended record holds no DWG bytes).
  std::optional<Handle> owner_dictionary;
  // Stops at the first dictionary that has the entry; one is enough for the hatch added below.
  for (const auto& [handle, object] : d.objects)
    if (const Dictionary* dictionary = object->get_if<Dictionary>())
      if (dictionary->find("ACAD_XREC_ROUNDTRIP")) {
        owner_dictionary = handle;
        // The entry must lead to an extended record. ASSERT leaves the test here, as the gradient
        // check below is meant for a real record.
        ASSERT_NE(d.get_object_as<XRecord>(*dictionary->find("ACAD_XREC_ROUNDTRIP")), nullptr);
        break;
      }
  ASSERT_TRUE(owner_dictionary.has_value());
  Hatch hatch;
  // solid_fill is left at its default, and the gradient expected below depends on that being true,
  // since the pass leaves pattern fills alone.
  hatch.common.extra_mut().xdictionary_handle = *owner_dictionary;
  hatch.common.extra_mut().extended_data.records = {group("GradientColor1ACI", {V::int16(2)}),
                                                    group("GradientColor2ACI", {V::int16(4)})};
  Handle added = *d.add_entity(hatch);
  // Counted after the hatch is added, so the last check shows that the pass neither adds nor drops
  // entities when it changes one.
  const std::size_t entities = d.entities.size();
  // The read ran its passes before this hatch existed, so they have to be run again by hand.
  apply_all_roundtrip_xdata(d);
  const Hatch* after = d.get_entity_as<Hatch>(added);
  ASSERT_NE(after, nullptr);
  EXPECT_TRUE(after->gradient);
  EXPECT_EQ(after->gradient_name, "LINEAR");
  // The second group holds index 4, so this also shows that the two colours are not swapped.
  EXPECT_EQ(after->gradient_colors[1].color, Color::index(4));
  EXPECT_EQ(d.entities.size(), entities);
}

}  // namespace
}  // namespace zaruziru

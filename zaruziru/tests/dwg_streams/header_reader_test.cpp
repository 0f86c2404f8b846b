/*
 * Builds header sections bit by bit, reads them back with read_header_section and checks the
 * decoded variables. The writer walks header_variable_layout(), so a test supplies only the steps
 * it is about and the remaining ones are written as zeros. HeaderStreams hides where texts and
 * handles go, header_data joins the streams, and decode frames the bytes and reads them. The
 * values carry no names or markers, so a width on which writer and reader disagree shifts what
 * follows. That is why many tests also check a value that stands well after the one in question.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <numbers>
#include <vector>

#include "../support/dwg_record_builder.hpp"
#include "../support/dwg_section_builder.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/header_reader.hpp"

namespace zaruziru {
namespace {

using testing_support::BitPacker;
using testing_support::framed_section;

using testing_support::kAllVersions;

struct HeaderStreams {
  CadVersion version;
  BitPacker data;
  BitPacker strings;
  BitPacker handles;

  // From AC1021 texts and handles have streams of their own. Before that they sit inline in the
  // data, and the other two packers stay empty.
  bool split() const { return version >= CadVersion::AC1021; }
  BitPacker& texts() { return split() ? strings : data; }
  // For an unsplit version this is the data stream itself, so a handle written here moves the
  // values after it. For a split version it only moves later handles.
  BitPacker& handle_stream() { return split() ? handles : data; }
  // Returns the object so that texts can be chained. In a split version the data stream gets no
  // bits at all from this call.
  HeaderStreams& text(std::string_view t) {
    if (split()) strings.tu(t);
    else data.tv(t);
    return *this;
  }
};

// Writes the rows of a step; a test replaces the steps it is about.
using StepWriter = std::function<void(HeaderStreams&)>;

// The smallest encoding of a zero value of each code.
void write_zero(HeaderStreams& s, HeaderCode code) {
  // The widths must match what the reader consumes for the same code, since one bit too many or
  // too few displaces the rest of the data.
  switch (code) {
    case HeaderCode::Bit:
    case HeaderCode::BitAsShort: s.data.bit(false); break;
    case HeaderCode::BitShort:
    case HeaderCode::ShortAsLong:
    case HeaderCode::ShortAsChar:
    case HeaderCode::BitLong:
    case HeaderCode::BitDouble:
    // The two-bit prefix 10 stands for zero in these codes, with no value bytes after it.
    case HeaderCode::FlagWord: s.data.bits(2, 2); break;
    // A date is two numbers, days and milliseconds, hence two prefixes.
    case HeaderCode::Date: s.data.bits(2, 2).bits(2, 2); break;
    // A three-bit length of 0, so no bytes follow.
    case HeaderCode::BitLongLong: s.data.bits(0, 3); break;
    case HeaderCode::RawChar: s.data.byte(0); break;
    case HeaderCode::Text: s.text(""); break;
    // A zero byte is a handle with code 0 and no value bytes.
    case HeaderCode::HandleRef: s.handle_stream().byte(0); break;
    // Unlike HandleRef, this one stays in the data stream in split versions too.
    case HeaderCode::DataHandle: s.data.byte(0); break;
    case HeaderCode::CmcColor:
      // Up to AC1015 a colour is just an index. Later it is an index, a 32-bit colour value and a
      // byte telling which names follow; 0 means none.
      if (s.version <= CadVersion::AC1015) s.data.bits(2, 2);
      else s.data.bits(2, 2).bits(2, 2).byte(0);
      break;
    case HeaderCode::Point3: s.data.bits(2, 2).bits(2, 2).bits(2, 2); break;
    // Raw doubles have no short form for zero, so the point takes 16 full bytes.
    case HeaderCode::RawPoint2: s.data.le(0, 8).le(0, 8); break;
    // The zeros written for $CEPSNTYPE call for no handle, so even a zero byte here would shift
    // what comes next.
    case HeaderCode::PlotStyleHandle: break;  // only after a $CEPSNTYPE of 3
  }
}

// The variables data of a version: zeros except the steps given.
std::vector<std::uint8_t> header_data(CadVersion v, const std::map<int, StepWriter>& steps) {
  HeaderStreams s{v, {}, {}, {}};
  // Room for the 32-bit size in bits that opens the data of split versions.
  if (s.split()) s.data.le(0, 4);
  int last_written = -1;
  for (const HeaderStep& step : header_variable_layout()) {
    // A step the version lacks is skipped before the map is consulted, so an override for it has
    // no effect. This lets a test pass one map for old and new versions alike.
    if (v < step.first || v > step.last) continue;
    if (auto it = steps.find(step.step); it != steps.end()) {
      // A step may span several rows of the layout, and its writer covers them in one call.
      // Comparing with just the last written step relies on the rows of a step standing together.
      if (last_written != step.step) it->second(s);
      last_written = step.step;
      continue;
    }
    for (int i = 0; i < step.count; ++i) write_zero(s, step.code);
  }
  if (!s.split()) return s.data.bytes;
  testing_support::close_with_string_stream(s.data, s.strings);
  // The handle stream follows at the bit the size names, as in the drawings of other programs.
  s.data.append(s.handles);
  return s.data.bytes;
}

HeaderVariables decode(CadVersion v, const std::map<int, StepWriter>& steps, std::uint8_t maintenance = 0) {
  // The longer size field goes by version and maintenance version: AC1024 with 3 has the short
  // one, AC1024 with 4 the long one, AC1032 the long one even with 0, and AC1018 the short one
  // even with 9.
  const bool long_size = v >= CadVersion::AC1032 || (v >= CadVersion::AC1024 && maintenance >= 4);
  auto section = framed_section(kHeaderSectionSentinel, header_data(v, steps), long_size);
  auto result = read_header_section(section, v, maintenance, TextEncoding::Windows1252);
  // EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a function that returns a value. After
  // a failure the caller gets default variables and its own checks still run.
  EXPECT_TRUE(result.has_value()) << display_text(v) << " " << (result ? "" : result.error().message());
  return result.value_or(HeaderVariables{});
}

TEST(HeaderSection, FrameErrors) {
  std::vector<std::uint8_t> too_short = framed_section(kHeaderSectionSentinel, {});
  // One byte below the smallest section: 16 for the start sentinel, 4 for the size, none of data
  // and 16 after it.
  too_short.resize(35);
  std::vector<std::uint8_t> wrong = framed_section(kHeaderSectionSentinel, std::vector<std::uint8_t>(4));
  // A single changed bit in the first sentinel byte must be enough to refuse the section.
  wrong[0] ^= 1;
  struct Case {
    const char* what;
    std::vector<std::uint8_t> section;
    CadVersion version;
    std::string message;
  };
  const Case cases[] = {
      {"35 bytes", too_short, CadVersion::AC1015, "Parse error: Header section too short"},
      {"sentinel", wrong, CadVersion::AC1015, "Invalid sentinel: Header section start sentinel mismatch"},
      {"negative size", framed_section(kHeaderSectionSentinel, std::vector<std::uint8_t>(4), false, -1),
       CadVersion::AC1015, "Parse error: Header section data truncated"},
      {"size past the end", framed_section(kHeaderSectionSentinel, std::vector<std::uint8_t>(4), false, 100),
       CadVersion::AC1015, "Parse error: Header section data truncated"},
      {"unknown version", framed_section(kHeaderSectionSentinel, std::vector<std::uint8_t>(4)), CadVersion::Unknown,
       "Unsupported CAD version: \"Unknown\""},
  };
  // The whole message is compared, so rewording an error in the reader means updating this table.
  for (const auto& c : cases) {
    auto result = read_header_section(c.section, c.version, 0, TextEncoding::Windows1252);
    ASSERT_FALSE(result.has_value()) << c.what;
    EXPECT_EQ(result.error().message(), c.message) << c.what;
  }
}

TEST(HeaderSection, EmptyDataReadsZerosAndKeepsTheRest) {
  // 36 bytes: sentinel, size 0, 16 bytes after. Variables AC1015 reads become zero values; the
  // others keep the defaults of a new drawing.
  std::vector<std::uint8_t> section = framed_section(kHeaderSectionSentinel, {});
  // Just one byte longer than the section FrameErrors expects to be refused, so the two tests
  // together pin the limit.
  section.resize(36);
  auto h = read_header_section(section, CadVersion::AC1015, 0, TextEncoding::Windows1252);
  ASSERT_TRUE(h.has_value());
  const HeaderVariables defaults;
  EXPECT_EQ(h->ltscale, 0.0);
  EXPECT_FALSE(h->regenmode);
  // Colour index 0 is ByBlock, which is what a colour read from no data turns into.
  EXPECT_EQ(h->cecolor, Color::by_block());
  EXPECT_TRUE(h->lwdisplay);  // a flag word of 0
  EXPECT_EQ(h->clayer, "0");
  EXPECT_EQ(h->drag_mode, defaults.drag_mode);      // AC1014 and earlier only
  EXPECT_EQ(h->loft_angle1, defaults.loft_angle1);  // AC1021 and later only
  EXPECT_EQ(h->sort_ents, defaults.sort_ents);      // AC1018 and later only
}

TEST(HeaderSection, DataOffsetFollowsVersionAndMaintenanceVersion) {
  // Step 1 comes early and step 62 much later, so both the start of the data and the widths in
  // between are checked. The five differing bytes of the first value make a displaced read show
  // up.
  const std::map<int, StepWriter> steps = {{1, [](HeaderStreams& s) { s.data.bll(0x0102030405ull); }},
                                           {62, [](HeaderStreams& s) { s.data.bd(3.25); }}};
  struct Case {
    CadVersion version;
    std::uint8_t maintenance;
  };
  // The pairs stand on both sides of maintenance version 4, while AC1032 and AC1018 show that the
  // number does not matter for them.
  for (const auto& c : {Case{CadVersion::AC1027, 3}, Case{CadVersion::AC1027, 4}, Case{CadVersion::AC1024, 3},
                        Case{CadVersion::AC1024, 6}, Case{CadVersion::AC1032, 0}, Case{CadVersion::AC1018, 9}}) {
    auto h = decode(c.version, steps, c.maintenance);
    EXPECT_EQ(h.ltscale, 3.25) << display_text(c.version) << " " << int(c.maintenance);
    if (c.version >= CadVersion::AC1027) { EXPECT_EQ(h.required_versions, 0x0102030405ull) << display_text(c.version); }
  }
  // The same AC1027 data read with the wrong offset goes astray.
  auto data = header_data(CadVersion::AC1027, steps);
  // The frame has the short size, but maintenance version 4 makes the reader expect the long one.
  // The read still succeeds: a wrong offset is not reported as an error, it only yields wrong
  // values.
  auto at20 = read_header_section(framed_section(kHeaderSectionSentinel, data, false), CadVersion::AC1027, 4,
                                  TextEncoding::Windows1252);
  ASSERT_TRUE(at20.has_value());
  EXPECT_NE(at20->required_versions, 0x0102030405ull);
}

TEST(HeaderSection, Ac1021HandlesStartAtTheSizeInBits) {
  // A size of 803 bits puts the handle stream at bit 3 of byte 100.
  std::vector<std::uint8_t> data(120, 0);
  data[0] = 0x23;  // 803 = 0x323, little-endian
  data[1] = 0x03;
  // The handle is the bytes 51 2A (code 5, one value byte) moved three bits to the right. 0x51 >>
  // 3 gives 0A here, the next byte is 20 | 05 = 25, and the last is 40.
  data[100] = 0x51 >> 3;
  data[101] = static_cast<std::uint8_t>((0x51 << 5) | (0x2A >> 3));
  data[102] = static_cast<std::uint8_t>(0x2A << 5);
  auto h = read_header_section(framed_section(kHeaderSectionSentinel, data), CadVersion::AC1021, 0,
                               TextEncoding::Windows1252);
  ASSERT_TRUE(h.has_value());
  // The current layer is the first handle in the stream, so it comes out right only if reading
  // starts at exactly that bit.
  EXPECT_EQ(h->current_layer_handle, Handle{0x2A});
}

TEST(HeaderVariables, DatesAreDaysPlusMilliseconds) {
  for (CadVersion v : kAllVersions) {
    // A day has 86,400,000 milliseconds, so 43,200,000 adds 0.5. The timer's -21,600,000 gives
    // -0.25, which needs the milliseconds read as a signed number.
    auto h = decode(v, {{80, [](HeaderStreams& s) { s.data.bl(2451545).bl(43'200'000); }},
                        {84, [](HeaderStreams& s) { s.data.bl(0).bl(-21'600'000); }}});
    EXPECT_EQ(h.tdcreate, 2451545.5) << display_text(v);
    EXPECT_EQ(h.user_timer, -0.25) << display_text(v);
  }
}

// Each row puts one 32-bit word in step 248 and checks the eight variables unpacked from it. In
// the third row 0x001F gives a celweight of 31, 0x0040 >> 5 gives endcaps 2 and 0x0100 >> 7 gives
// join style 2. The fourth sets bits 11, 13 and 14 to turn on the last three flags, and the fifth
// sets only bits that must be ignored.
TEST(HeaderVariables, FlagWord) {
  struct Case {
    std::int32_t word;
    std::int16_t celweight, endcaps, join_style;
    bool lwdisplay, xedit, ext_names, plot_style_mode, ole_startup;
  };
  // Bits 9 and 10 are stored inverted; bit 12 and bits above 14 mean nothing.
  const Case cases[] = {
      {0, 0, 0, 0, true, true, false, false, false},
      {0x0600, 0, 0, 0, false, false, false, false, false},
      {0x001F | 0x0040 | 0x0100, 31, 2, 2, true, true, false, false, false},
      {0x0800 | 0x2000 | 0x4000, 0, 0, 0, true, true, true, true, true},
      {static_cast<std::int32_t>(0xFFFF9000u), 0, 0, 0, true, true, false, false, false},
  };
  for (const auto& c : cases) {
    // Capturing c by reference is fine, as decode runs the writer before it returns.
    auto h = decode(CadVersion::AC1018, {{248, [&](HeaderStreams& s) { s.data.bl(c.word); }}});
    EXPECT_EQ(h.celweight, c.celweight) << c.word;
    EXPECT_EQ(h.endcaps, c.endcaps) << c.word;
    EXPECT_EQ(h.join_style, c.join_style) << c.word;
    EXPECT_EQ(h.lwdisplay, c.lwdisplay) << c.word;
    EXPECT_EQ(h.xedit, c.xedit) << c.word;
    EXPECT_EQ(h.ext_names, c.ext_names) << c.word;
    EXPECT_EQ(h.plot_style_mode, c.plot_style_mode) << c.word;
    EXPECT_EQ(h.ole_startup, c.ole_startup) << c.word;
  }
}

TEST(HeaderVariables, PlotStyleHandleOnlyForPlotStyleType3) {
  for (std::uint16_t type : {std::uint16_t{3}, std::uint16_t{2}}) {
    for (CadVersion v : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1024}) {
      // The handle of step 251 is written for type 2 as well, although the reader takes it only
      // for type 3. Before AC1021 it then lies in the way of the texts. In AC1024 it sits in the
      // handle stream and leaves them alone, so nothing more is checked for that case.
      auto h = decode(v, {{250, [&](HeaderStreams& s) { s.data.bs(type); }},
                          {251, [&](HeaderStreams& s) { s.handle_stream().handle(5, 0x77); }},
                          {252, [](HeaderStreams& s) { s.text("{GUID}"); }},
                          {253, [](HeaderStreams& s) { s.text("{VERSION}"); }}});
      EXPECT_EQ(h.plot_style_name_type, type);
      if (type == 3) {
        EXPECT_EQ(h.fingerprint_guid, "{GUID}") << display_text(v);
        EXPECT_EQ(h.version_guid, "{VERSION}") << display_text(v);
      } else if (v < CadVersion::AC1021) {
        // The handle written for step 251 is then read as the start of the fingerprint text.
        EXPECT_NE(h.fingerprint_guid, "{GUID}") << display_text(v);
      }
    }
  }
}

TEST(HeaderVariables, SeedFromTheDataStreamOtherHandlesFromTheHandleStream) {
  for (CadVersion v : kAllVersions) {
    // Taking the seed from the handle stream in a split version would use up one handle and shift
    // those after it. Step 269 comes long after step 89, so its value also shows that the handles
    // in between are counted correctly.
    auto h = decode(v, {{86, [](HeaderStreams& s) { s.data.handle(0, 0x4F2); }},
                        {87, [](HeaderStreams& s) { s.handle_stream().handle(5, 0x10); }},
                        {89, [](HeaderStreams& s) { s.handle_stream().handle(5, 0x15); }},
                        {269, [](HeaderStreams& s) { s.handle_stream().handle(5, 0x16); }}});
    EXPECT_EQ(h.handseed, Handle{0x4F2}) << display_text(v);
    EXPECT_EQ(h.current_layer_handle, Handle{0x10}) << display_text(v);
    EXPECT_EQ(h.current_linetype_handle, Handle{0x15}) << display_text(v);
    EXPECT_EQ(h.continuous_linetype_handle, Handle{0x16}) << display_text(v);
  }
}

TEST(HeaderVariables, TextsAndValuesAfterThemStayInPlace) {
  for (CadVersion v : kAllVersions) {
    // The order of the entries does not matter: the map sorts them, and header_data writes them in
    // layout order.
    auto h = decode(v, {{79, [](HeaderStreams& s) { s.text("acad"); }},
                        {78, [](HeaderStreams& s) { s.data.bd(0.75); }},
                        {85, [](HeaderStreams& s) {
                           // In the long form the index is in the low byte of the 32-bit value:
                           // 0xC3000005 gives index 5, the same colour as the short form.
                           if (s.version <= CadVersion::AC1015) s.data.bs(5);
                           else s.data.bs(0).bl(static_cast<std::int32_t>(0xC3000005u)).byte(0);
                         }},
                        {205, [](HeaderStreams& s) { s.data.bs(0x12C); }},
                        {264, [](HeaderStreams& s) { s.text("project"); }}});
    EXPECT_EQ(h.menu_name, "acad") << display_text(v);
    EXPECT_EQ(h.celtscale, 0.75) << display_text(v);
    EXPECT_EQ(h.cecolor, Color::index(5)) << display_text(v);
    // 0x12C & 0xFF is 0x2C, the character code of a comma.
    if (v >= CadVersion::AC1015) { EXPECT_EQ(h.dimdsep, U',') << display_text(v); }  // the low 8 bits of 0x12C
    if (v >= CadVersion::AC1018) { EXPECT_EQ(h.project_name, "project") << display_text(v); }
  }
}

// A current colour of a colour book names its colour and book: texts of the header, in its string
// stream from AC1021. The seed after it in the data, and the header's later texts, read where they stand.
TEST(HeaderVariables, ColourNamesStandWithTheHeadersTexts) {
  for (CadVersion v : kAllVersions) {
    auto h = decode(v, {{85, [](HeaderStreams& s) {
                           if (s.version <= CadVersion::AC1015) {
                             s.data.bs(5);
                             return;
                           }
                           // The last byte, 3, announces both a colour name and a book name.
                           // AC1018 has them inline, ahead of the seed, so a reader that skipped
                           // them would take the seed from their bytes. In split versions they
                           // precede project_name in the string stream, and leaving them unread
                           // would put the wrong text there.
                           s.data.bs(0).bl(static_cast<std::int32_t>(0xC2FFE000u)).byte(3);
                           s.text("RAL 1004").text("RAL CLASSIC");
                         }},
                        {86, [](HeaderStreams& s) { s.data.handle(0, 0x4F2); }},
                        {264, [](HeaderStreams& s) { s.text("project"); }}});
    EXPECT_EQ(h.cecolor, v <= CadVersion::AC1015 ? Color::index(5) : Color::from_true_color(0xC2FFE000u))
        << display_text(v);
    EXPECT_EQ(h.handseed, Handle{0x4F2}) << display_text(v);
    if (v >= CadVersion::AC1018) { EXPECT_EQ(h.project_name, "project") << display_text(v); }
  }
}

TEST(HeaderVariables, VersionsReadTheirOwnBitsAroundUsrtimer) {
  // Between $LIMCHECK and $USRTIMER: AC1014 reads $BLIPMODE, AC1015 nothing, AC1018 one dropped bit.
  auto steps_between = [](CadVersion v) {
    // Collects the steps strictly between 16 and 19 that the layout gives this version.
    std::vector<int> out;
    for (const HeaderStep& s : header_variable_layout())
      if (s.step > 16 && s.step < 19 && v >= s.first && v <= s.last) out.push_back(s.step);
    return out;
  };
  EXPECT_EQ(steps_between(CadVersion::AC1014), std::vector<int>{17});
  EXPECT_EQ(steps_between(CadVersion::AC1015), std::vector<int>{});
  EXPECT_EQ(steps_between(CadVersion::AC1018), std::vector<int>{18});
  for (CadVersion v : {CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018}) {
    // Only steps 17 and 21 write a one. If AC1014 left $BLIPMODE unread, its one would be taken
    // for the user timer flag, and if AC1018 kept the dropped bit, angdir would be read from a
    // neighbouring bit.
    auto h = decode(v, {{17, [](HeaderStreams& s) { s.data.bit(true); }},
                        {18, [](HeaderStreams& s) { s.data.bit(false); }},
                        {19, [](HeaderStreams& s) { s.data.bit(false); }},
                        {21, [](HeaderStreams& s) { s.data.bit(true); }}});
    EXPECT_FALSE(h.user_timer_on) << display_text(v);
    EXPECT_EQ(h.angdir, 1) << display_text(v);
    EXPECT_EQ(h.blip_mode, v == CadVersion::AC1014) << display_text(v);
  }
}

TEST(HeaderVariables, OldDimensionVariables) {
  // AC1014: the BS after the dropped one that follows $DIMTAD is $DIMADEC; $DIMAUNIT keeps its
  // default; the RC values are zero-extended.
  auto h = decode(CadVersion::AC1014, {{146, [](HeaderStreams& s) { s.data.byte(0xF1); }},
                                       {147, [](HeaderStreams& s) { s.data.bs(9); }},
                                       {148, [](HeaderStreams& s) { s.data.bs(3); }},
                                       {41, [](HeaderStreams& s) { s.data.bs(0xFFFE); }},
                                       {184, [](HeaderStreams& s) { s.text("_DOT"); }}});
  EXPECT_EQ(h.dimtad, 0xF1);
  // The dropped value is 9, so a 9 here would mean that the reader took the wrong one of the two.
  EXPECT_EQ(h.dimadec, 3);
  EXPECT_EQ(h.dimaunit, HeaderVariables{}.dimaunit);
  EXPECT_EQ(h.osmode, -2);  // sign-extended
  EXPECT_EQ(h.dimblk, "_DOT");
}

TEST(HeaderVariables, Ac1012StopsAfterTheContinuousLinetype) {
  // The 64 ones follow the last handle directly. A reader that went on past step 269 would pick
  // them up as values for newer variables, whereas the ones checked below must keep their
  // defaults.
  std::map<int, StepWriter> steps = {{269, [](HeaderStreams& s) {
                                        s.data.handle(5, 0x16);
                                        // Bits a newer version would read next.
                                        for (int i = 0; i < 64; ++i) s.data.bit(true);
                                      }}};
  auto old = decode(CadVersion::AC1012, steps);
  EXPECT_EQ(old.continuous_linetype_handle, Handle{0x16});
  const HeaderVariables defaults;
  EXPECT_EQ(old.camera_display, defaults.camera_display);
  EXPECT_EQ(old.loft_angle1, defaults.loft_angle1);
  // Checks the layout itself as well: no step above 269 may include AC1012 in its version range.
  for (const HeaderStep& s : header_variable_layout())
    if (s.step > 269) { EXPECT_FALSE(CadVersion::AC1012 >= s.first && CadVersion::AC1012 <= s.last) << s.step; }
}

TEST(HeaderVariables, NewestVariables) {
  auto h = decode(CadVersion::AC1032, {{1, [](HeaderStreams& s) { s.data.bll(7); }},
                                       {270, [](HeaderStreams& s) { s.data.bit(true); }},
                                       {276, [](HeaderStreams& s) { s.data.bd(35.0); }},
                                       {284, [](HeaderStreams& s) { s.data.bs(3); }},
                                       {285, [](HeaderStreams& s) { s.data.byte(0); }},
                                       {289, [](HeaderStreams& s) { s.data.bl(-7000); }},
                                       {295, [](HeaderStreams& s) { s.data.bd(-1.5); }}});
  // Step 1 stands at the front and step 295 far behind it, with zeros written between the chosen
  // steps. The later values can only be right if the widths of everything before them agree.
  EXPECT_EQ(h.required_versions, 7u);
  EXPECT_TRUE(h.camera_display);
  EXPECT_EQ(h.lens_length, 35.0);
  EXPECT_EQ(h.loft_param, 3);
  EXPECT_EQ(h.loft_normals, 0);
  // Negative, so the 32-bit value has to be read as signed.
  EXPECT_EQ(h.time_zone, -7000);
  EXPECT_EQ(h.shadow_plane_location, -1.5);
}

}  // namespace
}  // namespace zaruziru

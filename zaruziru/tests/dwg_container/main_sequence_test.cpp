// The DWG main sequence: versions, failure notes and diagnostics, progress, timing lines, the
// hand-over to the record decoders and the partial document of recovery mode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../support/object_map_entries.hpp"
#include "dwg_files.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"

namespace zaruziru {
namespace {

// Runs read_dwg over test drawings, altered copies of their bytes and short hand-made inputs, then
// checks the returned document, its notifications and the summary. FakeDecoders takes the place of
// the record decoders: a test sets its fields, passes make() to the read, and afterwards looks at
// what the build callback stored in the same object. The alterations are made in memory, so the
// drawings on disk stay as they are for the next test.
std::vector<std::uint8_t> drawing(std::string_view relative) {
  return test_support::file_bytes(test_support::testdata() / "peer-a" / relative);
}

// Copies the texts in the order the notes were pushed, so a test can compare the whole list or
// look at the first one.
std::vector<std::string> messages(const Document& d) {
  std::vector<std::string> out;
  for (const auto& n : d.notifications.entries()) out.push_back(n.message);
  return out;
}

// Decoders that record what they were given and answer as told.
struct FakeDecoders {
  // Each flag is looked at when its callback runs, so it has to be set before the read, not before
  // make().
  bool fail_classes = false;
  bool fail_handles = false;
  // The offset 1000 of handle 1 is what first_offset is compared with after the hand-over.
  ObjectMap map{{Handle{1}, 1000}, {Handle{2}, 1200}};
  // Stays 0 unless build_document runs, which is how a test sees that the builder was not called.
  std::size_t objects_bytes = 0;
  std::int64_t first_offset = 0;
  std::vector<std::uint16_t> builder_progress;

  // The callbacks that use the fields capture this, so the fake must stay alive and in place until
  // read_dwg has returned.
  DwgRecordDecoders make() {
    DwgRecordDecoders d;
    d.read_classes_section = [this](std::span<const std::uint8_t>, CadVersion, std::uint8_t, TextEncoding)
        -> CadResult<DxfClassList> {
      if (fail_classes) return std::unexpected(CadError::parse("bad classes"));
      return DxfClassList{};
    };
    d.read_header_section = [](std::span<const std::uint8_t>, CadVersion, std::uint8_t, TextEncoding)
        -> CadResult<HeaderVariables> {
      HeaderVariables h;
      // This text must not reach the document: the tests expect the name that belongs to the code
      // page number in the file header.
      h.dwgcodepage = "from the section";
      return h;
    };
    d.read_object_map = [this](std::span<const std::uint8_t>, RepeatedHandles&) -> CadResult<ObjectMap> {
      if (fail_handles) return std::unexpected(CadError::parse("bad handles"));
      return map;
    };
    d.build_document = [this](DwgBuildInput input, Document&) {
      objects_bytes = input.object_bytes().size();
      // Taken from the map as the builder receives it, so it shows whether the offsets were
      // changed on the way.
      first_offset = test_support::offset_of(input.object_map, Handle{1});
      // A read without a progress callback passes none here, so the pointer is tested first. The
      // value 500 marks the builder's place in the progress list.
      if (input.progress) (*input.progress)(500);
      DwgBuildResult result;
      result.records_processed = 7;
      result.records_skipped = 2;
      // 1200 entries are more than the summary keeps, which makes the limit visible in the result.
      for (int i = 0; i < 1200; ++i) result.diagnostics.push_back(ReaderDiagnostic::make("record", 5, "bad record"));
      result.notifications.push(NotificationType::Warning, "built");
      return result;
    };
    return d;
  }
};

// Five bytes are one short of a six-character version text. The strict read gives the I/O error;
// recovery mode turns the same error into an empty-handed success with one note and one
// diagnostic.
TEST(MainSequence, five_byte_file) {
  const std::vector<std::uint8_t> bytes{'A', 'C', '1', '0', '1'};
  auto strict = read_dwg(test_support::reader_over(bytes));
  ASSERT_FALSE(strict);
  EXPECT_EQ(strict.error().message(), "IO error: failed to fill whole buffer");

  auto partial = read_dwg(test_support::reader_over(bytes, true));
  ASSERT_TRUE(partial);
  EXPECT_EQ(messages(partial->document),
            std::vector<std::string>{
                "Failsafe: file header read failed, returning partial document: IO error: failed to fill whole buffer"});
  ASSERT_EQ(partial->summary.diagnostics.size(), 1u);
  EXPECT_EQ(partial->summary.diagnostics.entries()[0].code, "file-header-read-failed");
  EXPECT_EQ(partial->summary.diagnostics.entries()[0].category, 0);
  EXPECT_EQ(partial->summary.flag2, 0);
}

// The two checks are independent. AC1009 has a valid signature but no family, so it is recognised
// and still refused; AD1015 has a family although the signature check turns it down.
TEST(MainSequence, versions_and_signatures) {
  struct Case {
    std::string_view text;
    bool signature;
    bool family;
  };
  const Case cases[] = {{"AC1009", true, false}, {"AC10A5", false, false}, {"AD1015", false, true},
                        {"ac1015", false, false}, {"AC1032", true, true},  {"AC1021", true, true}};
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> bytes(c.text.begin(), c.text.end());
    EXPECT_EQ(check_dwg_signature(bytes).has_value(), c.signature) << c.text;
    EXPECT_EQ(version_family(bytes).has_value(), c.family) << c.text;
  }
  EXPECT_EQ(check_dwg_signature(std::vector<std::uint8_t>{'A', 'C', '1'}).error(), invalid_dwg_header_error());
  EXPECT_EQ(invalid_dwg_header_error().message(), "Invalid file header: Invalid or damaged DWG file header");
  // 0x200 bytes give the header read enough to work on, so the refusal comes from the version and
  // not from a short buffer.
  std::vector<std::uint8_t> old(0x200, 0);
  std::copy_n("AC1009", 6, old.begin());
  auto refused = read_dwg(test_support::reader_over(old));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), CadError::unsupported_version("AC1009"));
}

TEST(MainSequence, ad_versions_read_as_ac) {
  auto bytes = drawing("2000/Line.dwg");
  // Turns AC1015 into AD1015. The document gets the version AC1015, while the note keeps the text
  // as it stands in the file.
  bytes[1] = 'D';
  auto out = read_dwg(test_support::reader_over(bytes));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->document.version, CadVersion::AC1015);
  EXPECT_EQ(messages(out->document).front(), "Reading DWG file version: AD1015 (AC15)");
}

TEST(MainSequence, preview_address_past_2_gib_is_a_note) {
  // The first header's preview address is unsigned 32-bit: one past 2 GiB in a small file is beyond
  // its end, so the drawing is read whole without its preview and a note says so.
  for (const char* file : {"2000/Line.dwg", "2004/Line.dwg", "2007/Line.dwg", "2018/Line.dwg"}) {
    SCOPED_TRACE(file);
    auto bytes = drawing(file);
    const std::uint32_t address = 0x80000010u;
    // Writes the address low byte first at 0x0D to 0x10: 0x80000010 becomes 10 00 00 80, which is
    // 2147483664 in the note.
    for (int i = 0; i < 4; ++i) bytes[0x0D + i] = static_cast<std::uint8_t>(address >> (8 * i));
    // Taken before the bytes are moved into the reader below; the note has to name this size.
    const std::size_t size = bytes.size();
    const auto original = read_dwg(test_support::reader_over(drawing(file)));
    auto out = read_dwg(test_support::reader_over(std::move(bytes)));
    ASSERT_TRUE(original);
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->document.preview_image);
    // The unaltered drawing gives the count to compare with, so losing the preview must not cost
    // any entity.
    EXPECT_EQ(out->document.entity_count(), original->document.entity_count());
    const auto notes = messages(out->document);
    const std::string note = "Preview address 2147483664 lies beyond the end of the file (" + std::to_string(size) +
                             " bytes); the drawing is read without its preview";
    EXPECT_NE(std::find(notes.begin(), notes.end(), note), notes.end());
  }
}

// With an empty set of decoders the read still succeeds and lists the sections it extracted in a
// note, each with its name followed by a bracket.
TEST(MainSequence, stops_after_the_sections_without_decoders) {
  auto out = read_dwg(test_support::reader_over(drawing("2018/Line.dwg")), DwgRecordDecoders{});
  ASSERT_TRUE(out);
  const auto notes = messages(out->document);
  const auto note = std::find_if(notes.begin(), notes.end(),
                                 [](const std::string& m) { return m.starts_with("DWG read ends after the sections"); });
  // Must stop the test here, because the next lines dereference the iterator.
  ASSERT_NE(note, notes.end());
  EXPECT_NE(note->find("AcDb:Classes ("), std::string::npos);
  EXPECT_NE(note->find("AcDb:AcDbObjects ("), std::string::npos);
  EXPECT_EQ(out->summary.counter0, 2u);
  // counter0 is 2 here just as in a read with decoders; flag0 tells them apart, being 1 only where
  // the builder ran.
  EXPECT_EQ(out->summary.flag0, 0);
  EXPECT_EQ(out->document.header.dwgcodepage, "ANSI_1252");
  EXPECT_EQ(out->document.summary_info.title, "");
}

TEST(MainSequence, hands_sections_to_the_decoders) {
  for (const char* file : {"2000/Line.dwg", "2004/Line.dwg", "2007/Line.dwg", "2018/Line.dwg"}) {
    SCOPED_TRACE(file);
    FakeDecoders fake;
    std::vector<std::uint16_t> progress;
    // The temporary vector selects the overload that keeps the bytes, so they live as long as the
    // reader.
    DwgReader reader = test_support::reader_over(drawing(file));
    reader.progress = std::make_shared<const std::function<void(std::uint16_t)>>(
        [&progress](std::uint16_t v) { progress.push_back(v); });
    const auto bytes = reader.data;
    auto out = read_dwg(std::move(reader), fake.make());
    ASSERT_TRUE(out);
    // 500 comes from the fake builder; the other values come from read_dwg itself. The exact list
    // also rules out repeated or falling steps.
    EXPECT_EQ(progress, (std::vector<std::uint16_t>{0, 20, 30, 40, 50, 500, 930, 970, 1000}));
    EXPECT_GT(fake.objects_bytes, 1000u);
    // AC1015 handle maps count from the file start; the builder gets offsets into the objects.
    if (std::string_view(file).starts_with("2000")) EXPECT_LT(fake.first_offset, 1000);
    else EXPECT_EQ(fake.first_offset, 1000);
    EXPECT_EQ(out->summary.counter0, 2u);
    EXPECT_EQ(out->summary.counter1, 2u);
    // The builder's 7 processed and 2 skipped records arrive here as counter2 and counter3.
    EXPECT_EQ(out->summary.counter2, 7u);
    EXPECT_EQ(out->summary.counter3, 2u);
    EXPECT_EQ(out->summary.flag0, 1);
    // The builder's diagnostics keep the limit: 999 and the limit entry.
    EXPECT_EQ(out->summary.diagnostics.size(), 1000u);
    EXPECT_EQ(out->summary.diagnostics.entries().back().code, "diagnostic-limit-reached");
    EXPECT_EQ(out->document.header.dwgcodepage, "ANSI_1252");
    EXPECT_NE(std::find(messages(out->document).begin(), messages(out->document).end(), "built"),
              messages(out->document).end());
  }
}

// A decoder's error does not fail the read, even though recovery mode is off. It becomes a
// diagnostic and an error notification.
TEST(MainSequence, section_failures_become_notes) {
  FakeDecoders fake;
  fake.fail_classes = true;
  fake.fail_handles = true;
  auto out = read_dwg(test_support::reader_over(drawing("2004/Line.dwg")), fake.make());
  ASSERT_TRUE(out);
  const auto& d = out->summary.diagnostics.entries();
  // Two entries also show that the builder did not run, since it would have added its own 1200.
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].code, "classes-decode-failed");
  EXPECT_EQ(d[0].category, 1);
  EXPECT_EQ(d[0].section, "AcDb:Classes");
  // The message is built in layers: the step that failed, the prefix of CadError::parse, then the
  // decoder's own text.
  EXPECT_EQ(d[0].message, "Failed to read classes: Parse error: bad classes");
  EXPECT_EQ(d[1].code, "handles-decode-failed");
  EXPECT_EQ(d[1].category, 3);
  EXPECT_EQ(out->summary.counter0, 1u);
  EXPECT_EQ(out->document.notifications.error_count(), 2u);
}

// An empty map is not an error: the builder is skipped, objects_bytes keeps its 0 and no
// diagnostic is written.
TEST(MainSequence, an_empty_handle_map_reads_no_objects) {
  FakeDecoders fake;
  fake.map.clear();
  auto out = read_dwg(test_support::reader_over(drawing("2007/Line.dwg")), fake.make());
  ASSERT_TRUE(out);
  EXPECT_EQ(out->summary.counter0, 1u);
  EXPECT_EQ(out->summary.flag0, 0);
  EXPECT_EQ(fake.objects_bytes, 0u);
  EXPECT_TRUE(out->summary.diagnostics.empty());
}

TEST(MainSequence, missing_sections_are_reported_by_name) {
  // An AC1015 file without locator records: every extraction fails, the read goes on.
  auto bytes = drawing("2000/Line.dwg");
  // These four bytes are the little-endian count of locator records; at 0 the section table gets
  // nothing from the file.
  bytes[0x15] = bytes[0x16] = bytes[0x17] = bytes[0x18] = 0;
  FakeDecoders fake;
  auto out = read_dwg(test_support::reader_over(bytes), fake.make());
  ASSERT_TRUE(out);
  const auto& d = out->summary.diagnostics.entries();
  // Classes, header and handles are reported in that order. The objects section adds no entry of
  // its own.
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].code, "classes-extract-failed");
  EXPECT_EQ(d[0].message, "Failed to extract classes section: Parse error: Section 'AcDb:Classes' not found in file");
  EXPECT_EQ(d[1].code, "header-extract-failed");
  EXPECT_EQ(d[2].code, "handles-extract-failed");
}

TEST(MainSequence, perf_lines) {
  // An empty value is enough to switch the timing lines on: the variable only has to exist.
  setenv("PERF", "", 1);
  testing::internal::CaptureStderr();
  FakeDecoders fake;
  auto out = read_dwg(test_support::reader_over(drawing("2004/Line.dwg")), fake.make());
  const std::string err = testing::internal::GetCapturedStderr();
  // Removed before the first assertion that can leave the test, because the environment is shared
  // by the whole process.
  unsetenv("PERF");
  ASSERT_TRUE(out);
  std::size_t read_lines = 0;
  // The space after dwg-read keeps the dwg-section lines out of the count, and at + 1 moves the
  // search past the match just found.
  for (std::size_t at = err.find("[perf] dwg-read "); at != std::string::npos; at = err.find("[perf] dwg-read ", at + 1))
    ++read_lines;
  EXPECT_EQ(read_lines, 5u);
  EXPECT_NE(err.find("[perf] dwg-read header="), std::string::npos);
  EXPECT_NE(err.find("[perf] dwg-read to-objects="), std::string::npos);
  EXPECT_NE(err.find("[perf] dwg-read roundtrip-xdata="), std::string::npos);
  EXPECT_NE(err.find("[perf] dwg-section name=AcDb:Classes format=ac18 time="), std::string::npos);
  // The data-storage section is missing in this file: its line shows 0 bytes.
  EXPECT_NE(err.find("[perf] dwg-section name=AcDb:AcDsPrototype_1b format=ac18 time="), std::string::npos);
  EXPECT_NE(err.find("ms bytes=0\n"), std::string::npos);
  EXPECT_NE(err.find("[perf] dwg-read total="), std::string::npos);
}

TEST(MainSequence, code_page_names) {
  struct Case {
    std::uint16_t number;
    std::string_view name;
  };
  // 0, 30, 45 and 65535 all end at ANSI_1252, while 31 and 43 have names of their own.
  const Case cases[] = {{0, "ANSI_1252"}, {45, "ANSI_1252"}, {65535, "ANSI_1252"}, {30, "ANSI_1252"}, {31, "GB2312"},
                        {43, "UTF-8"}};
  for (const auto& c : cases) {
    auto bytes = drawing("2004/Line.dwg");
    // The number is stored low byte first at 0x13, so 31 is written as 1F 00 and 65535 as FF FF.
    bytes[0x13] = static_cast<std::uint8_t>(c.number);
    bytes[0x14] = static_cast<std::uint8_t>(c.number >> 8);
    FakeDecoders fake;
    auto out = read_dwg(test_support::reader_over(bytes), fake.make());
    ASSERT_TRUE(out);
    EXPECT_EQ(out->document.header.dwgcodepage, c.name) << c.number;
  }
}

TEST(MainSequence, preview_images) {
  for (const char* file : {"2000/Line.dwg", "2004/Line.dwg", "2007/Line.dwg", "r14/Leader.dwg"}) {
    auto out = read_dwg(test_support::reader_over(drawing(file)));
    ASSERT_TRUE(out);
    // Has to hold before the optional is dereferenced on the next line.
    ASSERT_TRUE(out->document.preview_image.has_value()) << file;
    const auto& image = *out->document.preview_image;
    EXPECT_GT(image.bytes.size(), 100u) << file;
    // A BMP entry holds a device-independent bitmap: its header size comes first.
    if (image.kind == PreviewImageKind::Bmp) { EXPECT_EQ(image.bytes[0], 40) << file; }
  }
}

}  // namespace
}  // namespace zaruziru

// Reading a drawing by path: the reader chosen by extension and first bytes, the record hint, the
// failure texts, and the line between a read that found drawing data and one that did not.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <chrono>
#include <system_error>
#include <numbers>

#include <fmt/format.h>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "io/drawing_read.hpp"
#include "io/read_summary_fields.hpp"
#include "platform/bounded_file.hpp"
#include "io_test_support.hpp"

namespace vorn::io {
namespace {

using test::TempFolder;
using test::write_drawing;
using test::write_file;

struct FormatCase {
  const char* name;
  std::string_view bytes;
  const char* expected;
};

constexpr FormatCase kFormatCases[] = {
    {"a.bak", "AC1018\0\0\0\0", "dwg"},
    {"a.sv$", "  0\nSECTION\n", "dxf"},
    {"short.bak", "AC1", "dxf"},
    {"A.DWG", "AC1015", "dwg"},
    {"b.DXF", "0\nEOF\n", "dxf"},
    {"noext", "AC1015", ""},
    {"photo.png", "x", "png"},
};

TEST(DrawingFormat, ChosenByExtensionAndBackupSniff) {
  TempFolder dir;
  for (const auto& c : kFormatCases) {
    const auto path = write_file(dir / c.name, c.bytes);
    EXPECT_EQ(drawing_format(path), c.expected) << c.name;
  }
}

TEST(DrawingFormat, RecordHintIsOnePerThreeHundredBytesAtLeastSixteen) {
  EXPECT_EQ(zaruziru::dxf_record_count_hint(1000), 16u);
  EXPECT_EQ(zaruziru::dxf_record_count_hint(30000), 100u);
  EXPECT_EQ(zaruziru::dxf_record_count_hint(0), 16u);
}

struct FailureCase {
  const char* name;
  std::string_view bytes;
  const char* message_start;
};

const FailureCase kFailureCases[] = {
    {"drawing", "AC1015", "Unsupported file format: ."},
    {"picture.PNG", "x", "Unsupported file format: .png"},
    {"tiny.dwg", "AC101", "Invalid file header"},
    {"notdwg.dwg", "XY1015xxxxxxxx", "Invalid file header"},
    // The first releases' versions are named, as later old versions are.
    {"r14.dwg", "AC1.40\x01\x02", "Unsupported CAD version: \"AC1.40\""},
    {"r210.dwg", "AC2.10\x01\x02", "Unsupported CAD version: \"AC2.10\""},
    {"r12.dwg", std::string_view("AC1.2\0\x01\x02", 8), "Unsupported CAD version: \"AC1.2\""},
    {"binary.dxf", std::string_view("AutoCAD Binary DXF\r\n\x1b\x00", 22), "Parse error: Invalid binary DXF sentinel"},
};

TEST(DrawingRead, FailureTextsName) {
  TempFolder dir;
  for (const auto& c : kFailureCases) {
    const auto path = write_file(dir / c.name, c.bytes);
    auto read = read_drawing_with_recovery(path, true, nullptr);
    ASSERT_FALSE(read.has_value()) << c.name;
    EXPECT_TRUE(read.error().english().starts_with(c.message_start)) << c.name << ": " << read.error().english();
  }
}

TEST(DrawingRead, MissingFileIsAnIoError) {
  TempFolder dir;
  auto read = read_drawing_with_recovery(dir / "absent.dxf", true, nullptr);
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error().english(), "IO error: " + std::error_code(ENOENT, std::generic_category()).message());
}

TEST(DrawingRead, FifoFailsAtOnceInsteadOfWaitingForAWriter) {
  TempFolder dir;
  const auto fifo = dir / "pipe.dxf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto start = std::chrono::steady_clock::now();
  auto read = read_drawing_with_recovery(fifo, true, nullptr);
  EXPECT_FALSE(read.has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  auto bak = dir / "pipe.bak";
  ASSERT_EQ(::mkfifo(bak.c_str(), 0600), 0);
  EXPECT_EQ(drawing_format(bak), "dxf");
}

TEST(DrawingRead, NoDrawingDataFailsWithTheSummaryInTheOpenPipelineOnly) {
  TempFolder dir;
  const auto path = write_file(dir / "empty.dxf", "  0\nEOF\n");
  auto open = load_drawing_file(path, nullptr);
  ASSERT_FALSE(open.has_value());
  EXPECT_EQ(open.error().reason.english(), "no usable drawing data");
  EXPECT_TRUE(open.error().recovery_details.has_value());
  auto quiet = read_drawing_quiet(path, nullptr);
  ASSERT_FALSE(quiet.has_value());
  EXPECT_EQ(quiet.error(), "initial read returned no source drawing records");
}

struct EmptySectionCase {
  const char* name;
  std::string_view bytes;
  bool opens;
};

// Sections read to the EOF marker make a drawing even when they hold nothing, a header alone included; a file
// with no section, or one whose stream ends early, holds none.
constexpr EmptySectionCase kEmptySectionCases[] = {
    {"an empty ENTITIES section, no line end after EOF", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF", true},
    {"empty TABLES and ENTITIES sections", "  0\nSECTION\n  2\nTABLES\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
                                           "  0\nENDSEC\n  0\nEOF\n", true},
    {"only an empty HEADER section", "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n  0\nEOF\n", true},
    {"only a HEADER section with variables", "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1018\n"
                                             "  9\n$INSBASE\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  9\n$LTSCALE\n 40\n2.5\n"
                                             "  0\nENDSEC\n  0\nEOF\n", true},
    {"only a CLASSES section", "  0\nSECTION\n  2\nCLASSES\n  0\nENDSEC\n  0\nEOF\n", false},
    {"a HEADER section and no EOF", "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1018\n  0\nENDSEC\n", false},
    {"a HEADER section cut short", "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1018\n  9\n", false},
    {"an empty ENTITIES section and no EOF", "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n", false},
};

TEST(DrawingRead, EmptySectionsReadToTheEndAreAnEmptyDrawing) {
  TempFolder dir;
  for (const auto& c : kEmptySectionCases) {
    const auto path = write_file(dir / "drawing.dxf", c.bytes);
    auto open = load_drawing_file(path, nullptr);
    EXPECT_EQ(open.has_value(), c.opens) << c.name << ": " << (open ? "" : open.error().reason.english());
    if (open) EXPECT_EQ(open->document.entity_count(), 0u) << c.name;
    EXPECT_EQ(read_drawing_quiet(path, nullptr).has_value(), c.opens) << c.name;
  }
}

TEST(DrawingRead, WrittenDrawingReadsWithUsableDataAndItsSourcePath) {
  TempFolder dir;
  zaruziru::Document doc;
  (void)doc.add_entity(zaruziru::Line({0, 0, 0}, {10, 0, 0}));
  const auto path = write_drawing(doc, dir / "line.dxf");
  auto read = load_drawing_file(path, nullptr);
  ASSERT_TRUE(read.has_value()) << read.error().reason.english();
  EXPECT_TRUE(holds_usable_drawing_data(read->summary));
  // A drawing that reads strictly needs no recovery.
  EXPECT_FALSE(read_in_recovery(read->summary));
  EXPECT_EQ(read->document.entity_count(), 1u);
  EXPECT_EQ(read->document.source_path, path.string());
  auto quiet = read_drawing_quiet(path, nullptr);
  ASSERT_TRUE(quiet.has_value());
  EXPECT_FALSE(read_in_recovery(quiet->summary));
  // Cut short before its end marker it fails the strict read and opens in recovery mode.
  std::ifstream in(path, std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(in), {});
  const std::size_t end = text.rfind("EOF");
  ASSERT_NE(end, std::string::npos);
  const auto cut = write_file(dir / "cut.dxf", std::string_view(text).substr(0, text.rfind('\n', end - 2) + 1));
  ASSERT_FALSE(read_drawing_quiet(cut, nullptr).has_value());
  auto rescued = load_drawing_file(cut, nullptr);
  ASSERT_TRUE(rescued.has_value()) << rescued.error().reason.english();
  EXPECT_TRUE(read_in_recovery(rescued->summary));
  EXPECT_EQ(rescued->document.entity_count(), 1u);
}

TEST(DrawingRead, AttributeRotationOfADxfFileArrivesInRadiansOnce) {
  TempFolder dir;
  zaruziru::Document doc;
  zaruziru::AttributeDefinition def;
  def.tag = "TAG";
  def.rotation = std::numbers::pi / 2.0;
  (void)doc.add_entity(def);
  const auto path = write_drawing(doc, dir / "attdef.dxf");
  auto read = load_drawing_file(path, nullptr);
  ASSERT_TRUE(read.has_value());
  bool found = false;
  for (const auto& e : read->document.entities)
    if (const auto* a = e->get_if<zaruziru::AttributeDefinition>()) {
      EXPECT_NEAR(a->rotation, std::numbers::pi / 2.0, 1e-12);
      found = true;
    }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace vorn::io

namespace vorn::io {
namespace {

// A file the recovery read can make nothing of is reported with the strict read's reason.
TEST(DrawingRead, AnUnreadableDwgIsReportedWithTheStrictReadsError) {
  TempFolder dir;
  const std::filesystem::path old = std::filesystem::path(VORN_TESTDATA_DIR) / "peer-a" / "r11" / "ACEB10.dwg";
  auto open = load_drawing_file(old, nullptr);
  ASSERT_FALSE(open.has_value());
  EXPECT_EQ(open.error().reason.english(), "Unsupported CAD version: \"AC1009\"");
  // A drawing cut short after its file header.
  const std::filesystem::path whole = std::filesystem::path(VORN_TESTDATA_DIR) / "peer-a" / "example_2018.dwg";
  std::ifstream in(whole, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  ASSERT_GT(bytes.size(), 4096u);
  for (const std::size_t kept : {std::size_t{64}, std::size_t{2048}}) {
    SCOPED_TRACE(kept);
    const auto cut = write_file(dir / "cut.dwg", std::string_view(bytes).substr(0, kept));
    auto read = load_drawing_file(cut, nullptr);
    ASSERT_FALSE(read.has_value());
    EXPECT_NE(read.error().reason.english(), "no usable drawing data");
    auto strict = read_drawing_with_recovery(cut, false, nullptr);
    ASSERT_FALSE(strict.has_value());
    EXPECT_EQ(read.error().reason, strict.error());
    EXPECT_EQ(read.error().reason.english(), fmt::format("The DWG file is cut short at byte {}: the data its header points "
                                                "to lies beyond its end",
                                                kept));
  }
  // The first releases' drawings are refused by their version, as AC1009 is.
  for (const char* early : {"r1.4/entities.dwg", "r2.10/block.dwg"}) {
    auto refused = load_drawing_file(std::filesystem::path(VORN_TESTDATA_DIR) / "peer-a" / early, nullptr);
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().reason.english().starts_with("Unsupported CAD version: \"AC")) << refused.error().reason.english();
  }
  // The whole drawing still opens.
  EXPECT_TRUE(load_drawing_file(whole, nullptr).has_value());
}

// Another program shortens the drawing while the open reads it: the open fails and says why, for
// both formats, where the read past the new end ended the viewer.
TEST(DrawingRead, ADrawingShortenedWhileItIsReadFailsTheOpen) {
  TempFolder dir;
  for (const char* name : {"example_2018.dxf", "example_2018.dwg"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path source = std::filesystem::path(VORN_TESTDATA_DIR) / "peer-a" / name;
    const std::filesystem::path path = dir / name;
    std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
    const DrawingBytes bytes = drawing_bytes_of(platform::RegularFile::open(path));
    ASSERT_TRUE(bytes.has_value());
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(std::filesystem::file_size(source) / 2)), 0);
    auto read = load_drawing_file(path, bytes, nullptr);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().reason.english(), "IO error: the file was shortened by another program while it was read");
  }
}

// A whole drawing whose header points past its end is damaged, not cut short: the reason says so.
TEST(DrawingRead, AWholeDwgWithAPointerPastItsEndIsNotCalledCutShort) {
  TempFolder dir;
  const std::filesystem::path whole = std::filesystem::path(VORN_TESTDATA_DIR) / "peer-a" / "2013" / "Donut.dwg";
  std::ifstream in(whole, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  ASSERT_GT(bytes.size(), 0x200u);
  // A byte of the page map address of the inner header (stored scrambled at 0x80): the address
  // moves a megabyte on, past the end of the file.
  bytes[0x80 + 0x56] = static_cast<char>(bytes[0x80 + 0x56] ^ 0x10);
  const auto flipped = write_file(dir / "flipped.dwg", bytes);
  auto read = load_drawing_file(flipped, nullptr);
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error().reason.key, "read.dwgPointsPastEnd");
  EXPECT_EQ(read.error().reason.english(),
            fmt::format("The DWG file is damaged: a position it gives points past its end at byte {}, though the file "
                        "is whole",
                        bytes.size()));
}

}  // namespace
}  // namespace vorn::io

namespace vorn::io {
namespace {

// Two gigabytes of zeros named as a DXF file (a sparse file: nothing is written to the disk) are one
// line without an end: refused at once, in little memory, quoting a short escaped start of the line.
TEST(DrawingRead, AFileOfZerosIsRefusedAtOnceWithAShortQuote) {
  TempFolder dir;
  const auto path = test::write_zeros_named_dxf(dir / "zeros.dxf");
  const long resident_before = test::peak_resident_kb();
  const auto start = std::chrono::steady_clock::now();
  auto read = load_drawing_file(path, nullptr);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(read.has_value());
  EXPECT_LT(took, std::chrono::milliseconds(500));  // the sanitizer build; a release build takes a millisecond
  EXPECT_LT(test::peak_resident_kb() - resident_before, 64 * 1024);
  std::string quoted;
  for (int i = 0; i < 40; ++i) quoted += "\\x00";
  EXPECT_EQ(read.error().reason.english(),
            "Parse error: Invalid DXF code at line 1: '" + quoted + "\u2026' (no line end in 258 bytes)");
}

// A file that is one long line of digits, or of blanks, is refused as soon as a line of letters is:
// after the 258 bytes that a code line may take, not after its reader went through the whole line
// (128 MB here, half a gigabyte in the file that showed it).
TEST(DrawingRead, ALongLineOfDigitsOrBlanksIsRefusedAfterAsFewBytesAsALineOfLetters) {
  TempFolder dir;
  for (const char fill : {'7', ' ', 'x'}) {
    SCOPED_TRACE(std::string(1, fill));
    const auto path = dir / "line.dxf";
    {
      std::ofstream out(path, std::ios::binary);
      const std::string block(std::size_t{1} << 20, fill);
      for (int i = 0; i < 128; ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    const long resident_before = test::peak_resident_kb();
    auto read = load_drawing_file(path, nullptr);
    ASSERT_FALSE(read.has_value());
    EXPECT_LT(test::peak_resident_kb() - resident_before, 64 * 1024);
    EXPECT_TRUE(read.error().reason.english().ends_with("' (no line end in 258 bytes)")) << read.error().reason.english();
    std::filesystem::remove(path);
  }
}

}  // namespace
}  // namespace vorn::io

#include <algorithm>
#include <gtest/gtest.h>

#include <time.h>

#include <tbb/global_control.h>

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "../support/dxf_snippets.hpp"

namespace zaruziru {
namespace {

using test_support::dxf_text;

std::string section(std::string_view name, const std::string& body = {}) {
  return dxf_text({{0, "SECTION"}, {2, name}}) + body + dxf_text({{0, "ENDSEC"}});
}

const std::string kEof = dxf_text({{0, "EOF"}});
const std::string kEntities = section("ENTITIES", dxf_text({{0, "LINE"}, {8, "0"}, {0, "CIRCLE"}, {8, "0"}}));

CadResult<DxfReadOutput> read(const std::string& text, bool recover = false) {
  DxfReaderOptions options;
  options.recover = recover;
  return read_dxf_bytes(text, options);
}

TEST(SectionLoop, EofOnlyGivesTheDefaultDocument) {
  auto out = read(kEof);
  ASSERT_TRUE(out.has_value()) << out.error().message();
  EXPECT_EQ(out->summary.flag2, 1);  // EOF marker seen
  EXPECT_EQ(out->summary.counter0, 0u);
  EXPECT_TRUE(out->document.layers.contains("0"));
}

TEST(SectionLoop, MissingEofFailsWithoutRecover) {
  auto out = read(kEntities);
  ASSERT_FALSE(out.has_value());
  EXPECT_EQ(out.error().kind, CadErrorKind::Parse);
  EXPECT_EQ(out.error().text, "drawing stream ended before the EOF marker");
}

TEST(SectionLoop, MissingEofIsNotedWithRecover) {
  auto out = read(kEntities, true);
  ASSERT_TRUE(out.has_value());
  ASSERT_EQ(out->summary.diagnostics.size(), 1u);
  const auto& d = out->summary.diagnostics.entries()[0];
  EXPECT_EQ(d.code, "stream-ended-early");
  EXPECT_EQ(d.category, 5);
  EXPECT_EQ(d.message, "Drawing stream ended before the EOF marker");
  EXPECT_EQ(d.location_kind, "file-byte");
  EXPECT_EQ(out->summary.flag2, 0);
  EXPECT_EQ(out->summary.counter2, 2u);  // records read
  ASSERT_EQ(out->document.notifications.size(), 1u);
  EXPECT_EQ(out->document.notifications.entries()[0].kind, NotificationType::Error);
}

TEST(SectionLoop, HeaderRecordsDoNotCount) {
  auto out = read(section("HEADER", dxf_text({{9, "$ACADVER"}, {1, "AC1015"}})), true);
  ASSERT_FALSE(out.has_value());
  EXPECT_EQ(out.error().text, "drawing stream ended before the EOF marker");
}

TEST(SectionLoop, SectionNameMissing) {
  auto out = read(kEntities + dxf_text({{0, "SECTION"}}));
  ASSERT_FALSE(out.has_value());
  EXPECT_EQ(out.error().text, "drawing stream ended before the section name");
  auto recovered = read(kEntities + dxf_text({{0, "SECTION"}}), true);
  ASSERT_TRUE(recovered.has_value());
  EXPECT_EQ(recovered->summary.diagnostics.entries()[0].code, "section-name-missing");
  EXPECT_EQ(recovered->summary.diagnostics.entries()[0].category, 6);
}

TEST(SectionLoop, ReadErrorsEndTheRead) {
  auto out = read(kEntities + "x\ny\n");
  ASSERT_FALSE(out.has_value());
  EXPECT_EQ(out.error().text, "Invalid DXF code at line 15: 'x'");
  auto recovered = read(kEntities + "x\ny\n", true);
  ASSERT_TRUE(recovered.has_value());
  const auto& d = recovered->summary.diagnostics.entries()[0];
  EXPECT_EQ(d.code, "stream-read-failed");
  EXPECT_EQ(d.message, "Error reading drawing stream: Parse error: Invalid DXF code at line 15: 'x'");
  EXPECT_EQ(d.line, 15u);
  auto name = read(kEntities + dxf_text({{0, "SECTION"}}) + "x\ny\n", true);
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(name->summary.diagnostics.entries()[0].code, "section-name-read-failed");
}

TEST(SectionLoop, SectionWithoutNameAndUnknownSections) {
  std::string text = dxf_text({{0, "SECTION"}, {0, "X"}}) + section("Entities", dxf_text({{0, "LINE"}})) +
                     section("ENTITIES ", dxf_text({{0, "LINE"}})) + section("THUMBNAILIMAGE", dxf_text({{90, "1"}})) +
                     kEntities + kEof;
  auto out = read(text);
  ASSERT_TRUE(out.has_value()) << out.error().message();
  EXPECT_EQ(out->summary.counter0, 1u);  // only ENTITIES counted
  EXPECT_EQ(out->summary.counter2, 2u);
  // The sections of names no reader takes are skipped with a note of what they held.
  ASSERT_EQ(out->document.notifications.size(), 3u);
  const auto& notes = out->document.notifications.entries();
  EXPECT_EQ(notes[0].kind, NotificationType::Warning);
  EXPECT_EQ(notes[0].message, "The section 'Entities' of line 7 is of no kind this reader knows: 1 record skipped");
  EXPECT_EQ(notes[1].message, "The section 'ENTITIES ' of line 15 is of no kind this reader knows: 1 record skipped");
  EXPECT_EQ(notes[2].kind, NotificationType::NotImplemented);
  EXPECT_EQ(notes[2].message, "THUMBNAILIMAGE section skipped");
}

TEST(SectionLoop, FailingSectionIsSkippedWithRecover) {
  // A LAYER colour of -32768 fails the TABLES section.
  std::string tables = section("TABLES", dxf_text({{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "A"}, {62, "-32768"},
                                                  {0, "ENDTAB"}}));
  auto strict = read(kEntities + tables + kEof);
  ASSERT_FALSE(strict.has_value());
  EXPECT_EQ(strict.error().text, "Invalid LAYER color index -32768");
  auto out = read(kEntities + tables + kEof, true);
  ASSERT_TRUE(out.has_value());
  const auto& d = out->summary.diagnostics.entries()[0];
  EXPECT_EQ(d.code, "section-read-failed");
  EXPECT_EQ(d.section, "TABLES");
  EXPECT_EQ(d.message, "Error reading TABLES section: Parse error: Invalid LAYER color index -32768");
  EXPECT_EQ(out->summary.counter3, 1u);  // failed sections
  EXPECT_EQ(out->summary.flag2, 1);      // the loop went on to EOF
}

// The records a damaged file loses are counted: the one a cut file ends in, and those of a failing
// section from the record the error is in to the section's end.
// A damaged marker or a lost line loses only what it damaged: the reading goes on at the next record,
// block or section, and says what was wrong where. A misspelled ENDBLK ends its block at the end of
// the BLOCKS section and the ENTITIES section after it is read whole (before, it was lost and the
// file was said to end early); a line lost in the middle of the ENTITIES section loses the record it
// is in (before, every record after it); a SECTION record changed by one byte still starts its section;
// a line end broken right after the first SECTION record loses that section's name and with it the
// section (before, the whole drawing was refused).
TEST(SectionLoop, DamageLosesOnlyTheRecordItIsIn) {
  std::string lines;
  for (int i = 0; i < 6; ++i) lines += dxf_text({{0, "LINE"}, {5, std::to_string(100 + i)}, {8, "0"}, {10, "1.5"}, {11, "2.5"}});
  const std::string blocks = section("BLOCKS", dxf_text({{0, "BLOCK"}, {2, "B"}, {10, "0"}, {0, "CIRCLE"}, {40, "1"},
                                                        {0, "ENDBxK"}}));
  std::string lost_line = section("ENTITIES", lines) + kEof;
  // The value of the third LINE's group 10: its group 11 is read out of step, and fails.
  const std::size_t third = lost_line.find("102\n");
  lost_line.erase(lost_line.find("1.5\n", third), 4);
  std::string damaged_marker = section("ENTITIES", lines) + kEof;
  damaged_marker.replace(damaged_marker.find("SECTION"), 7, "SECTxON");
  // The line end after the first SECTION record is a byte of another kind: its name line is read as
  // a group code, before any record was read.
  std::string broken_line_end = dxf_text({{999, "written by hand"}}) +
                                section("HEADER", dxf_text({{9, "$ACADVER"}, {1, "AC1015"}})) +
                                section("ENTITIES", lines) + kEof;
  broken_line_end[broken_line_end.find("SECTION\n") + 7] = 'x';
  struct Case {
    const char* name;
    std::string text;
    std::size_t entities;        // in model space
    std::uint64_t dropped;
    std::uint64_t entities_dropped;
    const char* note;            // the start of a note the read gives
  };
  const Case cases[] = {
      {"a misspelled ENDBLK", blocks + section("ENTITIES", lines) + kEof, 6, 0, 0,
       "Block 'B' of line 5 has no ENDBLK record before the ENDSEC of line 17: it is kept with the 2 entities read "
       "before"},
      {"a lost line", lost_line, 5, 1, 1, "Error reading ENTITIES section: Parse error: Invalid DXF code at line "},
      {"a damaged SECTION record", damaged_marker, 6, 0, 0,
       "The 'SECTxON' record of line 1 stands where a SECTION record belongs, before the name of the ENTITIES section"},
      {"a broken line end after the first SECTION record", broken_line_end, 6, 0, 0,
       "Error reading section name: Parse error: Invalid DXF code at line 5: 'HEADER'"},
  };
  // Strictly, the broken line end is still the error of the read.
  auto strict = read(broken_line_end);
  ASSERT_FALSE(strict.has_value());
  EXPECT_EQ(strict.error().text, "Invalid DXF code at line 5: 'HEADER'");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto out = read(c.text, true);
    ASSERT_TRUE(out.has_value()) << out.error().message();
    std::size_t model = 0;
    for (const auto& e : out->document.entities)
      if (e->is<Line>()) ++model;
    EXPECT_EQ(model, c.entities);
    EXPECT_EQ(out->summary.records_dropped, c.dropped);
    EXPECT_EQ(out->summary.entities_dropped, c.entities_dropped);
    EXPECT_EQ(out->summary.flag2, 1);  // the EOF marker was reached
    const auto& notes = out->document.notifications.entries();
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [&](const Notification& n) {
      return n.message.starts_with(c.note);
    })) << (notes.empty() ? std::string("no note") : notes.front().message);
  }
}

TEST(SectionLoop, RecordsLostToDamageAreCounted) {
  const std::string cut = dxf_text({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {8, "0"}, {0, "CIRCLE"}, {5, "2A"}});
  const std::string tables = section("TABLES", dxf_text({{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "A"},
                                                        {62, "-32768"}, {0, "LAYER"}, {2, "B"}, {0, "ENDTAB"}}));
  struct Case {
    const char* name;
    std::string text;
    std::uint64_t dropped;
    const char* note;
  };
  const Case cases[] = {
      {"a clean file", kEntities + kEof, 0, nullptr},
      {"a file cut between sections", kEntities, 0, nullptr},
      {"a file cut inside a record", cut, 1,
       "The file ends inside the CIRCLE record (handle 2A): it is cut short, and what followed it is missing"},
      {"a failing section", kEntities + tables + kEof, 3,
       "3 records of the TABLES section dropped: the one the error is in and those after it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto out = read(c.text, true);
    ASSERT_TRUE(out.has_value()) << out.error().message();
    EXPECT_EQ(out->summary.records_dropped, c.dropped);
    if (!c.note) continue;
    const auto& notes = out->document.notifications.entries();
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [&](const Notification& n) {
      return n.kind == NotificationType::Error && n.message == c.note;
    }));
  }
}

// Records of names no reader knows are kept as read but not drawn: the summary counts them apart, and
// its entity count, like the drawing's, holds only the entities. A VERTEX without its POLYLINE and an
// ENDSEC that a damaged byte renamed (the section then ends at the EOF record) are two of them.
TEST(SectionLoop, UnknownRecordsAreCountedApartFromEntities) {
  struct Case {
    const char* name;
    std::string text;
    std::uint64_t entities;
    std::uint64_t unknown;
  };
  const std::string stray_vertex =
      section("ENTITIES", dxf_text({{0, "LINE"}, {8, "0"}, {0, "VERTEX"}, {8, "0"}, {10, "1"}, {20, "2"},
                                    {0, "CIRCLE"}, {8, "0"}, {40, "1"}})) + kEof;
  std::string renamed_end = kEntities + kEof;
  renamed_end.replace(renamed_end.find("ENDSEC"), 6, "ENDgEC");
  const Case cases[] = {
      {"a clean file", kEntities + kEof, 2, 0},
      {"a VERTEX left without its POLYLINE", stray_vertex, 2, 1},
      {"a renamed ENDSEC", renamed_end, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto out = read(c.text, true);
    ASSERT_TRUE(out.has_value()) << out.error().message();
    EXPECT_EQ(out->summary.entity_count, c.entities);
    EXPECT_EQ(out->summary.unknown_record_count, c.unknown);
    EXPECT_EQ(out->document.entity_count(), c.entities);
    EXPECT_EQ(out->document.unknown_record_count(), c.unknown);
  }
}

// Dimension styles that give no values take the header's wherever the header stands in the file,
// and a style that gives values keeps them; without a DIMSTYLE table, "Standard" takes them.
TEST(SectionLoop, HeaderDimensionValuesReachBareStylesInEitherOrder) {
  const std::string header =
      section("HEADER", dxf_text({{9, "$DIMTXT"}, {40, "7.0"}, {9, "$DIMTAD"}, {70, "0"}, {9, "$DIMGAP"}, {40, "0.09"}}));
  const std::string styles = section(
      "TABLES", dxf_text({{0, "TABLE"}, {2, "DIMSTYLE"}, {0, "DIMSTYLE"}, {2, "Bare"}, {70, "0"}, {0, "DIMSTYLE"},
                          {2, "Standard"}, {70, "0"}, {147, "0.5"}, {0, "ENDTAB"}}));
  const std::string no_styles = section("TABLES", dxf_text({{0, "TABLE"}, {2, "LAYER"}, {0, "ENDTAB"}}));
  const DimStyle defaults("x");
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {{"header first", header + styles + kEof}, {"tables first", styles + header + kEof}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto out = read(c.text);
    ASSERT_TRUE(out.has_value()) << out.error().message();
    const DimStyle* bare = out->document.dim_styles.get("Bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->dimtxt, 7.0);
    EXPECT_EQ(bare->dimtad, 0);
    EXPECT_EQ(bare->dimgap, 0.09);
    const DimStyle* given = out->document.dim_styles.get("Standard");
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->dimgap, 0.5);
    EXPECT_EQ(given->dimtxt, defaults.dimtxt);
    EXPECT_EQ(given->dimtad, defaults.dimtad);
  }
  const Case without_table[] = {{"header first", header + no_styles + kEof}, {"tables first", no_styles + header + kEof}};
  for (const Case& c : without_table) {
    SCOPED_TRACE(c.name);
    auto out = read(c.text);
    ASSERT_TRUE(out.has_value()) << out.error().message();
    const DimStyle* standard = out->document.dim_styles.get("Standard");
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->dimtxt, 7.0);
    EXPECT_EQ(standard->dimgap, 0.09);
  }
}

TEST(SectionLoop, ByteOrderMarkAtStart) {
  auto out = read("\xEF\xBB\xBF" + kEntities + kEof);
  ASSERT_TRUE(out.has_value()) << out.error().message();
  EXPECT_EQ(out->summary.counter2, 2u);
}

TEST(SectionLoop, CodePageOverride) {
  {
    auto reader = DxfReader::open(kEof);
    DxfReaderOptions options;
    options.code_page = "ANSI_1251";
    auto r = std::move(*reader).with_options(options);
    EXPECT_TRUE(r.code_page.has_value());
  }
  std::string text = section("TABLES", dxf_text({{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "\xE9"}, {0, "ENDTAB"}})) + kEof;
  DxfReaderOptions cyrillic;
  cyrillic.code_page = "ANSI_1251";
  auto out = read_dxf_bytes(text, cyrillic);
  ASSERT_TRUE(out.has_value());
  EXPECT_TRUE(out->document.layers.contains("\u0439"));
  DxfReaderOptions utf8;
  utf8.code_page = "UTF-8";
  auto plain = read_dxf_bytes(text, utf8);
  EXPECT_TRUE(plain->document.layers.contains("\u00E9"));
}

// A BLOCK_RECORD table without handles (as some writers of old versions make it), with a LAYOUT that
// names the model space's block 9A: every record gets a handle, the model space the one its layout
// names, and the entities are owned by their records.
TEST(SectionLoop, BlockRecordsWithoutHandlesGetHandles) {
  const std::string text =
      section("TABLES", dxf_text({{0, "TABLE"}, {2, "BLOCK_RECORD"}, {0, "BLOCK_RECORD"}, {2, "*Model_Space"},
                                  {340, "22"}, {0, "BLOCK_RECORD"}, {2, "*Paper_Space"}, {0, "BLOCK_RECORD"},
                                  {2, "Part"}, {0, "BLOCK_RECORD"}, {2, "Kept"}, {5, "40"}, {0, "ENDTAB"}})) +
      section("BLOCKS", dxf_text({{0, "BLOCK"}, {2, "Part"}, {70, "0"}, {10, "0"}, {20, "0"}, {0, "LINE"}, {8, "0"},
                                  {0, "ENDBLK"}})) +
      section("ENTITIES", dxf_text({{0, "LINE"}, {8, "0"}, {0, "INSERT"}, {2, "Part"}, {8, "0"}})) +
      section("OBJECTS", dxf_text({{0, "LAYOUT"}, {5, "22"}, {100, "AcDbPlotSettings"}, {100, "AcDbLayout"},
                                   {1, "Model"}, {70, "1"}, {71, "0"}, {330, "9A"}})) +
      kEof;
  auto out = read(text);
  ASSERT_TRUE(out.has_value()) << out.error().message();
  const Document& d = out->document;
  const BlockRecord* model = d.block_records.get("*Model_Space");
  const BlockRecord* paper = d.block_records.get("*Paper_Space");
  const BlockRecord* part = d.block_records.get("Part");
  ASSERT_TRUE(model && paper && part);
  EXPECT_EQ(model->handle, Handle{0x9A});
  EXPECT_EQ(d.header.model_space_block_handle, Handle{0x9A});
  EXPECT_FALSE(paper->handle.is_null());
  EXPECT_EQ(d.header.paper_space_block_handle, paper->handle);
  EXPECT_FALSE(part->handle.is_null());
  EXPECT_NE(part->handle, paper->handle);
  EXPECT_EQ(d.block_records.get("Kept")->handle, Handle{0x40});
  ASSERT_EQ(model->entity_handles.size(), 2u);
  for (Handle h : model->entity_handles) {
    EXPECT_EQ(d.get_entity(h)->common.owner_handle, model->handle);
    EXPECT_EQ(d.get_entity(h)->common.space, 2);
  }
  ASSERT_EQ(part->entity_handles.size(), 1u);
  EXPECT_EQ(d.get_entity(part->entity_handles[0])->common.owner_handle, part->handle);
  EXPECT_EQ(d.get_entity(part->entity_handles[0])->common.space, 0);
  EXPECT_GT(d.next_handle_seed(), part->handle);
}

// A chain of blocks as simple writers of AC1015 drawings write it: a handle on every record, no block
// record table. Block i places block i + 1; the last holds a line. Block i's BLOCK has handle
// 0x100 + step * i, its entity the next handle and its ENDBLK the one after.
std::string block_chain_without_records(std::size_t blocks, std::uint64_t step) {
  std::string text = section("HEADER", dxf_text({{9, "$ACADVER"}, {1, "AC1015"}}));
  std::string body;
  const auto hex = [](std::uint64_t h) { return Handle{h}.to_hex(); };
  for (std::size_t i = 0; i < blocks; ++i) {
    const std::uint64_t h = 0x100 + step * i;
    const std::string name = "CHAIN" + std::to_string(i);
    body += dxf_text({{0, "BLOCK"}, {5, hex(h)}, {8, "0"}, {2, name}, {70, "0"}, {10, "0"}, {20, "0"}});
    if (i + 1 < blocks)
      body += dxf_text({{0, "INSERT"}, {5, hex(h + 1)}, {8, "0"}, {2, "CHAIN" + std::to_string(i + 1)}, {10, "0"},
                        {20, "0"}});
    else
      body += dxf_text({{0, "LINE"}, {5, hex(h + 1)}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}});
    body += dxf_text({{0, "ENDBLK"}, {5, hex(h + 2)}, {8, "0"}});
  }
  return text + section("BLOCKS", body) + kEof;
}

// Each record takes the handle right below its BLOCK where that is free, as in a DWG file, else one
// above every handle of the file, and is found by it.
TEST(SectionLoop, BlocksWithHandlesButNoRecordsTakeTheHandlesBelowTheirBlocks) {
  for (const std::uint64_t step : {4, 3}) {
    auto out = read(block_chain_without_records(40, step));
    ASSERT_TRUE(out.has_value()) << out.error().message();
    const Document& d = out->document;
    std::vector<Handle> given;
    for (std::size_t i = 0; i < 40; ++i) {
      const BlockRecord* record = d.block_records.get("CHAIN" + std::to_string(i));
      ASSERT_NE(record, nullptr) << i;
      const Handle block{0x100 + step * i};
      // Below the first block lies no other handle; below the others, with a step of 3, the ENDBLK
      // of the block before.
      if (step == 4 || i == 0)
        EXPECT_EQ(record->handle, Handle{block.value - 1}) << i;
      else
        EXPECT_GT(record->handle, Handle{0x100 + step * 40 - 1}) << i;
      EXPECT_EQ(record->block_entity_handle, block) << i;
      EXPECT_EQ(d.block_records.get_by_handle(record->handle), record) << i;
      ASSERT_EQ(record->entity_handles.size(), 1u) << i;
      EXPECT_EQ(d.get_entity(record->entity_handles[0])->common.owner_handle, record->handle) << i;
      given.push_back(record->handle);
    }
    std::sort(given.begin(), given.end());
    EXPECT_EQ(std::adjacent_find(given.begin(), given.end()), given.end()) << "a handle given twice";
  }
}

// The handle checks after the read look each handle up once: a chain four times as long reads in
// about four times the time, where a walk of every table for each record took sixteen. The time is
// the thread's own processor time, on one thread, the best of three reads.
TEST(SectionLoop, BlocksWithoutRecordsReadInTimeLinearInTheirCount) {
  tbb::global_control one_thread(tbb::global_control::max_allowed_parallelism, 1);
  const auto best_read_seconds = [](const std::string& text) {
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
      timespec start{}, end{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
      auto out = read(text);
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
      EXPECT_TRUE(out.has_value());
      best = std::min(best, double(end.tv_sec - start.tv_sec) + 1e-9 * double(end.tv_nsec - start.tv_nsec));
    }
    return best;
  };
  const double short_chain = best_read_seconds(block_chain_without_records(10'000, 3));
  const double long_chain = best_read_seconds(block_chain_without_records(40'000, 3));
  EXPECT_LT(long_chain / short_chain, 9.0) << short_chain << " s for 10,000 blocks, " << long_chain << " s for 40,000";
}

// A space record without a handle and no layout to name one keeps the handle the document gives
// that space, which its entities already name as owner.
TEST(SectionLoop, SpaceRecordWithoutHandleKeepsTheSpaceHandle) {
  const std::string text =
      section("TABLES", dxf_text({{0, "TABLE"}, {2, "BLOCK_RECORD"}, {0, "BLOCK_RECORD"}, {2, "*Model_Space"},
                                  {0, "ENDTAB"}})) +
      kEntities + kEof;
  const Handle before = Document().header.model_space_block_handle;
  auto out = read(text);
  ASSERT_TRUE(out.has_value()) << out.error().message();
  const Document& d = out->document;
  EXPECT_EQ(d.block_records.get("*Model_Space")->handle, before);
  EXPECT_EQ(d.header.model_space_block_handle, before);
  for (const auto& e : d.entities) EXPECT_EQ(e->common.owner_handle, before);
}

// Some programs write an R14 drawing's model space as a "*U" record whose extended data keeps the
// true name "*MODEL_SPACE": it is the model space, not an anonymous block beside a missing one.
TEST(SectionLoop, ASpaceWrittenAsAnAnonymousRecordTakesItsTrueName) {
  const auto record = [](std::string_view name, std::string_view handle, std::string_view true_name) {
    return dxf_text({{0, "BLOCK_RECORD"}, {5, handle}, {100, "AcDbSymbolTableRecord"}, {100, "AcDbBlockTableRecord"},
                     {2, name}, {1001, "ACDBDYNAMICBLOCKTRUENAME2"}, {1000, true_name}});
  };
  const std::string text =
      section("TABLES", dxf_text({{0, "TABLE"}, {2, "BLOCK_RECORD"}}) + record("*U", "1F", "*MODEL_SPACE") +
                            dxf_text({{0, "BLOCK_RECORD"}, {5, "55"}, {2, "*PAPER_SPACE"}}) +
                            record("*U2", "60", "Door") + dxf_text({{0, "ENDTAB"}})) +
      section("BLOCKS", dxf_text({{0, "BLOCK"}, {5, "20"}, {330, "1F"}, {2, "*U"}, {70, "1"}, {10, "0"}, {20, "0"},
                                  {0, "ENDBLK"}, {5, "21"}, {330, "1F"},
                                  {0, "BLOCK"}, {5, "61"}, {330, "60"}, {2, "*U2"}, {70, "1"}, {10, "0"}, {20, "0"},
                                  {0, "CIRCLE"}, {5, "62"}, {330, "60"}, {8, "0"}, {40, "1"},
                                  {0, "ENDBLK"}, {5, "63"}, {330, "60"}})) +
      section("ENTITIES", dxf_text({{0, "LINE"}, {5, "30"}, {330, "1F"}, {8, "0"}, {0, "INSERT"}, {5, "31"},
                                    {330, "1F"}, {8, "0"}, {2, "*U2"}})) +
      kEof;
  auto out = read(text);
  ASSERT_TRUE(out.has_value()) << out.error().message();
  const Document& d = out->document;
  const BlockRecord* model = d.block_records.get("*Model_Space");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->handle, Handle{0x1F});
  EXPECT_EQ(d.header.model_space_block_handle, Handle{0x1F});
  EXPECT_EQ(d.block_records.entries().front().handle, Handle{0x1F});  // in its place in the table
  EXPECT_FALSE(d.block_records.contains("*U"));
  ASSERT_EQ(model->entity_handles.size(), 2u);
  for (Handle h : model->entity_handles) EXPECT_EQ(d.get_entity(h)->common.space, 2);
  // An anonymous block whose true name is no space stays a block.
  const BlockRecord* door = d.block_records.get("*U2");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->entity_handles.size(), 1u);
  const auto& notes = d.notifications.entries();
  EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const auto& n) {
    return n.message.find("'*U'") != std::string::npos && n.message.find("*Model_Space") != std::string::npos;
  }));
}

}  // namespace
}  // namespace zaruziru

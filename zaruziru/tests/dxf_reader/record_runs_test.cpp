// The ENTITIES and OBJECTS sections read in runs of records on the worker pool: where the scan cuts
// runs, and reads of drawings with every trap of the runs that give the document of a read of one
// record after another.
#include <gtest/gtest.h>

#include <tbb/global_control.h>

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../support/dxf_snippets.hpp"
#include "../support/read_comparison.hpp"
#include "zaruziru/io/dxf/reader/dxf_lines.hpp"
#include "zaruziru/io/dxf/reader/record_scan.hpp"

namespace zaruziru {
namespace {

using test_support::dxf_text;
using test_support::PairList;
using test_support::read_differences;
using test_support::read_dxf_in_runs;

constexpr std::size_t kOneRun = std::numeric_limits<std::size_t>::max();

// The offsets of the runs' first records and the scan's end, scanning from the text's start.
struct ScanCase {
  const char* name;
  std::string text;
  std::size_t run_bytes;
  std::vector<std::uint64_t> run_begins;
  std::vector<std::uint64_t> run_ends;
  TextPlace end;
};

// "0\nLINE\n" and the like: a record of one pair is its name's length plus four bytes.
const ScanCase kScanCases[] = {
    {"every record where one may begin", dxf_text({{0, "LINE"}, {0, "POLYLINE"}, {0, "VERTEX"}, {0, "SEQEND"},
                                                   {0, "INSERT"}, {0, "ATTRIB"}, {0, "CIRCLE"}, {0, "ENDSEC"}}),
     1, {0, 7, 36, 54}, {7, 36, 54, 63}, {63, 14}},
    {"pairs before the first record are no run", dxf_text({{5, "1"}, {0, "LINE"}, {8, "0"}, {0, "ENDSEC"}}), 1,
     {4}, {15}, {15, 6}},
    {"runs of at least the given bytes", dxf_text({{0, "A"}, {0, "B"}, {0, "C"}, {0, "D"}, {0, "ENDSEC"}}), 8,
     {0, 8}, {8, 16}, {16, 8}},
    {"an empty section has no run", dxf_text({{0, "ENDSEC"}}), 1, {}, {}, {0, 0}},
    {"the scan ends at a line that is no code", dxf_text({{0, "LINE"}}) + "x\n1\n" + dxf_text({{0, "ENDSEC"}}), 1,
     {0}, {7}, {7, 2}},
    {"and at the end of the text", dxf_text({{0, "LINE"}, {8, "0"}}), 1, {0}, {11}, {11, 4}},
    {"names with blanks around them begin no run", dxf_text({{0, "LINE"}, {0, " ARC"}, {0, "ARC "}, {0, "ENDSEC"}}),
     1, {0}, {21}, {21, 6}},
    {"code lines in other forms", "  0\r\nLINE\r\n+0\r\nARC\r\n0\nENDSEC\n", 1, {0, 11}, {11, 20}, {20, 4}},
};

TEST(RecordScan, CutsRunsAtRecordsWhereOneMayBegin) {
  for (const auto& c : kScanCases) {
    SCOPED_TRACE(c.name);
    SectionRecordScan scan(c.text, TextPlace{}, c.run_bytes);
    std::vector<std::uint64_t> begins;
    std::vector<std::uint64_t> ends;
    while (auto run = scan.next()) {
      EXPECT_EQ(run->index, begins.size());
      begins.push_back(run->begin.offset);
      ends.push_back(run->end_offset);
    }
    EXPECT_EQ(begins, c.run_begins);
    EXPECT_EQ(ends, c.run_ends);
    EXPECT_EQ(scan.end(), c.end);
  }
}

TEST(RecordScan, CountsTheLinesBeforeEachRun) {
  const std::string text = dxf_text({{0, "LINE"}, {8, "0"}, {0, "ARC"}, {0, "ENDSEC"}});
  SectionRecordScan scan(text, TextPlace{0, 10}, 1);
  auto first = scan.next();
  auto second = scan.next();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->begin, (TextPlace{0, 10}));
  EXPECT_EQ(second->begin, (TextPlace{11, 14}));
  EXPECT_FALSE(scan.next());
}

// The runs by the scan's rule, one pair after another from the section's start: what the scan in
// pieces on the worker pool must give.
struct OnePairAfterAnother {
  std::vector<std::uint64_t> begins;
  std::vector<std::uint64_t> begin_lines;
  std::vector<std::uint64_t> ends;
  TextPlace end;

  bool operator==(const OnePairAfterAnother&) const = default;
};

OnePairAfterAnother scan_one_pair_after_another(std::string_view text, std::size_t run_bytes) {
  struct Line {
    std::uint64_t offset;
    std::string_view text;
  };
  std::vector<Line> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t feed = text.find('\n', at);
    const std::size_t consumed = (feed == std::string_view::npos ? text.size() : feed + 1) - at;
    lines.push_back({at, dxf_lines::line_without_ending(text.data() + at, consumed)});
    at += consumed;
  }
  OnePairAfterAnother out;
  std::optional<std::uint64_t> begin_cell;
  std::size_t i = 0;
  for (;; i += 2) {
    const std::uint64_t offset = i < lines.size() ? lines[i].offset : text.size();
    out.end = {offset, i};
    if (i + 1 >= lines.size()) break;
    const auto code = dxf_lines::parse_code_text(lines[i].text);
    if (!code) break;
    const std::string_view name = lines[i + 1].text;
    if (*code != 0) continue;
    if (name == "ENDSEC") break;
    const std::uint64_t cell = offset / run_bytes;
    const bool may_begin = !name.empty() && name.front() > ' ' && name.back() > ' ' &&
                           static_cast<unsigned char>(name.front()) < 0x80 &&
                           static_cast<unsigned char>(name.back()) < 0x80 && name != "VERTEX" && name != "SEQEND" &&
                           name != "ATTRIB";
    if (!begin_cell || (may_begin && cell > *begin_cell)) {
      if (begin_cell) out.ends.push_back(offset);
      out.begins.push_back(offset);
      out.begin_lines.push_back(i);
      begin_cell = cell;
    }
  }
  if (begin_cell) out.ends.push_back(out.end.offset);
  return out;
}

OnePairAfterAnother scan_in_pieces(std::string_view text, std::size_t run_bytes) {
  OnePairAfterAnother out;
  SectionRecordScan scan(text, TextPlace{}, run_bytes);
  while (auto run = scan.next()) {
    EXPECT_EQ(run->index, out.begins.size());
    out.begins.push_back(run->begin.offset);
    out.begin_lines.push_back(run->begin.lines_before);
    out.ends.push_back(run->end_offset);
  }
  out.end = scan.end();
  return out;
}

// Pieces of the text begin on code lines and on value lines, and value lines that read as code
// lines ("0" and unpadded codes) begin records in the wrong reading: the pieces' runs are those of
// one pair after another, for every size of runs and so of pieces.
TEST(RecordScan, ScansInPiecesCutTheRunsOfAScanOfOnePairAfterAnother) {
  std::vector<std::string> texts;
  for (const auto& c : kScanCases) texts.push_back(c.text);
  const PairList unpadded = {{0, "LINE"},   {8, "0"},      {62, "0"},      {10, "0"},  {0, "CIRCLE"}, {40, "0"},
                             {0, "VERTEX"}, {0, "SEQEND"}, {0, "TEXT"},    {1, "0"},   {1, "ENDSEC"}, {0, "ATTRIB"},
                             {70, "0"},     {0, "8"},      {0, "0"},       {1, "0"},   {0, "ARC"},    {5, "ENDSEC"},
                             {0, "INSERT"}, {66, "1"},     {0, "ATTRIB"},  {1, "x"},   {0, "SEQEND"}, {0, "LINE"}};
  std::string text = dxf_text(unpadded);
  texts.push_back(text + dxf_text({{0, "ENDSEC"}}));
  texts.push_back(text);
  texts.push_back(text + "  0\r\nARC\r\n 40\r\n1\r\n" + std::string(300, 'x') + "\n" + text + "bad\nvalue\n" + text);
  texts.push_back(text + dxf_text({{0, "LINE"}}) + "  8");
  for (std::size_t t = 0; t < texts.size(); ++t) {
    for (std::size_t run_bytes = 1; run_bytes <= 48; ++run_bytes) {
      SCOPED_TRACE(testing::Message() << "text " << t << ", runs of " << run_bytes << " bytes");
      EXPECT_TRUE(scan_in_pieces(texts[t], run_bytes) == scan_one_pair_after_another(texts[t], run_bytes));
    }
  }
}

// One read on one thread in a single run, against reads on all cores in runs of every record.
void expect_alike_in_runs(const std::string& text, DxfReaderOptions options = {}) {
  CadResult<DxfReadOutput> reference = [&] {
    tbb::global_control single(tbb::global_control::max_allowed_parallelism, 1);
    return read_dxf_in_runs(text, kOneRun, options);
  }();
  for (std::size_t run_bytes : {std::size_t{1}, std::size_t{64}, DxfSectionReader::kDefaultRecordRunBytes}) {
    SCOPED_TRACE(run_bytes);
    EXPECT_EQ(read_differences(reference, read_dxf_in_runs(text, run_bytes, options)), std::vector<std::string>{});
  }
}

std::string section(std::string_view name, const PairList& pairs) {
  return dxf_text({{0, "SECTION"}, {2, name}}) + dxf_text(pairs) + dxf_text({{0, "ENDSEC"}});
}

const PairList kMixedEntities = {
    {0, "LINE"},      {5, "A0"},   {8, "0"},          {10, "1"},      {20, "2"},        {11, "3"},      {21, "4"},
    {0, "POLYLINE"},  {5, "A1"},   {66, "1"},         {0, "VERTEX"},  {10, "1"},        {0, "VERTEX"},  {10, "2"},
    {0, "SEQEND"},    {0, "INSERT"}, {5, "A2"},       {2, "B"},       {66, "1"},        {0, "ATTRIB"},  {5, "A3"},
    {2, "T"},         {1, "v"},    {0, "SEQEND"},     {0, "CIRCLE"},  {5, "A0"},        {40, "1"},      {0, "ARC"},
    {102, "{ACAD_REACTORS"},       {330, "1F"},       {0, "SPLINEX"}, {5, "A5"},        {0, "ATTRIB"},  {5, "A6"},
    {2, "LOOSE"},     {0, "TEXT"}, {1, "t"},          {0, "VERTEX"},  {0, "INSERT"},    {5, "A7"},      {2, "B"},
    {0, "LWPOLYLINE"}, {90, "2"},  {10, "0"},         {20, "0"},      {10, "1"},        {20, "1"},
};

const PairList kObjects = {
    {0, "DICTIONARY"}, {5, "C"},   {3, "ACAD_GROUP"}, {350, "D"},     {0, "DICTIONARY"}, {5, "D"},      {330, "C"},
    {0, "XRECORD"},    {330, "C"}, {1, "first"},      {0, "XRECORD"}, {1, "second"},     {0, "FIELD"},  {1, "AcVar"},
    {2, "\\AcVar Date"}, {0, "ACDB_TEXTOBJECTCONTEXTDATA_CLASS"}, {5, "E0"}, {100, "AcDbAnnotScaleObjectContextData"},
    {340, "1A"},       {0, "NOSUCHOBJECT"}, {5, "E1"}, {0, "DICTIONARY"}, {5, "E2"},
};

TEST(RecordRuns, DrawingsReadAlikeInRunsOfAnySize) {
  expect_alike_in_runs(section("ENTITIES", kMixedEntities) + section("OBJECTS", kObjects) + dxf_text({{0, "EOF"}}));
}

TEST(RecordRuns, AReadErrorInsideARecordIsMetWhereItLies) {
  // The bad code line sits in the fourth record: the runs before it are committed, the section's
  // reader meets the error itself, and the recovering read notes it with the same place and goes on
  // at the record after it.
  const std::string text = dxf_text({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {8, "0"}, {0, "CIRCLE"},
                                     {0, "ARC"}, {0, "TEXT"}, {1, "t"}}) +
                           "bad\nvalue\n" +
                           dxf_text({{0, "LINE"}, {0, "ENDSEC"}}) + section("OBJECTS", kObjects) +
                           dxf_text({{0, "EOF"}});
  expect_alike_in_runs(text);
  expect_alike_in_runs(text, DxfReaderOptions{std::nullopt, true});
  auto recovered = read_dxf_in_runs(text, 1, DxfReaderOptions{std::nullopt, true});
  ASSERT_TRUE(recovered);
  EXPECT_EQ(recovered->document.entity_count(), 4u);
}

TEST(RecordRuns, ASectionCutOffByTheEndOfTheTextReadsAlike) {
  expect_alike_in_runs(dxf_text({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {0, "CIRCLE"}, {40, "1"}}),
                       DxfReaderOptions{std::nullopt, true});
}

TEST(RecordRuns, NotesBeyondTheListsBoundAreCountedAlike) {
  // Every unknown record leaves a note, every repeated handle one more: well over the 1,000 kept.
  PairList pairs;
  for (int i = 0; i < 700; ++i) {
    pairs.emplace_back(0, "NOSUCHENTITY");
    pairs.emplace_back(5, "B0");
  }
  const std::string text = section("ENTITIES", pairs) + dxf_text({{0, "EOF"}});
  expect_alike_in_runs(text);
  auto out = read_dxf_in_runs(text, 1);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->document.notifications.size(), NotificationList::kCapacity);
  EXPECT_GT(out->document.notifications.omitted_count(), 0u);
}

TEST(RecordRuns, TextInTheDrawingsCodePageIsDecodedInEveryRun) {
  const std::string text = section("HEADER", {{9, "$DWGCODEPAGE"}, {3, "ANSI_1252"}}) +
                           section("ENTITIES", {{0, "TEXT"}, {1, "caf\xE9"}, {0, "TEXT"}, {1, "na\xEFve^Jx"}}) +
                           dxf_text({{0, "EOF"}});
  expect_alike_in_runs(text);
}

}  // namespace
}  // namespace zaruziru

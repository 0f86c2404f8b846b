// Every DXF test drawing written (ASCII and binary alike: the handles are the same) holds no handle
// twice and none at or above the $HANDSEED it writes, and every reference it writes names a record
// of the file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>
#include <vector>

#include "ezdxf_runner.hpp"
#include "writer_test_support.hpp"
#include "../support/written_handles.hpp"

namespace zaruziru {
namespace {

TEST(WrittenHandles, EveryTestDrawingWrittenHasEachHandleOnceBelowItsSeed) {
  std::size_t files = 0;
  for (const auto& trips : writer_test::test_drawings_round_tripped().read) {
    if (trips.bytes[0].empty()) continue;
    SCOPED_TRACE(trips.path.string());
    ++files;
    const auto written = test_support::dxf_written_handles(trips.bytes[0]);
    for (const std::string& fault : test_support::handle_faults(written)) ADD_FAILURE() << fault;
  }
  EXPECT_GT(files, 100u);
}

// The references of the records of an ASCII DXF file (the groups 320-369, 390-399 and 480-481 of
// the tables, blocks, entities and objects) that name no record of the file, as "record handle:
// code value" lines.
std::vector<std::string> references_to_no_record(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    lines.push_back(line);
    at = end + 1;
  }
  struct Reference {
    std::string record;
    std::string_view owner;
    int code;
    std::string_view target;
  };
  std::set<std::string_view> records;
  std::vector<Reference> references;
  std::string_view section;
  std::string_view record;
  std::string_view own;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    int code = -1;
    std::from_chars(lines[i].data(), lines[i].data() + lines[i].size(), code);
    const std::string_view value = lines[i + 1];
    if (code == 0) {
      record = value;
      own = {};
      continue;
    }
    if (code == 2 && record == "SECTION") section = value;
    if (section == "HEADER" || section == "CLASSES" || section.empty()) continue;
    if (code == 5 || (code == 105 && record == "DIMSTYLE")) {
      records.insert(value);
      own = value;
    } else if (((code >= 320 && code <= 369) || (code >= 390 && code <= 399) || code == 480 || code == 481) &&
               value != "0") {
      references.push_back({std::string(record), own, code, value});
    }
  }
  std::vector<std::string> out;
  for (const Reference& r : references)
    if (!records.contains(r.target)) out.push_back(fmt::format("{} {}: {} {}", r.record, r.owner, r.code, r.target));
  return out;
}

// References a read leaves on records the file does not hold (the standard records' text style
// after an AC1009 file's STYLE table replaced the standard one, a style that a second entry of
// the same name displaced) are written as references to records that are written.
TEST(WrittenHandles, EveryReferenceOfATestDrawingWrittenNamesARecordOfTheFile) {
  std::size_t files = 0;
  for (const auto& trips : writer_test::test_drawings_round_tripped().read) {
    if (trips.bytes[0].empty()) continue;
    SCOPED_TRACE(trips.path.string());
    ++files;
    for (const std::string& fault : references_to_no_record(trips.bytes[0])) ADD_FAILURE() << fault;
  }
  EXPECT_GT(files, 100u);
}

// ezdxf's auditor finds nothing to mend in the drawings of AC1009 and older saved as DXF (it
// replaced the standard multileader style's text style, which named no record). One drawing's
// objects have no owner groups (cc_dxflib.dxf): the owners the auditor gives them are not counted.
TEST(WrittenHandles, EzdxfAuditsTheSavedAc1009DrawingsClean) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("zaruziru-ac1009-audit-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::vector<std::string> args = {"", "-c", R"PY(
import sys
import ezdxf
from ezdxf.audit import AuditError, Auditor
for path in sys.argv[1:]:
    auditor = Auditor(ezdxf.readfile(path))
    auditor.run()
    for e in auditor.errors + auditor.fixes:
        if e.code != AuditError.INVALID_OWNER_HANDLE:
            print(f"{path}: {e.code} {e.message}")
)PY"};
  for (const auto& trips : writer_test::test_drawings_round_tripped().read) {
    if (trips.original.version != CadVersion::Unknown || trips.bytes[0].empty()) continue;
    args.push_back((dir / fmt::format("{}.dxf", args.size())).string());
    std::ofstream(args.back(), std::ios::binary) << trips.bytes[0];
  }
  ASSERT_GT(args.size(), 5u);
  const auto python = writer_test::python_with_ezdxf(dir);
  if (!python) {
    std::filesystem::remove_all(dir);
    GTEST_SKIP() << "python3 with ezdxf is not installed";
  }
  args[0] = *python;
  const int status = writer_test::run(args, dir / "audit.txt");
  const std::string found = writer_test::read_text(dir / "audit.txt");
  std::filesystem::remove_all(dir);
  EXPECT_EQ(status, 0) << found;
  EXPECT_EQ(found, "");
}

}  // namespace
}  // namespace zaruziru

// A saved drawing gives each record of the file a handle of its own, below the $HANDSEED it writes:
// the vertices, attributes, face records and SEQENDs that entities bring with them too, whether they
// keep the handles the drawing holds for them (they do, but for the SEQENDs the file makes) or are
// given fresh ones, and whatever seed the drawing stored. ezdxf finds each record under its handle and its auditor finds nothing to mend.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <fmt/format.h>

#include "../dxf_writer/ezdxf_runner.hpp"
#include "../dxf_writer/writer_test_support.hpp"
#include "../support/inner_record_drawings.hpp"
#include "../support/written_handles.hpp"

namespace zaruziru {
namespace {

using test_support::dxf_written_handles;
using test_support::handle_faults;

// Looks up each listed record in ezdxf's entity database and audits the file; prints what differs.
constexpr std::string_view kEzdxfCheck = R"(
import sys
import ezdxf
from ezdxf.audit import Auditor
doc = ezdxf.readfile(sys.argv[1])
bad = 0
for handle, name in LISTED:
    e = doc.entitydb.get(handle)
    found = e.dxftype() if e is not None else None
    if found != name:
        print(f"{handle} {name} read as {found}")
        bad += 1
auditor = Auditor(doc)
auditor.run()
for e in auditor.errors:
    print(f"error {e.code} {e.message}")
    bad += 1
sys.exit(1 if bad else 0)
)";

// The entity records the drawings hold, which ezdxf keeps in its entity database by handle.
bool entity_record(std::string_view name) {
  return name == "VERTEX" || name == "SEQEND" || name == "ATTRIB" || name == "POLYLINE" || name == "INSERT" ||
         name == "LINE";
}

TEST(WrittenHandles, EveryRecordOfASavedDrawingHasAHandleOfItsOwnBelowTheSeed) {
  for (const auto& c : test_support::inner_record_drawings()) {
    SCOPED_TRACE(c.name);
    const Document d = test_support::inner_record_drawing(c, CadVersion::AC1015);
    const std::string text = writer_test::file_bytes(d);
    ASSERT_FALSE(text.empty());
    const auto written = dxf_written_handles(text);
    for (const std::string& fault : handle_faults(written)) ADD_FAILURE() << fault;
    // The records keep the handles the drawing holds for them.
    std::set<Handle> in_file;
    for (const auto& [name, handle] : written.records) in_file.insert(handle);
    for (const Handle h : test_support::kept_inner_handles(d, true))
      EXPECT_TRUE(in_file.contains(h)) << fmt::format("0x{:X} not kept", h.value);

    std::string listed = "LISTED = [";
    std::size_t inner = 0;
    for (const auto& [name, handle] : written.records) {
      if (!entity_record(name)) continue;
      listed += fmt::format("(\"{:X}\", \"{}\"), ", handle.value, name);
      inner += name == "VERTEX" || name == "SEQEND" || name == "ATTRIB";
    }
    EXPECT_GE(inner, 12u);
    const auto run = writer_test::run_ezdxf_script(text, listed + "]\n" + std::string(kEzdxfCheck));
    if (!run) GTEST_SKIP() << "python3 with ezdxf is not installed";
    EXPECT_EQ(run->status, 0) << run->output;
  }
}

}  // namespace
}  // namespace zaruziru

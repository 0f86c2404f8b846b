// A dimension that names a block the drawing lacks (a DWG record without one, a DXF record naming
// none) is written naming an empty block the file holds: readers drop a dimension whose block is
// missing, and keep it with an empty one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/written_handles.hpp"
#include "ezdxf_runner.hpp"
#include "writer_test_support.hpp"
#include "zaruziru/entities/records/dimensions.hpp"

namespace zaruziru {
namespace {

struct Case {
  const char* what;
  std::vector<std::string> drawing_blocks;   // anonymous blocks the drawing holds
  std::vector<std::string> dimension_blocks;  // the block each dimension names
  std::vector<std::string> written_names;     // the block each dimension is written naming
  std::vector<std::string> stand_ins;         // the empty blocks the file holds for them
};

const Case kCases[] = {
    {"a name of no block", {}, {"*D7"}, {"*D7"}, {"*D7"}},
    {"one name twice, letter case aside", {}, {"*U0", "*u0"}, {"*U0", "*U0"}, {"*U0"}},
    {"no name", {"*D3", "*d12"}, {"", ""}, {"*D13", "*D13"}, {"*D13"}},
    {"a block of the drawing", {"*D3"}, {"*D3"}, {"*D3"}, {}},
};

Document drawing_of(const Case& c) {
  Document d = Document::with_version(CadVersion::AC1027);
  for (const std::string& name : c.drawing_blocks) writer_test::add_block_record(d, name);
  for (const std::string& name : c.dimension_blocks) {
    AlignedDimension aligned({0, 0, 0}, {10, 0, 0});
    aligned.block_name = name;
    EXPECT_TRUE(d.add_entity(Dimension(std::move(aligned))));
  }
  return d;
}

TEST(DimensionBlocks, AMissingBlockIsWrittenEmpty) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Document d = drawing_of(c);
    const std::string bytes = writer_test::file_bytes(d);
    for (const std::string& fault : test_support::handle_faults(test_support::dxf_written_handles(bytes)))
      ADD_FAILURE() << fault;
    const auto pairs = writer_test::ascii_pairs(bytes);
    std::vector<std::string> written;
    for (std::size_t i = 0; !writer_test::record_pairs(pairs, "DIMENSION", i).empty(); ++i)
      written.push_back(writer_test::value_of(writer_test::record_pairs(pairs, "DIMENSION", i), 2).value_or(""));
    EXPECT_EQ(written, c.written_names);

    auto read = read_dxf_bytes(bytes);
    ASSERT_TRUE(read.has_value()) << read.error().message();
    const Document& back = read->document;
    EXPECT_EQ(back.block_records.size(), d.block_records.size() + c.stand_ins.size());
    for (const std::string& name : c.stand_ins) {
      const BlockRecord* block = back.block_records.get(name);
      ASSERT_NE(block, nullptr) << name;
      EXPECT_TRUE(block->entity_handles.empty()) << name;
    }
    for (const auto& e : back.entities)
      if (const auto* dimension = e->get_if<Dimension>())
        EXPECT_NE(back.block_records.get(dimension->base().block_name), nullptr) << dimension->base().block_name;
  }
}

// ezdxf keeps every dimension and finds no block missing.
TEST(DimensionBlocks, EzdxfKeepsTheDimensions) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const auto run = writer_test::run_ezdxf_script(writer_test::file_bytes(drawing_of(c)), R"PY(
import sys
import ezdxf
from ezdxf.audit import Auditor
doc = ezdxf.readfile(sys.argv[1])
auditor = Auditor(doc)
auditor.run()
for e in auditor.errors + auditor.fixes:
    print(e.code, e.message)
print(len(doc.modelspace().query("DIMENSION")), "dimensions")
)PY");
    if (!run) GTEST_SKIP() << "python3 with ezdxf is not installed";
    EXPECT_EQ(run->status, 0) << run->output;
    EXPECT_EQ(run->output, std::to_string(c.dimension_blocks.size()) + " dimensions\n");
  }
}

}  // namespace
}  // namespace zaruziru

/*
 * Checks the records that make an entity part of a path: extended data under an application name,
 * which tells path entities from temporary markers, and the attributes that tie a line-number
 * block to its line. They are checked in memory first, then saved as DXF and read back by the
 * library's own reader and by ezdxf in a Python process. Two readers are used because a mistake
 * shared by the writer and the library's reader would not show in a plain round trip.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "../../../../../zaruziru/tests/dxf_writer/ezdxf_runner.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "zaruziru/io/dxf/writer/dxf_writer.hpp"
#include "previewer/circuit/circuit_graph.hpp"
#include "previewer/circuit/line_number_records.hpp"
#include "previewer/path/path_queries.hpp"
#include "previewer/path/path_records.hpp"
#include "previewer/path/text_rules.hpp"
#include "previewer/templates/line_number_template.hpp"
#include "scene/mod/marker_references.hpp"

namespace vorn::previewer::path {
namespace {

namespace fs = std::filesystem;

// Defines five attributes, of which only the last has a default text. The tag for the handle is a
// parameter so that a test can spell its Latin part in another case.
void add_line_number_block_definition(zaruziru::Document& document, std::string_view handle_tag = "分支Handle") {
  zaruziru::BlockRecord record{std::string(kLineNumberBlock)};
  record.handle = document.allocate_handle();
  (void)document.block_records.add(record);
  for (const auto& [tag, fallback] : std::vector<std::pair<std::string, std::string>>{
           {"线号", ""}, {"回路号", ""}, {std::string(handle_tag), ""}, {"分支起始序号", ""}, {"备注", "默认"}})
    (void)document.add_entity_to_block(std::make_shared<zaruziru::AttributeDefinition>(tag, tag, fallback),
                                       kLineNumberBlock);
}

TEST(PathRecords, MarkersAndRecordNames) {
  zaruziru::Document document;
  EXPECT_EQ(document.app_ids.get(kTempApplication), nullptr);
  const auto marker = temp_path_polyline(document, 100, 50);
  ASSERT_EQ(marker->vertices.size(), 2u);
  // The marker starts 5 left of and 5 below the marked point and tapers from width 3.0 to almost
  // nothing, so its tip is at (100, 50).
  EXPECT_EQ(marker->vertices[0].x, 95);
  EXPECT_EQ(marker->vertices[0].y, 45);
  EXPECT_EQ(marker->vertices[0].start_width, 3.0);
  EXPECT_EQ(marker->vertices[0].end_width, 0.0001);
  EXPECT_EQ(marker->vertices[1], (zaruziru::LwVertex{100, 50}));
  EXPECT_EQ(marker->common.color, zaruziru::Color::index(2));
  EXPECT_TRUE(has_temp_record(*marker));
  EXPECT_FALSE(has_path_record(*marker));
  const auto arrow = temp_link_arrow(document, 1, 2, 3, 4);
  // The link arrow narrows to 0.001, not to the marker's 0.0001; the two shapes have their own end
  // widths.
  EXPECT_EQ(arrow->vertices[0].end_width, 0.001);
  EXPECT_EQ(arrow->vertices[1].x, 3);
  // The application is registered as its record is written: a DWG save keeps only registered ones.
  EXPECT_NE(document.app_ids.get(kTempApplication), nullptr);

  // These records hold a name and no string, so the application name alone decides, whatever its
  // Latin case.
  for (const char* name : {"TEMP", "temp", "Temp"}) {
    zaruziru::LwPolyline line;
    zaruziru::ExtendedDataRecord record;
    record.application_name = name;
    line.common.extra_mut().extended_data.records.push_back(record);
    EXPECT_TRUE(has_temp_record(line)) << name;
  }
  // The path name has to match as a whole: a trailing space, another word or just its first
  // character does not count.
  for (const char* name : {"路径 ", "Path", "路"}) {
    zaruziru::LwPolyline line;
    zaruziru::ExtendedDataRecord record;
    record.application_name = name;
    line.common.extra_mut().extended_data.records.push_back(record);
    EXPECT_FALSE(is_path_entity(&line)) << name;
  }
}

TEST(PathRecords, LineNumberBlockDefinitionIgnoresLatinCase) {
  zaruziru::Document document;
  EXPECT_FALSE(templates::line_number_block_complete(document));
  // Differs from the usual tag only in the case of its Latin part; the block must still count as
  // complete.
  add_line_number_block_definition(document, "分支HANDLE");
  EXPECT_TRUE(templates::line_number_block_complete(document));
  const zaruziru::Insert insert = scene::new_block_reference(document, kLineNumberBlock, {1, 2, 0}, 1.0,
                                                             {{"线号", "W1"}, {"回路号", "C1"}});
  // One attribute per definition, in definition order. Only two values are passed, so the third is
  // empty and the fifth takes its default.
  ASSERT_EQ(insert.attributes.size(), 5u);
  EXPECT_EQ(insert.attributes[4].value, "默认");
  EXPECT_EQ(insert.attributes[2].value, "");
  auto tagged = std::make_shared<zaruziru::Insert>(insert);
  // Referring to the line-number block is not enough: the insert counts as a path entity only once
  // it carries the record.
  EXPECT_FALSE(is_path_entity(tagged.get()));
  EXPECT_EQ(document.app_ids.get(kPathApplication), nullptr);
  tag_path_xdata(document, *tagged);
  EXPECT_TRUE(is_path_entity(tagged.get()));
  EXPECT_NE(document.app_ids.get(kPathApplication), nullptr);
}

// Saved as DXF and read by ezdxf, an independent reader: the records and the block as written.
TEST(PathRecords, RecordsSurviveSavingAsDxf) {
  zaruziru::Document document;
  add_line_number_block_definition(document);
  const auto line = make_path_polyline(document, {{0, 0, 0}, {10, 0, 0}}, {}, 2.5);
  const zaruziru::Handle path_handle = *document.add_entity(line);
  std::vector<std::pair<std::string, std::string>> blocks{{"W1", "Start"}, {"W2", "End"}};
  // The blocks land at (0, 0) and (10, 0), the two ends of the line, matching their Start and End
  // attributes.
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    auto insert = std::make_shared<zaruziru::Insert>(scene::new_block_reference(
        document, kLineNumberBlock, {i * 10.0, 0, 0}, 1.0, {{"线号", blocks[i].first}, {"回路号", "回路一"}}));
    // The line was added first because its handle is needed here; it is given out by the document.
    find_attribute(*insert, kTagBranchHandle)->value = handle_text(path_handle);
    find_attribute(*insert, kTagBranchEnd)->value = blocks[i].second;
    tag_path_xdata(document, *insert);
    (void)document.add_entity(insert);
  }
  (void)document.add_entity(temp_path_polyline(document, 100, 50));

  // The process id in the name keeps test runs at the same time from sharing a folder.
  const fs::path folder = fs::temp_directory_path() / ("vorn_path_records_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path file = folder / "paths.dxf";
  ASSERT_TRUE(zaruziru::write_dxf({document}, file));

  // The extended data as groups: 1001 with the application, then its 1000 string.
  std::string text = zaruziru::writer_test::read_text(file);
  // Carriage returns are dropped so that the searches below match with either kind of line ending.
  std::erase(text, '\r');
  EXPECT_NE(text.find("1001\n路径\n1000\n路径数据\n"), std::string::npos);
  EXPECT_NE(text.find("1001\nTemp\n1000\n路径数据临时\n"), std::string::npos);

  // The circuit list is the same after reopening.
  auto reopened = zaruziru::read_dxf_file(file);
  ASSERT_TRUE(reopened);
  // Builds the circuit list from the document alone, so equal lists mean that links, attributes
  // and records all came through the file.
  const auto list = [](const zaruziru::Document& d) {
    const auto graph = circuit::build_circuit_graph(d);
    return circuit::collect_line_number_records(d, graph.nodes, graph.edges);
  };
  const auto before = list(document);
  ASSERT_EQ(before.size(), 2u);
  EXPECT_EQ(list(reopened->document), before);
  // The line and its two blocks; the marker has its own application name and is counted only by
  // the next check.
  EXPECT_EQ(scan_path_entities(reopened->document).size(), 3u);
  EXPECT_EQ(temp_entity_handles(reopened->document).size(), 1u);

  const auto python = zaruziru::writer_test::python_with_ezdxf(folder);
  // The skip leaves the test here, after the checks that need no Python have run.
  if (!python) GTEST_SKIP() << "python3 with ezdxf is not installed (scripts/setup installs python3-ezdxf)";
  // Prints one line for each polyline and insert, then the block's tags in sorted order. The
  // handle is lowered before comparing, so the second argument has to be in lower case.
  const std::string script = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    t = e.dxftype()
    if t == "LWPOLYLINE":
        xdata = e.get_xdata("路径") if e.has_xdata("路径") else e.get_xdata("Temp")
        print(t, e.dxf.handle.lower() == sys.argv[2], [tuple(x) for x in xdata], repr(float(e.dxf.const_width)))
    elif t == "INSERT":
        print(t, e.dxf.name, [(a.dxf.tag, a.dxf.text) for a in e.attribs], [tuple(x) for x in e.get_xdata("路径")])
print(sorted(a.dxf.tag for a in doc.blocks.get("线号块") if a.dxftype() == "ATTDEF"))
)";
  // The stream in the next statement is a temporary, so the script is flushed and closed before
  // Python opens it.
  const fs::path script_file = folder / "dump.py";
  { std::ofstream(script_file) << script; }
  const int status = zaruziru::writer_test::run({*python, script_file.string(), file.string(), path::handle_text(path_handle)},
                                                folder / "out.txt");
  // Read before the status is checked, so that a failing script shows its output in the message.
  const std::string out = zaruziru::writer_test::read_text(folder / "out.txt");
  ASSERT_EQ(status, 0) << out;
  const std::string h = handle_text(path_handle);
  // Entities come in the order they were added. The marker prints False, as its handle is not the
  // path's, and 0.0, as its widths are set per vertex. The tags sort by code point, which puts
  // 分支Handle before 分支起始序号.
  const std::string expected =
      "LWPOLYLINE True [(1000, '路径数据')] 2.5\n"
      "INSERT 线号块 [('线号', 'W1'), ('回路号', '回路一'), ('分支Handle', '" + h + "'), ('分支起始序号', 'Start'), ('备注', '默认')] [(1000, '路径数据')]\n"
      "INSERT 线号块 [('线号', 'W2'), ('回路号', '回路一'), ('分支Handle', '" + h + "'), ('分支起始序号', 'End'), ('备注', '默认')] [(1000, '路径数据')]\n"
      "LWPOLYLINE False [(1000, '路径数据临时')] 0.0\n"
      "['分支Handle', '分支起始序号', '回路号', '备注', '线号']\n";
  EXPECT_EQ(out, expected);
  // With an error code the removal reports a failure instead of throwing, so a leftover folder
  // does not fail the test.
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace vorn::previewer::path

// The circuit tab and the path drawing on a large generated drawing: 20,000 path lines in rows of
// 200 joined end to end, a line-number block at the start of each (5,000 of them tied to their
// line through link points), and 5,000 link points. Measured: the circuit build of the drawing
// (graph, node-length links and the list), the whole "Get Drawing Info" step with the first group
// highlighted, finishing a path whose ends split two of the lines, and a generated 100,000-row
// circuit spreadsheet read and its circuits derived.

#include <benchmark/benchmark.h>
#include <zip.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "previewer/circuit/circuit_graph.hpp"
#include "previewer/circuit_panel.hpp"
#include "previewer/circuit/line_number_records.hpp"
#include "previewer/circuit/node_length_links.hpp"
#include "previewer/path_panel.hpp"
#include "previewer/path/path_records.hpp"
#include "previewer/text_conversion.hpp"
#include "previewer/path/text_rules.hpp"
#include "previewer/previewer_app.hpp"

namespace {

using namespace vorn;
using namespace vorn::previewer;

constexpr int kColumns = 200;
constexpr int kRows = 100;  // 20,000 path lines
constexpr int kLinkedEvery = 4;  // 5,000 blocks tied through link points
constexpr double kStep = 10.0;

zaruziru::ExtendedDataRecord id_record(std::string_view application, std::int32_t id) {
  zaruziru::ExtendedDataRecord record;
  record.application_name = std::string(application);
  record.values.push_back(zaruziru::ExtendedDataValue::string("id"));
  record.values.push_back(zaruziru::ExtendedDataValue::int32(0));
  record.values.push_back(zaruziru::ExtendedDataValue::int32(id));
  return record;
}

zaruziru::Document circuit_drawing() {
  zaruziru::Document document;
  std::int32_t link = 0;
  for (int row = 0; row < kRows; ++row) {
    const std::string circuit = "C" + std::to_string(row);
    for (int column = 0; column < kColumns; ++column) {
      const double x = column * kStep, y = row * kStep;
      const zaruziru::Handle line =
          *document.add_entity(path::make_path_polyline(document, {{x, y, 0}, {x + kStep, y, 0}}, {}, 1.0));
      auto block = std::make_shared<zaruziru::Insert>(path::kLineNumberBlock, zaruziru::Vector3{x + 1, y, 0});
      block->attributes.emplace_back(std::string(path::kTagLineNumber), "W" + std::to_string(row * kColumns + column));
      if (column % kLinkedEvery == 0) {
        block->attributes.emplace_back(std::string(path::kTagBaseline), circuit);
        block->common.extra_mut().extended_data.records.push_back(id_record(path::kLineLinkApplication, link));
        auto point = std::make_shared<zaruziru::Point>();
        point->location = {x, y, 0};
        point->common.extra_mut().extended_data.records.push_back(id_record(path::kLinkPointApplication, link));
        document.add_entity(point);
        ++link;
      } else {
        block->attributes.emplace_back(std::string(path::kTagCircuitNumber), circuit);
        block->attributes.emplace_back(std::string(path::kTagBranchHandle), path::handle_text(line));
        block->attributes.emplace_back(std::string(path::kTagBranchEnd), std::string(path::kBranchStart));
        path::tag_path_xdata(document, *block);
      }
      document.add_entity(block);
    }
  }
  return document;
}

const zaruziru::Document& shared_drawing() {
  static const zaruziru::Document document = circuit_drawing();
  return document;
}

PreviewerApp app_with_drawing() {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  PreviewerApp app = PreviewerApp::boot_with(settings, std::nullopt).first;
  app.ui_text.current_language = "en";
  app.scene->document = shared_drawing();
  app.scene->mark_document_changed();
  return app;
}

void BM_CircuitBuild(benchmark::State& state) {
  const zaruziru::Document& document = shared_drawing();
  for (auto _ : state) {
    const circuit::CircuitGraph graph = circuit::build_circuit_graph(document);
    const circuit::NodeLengthLinks links = circuit::collect_node_length_links(document);
    std::vector<circuit::LineNumberRecord> rows = circuit::collect_line_number_records(document, graph.nodes, graph.edges);
    benchmark::DoNotOptimize(rows.data());
    benchmark::DoNotOptimize(links);
  }
}
BENCHMARK(BM_CircuitBuild)->Unit(benchmark::kMillisecond);

void BM_FetchInfoStep(benchmark::State& state) {
  PreviewerApp app = app_with_drawing();
  for (auto _ : state) {
    Task task = circuit::handle_circuit_message(app, circuit_message::FetchInfo{});
    benchmark::DoNotOptimize(task);
  }
  state.counters["rows"] = static_cast<double>(app.circuit_panel.rows.size());
}
BENCHMARK(BM_FetchInfoStep)->Unit(benchmark::kMillisecond);

// A path from inside the first line of row 10 to inside the first line of row 20: both ends split
// a line, and the blocks of the split lines are pointed at their parts, all as one edit.
void BM_FinishPathWithSplits(benchmark::State& state) {
  PreviewerApp app = app_with_drawing();
  path::handle_path_message(app, path_message::DrawStart{});
  for (auto _ : state) {
    path::add_path_point(app, {5.0, 10 * kStep, 0});
    path::add_path_point(app, {5.0, 15 * kStep + 3, 0});
    path::add_path_point(app, {5.0, 20 * kStep, 0});
    Task task = path::handle_path_message(app, path_message::DrawFinish{});
    benchmark::DoNotOptimize(task);
    state.PauseTiming();
    app.undo_history.undo(*app.scene);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FinishPathWithSplits)->Unit(benchmark::kMillisecond);

// A workbook of inline strings: header and 100,000 wires in chains of ten through shared holes
// (10,000 circuits).
std::filesystem::path write_large_workbook() {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "vorn-circuit-bench.xlsx";
  std::string sheet =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  const auto cell = [&](std::string_view ref, std::string_view text) {
    sheet += "<c r=\"";
    sheet += ref;
    sheet += "\" t=\"inlineStr\"><is><t>";
    sheet += text;
    sheet += "</t></is></c>";
  };
  const char* header[] = {"回路号", "线号", "线径", "线色", "线材", "护套1", "孔位1", "护套2", "孔位2"};
  sheet += "<row r=\"1\">";
  for (int c = 0; c < 9; ++c) cell(std::string(1, char('A' + c)) + "1", header[c]);
  sheet += "</row>";
  for (int r = 0; r < 100'000; ++r) {
    const std::string n = std::to_string(r + 2);
    const int chain = r / 10, link = r % 10;
    sheet += "<row r=\"" + n + "\">";
    cell("A" + n, "");  // the circuit, derived on reading
    cell("B" + n, "L" + std::to_string(r));
    cell("C" + n, "0.5");
    cell("D" + n, "红");
    cell("E" + n, "FLRY");
    cell("F" + n, "X" + std::to_string(chain));
    cell("G" + n, std::to_string(link));
    cell("H" + n, "X" + std::to_string(chain));
    cell("I" + n, std::to_string(link + 1));
    sheet += "</row>";
  }
  sheet += "</sheetData></worksheet>";
  const std::string workbook =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<sheets><sheet name=\"回路表\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  const std::string rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
      "Target=\"worksheets/sheet1.xml\"/></Relationships>";
  const std::string package =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
      "Target=\"xl/workbook.xml\"/></Relationships>";
  int error = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return {};
  const auto add = [&](const char* name, const std::string& text) {
    zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
    zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
  };
  add("_rels/.rels", package);
  add("xl/workbook.xml", workbook);
  add("xl/_rels/workbook.xml.rels", rels);
  add("xl/worksheets/sheet1.xml", sheet);
  zip_close(archive);
  return file;
}

void BM_ReadLargeCircuitTable(benchmark::State& state) {
  const std::filesystem::path file = write_large_workbook();
  std::uint64_t circuits = 0;
  for (auto _ : state) {
    auto build = path::load_circuit_table_file(file);
    if (!build) {
      state.SkipWithError(build.error().c_str());
      break;
    }
    circuits = build->circuits;
    benchmark::DoNotOptimize(build->table.rows.data());
  }
  state.counters["circuits"] = static_cast<double>(circuits);
  std::filesystem::remove(file);
}
BENCHMARK(BM_ReadLargeCircuitTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

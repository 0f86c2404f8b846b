// convert_annotation_bench [benchmark flags]
//
// Annotation conversion: the text of a linear dimension in decimal units, of one in architectural
// units with tolerances and alternate units, of an angular dimension, and the mean of a sweep over
// every form a style gives; a table of 100 rows and 20 columns with a text in every cell, laid out
// and converted with and without its grid geometry.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "zaruziru/document/document.hpp"
#include "scene/convert/dimension/dimension_text.hpp"
#include "zaruziru/entities/records.hpp"
#include "scene/convert/table/table_conversion.hpp"
#include "scene/convert/table/table_geometry_conversion.hpp"
#include "scene/convert/table/table_layout.hpp"

namespace {

using namespace zaruziru;

void dimension_text_decimal(benchmark::State& state) {
  const Dimension dimension(AlignedDimension({0, 0, 0}, {123.456789, 0, 0}));
  DimStyle style;
  style.dimlunit = 2;
  style.dimdec = 4;
  style.dimzin = 8;
  for (auto _ : state) {
    auto text = vorn::entities::format_dimension_text(dimension, &style);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(dimension_text_decimal);

void dimension_text_architectural_with_tolerances(benchmark::State& state) {
  const Dimension dimension(AlignedDimension({0, 0, 0}, {218.5625, 0, 0}));
  DimStyle style;
  style.dimlunit = 4;
  style.dimdec = 4;
  style.dimtol = true;
  style.dimtp = 0.125;
  style.dimtm = 0.0625;
  style.dimalt = true;
  style.dimaltf = 25.4;
  style.dimaltd = 2;
  style.dimpost = "<> TYP";
  for (auto _ : state) {
    auto text = vorn::entities::format_dimension_text(dimension, &style);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(dimension_text_architectural_with_tolerances);

void dimension_text_angular(benchmark::State& state) {
  Angular3PointDimension angular;
  const double r = 47.25 * 3.141592653589793 / 180.0;
  angular.angle_vertex = {0, 0, 0};
  angular.first_point = {1, 0, 0};
  angular.second_point = {std::cos(r), std::sin(r), 0};
  const Dimension dimension(angular);
  DimStyle style;
  style.dimaunit = 1;
  style.dimadec = 2;
  for (auto _ : state) {
    auto text = vorn::entities::format_dimension_text(dimension, &style);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(dimension_text_angular);

// One dimension text of each form a style gives: every unit kind, the angular units, tolerances,
// limits, alternate units, suffixes, a comma separator and texts from the drawing. The figure is
// the mean time of one text.
struct DimensionTextCase {
  Dimension dimension;
  DimStyle style;
};

std::vector<DimensionTextCase> dimension_text_sweep_cases() {
  std::vector<DimensionTextCase> cases;
  const auto linear = [](double length) { return Dimension(AlignedDimension({0, 0, 0}, {length, 0, 0})); };
  const auto angle = [](double degrees) {
    Angular3PointDimension a;
    const double r = degrees * 3.141592653589793 / 180.0;
    a.angle_vertex = {0, 0, 0};
    a.first_point = {1, 0, 0};
    a.second_point = {std::cos(r), std::sin(r), 0};
    return Dimension(a);
  };
  const auto add = [&](Dimension dimension, auto&& set) {
    DimStyle style;
    set(style);
    cases.push_back({std::move(dimension), std::move(style)});
  };
  for (const std::int16_t unit : {1, 2, 3, 4, 5}) {
    add(linear(218.5625), [&](DimStyle& s) { s.dimlunit = unit; });
    add(linear(0.4375), [&](DimStyle& s) {
      s.dimlunit = unit;
      s.dimzin = 12;
      s.dimdsep = 44;
    });
  }
  for (const std::int16_t unit : {0, 1, 2, 3}) {
    add(angle(47.25), [&](DimStyle& s) {
      s.dimaunit = unit;
      s.dimazin = 3;
    });
  }
  add(Dimension(RadiusDimension({0, 0, 0}, {12.5, 0, 0})), [](DimStyle& s) { s.dimpost = "<>mm"; });
  add(Dimension(DiameterDimension({0, 0, 0}, {12.5, 0, 0})), [](DimStyle& s) {
    s.dimtol = true;
    s.dimtp = s.dimtm = 0.1;
  });
  add(linear(12.5), [](DimStyle& s) {
    s.dimtol = true;
    s.dimtp = 0.2;
    s.dimtm = 0.1;
  });
  add(linear(10), [](DimStyle& s) {
    s.dimlim = true;
    s.dimtp = 0.5;
    s.dimtm = 0.2;
  });
  add(angle(30), [](DimStyle& s) {
    s.dimtol = true;
    s.dimtp = s.dimtm = 0.5;
  });
  for (const std::int16_t unit : {2, 4}) {
    add(linear(218.5625), [&](DimStyle& s) {
      s.dimlunit = unit;
      s.dimtol = true;
      s.dimtp = 0.125;
      s.dimtm = 0.0625;
      s.dimalt = true;
      s.dimapost = "<> mm";
      s.dimpost = "<> TYP";
      s.dimdsep = 44;
    });
  }
  Dimension around = linear(12.5);
  around.base().text = "<> TYP";
  add(std::move(around), [](DimStyle&) {});
  Dimension replaced = linear(1);
  replaced.base().replacement_text = "<> / <>";
  add(std::move(replaced), [](DimStyle& s) {
    s.dimalt = true;
    s.dimpost = "mm";
  });
  return cases;
}

void dimension_text_sweep(benchmark::State& state) {
  const auto cases = dimension_text_sweep_cases();
  std::size_t i = 0;
  for (auto _ : state) {
    auto text = vorn::entities::format_dimension_text(cases[i].dimension, &cases[i].style);
    benchmark::DoNotOptimize(text);
    i = i + 1 == cases.size() ? 0 : i + 1;
  }
  state.counters["forms"] = static_cast<double>(cases.size());
}
BENCHMARK(dimension_text_sweep);

TableEntity table_100_by_20() {
  TableEntity table({0, 0, 0}, 100, 20);
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    for (std::size_t c = 0; c < table.rows[r].cells.size(); ++c) {
      // A text content, as both readers store a cell's text.
      CellContent content;
      content.value.data_kind = 4;
      content.value.text = fmt::format("R{}C{}", r, c);
      table.rows[r].cells[c].contents.push_back(std::move(content));
    }
  }
  MergedRange title;
  title.values = {0, 0, 0, 19};
  table.merged_ranges.push_back(title);
  return table;
}

// A hash of every point, colour and weight of the wires, so that two builds can be seen to give the
// same wires.
std::uint64_t wires_hash(const std::vector<vorn::WireModel>& wires) {
  std::uint64_t h = 1469598103934665603ULL;
  const auto mix = [&](const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ULL;
  };
  for (const auto& w : wires) {
    mix(w.name.data(), w.name.size());
    for (const vorn::WirePointList* list : {&w.points, &w.points_low})
      for (const vorn::Point3f p : *list) mix(p.data(), sizeof p);
    mix(w.fill_tris.data(), w.fill_tris.size() * sizeof(w.fill_tris[0]));
    mix(w.fill_tris_low.data(), w.fill_tris_low.size() * sizeof(w.fill_tris_low[0]));
    mix(w.text_verts.data(), w.text_verts.size() * sizeof(w.text_verts[0]));
    mix(w.color.data(), sizeof(w.color));
    mix(&w.line_weight_px, sizeof(w.line_weight_px));
  }
  return h;
}

double wires_checksum(const std::vector<vorn::WireModel>& wires) {
  return static_cast<double>(wires_hash(wires) >> 12);  // 52 bits, exact in a double
}

void table_100x20_cells(benchmark::State& state) {
  const Document document;
  const TableEntity table = table_100_by_20();
  std::vector<vorn::WireModel> last;
  for (auto _ : state) {
    auto items = vorn::entities::convert_table(table, document, false, {1, 1, 1, 1}, 1.0f, 1.0f);
    benchmark::DoNotOptimize(items.data());
    last = std::move(items);
  }
  state.counters["wires"] = static_cast<double>(last.size());
  state.counters["checksum"] = wires_checksum(last);
  state.SetLabel(fmt::format("wires {:016x}", wires_hash(last)));
}
BENCHMARK(table_100x20_cells)->Unit(benchmark::kMillisecond);

void table_100x20_layout(benchmark::State& state) {
  const Document document;
  const TableEntity table = table_100_by_20();
  for (auto _ : state) {
    const auto cells = vorn::entities::table_layout(table, document, 1.0f);
    benchmark::DoNotOptimize(cells.data());
  }
}
BENCHMARK(table_100x20_layout)->Unit(benchmark::kMillisecond);

void table_100x20_geometry(benchmark::State& state) {
  const Document document;
  const TableEntity table = table_100_by_20();
  vorn::convert::OptionalGeometry last;
  for (auto _ : state) {
    auto geometry = vorn::entities::convert_table_entity(table, document);
    benchmark::DoNotOptimize(geometry);
    last = std::move(geometry);
  }
  // A hash of the grid and text points, so that two builds can be seen to give the same geometry.
  std::uint64_t h = 1469598103934665603ULL;
  const auto mix = [&](const std::vector<vorn::convert::Vector3>& points) {
    for (const auto& p : points) {
      for (const double v : {p.x, p.y, p.z}) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 1099511628211ULL;
      }
    }
  };
  if (last) {
    if (const auto* runs = std::get_if<vorn::convert::GeometryShape::Runs>(&last->shape.value)) mix(runs->points);
    mix(last->fill_tris);
  }
  state.SetLabel(fmt::format("points {:016x}", h));
}
BENCHMARK(table_100x20_geometry)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

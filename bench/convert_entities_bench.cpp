// convert_entities_bench [benchmark flags]
//
// Entity conversion: every entity of testdata/bench/mixed-100k.dxf converted on one thread and on all
// cores (the drawing's block cache built inside the timing); 10,000 references to 100 blocks through
// one block cache, with and without shared instances, against converting each reference alone; the
// entities and hatch fills of peer-b/hatches_2.dxf, whose spline boundaries once refined for seconds;
// chains of blocks linked by multileader contents, references and table blocks, converted as a
// space's build converts them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "scene/convert/block_cache.hpp"
#include "scene/convert/convert_entity.hpp"
#include "scene/mod/conversion_services.hpp"
#include "scene/convert/hatch/hatch_model_build.hpp"

namespace {

using namespace vorn::convert;
using vorn::WireModel;

const zaruziru::Document* mixed_drawing() {
  static const std::unique_ptr<zaruziru::Document> document = [] {
    const std::filesystem::path path = std::filesystem::path(VORN_TESTDATA_DIR) / "bench" / "mixed-100k.dxf";
    auto read = zaruziru::read_dxf_file(path);
    if (!read) return std::unique_ptr<zaruziru::Document>{};
    return std::make_unique<zaruziru::Document>(std::move(read->document));
  }();
  return document.get();
}

ConvertParams params_for(const zaruziru::Document& document) {
  ConvertParams params;
  params.document = &document;
  params.scale = ScaleSelection::current(document);
  params.background = {0.13f, 0.16f, 0.19f, 1.0f};
  return params;
}

BlockConversionSettings settings_for(const zaruziru::Document& document) {
  BlockConversionSettings settings;
  settings.document = &document;
  settings.scale = ScaleSelection::current(document);
  settings.background = {0.13f, 0.16f, 0.19f, 1.0f};
  return settings;
}

// Every block of the drawing but the spaces, converted into one cache.
std::shared_ptr<BlockCache> drawing_block_cache(const zaruziru::Document& document, bool share) {
  std::vector<std::string> names;
  for (const auto& record : document.block_records.entries()) {
    const std::string& name = record.name;
    if (name.starts_with("*Model_Space") || name.starts_with("*Paper_Space")) continue;
    names.push_back(name);
  }
  auto cache = std::make_shared<BlockCache>();
  fill_block_cache(*cache, names, settings_for(document));
  if (share) cache->shareable_names.insert(names.begin(), names.end());
  return cache;
}

// The model-space entities of the drawing.
std::vector<const zaruziru::AnyEntity*> model_entities(const zaruziru::Document& document) {
  std::vector<const zaruziru::AnyEntity*> out;
  if (const auto* model = document.block_records.get("*Model_Space")) {
    for (zaruziru::Handle h : model->entity_handles) {
      if (const auto* entity = document.get_entity(h)) out.push_back(entity);
    }
  }
  return out;
}

void mixed_100k(benchmark::State& state) {
  const zaruziru::Document* document = mixed_drawing();
  if (!document) {
    state.SkipWithError("testdata/bench/mixed-100k.dxf is missing");
    return;
  }
  const auto threads = static_cast<std::size_t>(state.range(0));
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
  const auto entities = model_entities(*document);
  std::size_t wires = 0;
  for (auto _ : state) {
    ConvertParams params = params_for(*document);
    params.block_cache = drawing_block_cache(*document, true);
    std::vector<std::vector<WireModel>> out(entities.size());
    tbb::parallel_for(std::size_t{0}, entities.size(),
                      [&](std::size_t i) { out[i] = convert_entity(params, *entities[i]); });
    benchmark::DoNotOptimize(out.data());
    // The wires and the cache are freed outside the timing: the figure is the conversion's.
    state.PauseTiming();
    wires = 0;
    for (const auto& items : out) wires += items.size();
    out = {};
    params = {};
    state.ResumeTiming();
  }
  state.counters["entities"] = static_cast<double>(entities.size());
  state.counters["wires"] = static_cast<double>(wires);
}
BENCHMARK(mixed_100k)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// A drawing of 100 blocks of 20 entities each (lines, arcs, circles and a closed outline) and 10,000
// references to them, translated and turned by one of four angles.
const zaruziru::Document* insert_drawing() {
  static const std::unique_ptr<zaruziru::Document> document = [] {
    std::string dxf;
    auto pair = [&](int code, const std::string& value) { dxf += fmt::format("{}\n{}\n", code, value); };
    auto number = [&](int code, double value) { dxf += fmt::format("{}\n{}\n", code, value); };
    pair(0, "SECTION");
    pair(2, "BLOCKS");
    for (int b = 0; b < 100; ++b) {
      pair(0, "BLOCK");
      pair(8, "0");
      pair(2, fmt::format("B{}", b));
      pair(70, "0");
      number(10, 0.0);
      number(20, 0.0);
      number(30, 0.0);
      for (int e = 0; e < 20; ++e) {
        const double x = e * 0.5, y = (b % 7) * 0.25;
        switch (e % 4) {
          case 0:
            pair(0, "LINE");
            pair(8, "0");
            number(10, x);
            number(20, y);
            number(11, x + 3.0);
            number(21, y + 1.0 + b * 0.01);
            break;
          case 1:
            pair(0, "CIRCLE");
            pair(8, "0");
            number(10, x);
            number(20, y);
            number(40, 0.5 + e * 0.1);
            break;
          case 2:
            pair(0, "ARC");
            pair(8, "0");
            number(10, x);
            number(20, y);
            number(40, 1.0 + b * 0.02);
            number(50, 10.0 * e);
            number(51, 10.0 * e + 120.0);
            break;
          default:
            pair(0, "LWPOLYLINE");
            pair(8, "0");
            pair(90, "4");
            pair(70, "1");
            for (const auto& [px, py] : {std::pair{0.0, 0.0}, {2.0, 0.0}, {2.0, 1.0}, {0.0, 1.0}}) {
              number(10, x + px);
              number(20, y + py);
            }
            break;
        }
      }
      pair(0, "ENDBLK");
      pair(8, "0");
    }
    pair(0, "ENDSEC");
    pair(0, "SECTION");
    pair(2, "ENTITIES");
    for (int i = 0; i < 10'000; ++i) {
      pair(0, "INSERT");
      pair(8, "0");
      pair(2, fmt::format("B{}", (i * 37) % 100));
      number(10, (i % 100) * 20.0);
      number(20, (i / 100) * 20.0);
      number(30, 0.0);
      number(50, 90.0 * (i % 4));
    }
    pair(0, "ENDSEC");
    pair(0, "EOF");
    auto read = zaruziru::read_dxf_bytes(dxf);
    if (!read) return std::unique_ptr<zaruziru::Document>{};
    return std::make_unique<zaruziru::Document>(std::move(read->document));
  }();
  return document.get();
}

// 0: each reference converted alone (its block converted for it); 1: one cache for all, every
// reference instantiated; 2: one cache whose blocks share instances between equal references.
void inserts_10k(benchmark::State& state) {
  const zaruziru::Document* document = insert_drawing();
  if (!document) {
    state.SkipWithError("the generated drawing did not read");
    return;
  }
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, 1);
  const auto entities = model_entities(*document);
  const int mode = static_cast<int>(state.range(0));
  std::size_t points = 0;
  for (auto _ : state) {
    ConvertParams params = params_for(*document);
    if (mode != 0) params.block_cache = drawing_block_cache(*document, mode == 2);
    points = 0;
    for (const auto* entity : entities) {
      for (const auto& wire : convert_entity(params, *entity)) points += wire.points.size();
    }
    benchmark::DoNotOptimize(points);
  }
  state.counters["references"] = static_cast<double>(entities.size());
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(inserts_10k)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every model-space entity of peer-b/hatches_2.dxf converted on one thread, and the fill of each of
// its hatches built, as a first frame does.
void hatches_2(benchmark::State& state) {
  static const std::unique_ptr<zaruziru::Document> document = [] {
    auto read = zaruziru::read_dxf_file(std::filesystem::path(VORN_TESTDATA_DIR) / "peer-b" / "hatches_2.dxf");
    if (!read) return std::unique_ptr<zaruziru::Document>{};
    return std::make_unique<zaruziru::Document>(std::move(read->document));
  }();
  if (!document) {
    state.SkipWithError("testdata/peer-b/hatches_2.dxf is missing");
    return;
  }
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, 1);
  const auto entities = model_entities(*document);
  std::size_t boundary_points = 0;
  for (auto _ : state) {
    const ConvertParams params = params_for(*document);
    boundary_points = 0;
    for (const auto* entity : entities) {
      benchmark::DoNotOptimize(convert_entity(params, *entity));
      if (const auto* hatch = entity->get_if<zaruziru::Hatch>()) {
        if (const auto fill = vorn::scene::build_hatch_model(*hatch, {1, 1, 1, 1}); fill && fill->boundary) {
          boundary_points += fill->boundary->size();
        }
      }
    }
  }
  state.counters["entities"] = static_cast<double>(entities.size());
  state.counters["boundary_points"] = static_cast<double>(boundary_points);
}
BENCHMARK(hatches_2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A chain of blocks, each bringing in the next through the link its place in `links` names ('m' a
// multileader's block content, 'r' a reference, 't' a table's block, cycled) and holding a hatch,
// the last a line; model space holds a reference, a multileader and a table naming the first.
std::unique_ptr<zaruziru::Document> linked_chain(std::size_t length, std::string_view links) {
  auto document = std::make_unique<zaruziru::Document>();
  std::vector<zaruziru::Handle> handles(length);
  for (std::size_t i = 0; i < length; ++i) {
    zaruziru::BlockRecord record(fmt::format("N{}", i));
    record.handle = document->allocate_handle();
    handles[i] = record.handle;
    (void)document->block_records.add(std::move(record));
  }
  const auto leader_to = [](zaruziru::Handle block) {
    zaruziru::MultiLeader leader;
    leader.content_type = 1;
    leader.context.has_block = true;
    leader.block_content = block;
    return leader;
  };
  const auto table_to = [](zaruziru::Handle block) {
    zaruziru::TableEntity table;
    table.owner_block_handle = block;
    return table;
  };
  for (std::size_t i = 0; i < length; ++i) {
    const std::string name = fmt::format("N{}", i);
    (void)document->add_entity_to_block(std::make_shared<zaruziru::Hatch>(), name);
    if (i + 1 == length) {
      (void)document->add_entity_to_block(std::make_shared<zaruziru::Line>(zaruziru::Line({0, 0, 0}, {1, 1, 0})), name);
      continue;
    }
    switch (links[i % links.size()]) {
      case 'm': (void)document->add_entity_to_block(std::make_shared<zaruziru::MultiLeader>(leader_to(handles[i + 1])), name); break;
      case 't': (void)document->add_entity_to_block(std::make_shared<zaruziru::TableEntity>(table_to(handles[i + 1])), name); break;
      default:
        (void)document->add_entity_to_block(std::make_shared<zaruziru::Insert>(zaruziru::Insert(fmt::format("N{}", i + 1), {1, 0, 0})), name);
        break;
    }
  }
  (void)document->add_entity(zaruziru::Insert("N0", {0, 0, 0}));
  (void)document->add_entity(leader_to(handles[0]));
  (void)document->add_entity(table_to(handles[0]));
  return document;
}

// 0: every link a multileader; 1: multileaders, references and tables in turn. The argument after
// it is the chain's length.
void linked_chains(benchmark::State& state) {
  const std::string_view links = state.range(0) == 0 ? "m" : "mrt";
  const auto document = linked_chain(static_cast<std::size_t>(state.range(1)), links);
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, 1);
  const auto entities = model_entities(*document);
  std::size_t wires = 0;
  for (auto _ : state) {
    ConvertParams params = params_for(*document);
    params.block_cache = vorn::scene::services::build_space_block_content(*document, vorn::scene::reached_blocks(*document), {});
    wires = 0;
    for (const auto* entity : entities) wires += convert_entity(params, *entity).size();
    benchmark::DoNotOptimize(wires);
  }
  state.counters["wires"] = static_cast<double>(wires);
}
BENCHMARK(linked_chains)
    ->ArgsProduct({{0, 1}, {100, 200, 400, 800, 1000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// One byte changed in each of many drawings other programs wrote: the load path either refuses the
// file with its reason, or reads it and says what it lost, and never shows an entity the drawing
// does not hold. The flips come from a fixed seed, so a run shows the same figures every time.
//
// By default a sample of the drawings is flipped; BYTE_FLIP_SURVEY=full flips 100 DWG and 50 DXF
// files and prints the figures of each file.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "io/drawing_read.hpp"
#include "io/entity_validity.hpp"
#include "io/read_damage.hpp"
#include "../../../../zaruziru/tests/support/test_drawings.hpp"
#include "io/tests/load_path/io_test_support.hpp"

namespace vorn::io {
namespace {

struct Read {
  bool opened = false;
  std::string failure;
  // The drawing's entities by kind, block markers left out: files of the oldest versions give their
  // entities no handles, so that a lost one would shift the handles of all after it.
  std::map<zaruziru::EntityKind, std::size_t> kinds;
  std::size_t entities = 0;
  std::vector<std::string> told;     // what the report and the window say about the read
};

bool is_block_marker(const zaruziru::AnyEntity& e) {
  return e.kind() == zaruziru::EntityKind::Block || e.kind() == zaruziru::EntityKind::BlockEnd;
}

// The read of the open path up to the scene: strict, then in recovery mode; the purge; the lines
// the user is shown.
Read read_as_opened(const std::filesystem::path& path) {
  Read out;
  auto read = load_drawing_file(path, nullptr);
  if (!read) {
    out.failure = refusal_reason(read.error().reason.english(), read.error().recovery_details, i18n::UiText::built_in("en"));
    return out;
  }
  out.opened = true;
  LoadPayload payload;
  payload.corrupt_dropped = zaruziru::saturating_add(purge_invalid_entities(read->document), read->summary.records_dropped);
  payload.read_summary = std::move(read->summary);
  for (const auto& e : read->document.entities) {
    if (is_block_marker(*e)) continue;
    ++out.kinds[e->kind()];
    ++out.entities;
  }
  const ReadDamage damage = read_damage(read->document, payload);
  out.told = read_damage_lines(damage, i18n::UiText::built_in("en"), damage.notes.size());

  return out;
}

std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Figures {
  std::size_t files = 0;
  std::size_t refused = 0;
  std::size_t refused_without_reason = 0;
  std::size_t read_with_notes = 0;
  std::size_t read_silently = 0;
  std::size_t silent_loss = 0;        // entities lost, nothing said
  std::size_t lost_entities = 0;
  std::size_t invented_files = 0;     // entities shown that the drawing does not hold
  std::size_t invented_entities = 0;
};

// The drawings that open with entities, spread over the whole list so that every version and
// folder gets its share.
std::vector<std::filesystem::path> openable_sample(const std::vector<std::filesystem::path>& files, std::size_t wanted) {
  std::vector<std::filesystem::path> openable;
  for (const auto& path : files) {
    const Read clean = read_as_opened(path);
    if (clean.opened && clean.entities > 0) openable.push_back(path);
  }
  if (openable.size() <= wanted) return openable;
  std::vector<std::filesystem::path> out;
  for (std::size_t i = 0; i < wanted; ++i) out.push_back(openable[i * openable.size() / wanted]);
  return out;
}

Figures flip_each(const std::vector<std::filesystem::path>& files, std::size_t flips, std::mt19937_64& random,
                  bool verbose) {
  Figures f;
  test::TempFolder dir;
  for (const auto& path : files) {
    const Read clean = read_as_opened(path);
    const std::string original = read_bytes(path);
    for (std::size_t flip = 0; flip < flips; ++flip) {
    std::string bytes = original;
    const std::size_t at = std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random);
    const auto mask = static_cast<unsigned char>(std::uniform_int_distribution<int>(1, 255)(random));
    bytes[at] = static_cast<char>(static_cast<unsigned char>(bytes[at]) ^ mask);
    const std::filesystem::path flipped = test::write_file(dir.path() / path.filename(), bytes);
    const Read r = read_as_opened(flipped);
    ++f.files;
    std::size_t lost = 0, invented = 0;
    if (!r.opened) {
      ++f.refused;
      if (r.failure.empty() || r.failure == ReadMessage("read.noDrawingData", {}).english()) ++f.refused_without_reason;
    } else {
      for (const auto& [kind, n] : clean.kinds) {
        const auto it = r.kinds.find(kind);
        const std::size_t now = it == r.kinds.end() ? 0 : it->second;
        lost += n > now ? n - now : 0;
      }
      // A record kept as one of no known kind is no entity made up: it is drawn by its own graphics
      // or not at all, and it is told.
      for (const auto& [kind, n] : r.kinds) {
        if (kind == zaruziru::EntityKind::UnknownEntity) continue;
        const auto it = clean.kinds.find(kind);
        const std::size_t before = it == clean.kinds.end() ? 0 : it->second;
        invented += n > before ? n - before : 0;
      }
      if (r.told.empty()) {
        ++f.read_silently;
        if (lost > 0) ++f.silent_loss;
      } else {
        ++f.read_with_notes;
      }
      f.lost_entities += lost;
      if (invented > 0) ++f.invented_files;
      f.invented_entities += invented;
    }
    if (verbose)
      std::printf("%s byte %zu ^0x%02X: %s entities %zu -> %zu, lost %zu, invented %zu, %zu lines%s%s\n",
                  path.lexically_relative(zaruziru::test_support::testdata()).c_str(), at, mask,
                  r.opened ? "read" : "refused", clean.entities, r.entities, lost, invented, r.told.size(),
                  r.told.empty() ? "" : ": ", r.opened ? (r.told.empty() ? "" : r.told.front().c_str()) : r.failure.c_str());
    }
  }
  return f;
}

void print(const char* what, const Figures& f) {
  std::printf("%s: %zu flipped; %zu refused (%zu without a reason); %zu read with notes, %zu read without; "
              "%zu lost entities without a word; %zu entities lost in all; %zu files with %zu invented entities\n",
              what, f.files, f.refused, f.refused_without_reason, f.read_with_notes, f.read_silently, f.silent_loss,
              f.lost_entities, f.invented_files, f.invented_entities);
}

TEST(ByteFlips, NoLossUnsaidAndNothingInvented) {
  const char* survey = std::getenv("BYTE_FLIP_SURVEY");
  const bool full = survey && std::string_view(survey) == "full";
  std::mt19937_64 random(0x5EED'0062);
  const std::size_t flips = full ? 5 : 1;
  const Figures dwg =
      flip_each(openable_sample(zaruziru::test_support::all_dwg_files(), full ? 100 : 16), flips, random, full);
  const Figures dxf =
      flip_each(openable_sample(zaruziru::test_support::all_dxf_files(), full ? 50 : 8), flips, random, full);
  print("DWG", dwg);
  print("DXF", dxf);
  for (const Figures* f : {&dwg, &dxf}) {
    EXPECT_EQ(f->silent_loss, 0u);
    EXPECT_EQ(f->invented_files, 0u);
    EXPECT_EQ(f->refused_without_reason, 0u);
  }
}

}  // namespace
}  // namespace vorn::io

// The load moves every block's base point to the origin and resolves the file names of pictures
// against the drawing's folder, so that the viewer can draw them. A save writes the file's own
// values: the block base points as read, the block entities where the file had them and the
// picture names as the file gave them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/objects/all_objects.hpp"
#include "io/drawing_read.hpp"
#include "io/post_read_fixups.hpp"
#include "io/save/safe_save.hpp"
#include "io/save/save_copy.hpp"
#include "../../../../zaruziru/tests/support/test_drawings.hpp"

namespace vorn::io {
namespace {

using zaruziru::Document;
using zaruziru::Vector3;

struct ReadCase {
  const char* file;
  bool moves_blocks;
  bool resolves_pictures;
};

// Drawings whose blocks have base points away from the origin, and one whose blocks have none.
constexpr ReadCase kCases[] = {
    {"peer-a/r2.10/block.dxf", true, false},
    {"peer-a/r9/entities.dxf", true, false},
    {"peer-a/2018/Leader.dxf", false, false},
};

// The base points of every block, by name: the record's and the BLOCK entity's.
std::map<std::string, std::pair<Vector3, Vector3>> block_bases(const Document& d) {
  std::map<std::string, std::pair<Vector3, Vector3>> out;
  for (const auto& record : d.block_records) {
    Vector3 marker{};
    if (const auto* block = d.get_entity_as<zaruziru::Block>(record.block_entity_handle)) marker = block->base_point;
    out[record.name] = {record.base_point, marker};
  }
  return out;
}

std::map<std::uint64_t, std::string> picture_names(const Document& d) {
  std::map<std::uint64_t, std::string> out;
  for (const auto& e : d.entities)
    if (const auto* image = e->get_if<zaruziru::RasterImage>()) out[e->handle().value] = image->image_file;
  return out;
}

bool near(const Vector3& a, const Vector3& b) {
  const auto close = [](double x, double y) {
    return !(std::isfinite(x) && std::isfinite(y)) || std::abs(x - y) <= 1e-9 * std::max({1.0, std::abs(x), std::abs(y)});
  };
  return close(a.x, b.x) && close(a.y, b.y) && close(a.z, b.z);
}

// Every entity of a block (not its markers) at the same place in both drawings, matched by handle.
void expect_same_block_entities(const Document& expected, const Document& actual) {
  std::size_t compared = 0;
  for (const auto& record : expected.block_records) {
    for (const zaruziru::Handle h : record.entity_handles) {
      const auto* want = expected.get_entity(h);
      const auto* got = actual.get_entity(h);
      if (!want || want->kind() == zaruziru::EntityKind::Block || want->kind() == zaruziru::EntityKind::BlockEnd) continue;
      ASSERT_NE(got, nullptr) << record.name << " " << h.value;
      const auto a = want->bounding_box(), b = got->bounding_box();
      EXPECT_TRUE(near(a.min, b.min) && near(a.max, b.max)) << record.name << " entity " << h.value;
      ++compared;
    }
  }
  EXPECT_GT(compared, 0u);
}

TEST(ReadValuesRoundTrip, SavedDrawingsKeepTheFilesBasePointsAndPictureNames) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vorn-read-values-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  for (const ReadCase& c : kCases) {
    SCOPED_TRACE(c.file);
    const auto path = zaruziru::test_support::testdata() / c.file;
    auto as_file = read_drawing_with_recovery(path, false, {});
    auto loaded = load_drawing_file(path, {});
    ASSERT_TRUE(as_file.has_value() && loaded.has_value());
    const Document& file = as_file->document;

    // The load changed what the case says it changes, and kept what it changed.
    EXPECT_EQ(block_bases(loaded->document) != block_bases(file), c.moves_blocks);
    ASSERT_TRUE(loaded->document.source_path);
    const ReadValues& kept = loaded->document.load_adjustments;
    EXPECT_EQ(!kept.block_bases.empty(), c.moves_blocks);
    EXPECT_EQ(picture_names(loaded->document) != picture_names(file), c.resolves_pictures);
    EXPECT_EQ(!kept.file_names.empty(), c.resolves_pictures);

    // Put back in memory: the file's values exactly, the entities within rounding.
    Document restored = loaded->document;
    restore_read_values(restored, kept);
    EXPECT_EQ(block_bases(restored), block_bases(file));
    EXPECT_EQ(picture_names(restored), picture_names(file));
    if (c.moves_blocks) expect_same_block_entities(file, restored);

    // And through a save: the saved file read as it is gives the same.
    const auto target = dir / std::filesystem::path(c.file).filename();
    const auto outcome = safe_save(SaveRequest{loaded->document, target, file.version, false, std::nullopt});
    ASSERT_TRUE(outcome.has_value()) << outcome.error().reason.english();
    auto saved = read_drawing_with_recovery(target, false, {});
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(block_bases(saved->document), block_bases(file));
    if (c.moves_blocks) expect_same_block_entities(file, saved->document);
    std::filesystem::remove(target);
  }
  std::filesystem::remove_all(dir);
}

// Pictures and underlays named relative to the drawing's folder are resolved by the load and
// named as the file named them by the save.
TEST(ReadValuesRoundTrip, ResolvedFileNamesAreSavedAsRead) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vorn-read-names-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  for (const char* name : {"photo.png", "sheet.pdf"}) std::ofstream(dir / name) << "x";

  Document d;
  zaruziru::RasterImage image;
  image.image_file = "photo.png";
  const zaruziru::Handle picture = d.add_entity(std::move(image)).value();
  zaruziru::UnderlayDefinition sheet;
  sheet.file_path = "sheet.pdf";
  sheet.handle = d.allocate_handle();
  const zaruziru::Handle underlay = sheet.handle;
  d.insert_object(std::move(sheet));

  apply_post_read_fixups(dir / "site.dxf", d);
  EXPECT_EQ(d.get_entity_as<zaruziru::RasterImage>(picture)->image_file, (dir / "photo.png").string());
  EXPECT_EQ(d.get_object_as<zaruziru::UnderlayDefinition>(underlay)->file_path, (dir / "sheet.pdf").string());
  ASSERT_TRUE(d.source_path);
  Document restored = d;
  restore_read_values(restored, d.load_adjustments);
  EXPECT_EQ(restored.get_entity_as<zaruziru::RasterImage>(picture)->image_file, "photo.png");
  EXPECT_EQ(restored.get_object_as<zaruziru::UnderlayDefinition>(underlay)->file_path, "sheet.pdf");
  // The drawing itself keeps the resolved names it draws from.
  EXPECT_EQ(d.get_entity_as<zaruziru::RasterImage>(picture)->image_file, (dir / "photo.png").string());
  std::filesystem::remove_all(dir);
}

// Drawings loaded one after another from one file name, each a different drawing (the file was
// replaced in between), keep their own values: each saves the base points its own file had, whichever
// was loaded last.
TEST(ReadValuesRoundTrip, DrawingsLoadedFromOnePathKeepTheirOwnValues) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vorn-read-same-path-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  const std::filesystem::path shared = dir / "drawing.dxf";
  struct Loaded {
    const char* file;
    Document as_file;
    Document loaded;
  };
  std::vector<Loaded> drawings;
  for (const ReadCase& c : kCases) {
    const auto source = zaruziru::test_support::testdata() / c.file;
    std::filesystem::copy_file(source, shared, std::filesystem::copy_options::overwrite_existing);
    auto as_file = read_drawing_with_recovery(shared, false, {});
    auto loaded = load_drawing_file(shared, {});
    ASSERT_TRUE(as_file.has_value() && loaded.has_value()) << c.file;
    EXPECT_EQ(loaded->document.source_path, drawings.empty() ? loaded->document.source_path
                                                             : drawings.front().loaded.source_path);
    drawings.push_back({c.file, std::move(as_file->document), std::move(loaded->document)});
  }
  // A copy of a drawing keeps the values too (the save works on one).
  const Document copy = drawings.front().loaded;
  EXPECT_EQ(copy.load_adjustments.block_bases.size(), drawings.front().loaded.load_adjustments.block_bases.size());
  for (std::size_t i = 0; i < drawings.size(); ++i) {
    const Loaded& d = drawings[i];
    SCOPED_TRACE(d.file);
    const auto target = dir / ("saved-" + std::to_string(i) + ".dxf");
    const auto outcome = safe_save(SaveRequest{d.loaded, target, d.as_file.version, false, std::nullopt});
    ASSERT_TRUE(outcome.has_value()) << outcome.error().reason.english();
    auto saved = read_drawing_with_recovery(target, false, {});
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(block_bases(saved->document), block_bases(d.as_file));
  }
  std::filesystem::remove_all(dir);
}

// A name the user changed after the open is the user's: it is saved as it now is.
TEST(ReadValuesRoundTrip, ANameChangedSinceTheOpenIsKept) {
  Document d;
  zaruziru::RasterImage image;
  image.image_file = "/drawings/site/photo.png";
  const zaruziru::Handle h = d.add_entity(std::move(image)).value();
  ReadValues read;
  read.file_names[h] = {"photo.png", "/drawings/site/photo.png"};
  Document untouched = d;
  restore_read_values(untouched, read);
  EXPECT_EQ(untouched.get_entity_as<zaruziru::RasterImage>(h)->image_file, "photo.png");
  d.get_entity_mut(h)->get_if<zaruziru::RasterImage>()->image_file = "/elsewhere/other.png";
  restore_read_values(d, read);
  EXPECT_EQ(d.get_entity_as<zaruziru::RasterImage>(h)->image_file, "/elsewhere/other.png");
}

}  // namespace
}  // namespace vorn::io

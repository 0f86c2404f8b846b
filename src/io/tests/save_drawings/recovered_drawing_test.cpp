// A DXF file without its end record opens only through the recovery read: the drawing counts as
// recovered, a save over its own file is refused, and a save under a new name passes the read-back
// check and reads strictly.
#include "io/save/recovered_drawing.hpp"

#include <gtest/gtest.h>

#include "io/drawing_read.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "io/load_drawing.hpp"
#include "io/save/safe_save.hpp"

namespace vorn::io {
namespace {

TEST(RecoveredDrawing, IsSavedOnlyUnderANewName) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vorn-recovered-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  const auto source = dir / "recover01.dxf";
  std::filesystem::copy_file(std::filesystem::path(VORN_TESTDATA_DIR) / "peer-b/recover01.dxf", source);

  EXPECT_FALSE(read_drawing_quiet(source, {}).has_value()) << "the strict read takes the damaged file";
  OpenOutcome outcome = load_drawing_and_wait(LoadRequest{source});
  auto* opened = std::get_if<OpenedDrawing>(&outcome);
  ASSERT_NE(opened, nullptr) << std::get<OpenFailure>(outcome).reason.english();
  EXPECT_TRUE(opened_as_recovered(opened->path, opened->loaded.payload));

  struct Case {
    std::filesystem::path target;
    bool refused;
  };
  const Case cases[] = {
      {source, true},
      {dir / "." / "recover01.dxf", true},
      {dir / "RECOVER01.dxf", false},  // another file: names differ in letter case
      {dir / "recover01_recovered.dxf", false},
  };
  for (const Case& c : cases) EXPECT_EQ(saves_over_recovered_source(true, source, c.target), c.refused) << c.target;
  EXPECT_FALSE(saves_over_recovered_source(false, source, source));

  const auto target = dir / "recover01_recovered.dxf";
  const auto saved = safe_save(SaveRequest{std::move(opened->loaded.document), target, zaruziru::CadVersion::AC1032, false,
                                           std::nullopt});
  ASSERT_TRUE(saved.has_value()) << saved.error().reason.english();
  EXPECT_TRUE(zaruziru::read_dxf_file(target).has_value());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vorn::io

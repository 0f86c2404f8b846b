// One drawing opened through the application with one worker thread and with every core: the same
// state and the same bytes when it is written out again.
#include <gtest/gtest.h>

#include <tbb/global_control.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "zaruziru/io/dxf/writer/dxf_writer.hpp"
#include "previewer/previewer_app.hpp"

namespace vorn::previewer {
namespace {

namespace fs = std::filesystem;

// Opens one drawing twice through the application, first limited to one thread and then without
// the limit, and compares what came out. Each run boots a fresh app, performs the open task on the
// calling thread, and copies the results into a plain snapshot that outlives the app. The snapshot
// also holds the bytes of the drawing written back to disk, so differences the other fields miss
// still show.
struct OpenedState {
  std::size_t load_status = 0;
  // Starts true so that a snapshot returned early fails the check that nothing was recovered.
  bool recovered = true;
  std::size_t entity_count = 0;
  std::vector<std::uint64_t> handles;
  std::optional<std::array<float, 6>> extents;
  std::string bytes;
};

// Opens the drawing as the window does, running the open task on this thread.
OpenedState open_through_the_application(const fs::path& drawing, const fs::path& written) {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  PreviewerApp app = PreviewerApp::boot_with(settings, std::nullopt).first;
  Task open = app.update(message::OpenPath{drawing});
  auto* work = std::get_if<task::Background>(&open.kind);
  EXPECT_NE(work, nullptr);
  // EXPECT_NE does not stop the function, and ASSERT macros cannot be used where a value is
  // returned, hence the explicit exit.
  if (!work) return {};
  // The background work yields a message, and the scene is read only after update() has taken it.
  app.update(work->work());
  OpenedState state;
  state.load_status = app.load_status.index();
  state.recovered = app.document_recovered;
  state.entity_count = app.scene->document.entity_count();
  for (const zaruziru::EntityPtr& e : app.scene->document.entities) {
    // Null entries are skipped; the rest keep document order, so comparing handles also compares
    // order.
    if (e) state.handles.push_back(e->handle().value);
  }
  state.extents = app.scene->extents_cache;
  EXPECT_TRUE(zaruziru::write_dxf(zaruziru::DxfWriter{app.scene->document, false}, written).has_value());
  std::ifstream in(written, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  state.bytes = bytes.str();
  return state;
}

TEST(ThreadCount, OneThreadAndAllCoresOpenTheSameDrawing) {
  const fs::path drawing = fs::path(VORN_TESTDATA_DIR) / "peer-a" / "example_2018.dxf";
  const fs::path dir = fs::temp_directory_path() / ("vorn-previewer-threads-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  OpenedState single;
  {
    // The limit lasts as long as this object, so the braces end it before the second open.
    tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
    single = open_through_the_application(drawing, dir / "one.dxf");
  }
  const OpenedState all = open_through_the_application(drawing, dir / "all.dxf");
  // The bytes are already in memory, so the folder can go before the checks.
  fs::remove_all(dir);
  EXPECT_EQ(single.load_status, LoadStatus(load_status::Loaded{}).index());
  EXPECT_FALSE(single.recovered);
  EXPECT_GT(single.entity_count, 0u);
  EXPECT_EQ(single.load_status, all.load_status);
  EXPECT_EQ(single.recovered, all.recovered);
  EXPECT_EQ(single.entity_count, all.entity_count);
  EXPECT_EQ(single.handles, all.handles);
  EXPECT_EQ(single.extents, all.extents);
  // Two empty results would compare equal, so emptiness is ruled out first.
  EXPECT_FALSE(single.bytes.empty());
  // A plain comparison keeps a failure from printing both whole drawings.
  EXPECT_TRUE(single.bytes == all.bytes) << "the written drawings differ";
}

}  // namespace
}  // namespace vorn::previewer

// With the diagnostic trace on, a picture that gives nothing leaves one "DIAG picture" line naming
// its text and the reason. The trace is decided once per process, so the check runs this program
// again with the trace switched on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "scene/model/picture_caches.hpp"
#include "scene/model/picture_loader.hpp"
#include "scene/tests/picture_formats/picture_test_files.hpp"

namespace vorn::scene {
namespace {

TEST(PictureTrace, FailuresNameTheirTextAndReason) {
  test::TempFolder dir;
  const auto trace = dir.path / "trace.txt";
  const std::string command = "CAD_DIAGNOSTIC_TRACE='" + trace.string() + "' /proc/" + std::to_string(::getpid()) +
                              "/exe --gtest_filter=PictureTrace.WritesLinesWhenTraced >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(trace);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("DIAG picture \"/nowhere/missing.png\": not found"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("DIAG picture \"/nowhere/x.jpg\":"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("remote pictures are off"), std::string::npos) << text.str();
}

TEST(PictureTrace, WritesLinesWhenTraced) {
  if (!std::getenv("CAD_DIAGNOSTIC_TRACE")) GTEST_SKIP() << "run by FailuresNameTheirTextAndReason";
  clear_picture_caches();
  ::unsetenv("VORN_REMOTE_PICTURES");
  fetch_remote_image("/nowhere/missing.png");
  fetch_remote_image("/nowhere/x.jpg");
  fetch_remote_image("http://127.0.0.1:9/x.png");
}

}  // namespace
}  // namespace vorn::scene

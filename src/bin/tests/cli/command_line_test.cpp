// The command line: the options, the exit codes and texts of each outcome, and the back-end choice.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "bin/command_line.hpp"

namespace vorn::app {
namespace {

// Feeds made-up command lines to parse_args and looks at the outcome: filled arguments, or none
// and an exit code with text on the standard streams. This helper puts the program name in front,
// as a real argv has it, so the words given are only the user's. The back-end test skips parsing,
// fills Args itself and reads the result of choose_gpu_backends from the process environment,
// which its rounds share.
ParseOutcome parse(std::initializer_list<const char*> words) {
  std::vector<const char*> argv{"vorn"};
  argv.insert(argv.end(), words);
  return parse_args(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, OptionsFillArgs) {
  auto p = parse({"--backend", "metal", "--safe-mode", "--analyze-json", "out.json", "drawing.dwg"});
  ASSERT_TRUE(p.args.has_value());
  // The drawing is taken where it is now: a bare name is made absolute, an absolute one kept.
  EXPECT_EQ(p.args->file, (std::filesystem::current_path() / "drawing.dwg").string());
  EXPECT_EQ(parse({"/plans/hall.dxf"}).args->file, "/plans/hall.dxf");
  EXPECT_EQ(p.args->backend, "metal");
  EXPECT_TRUE(p.args->safe_mode);
  EXPECT_EQ(p.args->analyze_json, "out.json");
  // The host role stays unset unless its own option is given, as in the next call.
  EXPECT_FALSE(p.args->media_viewer_host.has_value());
  auto host = parse({"--media-viewer-host", "req.json"});
  ASSERT_TRUE(host.args.has_value());
  EXPECT_EQ(host.args->media_viewer_host, "req.json");
}

// The three cases with exit code 2 are a second drawing, an unknown option and an option without
// its value.
TEST(CommandLine, UsageErrorsGiveTwoHelpAndVersionZero) {
  struct Case {
    std::vector<const char*> words;
    int exit_code;
  };
  const Case cases[] = {
      {{"a.dwg", "b.dwg"}, 2}, {{"--bogus"}, 2}, {{"--backend"}, 2}, {{"--help"}, 0}, {{"--version"}, 0},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv{"vorn"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    // Both captures have to start before the parse, which prints while it runs; fetching the texts
    // ends them, so failure messages from the checks below reach the console.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto p = parse_args(static_cast<int>(argv.size()), argv.data());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(p.args.has_value());
    EXPECT_EQ(p.exit_code, c.exit_code) << c.words[0];
    if (c.exit_code == 2) { EXPECT_NE(err.find("Usage:"), std::string::npos); }
    if (std::string(c.words[0]) == "--version") { EXPECT_EQ(out, "vorn 2026.10.26.210231\n"); }
    if (std::string(c.words[0]) == "--help") {
      EXPECT_NE(out.find("FILE"), std::string::npos);
      EXPECT_NE(out.find("--backend"), std::string::npos);
      EXPECT_NE(out.find("--safe-mode"), std::string::npos);
      EXPECT_NE(out.find("--analyze-json"), std::string::npos);
      // The parser accepts this option, as the test above shows, but the help must not mention it.
      EXPECT_EQ(out.find("media-viewer-host"), std::string::npos);
      EXPECT_NE(out.find(kDescription), std::string::npos);
      // One product name, the program's, and the renderer it draws with.
      EXPECT_NE(out.find("Usage: vorn "), std::string::npos) << out;
      EXPECT_NE(out.find("OpenGL"), std::string::npos) << out;
      for (const char* other : {"Tavrostel", "Quorvane", "WebGPU", "read-only"})
        EXPECT_EQ(out.find(other), std::string::npos) << other << " in " << out;
    }
  }
}

// An explicit back end beats safe mode, safe mode beats the inherited variable, and that beats the
// default. So safe mode with "dx12" inherited gives "gl", while "vulkan" asked for in safe mode
// stays "vulkan".
TEST(CommandLine, BackendPrecedence) {
  struct Case {
    const char* backend;
    bool safe_mode;
    const char* inherited;
    const char* expected;
  };
  const Case cases[] = {
      {"vulkan", true, nullptr, "vulkan"}, {nullptr, true, "dx12", "gl"},    {nullptr, false, "gl", "gl"},
      {nullptr, false, nullptr, "dx12,vulkan"}, {"metal", false, "gl", "metal"},
  };
  for (const auto& c : cases) {
    // A null means not inherited. The variable must then be removed, because the round before left
    // its own choice in it.
    if (c.inherited) {
      ::setenv(kBackendVariable, c.inherited, 1);
    } else {
      ::unsetenv(kBackendVariable);
    }
    Args args;
    if (c.backend) args.backend = c.backend;
    args.safe_mode = c.safe_mode;
    choose_gpu_backends(args);
    EXPECT_STREQ(std::getenv(kBackendVariable), c.expected);
  }
  ::unsetenv(kBackendVariable);
}

}  // namespace
}  // namespace vorn::app

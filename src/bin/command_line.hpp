#pragma once

// The program's entry: the command line into Args, the choice of role (media-viewer host, headless
// analysis, interactive viewer) and the exit code of each outcome.

#include <optional>
#include <string>

namespace vorn::app {

struct Args {
  std::optional<std::string> file;
  std::optional<std::string> backend;
  bool safe_mode = false;
  std::optional<std::string> analyze_json;
  std::optional<std::string> media_viewer_host;
};

inline constexpr const char* kProgramName = "vorn";
inline constexpr const char* kVersionText = "2026.10.26.210231";
inline constexpr const char* kDescription =
    "Fast DWG/DXF viewer built from vorn's native parser and OpenGL 4.5 renderer";
// The environment variable through which the GPU layer is told which back ends it may use.
inline constexpr const char* kBackendVariable = "VORN_GPU_BACKENDS";

// Parses the arguments (the first, the program's own path, skipped). Help and version print and
// give exit code 0; a usage error prints the message and a usage line and gives 2.
struct ParseOutcome {
  std::optional<Args> args;
  int exit_code = 0;
};
ParseOutcome parse_args(int argc, const char* const* argv);

// Sets the back-end variable: `backend` when given, else "gl" for safe mode, else "dx12,vulkan" when
// the variable is still unset.
void choose_gpu_backends(const Args& args);

struct RoleEntries;

// The whole program: parse, then run one role (the GUI roles through `roles`); returns the process
// exit code.
int run_program(int argc, const char* const* argv, const RoleEntries& roles);

}  // namespace vorn::app

#pragma once

// Replacing the running process with a program, the command line and environment kept.

#include <filesystem>
#include <string>

namespace vorn::app {

// The running executable's own path.
std::filesystem::path own_executable();

// Replaces the process with `program`, started with the arguments this process was started with and
// the current environment. Returns only when that fails, with the text of the failure.
std::string restart_as(const std::filesystem::path& program);

}  // namespace vorn::app

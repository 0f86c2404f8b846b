/*
 * Restarts the process as another program through execv, with the argument list read back from
 * /proc/self/cmdline. The process id stays, and variables set with setenv beforehand reach the new
 * program.
 */
#include "bin/process_restart.hpp"

#include <unistd.h>

#include <cerrno>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace vorn::app {

namespace {

// The arguments the process was started with, each as it was given.
std::vector<std::string> own_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> args;
  std::size_t at = 0;
  // Each argument ends in a NUL: "vorn\0--safe-mode\0" is cut at 4 and 16, and at = 17 ends the
  // loop. Empty arguments are kept.
  while (at < text.size()) {
    const std::size_t end = text.find('\0', at);
    args.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return args;
}

}  // namespace

std::filesystem::path own_executable() {
  std::error_code ignored;
  return std::filesystem::read_symlink("/proc/self/exe", ignored);
}

std::string restart_as(const std::filesystem::path& program) {
  std::vector<std::string> args = own_arguments();
  if (args.empty()) args.push_back(program.string());
  std::vector<char*> argv;
  // These pointers refer into the strings of args, which must not change before execv.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  return fmt::format("cannot start {}: {}", program.string(), std::error_code(errno, std::generic_category()).message());
}

}  // namespace vorn::app

// The `vorn` command: a small launcher that replaces itself with the program of the role its command
// line asks for, arguments and environment kept. The headless analysis runs in `vorn-analysis`, which
// links no GUI toolkit and so starts without loading its libraries; the media-viewer host runs in
// `vorn-media-viewer`, the only program that links the web engine; every other command line goes to
// `vorn-viewer`. Each parses the command line in full and runs any role (handing over the ones it
// does not link), so this choice only spares start-up work: it never changes what a command line does.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "bin/analysis_heap.hpp"
#include "bin/roles.hpp"

namespace {

// Whether the argument is the option, alone or with its value after "=".
bool names_option(const char* arg, const char* option) {
  const std::size_t n = std::strlen(option);
  return std::strncmp(arg, option, n) == 0 && (arg[n] == '\0' || arg[n] == '=');
}

std::string own_folder() {
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  const std::string self(buffer, static_cast<std::size_t>(n));
  const std::size_t slash = self.rfind('/');
  return slash == std::string::npos ? "." : self.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

int main(int argc, char** argv) {
  bool analysis = false;
  bool host = false;
  for (int i = 1; i < argc; ++i) {
    analysis = analysis || names_option(argv[i], "--analyze-json");
    host = host || names_option(argv[i], "--media-viewer-host");
  }
  const bool headless = analysis && !host;
  const char* name = host       ? vorn::app::kMediaHostExecutableName
                     : headless ? vorn::app::kAnalysisExecutableName
                                : vorn::app::kViewerExecutableName;
  const std::string program = own_folder() + "/" + name;
  if (headless) (void)vorn::app::set_analysis_heap_environment();
  char fallback[] = "vorn";
  char* no_arguments[] = {fallback, nullptr};
  ::execv(program.c_str(), argc > 0 ? argv : no_arguments);
  std::fprintf(stderr, "Error: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
  return 1;
}

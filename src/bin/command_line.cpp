/*
 * Turns the command line into Args and runs the one role they select. A parse that already ended
 * the program (help, version, usage error) returns its exit code before a role starts. A
 * media-viewer host request wins over the analysis, and the analysis over the interactive viewer.
 * The back-end variable is set after the host branch, so the host role keeps the inherited value.
 */
#include "bin/command_line.hpp"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "bin/analysis_heap.hpp"
#include "bin/analysis_report.hpp"
#include "bin/roles.hpp"
#include "io/load_drawing.hpp"
#include "io/referenced_paths.hpp"

namespace vorn::app {

ParseOutcome parse_args(int argc, const char* const* argv) {
  CLI::App app{kDescription, kProgramName};
  Args args;
  std::string file;
  std::string backend;
  std::string analyze_json;
  std::string host;
  app.add_option("FILE", file, "Drawing to open at startup. A file can also be dropped on the window")->type_name("FILE");
  app.add_option("--backend", backend,
                 "Accepted for scripts written for other builds (dx12, vulkan, gl or primary); this build always "
                 "draws with OpenGL 4.5")
      ->type_name("BACKEND");
  app.add_flag("--safe-mode", args.safe_mode, "Accepted like --backend gl; this build always draws with OpenGL 4.5");
  app.add_option("--analyze-json", analyze_json,
                 "Parse and prepare the drawing without opening a window, then write loading/geometry metrics to this "
                 "JSON file")
      ->type_name("JSON");
  app.add_option("--media-viewer-host", host, "Internal isolated WebView2 host. Not part of the user CLI")
      ->type_name("JSON")
      ->group("");
  app.set_version_flag("--version", std::string(kProgramName) + " " + kVersionText);
  // CLI11 derives its help and version calls from ParseError, so they are caught first; below the
  // general handler they would be reported as usage errors with code 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    std::cout << app.help();
    return {std::nullopt, 0};
  } catch (const CLI::CallForVersion& e) {
    std::cout << e.what() << "\n";
    return {std::nullopt, 0};
  } catch (const CLI::ParseError& e) {
    std::cerr << "error: " << e.what() << "\n"
              << "Usage: " << (argc > 0 ? argv[0] : "vorn") << " [OPTIONS] [FILE]\n";
    return {std::nullopt, 2};
  }
  // The drawing's folder is where its references and pictures are found: a bare file name has it
  // only as the working folder, which the path keeps from here on.
  if (app.count("FILE")) args.file = io::absolute_path(file).string();
  // The count decides, not the text: an option left out stays nullopt, which run_program and
  // choose_gpu_backends read as not given.
  if (app.count("--backend")) args.backend = backend;
  if (app.count("--analyze-json")) args.analyze_json = analyze_json;
  if (app.count("--media-viewer-host")) args.media_viewer_host = host;
  return {std::move(args), 0};
}

void choose_gpu_backends(const Args& args) {
  if (args.backend) {
    ::setenv(kBackendVariable, args.backend->c_str(), 1);
  } else if (args.safe_mode) {
    ::setenv(kBackendVariable, "gl", 1);
  }
  // Reached after either branch above, but then the variable is set and stays. With no option
  // given, an inherited "vulkan" is kept too, and only an unset variable becomes "dx12,vulkan".
  if (!std::getenv(kBackendVariable)) ::setenv(kBackendVariable, "dx12,vulkan", 1);
}

int run_program(int argc, const char* const* argv, const RoleEntries& roles) {
  // Whatever role ran, the process ends only after the opens' work past their hand-over.
  struct OpenTailsEnd {
    // Declared before everything else in run_program, so it is destroyed last and the wait covers
    // each return below, the early ones included.
    ~OpenTailsEnd() { io::wait_for_open_tails(); }
  } const open_tails_end;
  take_analysis_heap_mark();
  ParseOutcome parsed = parse_args(argc, argv);
  if (!parsed.args) return parsed.exit_code;
  const Args& args = *parsed.args;

  if (args.media_viewer_host) {
    // An entry that hands over by replacing the process comes back only on failure, with the
    // reason; an empty text means the role ran here and ended normally.
    if (auto error = roles.media_viewer_host(*args.media_viewer_host); !error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    return 0;
  }

  choose_gpu_backends(args);

  if (args.analyze_json) {
    // Checked here because the parser accepts the option without FILE; like other usage errors it
    // gives 2, while a failed load or write gives 1.
    if (!args.file) {
      std::fprintf(stderr, "--analyze-json requires a drawing path\n");
      return 2;
    }
    use_analysis_heap();
    auto report = run_analysis(*args.file);
    if (!report) {
      std::fprintf(stderr, "%s\n", report.error().c_str());
      return 1;
    }
    if (auto written = write_report_file(*args.analyze_json, report_json(*report)); !written) {
      std::fprintf(stderr, "cannot write %s: %s\n", args.analyze_json->c_str(), written.error().c_str());
      return 1;
    }
    return 0;
  }

  if (auto error = roles.application(args.file); !error.empty()) {
    std::fprintf(stderr, "Error: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace vorn::app

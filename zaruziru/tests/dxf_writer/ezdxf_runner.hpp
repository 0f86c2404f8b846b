#pragma once

// Runs Debian's python3-ezdxf, an independent DXF reader, on what the writer wrote.

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace zaruziru::writer_test {

// Runs the program with the arguments (no shell), its output going to `output`; the exit status,
// or -1 when it could not be started.
inline int run(const std::vector<std::string>& args, const std::filesystem::path& output) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A Python that has ezdxf: Debian's first, then whichever python3 the path gives.
inline std::optional<std::string> python_with_ezdxf(const std::filesystem::path& scratch) {
  for (const char* python : {"/usr/bin/python3", "python3"})
    if (run({python, "-c", "import ezdxf"}, scratch / "probe.txt") == 0) return std::string(python);
  return std::nullopt;
}

struct EzdxfRun {
  int status = -1;
  std::string output;
};

// Writes the DXF text into a scratch folder of its own and runs the Python script on it (the file's
// path is its one argument); the script's status and output, or none when no Python has ezdxf.
inline std::optional<EzdxfRun> run_ezdxf_script(const std::string& dxf, const std::string& script) {
  std::string pattern = (std::filesystem::temp_directory_path() / "zaruziru-ezdxf-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return EzdxfRun{-1, "no scratch folder"};
  const std::filesystem::path dir = pattern;
  const auto path = dir / "saved.dxf";
  std::ofstream(path, std::ios::binary) << dxf;
  std::optional<EzdxfRun> out;
  if (const auto python = python_with_ezdxf(dir)) {
    out = EzdxfRun{};
    out->status = run({*python, "-c", script, path.string()}, dir / "out.txt");
    out->output = read_text(dir / "out.txt");
  }
  std::filesystem::remove_all(dir);
  return out;
}

}  // namespace zaruziru::writer_test

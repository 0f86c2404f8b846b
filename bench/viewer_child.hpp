#pragma once

// Starts the viewer on a drawing as a child process with settings of its own (no window place or
// panel state of an earlier run) and its PERF lines on: the window benchmarks measure it so.

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace vorn::bench {

struct ViewerChild {
  pid_t pid = 0;
  int stderr_fd = -1;  // the read end of the child's standard error stream
};

// Null pid and fd -1 when the child could not be started. The program is `program`, and its
// standard output goes to /dev/null.
inline ViewerChild spawn_viewer_child(const std::string& program, const std::filesystem::path& drawing,
                                      const std::filesystem::path& home) {
  int err[2];
  if (pipe(err) != 0) return {};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view v(*e);
    if (v.starts_with("PERF=") || v.starts_with("HOME=") || v.starts_with("XDG_CONFIG_HOME=") ||
        v.starts_with("XDG_DATA_HOME=") || v.starts_with("APPDATA=") || v.starts_with("LOCALAPPDATA="))
      continue;
    env.emplace_back(v);
  }
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "APPDATA", "LOCALAPPDATA"})
    env.push_back(std::string(name) + "=" + home.string());
  env.emplace_back("PERF=1");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program_arg = program, file = drawing.string();
  char* argv[] = {program_arg.data(), file.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(err[1]);
  if (rc != 0) {
    close(err[0]);
    return {};
  }
  return {pid, err[0]};
}

}  // namespace vorn::bench

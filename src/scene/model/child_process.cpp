/*
 * Finds a program by name and runs it as a child with limits on address space, time and kept
 * output. The child starts through prlimit in a process group of its own, with a pipe as its
 * standard output, and one loop alternates between reading the pipe and asking whether the child
 * has ended. The order at the end matters: the group is killed while the ended child is still
 * unreaped, and only then is its status collected. Failure to start or follow the child comes back
 * as text, while a child that ran comes back as a result.
 */
#include "scene/model/child_process.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vorn::scene {

namespace {

// Closes its descriptor on every way out of run_child, early returns included. It must have one
// owner, since a copy would close the same number twice.
struct Fd {
  int fd = -1;
  ~Fd() { reset(); }
  void reset() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

bool is_executable_file(const std::filesystem::path& p) {
  std::error_code ec;
  // The error_code form makes a missing path give false instead of throwing.
  return std::filesystem::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::filesystem::path> find_program(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (name.front() == '/') return is_executable_file(std::filesystem::path(name)) ? std::optional(std::filesystem::path(name)) : std::nullopt;
  // A relative name with a slash would depend on the working folder, so it is refused.
  if (name.find('/') != std::string_view::npos) return std::nullopt;
  const char* path = std::getenv("PATH");
  const std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  // The last entry has no colon, so its end is clamped to the length; start then becomes length +
  // 1 and the loop stops.
  while (start <= dirs.size()) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string_view dir = dirs.substr(start, end - start);
    // Only absolute folders: an empty or relative PATH entry would search the working folder.
    if (!dir.empty() && dir.front() == '/') {
      const std::filesystem::path candidate = std::filesystem::path(dir) / std::string(name);
      if (is_executable_file(candidate)) return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

std::expected<ChildResult, std::string> run_child(const std::filesystem::path& program,
                                                  const std::vector<std::string>& arguments, const ChildLimits& limits,
                                                  int inherited) {
  const std::optional<std::filesystem::path> prlimit = find_program("prlimit");
  if (!prlimit) return std::unexpected("prlimit is not installed");
  if (!program.is_absolute()) return std::unexpected("program path is not absolute");

  // The "--" ends prlimit's own options, so nothing in the program's arguments is taken for one of
  // them.
  std::vector<std::string> argv_text{prlimit->string(), "--as=" + std::to_string(limits.address_space), "--",
                                     program.string()};
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers refer to the strings in argv_text, which must not change or go away before the
  // spawn.
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The duplicate on descriptor 3 is inherited. One that is 3 already is first moved off it, since a
  // duplicate onto its own number may keep its close-on-exec flag.
  Fd moved;
  if (inherited == 3) {
    moved.fd = ::fcntl(inherited, F_DUPFD_CLOEXEC, 4);
    if (moved.fd < 0) return std::unexpected("cannot hand the file to " + program.string());
    inherited = moved.fd;
  }
  int pipe_fds[2];
  // Close-on-exec keeps both original ends out of the started program; only the duplicate made on
  // descriptor 1 stays open there.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return std::unexpected("no pipe");
  Fd read_end{pipe_fds[0]}, write_end{pipe_fds[1]};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, write_end.fd, 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (inherited >= 0) posix_spawn_file_actions_adddup2(&actions, inherited, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  // Group 0 asks for a new group numbered after the child, which is what lets the kills of -pid
  // below reach its descendants.
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // An ignored SIGPIPE would be inherited through exec, so it is put back to the default.
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // The program's reports are read back as numbers: it runs in the C locale, whatever ours is.
  std::vector<char*> env;
  // An existing LC_ALL is left out so that the environment does not hold two values for it.
  for (char** e = environ; e && *e; ++e)
    if (!std::string_view(*e).starts_with("LC_ALL=")) env.push_back(*e);
  std::string c_locale = "LC_ALL=C";
  env.push_back(c_locale.data());
  env.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // Our copy of the write end has to go, or the read end would never report end of file.
  write_end.reset();
  if (spawned != 0) return std::unexpected("cannot start " + program.string());

  ChildResult result;
  const auto deadline = std::chrono::steady_clock::now() + limits.time;
  bool open = true, killed = false;
  int status = 0;
  for (;;) {
    if (open) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{read_end.fd, POLLIN, 0};
      // The wait is at most 100 ms, so a silent child is still checked against the deadline. With
      // 2500 ms left it waits 100; once past the deadline it waits 0, because a negative timeout
      // would wait without limit.
      const int ready = ::poll(&p, 1, static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 100)));
      if (ready > 0) {
        char buffer[4096];
        const ssize_t n = ::read(read_end.fd, buffer, sizeof buffer);
        if (n > 0) {
          // Output over the cap is read and dropped, so the child does not block on a full pipe.
          // With 100 bytes of room, a read of 4096 keeps 100.
          const std::size_t keep = std::min<std::size_t>(static_cast<std::size_t>(n), limits.max_output - result.output.size());
          result.output.append(buffer, keep);
        } else if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
          open = false;
        }
      }
    } else {
      // A child can close its output and keep running; the pause stops the loop from spinning
      // until it ends.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Looked at without reaping: while the leader is a zombie its group number cannot be reused, so
    // the group kill below reaches only what the program started.
    siginfo_t info{};
    const int looked = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    // With WNOHANG a call that finds nothing also returns 0, so the process number tells the two
    // cases apart.
    if (looked == 0 && info.si_pid == pid) break;
    if (looked < 0 && errno != EINTR) return std::unexpected("lost the child process");
    if (!killed && std::chrono::steady_clock::now() >= deadline) {
      ::kill(-pid, SIGKILL);
      // The loop goes on after the kill until the child is seen to have ended; the flag prevents a
      // second kill here and marks the result.
      killed = true;
    }
  }
  // Whatever the program left running in its group goes with it.
  ::kill(-pid, SIGKILL);
  // Reaping frees the process number, so no kill of the group may come after this.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A status of -1 stands for a run stopped at the deadline as well as for a child ended by a
  // signal.
  result.exit_status = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace vorn::scene

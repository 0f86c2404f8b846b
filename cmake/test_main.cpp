// Entry of every test program. The process locale is taken from the environment, as the GUI does,
// so that the suite run under a German or Turkish locale shows whether anything depends on it.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <stdexcept>
#include <string>
#include <system_error>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace vorn::io {
// The opens' background work, in the programs that link the viewer's library; unresolved (null) in
// the document library's own test programs, which start no opens.
void wait_for_open_tails() __attribute__((weak));
}  // namespace vorn::io
namespace vorn::scene {
// The scene's work queued at low priority (an opened drawing's index and 3-D trees), likewise.
void end_background_work() __attribute__((weak));
}  // namespace vorn::scene

int main(int argc, char** argv) {
  // With no session bus, the web engine's D-Bus client starts one of its own by forking this process.
  // A fork of a many-threaded sanitizer process can stop in the child on an allocator lock another
  // thread held, and the stopped child keeps the test's output pipe open, so CTest waits on it for
  // many minutes. The tests use no session bus: an address that does not exist makes the client give up.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 0);
  // What a test's program saves (the display settings under the user's configuration folder, the
  // chosen language under the user's data folder, the last folder of a dialog) goes to folders of
  // this run, not into the user's own, where it would change what the next test program, or the
  // user's own session, starts with. The Windows folder variables would take precedence over these.
  const std::filesystem::path run_folder =
      std::filesystem::temp_directory_path() / ("vorn-test-home-" + std::to_string(::getpid()));
  const std::filesystem::path config = run_folder / "config";
  const std::filesystem::path data = run_folder / "data";
  std::error_code made;
  std::filesystem::create_directories(config, made);
  std::filesystem::create_directories(data, made);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  unsetenv("LOCALAPPDATA");
  unsetenv("APPDATA");
  std::setlocale(LC_ALL, "");
  try {
    std::locale::global(std::locale(""));
  } catch (const std::runtime_error&) {
    // The named locale is not installed: keep the classic one.
  }
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  std::error_code removed;
  std::filesystem::remove_all(run_folder, removed);
#if defined(__SANITIZE_ADDRESS__)
  // The leak check runs here, not at the process's exit. At exit it runs last of all, inside the
  // loader's teardown, after the libraries' exit handlers have told the threads of the worker
  // pools, Qt and Mesa to end without waiting for them: the checker then stops and scans threads
  // that are winding down, and under load its tracer crashed on one ("Tracer caught signal 11")
  // after every test had passed. Here those threads wait idle. The opens' work past their
  // hand-over and the scene's queued work (an index, 3-D trees) end first: what they still hold is
  // held by a queued task or a worker, which the checker would not see. The check at exit does not
  // run again.
  if (vorn::io::wait_for_open_tails) vorn::io::wait_for_open_tails();
  if (vorn::scene::end_background_work) vorn::scene::end_background_work();
  __lsan_do_leak_check();
#endif
  return result;
}

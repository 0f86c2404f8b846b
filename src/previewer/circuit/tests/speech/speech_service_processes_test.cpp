#include "previewer/circuit/qt/speech_service_processes.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace vorn::previewer::circuit {
namespace {

// A process that the process table shows as a speech service: `sleep` started under the service's
// name, with the environment given.
class StandInService {
 public:
  explicit StandInService(std::vector<std::string> environment) : environment_(std::move(environment)) {
    std::vector<char*> argv{const_cast<char*>("speech-dispatcher"), const_cast<char*>("30"), nullptr};
    std::vector<char*> envp;
    for (std::string& entry : environment_) envp.push_back(entry.data());
    envp.push_back(nullptr);
    if (::posix_spawnp(&pid_, "sleep", nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
  }
  ~StandInService() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }

 private:
  std::vector<std::string> environment_;
  pid_t pid_ = 0;
};

std::vector<std::string> our_environment_with(const std::string& runtime_dir) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    if (!text.starts_with("XDG_RUNTIME_DIR=")) entries.push_back(text);
  }
  if (!runtime_dir.empty()) entries.push_back("XDG_RUNTIME_DIR=" + runtime_dir);
  return entries;
}

bool listed(pid_t pid) {
  // The spawned process shows its new name once it has replaced the spawning copy.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::vector<ServiceProcess> running = running_speech_services();
    if (std::any_of(running.begin(), running.end(), [&](const ServiceProcess& p) { return p.pid == pid; })) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(SpeechServiceProcesses, OnlyAServiceThatListensWhereWeSpeakIsCountedAsOurs) {
  const char* ours = std::getenv("XDG_RUNTIME_DIR");
  const std::string our_dir = ours != nullptr ? ours : "";
  StandInService same(our_environment_with(our_dir));
  StandInService elsewhere(our_environment_with("/tmp/another-programs-runtime"));
  ASSERT_GT(same.pid(), 0);
  ASSERT_GT(elsewhere.pid(), 0);
  EXPECT_TRUE(listed(same.pid()));
  // Another program's service, started at the same moment, is not ours to end at quit.
  EXPECT_FALSE(listed(elsewhere.pid()));
}

}  // namespace
}  // namespace vorn::previewer::circuit

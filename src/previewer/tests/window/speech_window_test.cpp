// Circuit announcements in the real window on a machine whose speech service has no sound to
// speak into: the panel says so at the first announcement, and the speech service processes that
// came up for the program end with it. A speech service that stops answering does not keep the
// program from ending.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextToSpeech>

#include <fmt/format.h>

#include "zaruziru/entities/records/blocks.hpp"
#include "previewer/circuit/qt/sound_output.hpp"
#include "previewer/circuit/qt/speech_service_processes.hpp"
#include "previewer/path/path_records.hpp"
#include "previewer/path/text_rules.hpp"
#include "previewer/tests/support/changed_environment.hpp"
#include "shell_window_fixture.hpp"

// The speech client library parses the service's voice list (thousands of lines) with repeated
// string searches, each of which the address checker's own search would scan whole again: that
// check is left out, or the engine would take minutes to start.
extern "C" const char* __asan_default_options() { return "intercept_strstr=0"; }

namespace vorn::previewer {
namespace {

using namespace window_tests;

// The service has its voices: it is the sound output that is missing, and the note says so.
constexpr char kNote[] = "There is no sound output: circuits are not read aloud.";
// The service has no voice to speak with.
constexpr char kNoVoiceNote[] = "No voice is available: circuits are not read aloud.";

// A line-number block at one end of a path line, as the path panel places them.
void add_line_number_block(scene::Scene& scene, zaruziru::Vector3 at, std::string line, zaruziru::Handle branch,
                           std::string end) {
  auto insert = std::make_shared<zaruziru::Insert>(path::kLineNumberBlock, at);
  insert->attributes.emplace_back(std::string(path::kTagLineNumber), std::move(line));
  insert->attributes.emplace_back(std::string(path::kTagCircuitNumber), "A");
  insert->attributes.emplace_back(std::string(path::kTagBranchHandle), path::handle_text(branch));
  insert->attributes.emplace_back(std::string(path::kTagBranchEnd), std::move(end));
  path::tag_path_xdata(scene.document, *insert);
  ASSERT_TRUE(scene.add_entity(insert));
}

// Clicks the side panel's button with this text key, once the panel shows it.
void click_panel_button(ShellRuntime& runtime, const char* key) {
  QPushButton* button = nullptr;
  ASSERT_TRUE(wait_for([&] { return (button = panel_widget<QPushButton>(runtime, key)) != nullptr; }, 5s)) << key;
  QTest::mouseClick(button, Qt::LeftButton);
  QTest::qWait(50);
}

std::string shown_status(ShellRuntime& runtime) {
  auto* status = panel_widget<QLabel>(runtime, "panel.status");
  return status ? status->text().toStdString() : std::string();
}

bool alive(const circuit::ServiceProcess& process) {
  const std::vector<circuit::ServiceProcess> now = circuit::running_speech_services();
  return std::find(now.begin(), now.end(), process) != now.end();
}

DisplayCalibration english_settings() {
  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  return settings;
}

// Opens the example drawing, gives it one circuit (a path line across the drawing with a
// line-number block at each end) and gets the circuits from the circuit tab, which walks to the
// first one and announces it: nothing else is spoken before.
void announce_one_circuit(ShellRuntime& runtime) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));

  scene::Scene& scene = *const_cast<PreviewerApp&>(runtime.state()).scene;
  const auto box = scene.model_space_extents();
  ASSERT_TRUE(box);
  const double y = ((*box)[1] + (*box)[4]) / 2.0;
  const auto line = scene.add_entity(path::make_path_polyline(scene.document, {{(*box)[0], y, 0}, {(*box)[3], y, 0}}, {}, 1.0));
  ASSERT_TRUE(line);
  add_line_number_block(scene, {(*box)[0], y, 0}, "A1", *line, "Start");
  add_line_number_block(scene, {(*box)[3], y, 0}, "A2", *line, "END");

  auto* tab = panel_widget<QLabel>(runtime, "tab.circuit");
  ASSERT_NE(tab, nullptr);
  QTest::mouseClick(tab, Qt::LeftButton);
  click_panel_button(runtime, "circuit.fetchInfo");
  ASSERT_TRUE(wait_for([&] { return !runtime.state().circuit_panel.rows.empty(); }, 10s));
  ASSERT_EQ(runtime.state().circuit_panel.status.value_or("").rfind("[A] 2 item(s)", 0), 0u)
      << runtime.state().circuit_panel.status.value_or("");
}

bool speech_service_installed() {
  return QTextToSpeech::availableEngines() == QStringList{QStringLiteral("speechd")} &&
         !QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty();
}

// A speech service on a socket of its own that takes every connection and reads what the client
// sends, but never answers.
class SilentSpeechService {
 public:
  SilentSpeechService()
      : path_(fs::temp_directory_path() / fmt::format("vorn-silent-speechd-{}.sock", ::getpid())) {
    fs::remove(path_);
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = path_.string();
    std::memcpy(address.sun_path, path.c_str(), std::min(path.size() + 1, sizeof(address.sun_path) - 1));
    listening_ = listener_ >= 0 && ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
                 ::listen(listener_, 8) == 0;
    if (listening_) server_ = std::thread([this] { serve(); });
  }
  ~SilentSpeechService() {
    stop_ = true;
    if (server_.joinable()) server_.join();
    for (const int client : clients_) ::close(client);
    if (listener_ >= 0) ::close(listener_);
    fs::remove(path_);
  }
  SilentSpeechService(const SilentSpeechService&) = delete;
  SilentSpeechService& operator=(const SilentSpeechService&) = delete;

  bool listening() const { return listening_; }
  // The address in the speech client's own form.
  std::string address() const { return "unix_socket:" + path_.string(); }
  // A client has connected and sent a request, which it now waits on for ever.
  bool asked() const { return bytes_read_ > 0; }

 private:
  void serve() {
    while (!stop_) {
      std::vector<pollfd> watched{{listener_, POLLIN, 0}};
      for (const int client : clients_) watched.push_back({client, POLLIN, 0});
      if (::poll(watched.data(), watched.size(), 50) <= 0) continue;
      if (watched[0].revents & POLLIN) {
        if (const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC); client >= 0) clients_.push_back(client);
      }
      for (std::size_t i = 1; i < watched.size(); ++i) {
        if (!(watched[i].revents & (POLLIN | POLLHUP))) continue;
        char buffer[4096];
        const ssize_t read = ::read(watched[i].fd, buffer, sizeof(buffer));
        if (read > 0) {
          bytes_read_ += read;
        } else {
          ::close(watched[i].fd);
          std::erase(clients_, watched[i].fd);
        }
      }
    }
  }

  fs::path path_;
  int listener_ = -1;
  bool listening_ = false;
  std::vector<int> clients_;  // only the server thread touches them while it runs
  std::atomic<long long> bytes_read_ = 0;
  std::atomic<bool> stop_ = false;
  std::thread server_;
};

// Ends the test program with a message when the program under test has not ended in time, so that
// a hang is told as the failure it is.
class EndingWatch {
 public:
  explicit EndingWatch(std::chrono::seconds limit)
      : watch_([this, limit] {
          std::unique_lock lock(lock_);
          if (!ended_changed_.wait_for(lock, limit, [this] { return ended_; })) {
            std::fprintf(stderr, "The program did not end within %lld s of being closed.\n",
                         static_cast<long long>(limit.count()));
            std::fflush(stderr);
            std::_Exit(1);
          }
        }) {}
  ~EndingWatch() {
    {
      const std::lock_guard lock(lock_);
      ended_ = true;
    }
    ended_changed_.notify_all();
    watch_.join();
  }
  EndingWatch(const EndingWatch&) = delete;
  EndingWatch& operator=(const EndingWatch&) = delete;

 private:
  std::mutex lock_;
  std::condition_variable ended_changed_;
  bool ended_ = false;
  std::thread watch_;
};

TEST_F(ShellWindow, TheFirstUnheardAnnouncementIsNotedAndTheSpeechServiceEndsWithTheProgram) {
  if (!speech_service_installed())
    GTEST_SKIP() << "needs the speech-dispatcher service and the toolkit's plugin for it";
  if (circuit::sound_output_present()) GTEST_SKIP() << "the machine has a sound output: announcements would be heard";
  const std::vector<circuit::ServiceProcess> before = circuit::running_speech_services();
  std::vector<circuit::ServiceProcess> started;
  {
    ShellRuntime runtime(kExample, english_settings());
    announce_one_circuit(runtime);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(wait_for([&] { return shown_status(runtime).find(kNote) != std::string::npos; }, 60s))
        << "the panel shows: " << shown_status(runtime);
    EXPECT_EQ(shown_status(runtime).rfind("[A] 2 item(s)", 0), 0u) << shown_status(runtime);
    started = circuit::services_started_since(before, circuit::running_speech_services());
  }
  // What the program started is gone with it; what ran before it still runs.
  for (const circuit::ServiceProcess& process : started)
    EXPECT_TRUE(wait_for([&] { return !alive(process); }, 10s)) << "process " << process.pid << " outlived the program";
  for (const circuit::ServiceProcess& process : before) EXPECT_TRUE(alive(process)) << "process " << process.pid;
}

TEST_F(ShellWindow, AProgramWhoseSpeechServiceStopsAnsweringStillEnds) {
  if (!speech_service_installed()) GTEST_SKIP() << "needs the speech-dispatcher service and the toolkit's plugin for it";
  SilentSpeechService service;
  ASSERT_TRUE(service.listening()) << std::strerror(errno);
  const test_support::ChangedEnvironment pointed{{"SPEECHD_ADDRESS", service.address()}};
  auto runtime = std::make_unique<ShellRuntime>(kExample, english_settings());
  announce_one_circuit(*runtime);
  if (HasFatalFailure()) return;
  // The announcement has made the speech thread connect and ask: it now waits on an answer that
  // never comes.
  ASSERT_TRUE(wait_for([&] { return service.asked(); }, 60s)) << "the speech client never asked the service";
  QTest::qWait(200);

  const EndingWatch watch(90s);
  const auto closed = std::chrono::steady_clock::now();
  runtime.reset();
  const auto took = std::chrono::steady_clock::now() - closed;
  EXPECT_LT(took, 20s) << "the program took " << std::chrono::duration_cast<std::chrono::seconds>(took).count()
                       << " s to end";
}

// The speech client starts the speech service itself, with the command SPEECHD_CMD names, when none
// answers; a service that reports a start and ends before the client reaches it (as one does that
// finds no voice or no sound it can use) leaves nothing to speak with. The panel says so, and what
// the client library dropped on the way is not taken for a leak of the program when it ends.
TEST_F(ShellWindow, AnAnnouncementWhoseSpeechServiceEndsAtOnceIsNoted) {
  if (!speech_service_installed()) GTEST_SKIP() << "needs the speech-dispatcher service and the toolkit's plugin for it";
  const fs::path folder = fs::temp_directory_path() / fmt::format("vorn-ended-speechd-{}", ::getpid());
  fs::create_directories(folder);
  const fs::path command = folder / "speech-service";
  {
    std::ofstream script(command);
    script << "#!/bin/sh\nexit 0\n";
  }
  fs::permissions(command, fs::perms::owner_all);
  {
    // A sound server is named (over the network, so taken as there): what is missing is the voice.
    const test_support::ChangedEnvironment changed{{"SPEECHD_CMD", command.string()},
                                                   {"SPEECHD_ADDRESS", "unix_socket:" + (folder / "speechd.sock").string()},
                                                   {"PULSE_SERVER", "tcp:127.0.0.1:4713"}};
    ShellRuntime runtime(kExample, english_settings());
    announce_one_circuit(runtime);
    if (!HasFatalFailure()) {
      EXPECT_TRUE(wait_for([&] { return shown_status(runtime).find(kNoVoiceNote) != std::string::npos; }, 30s))
          << "the panel shows: " << shown_status(runtime);
    }
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace vorn::previewer

// The speech output speaking for real: a private sound server with a null sink is started for the
// test process (so that the two locale runs of this program do not hear each other), the speech
// service is started on demand by the engine, and what reaches the sink is recorded from its
// monitor. Without the sound server or the speech service installed the tests are skipped.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextToSpeech>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <sys/prctl.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "previewer/circuit/qt/speech_announcer.hpp"
#include "previewer/circuit/qt/speech_service_processes.hpp"
#include "previewer/tests/support/changed_environment.hpp"

// The speech client library parses the service's voice list (thousands of lines) with repeated
// string searches, each of which the address checker's own search would scan whole again: that
// check is left out here, or the engine would take minutes to start. What the library keeps for the
// process's life is listed, with the reasons, in the suppression file beside this one.
extern "C" const char* __asan_default_options() { return "intercept_strstr=0"; }
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0:suppressions=" VORN_TEST_FOLDER "/lsan.supp";
}

namespace vorn::previewer::circuit {
namespace {

using namespace std::chrono_literals;
using test_support::ChangedEnvironment;

constexpr int kRecordRate = 16000;

void ensure_application() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "speech_test";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}

// The events of one announcer, in the order the speech thread reported them.
struct Events {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<SpeechEvent> list;

  SpeechAnnouncer::Watcher watcher() {
    return [this](const SpeechEvent& event) {
      {
        const std::lock_guard lock(mutex);
        list.push_back(event);
      }
      changed.notify_all();
    };
  }
  // Waits until `count` events of the kind have come; false on timeout.
  bool wait_for(SpeechEvent::Kind kind, std::size_t count, std::chrono::seconds limit = 30s) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, limit, [&] {
      std::size_t n = 0;
      for (const SpeechEvent& e : list) n += e.kind == kind ? 1 : 0;
      return n >= count;
    });
  }
  std::vector<SpeechEvent> of_kind(SpeechEvent::Kind kind) {
    const std::lock_guard lock(mutex);
    std::vector<SpeechEvent> out;
    for (const SpeechEvent& e : list)
      if (e.kind == kind) out.push_back(e);
    return out;
  }
  void clear() {
    const std::lock_guard lock(mutex);
    list.clear();
  }
};

// The sound server and the recorder end with the test program, even when it is killed.
void end_with_the_test(QProcess& process) {
  process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// A private sound server with the sink "nullsink"; the speech service that the engine starts
// inherits its address and runtime folder.
class NullSink {
 public:
  bool start() {
    if (QStandardPaths::findExecutable("pulseaudio").isEmpty() || QStandardPaths::findExecutable("parec").isEmpty() ||
        QStandardPaths::findExecutable("speech-dispatcher").isEmpty())
      return false;
    if (!runtime_.isValid()) return false;
    QFile::setPermissions(runtime_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray dir = runtime_.path().toUtf8();
    setenv("XDG_RUNTIME_DIR", dir.constData(), 1);
    setenv("PULSE_SERVER", ("unix:" + dir + "/pulse/native").constData(), 1);
    unsetenv("SPEECHD_ADDRESS");
    server_.setProgram("pulseaudio");
    end_with_the_test(server_);
    server_.setArguments({"-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no",
                          "--load=module-null-sink sink_name=nullsink", "--load=module-native-protocol-unix"});
    server_.setStandardOutputFile(QProcess::nullDevice());
    server_.setStandardErrorFile(QProcess::nullDevice());
    server_.start();
    if (!server_.waitForStarted(5000)) return false;
    for (int i = 0; i < 100; ++i) {
      if (QFile::exists(runtime_.path() + "/pulse/native")) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  ~NullSink() {
    if (server_.state() != QProcess::NotRunning) {
      server_.terminate();
      if (!server_.waitForFinished(3000)) server_.kill();
      server_.waitForFinished(3000);
    }
  }
  QString path() const { return runtime_.path(); }

 private:
  QTemporaryDir runtime_;
  QProcess server_;
};

// Records the sink's monitor into a file while it lives.
class Recording {
 public:
  explicit Recording(const QString& file) : file_(file) {
    recorder_.setProgram("parec");
    end_with_the_test(recorder_);
    recorder_.setArguments({"-d", "nullsink.monitor", "--format=s16le", "--rate=16000", "--channels=1", "--raw"});
    recorder_.setStandardOutputFile(file_);
    recorder_.setStandardErrorFile(QProcess::nullDevice());
    recorder_.start();
    recorder_.waitForStarted(5000);
    std::this_thread::sleep_for(300ms);
  }
  // Stops recording and gives the seconds in which something was heard (10 ms windows).
  double heard_seconds() {
    std::this_thread::sleep_for(300ms);
    recorder_.terminate();
    recorder_.waitForFinished(3000);
    QFile file(file_);
    if (!file.open(QIODevice::ReadOnly)) return 0.0;
    const QByteArray bytes = file.readAll();
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.constData());
    const std::size_t count = static_cast<std::size_t>(bytes.size()) / 2;
    constexpr std::size_t window = kRecordRate / 100;
    std::size_t voiced = 0;
    for (std::size_t start = 0; start + window <= count; start += window) {
      int peak = 0;
      for (std::size_t i = start; i < start + window; ++i) peak = std::max(peak, std::abs(int{samples[i]}));
      voiced += peak > 300 ? 1 : 0;
    }
    return static_cast<double>(voiced) / 100.0;
  }

 private:
  QString file_;
  QProcess recorder_;
};

class SpeechAnnouncerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ensure_application();
    sink_ = new NullSink();
    if (!sink_->start()) {
      delete sink_;
      sink_ = nullptr;
      return;
    }
    events_ = new Events();
    announcer_ = new SpeechAnnouncer(events_->watcher());
    announcer_->prepare();
  }
  static void TearDownTestSuite() {
    delete announcer_;
    delete events_;
    delete sink_;
    announcer_ = nullptr;
    events_ = nullptr;
    sink_ = nullptr;
  }
  void SetUp() override {
    if (!sink_) GTEST_SKIP() << "no sound server or speech service installed";
    events_->clear();
    for (int i = 0; i < 1200 && announcer_->availability() == SpeechAvailability::Unknown; ++i)
      std::this_thread::sleep_for(50ms);
    ASSERT_NE(announcer_->availability(), SpeechAvailability::Unknown) << "the speech engine did not start in 60 s";
    if (announcer_->availability() != SpeechAvailability::Available) GTEST_SKIP() << "the speech service has no voice";
  }

  static NullSink* sink_;
  static Events* events_;
  static SpeechAnnouncer* announcer_;
};

NullSink* SpeechAnnouncerTest::sink_ = nullptr;
Events* SpeechAnnouncerTest::events_ = nullptr;
SpeechAnnouncer* SpeechAnnouncerTest::announcer_ = nullptr;

TEST_F(SpeechAnnouncerTest, AStepIsSpokenIntoTheSinkAndTwoStepsCloseTogetherAreBothHeard) {
  // The step alone, twice: the shorter hearing is its length. A step whose speech service ended
  // under it is spoken again from its start on a new one, and heard longer.
  double single = 0.0;
  for (const char* file : {"/one.raw", "/one-again.raw"}) {
    events_->clear();
    Recording one(sink_->path() + file);
    announcer_->speak(speech_request("Circuit A1, 3 locations", 0, "en"));
    ASSERT_TRUE(events_->wait_for(SpeechEvent::Kind::Ready, 1));
    const double heard = one.heard_seconds();
    EXPECT_GT(heard, 0.3);
    single = single == 0.0 ? heard : std::min(single, heard);
    const std::vector<SpeechEvent> first = events_->of_kind(SpeechEvent::Kind::Speaking);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].text, "Circuit A1, 3 locations");
  }

  events_->clear();
  Recording two(sink_->path() + "/two.raw");
  announcer_->speak(speech_request("Circuit A1, 3 locations", 0, "en"));
  std::this_thread::sleep_for(50ms);
  announcer_->speak(speech_request("Circuit A1, 3 locations", 0, "en"));
  ASSERT_TRUE(events_->wait_for(SpeechEvent::Kind::Ready, 2));
  const double both = two.heard_seconds();
  // Neither cut the other off: about twice the single step was heard.
  EXPECT_GT(both, 1.6 * single) << "single " << single << " s, both " << both << " s";
  const std::vector<SpeechEvent> spoken = events_->of_kind(SpeechEvent::Kind::Speaking);
  ASSERT_EQ(spoken.size(), 2u);
}

TEST_F(SpeechAnnouncerTest, VoicesFollowTheLanguageAndTheRateIsKeptWithinItsRange) {
  struct Case {
    const char* language;
    const char* locale;  // empty: the engine's default
  };
  const Case cases[] = {{"EN-us", "en_US"}, {"en", "en_US"}, {"de", "de_DE"}, {"zh", ""}, {"pt-BR", ""}};
  for (const Case& c : cases) announcer_->speak(speech_request("A", 25, c.language));
  ASSERT_TRUE(events_->wait_for(SpeechEvent::Kind::Ready, std::size(cases)));
  const std::vector<SpeechEvent> spoken = events_->of_kind(SpeechEvent::Kind::Speaking);
  ASSERT_EQ(spoken.size(), std::size(cases));
  for (std::size_t i = 0; i < spoken.size(); ++i) {
    const std::string expected = *cases[i].locale ? cases[i].locale : announcer_->default_locale();
    EXPECT_EQ(spoken[i].locale, expected) << cases[i].language;
    EXPECT_FALSE(spoken[i].voice.empty()) << cases[i].language;
    EXPECT_DOUBLE_EQ(spoken[i].rate, 1.0) << cases[i].language;
  }
  // The two languages without a voice of their own speak with the same default voice.
  EXPECT_EQ(spoken[3].voice, spoken[4].voice);
}

// The speech service ended under an announcement (its process killed, as when it fails): the
// announcement is spoken again from its start on a service started anew, told once as begun, and
// heard; the output can still speak.
TEST_F(SpeechAnnouncerTest, AnAnnouncementWhoseServiceEndsUnderItIsSpokenOnANewOne) {
  const std::vector<ServiceProcess> services = running_speech_services();
  ASSERT_FALSE(services.empty()) << "no speech service listens where the output speaks";
  Recording recording(sink_->path() + "/again.raw");
  announcer_->speak(speech_request("Circuit A1, 3 locations, and circuit A2, 4 locations", 0, "en"));
  ASSERT_TRUE(events_->wait_for(SpeechEvent::Kind::Speaking, 1));
  for (const ServiceProcess& service : services) ::kill(service.pid, SIGKILL);
  ASSERT_TRUE(events_->wait_for(SpeechEvent::Kind::Ready, 1, 40s)) << "the announcement was not finished";
  EXPECT_EQ(events_->of_kind(SpeechEvent::Kind::Speaking).size(), 1u);
  EXPECT_TRUE(events_->of_kind(SpeechEvent::Kind::Unavailable).empty());
  EXPECT_GT(recording.heard_seconds(), 0.3);
  EXPECT_EQ(announcer_->availability(), SpeechAvailability::Available);
  EXPECT_NE(running_speech_services(), services) << "no new service was started";
}

TEST(SpeechWithoutService, TheOutputSaysSoAndNothingWaits) {
  ensure_application();
  if (QStandardPaths::findExecutable("speech-dispatcher").isEmpty()) GTEST_SKIP() << "no speech service installed";
  // A speech service address that cannot be reached (nor started there). A sound server is named
  // (over the network, so taken as there): what is missing is the voice.
  QTemporaryDir nowhere;
  const ChangedEnvironment changed{
      {"SPEECHD_ADDRESS", "unix_socket:" + nowhere.path().toStdString() + "/missing/speechd.sock"},
      {"PULSE_SERVER", "tcp:127.0.0.1:4713"}};
  Events events;
  SpeechAnnouncer announcer(events.watcher());
  const auto before = std::chrono::steady_clock::now();
  announcer.speak(speech_request("Circuit A1, 3 locations", 0, "en"));
  EXPECT_LT(std::chrono::steady_clock::now() - before, 50ms);
  EXPECT_TRUE(events.wait_for(SpeechEvent::Kind::Unavailable, 1));
  EXPECT_EQ(announcer.availability(), SpeechAvailability::Unavailable);
  for (const SpeechEvent& event : events.of_kind(SpeechEvent::Kind::Unavailable)) EXPECT_FALSE(event.no_sound);
}

// A speech service of its own whose sound output cannot be opened: the announcement is never heard
// to its end, the output says it cannot speak, and so does every later announcement at once.
TEST(SpeechWithoutSound, TheOutputSaysItHasNoSoundWhenNothingIsEverSpoken) {
  ensure_application();
  if (QStandardPaths::findExecutable("speech-dispatcher").isEmpty()) GTEST_SKIP() << "no speech service installed";
  // The service is started for this test in a runtime folder of its own, with a sound server
  // that is not there.
  QTemporaryDir home;
  const std::string runtime = home.path().toStdString();
  const ChangedEnvironment changed{
      {"XDG_RUNTIME_DIR", runtime}, {"PULSE_SERVER", "unix:" + runtime + "/no-pulse"}, {"SPEECHD_ADDRESS", std::nullopt}};
  Events events;
  SpeechAnnouncer announcer(events.watcher());
  announcer.speak(speech_request("Circuit A1, 3 locations", 0, "en"));
  EXPECT_TRUE(events.wait_for(SpeechEvent::Kind::Unavailable, 1, 40s));
  EXPECT_TRUE(events.of_kind(SpeechEvent::Kind::Ready).empty());
  // It has its voices: what it lacks is a sound output, and it says so.
  EXPECT_EQ(announcer.availability(), SpeechAvailability::NoSound);
  for (const SpeechEvent& event : events.of_kind(SpeechEvent::Kind::Unavailable)) EXPECT_TRUE(event.no_sound);
  // The panel asks the output after handing over each step: the next one learns it at once.
  announcer.speak(speech_request("Circuit A2, 1 location", 0, "en"));
  EXPECT_TRUE(events.wait_for(SpeechEvent::Kind::Unavailable, 2, 2s));
}

// The speech client starts the service itself, with the command SPEECHD_CMD names, when none
// answers. A service that cannot be started, or that starts and ends before the client reaches it
// (as one does that finds no voice or no sound it can use), leaves the output unable to speak: it
// says so, nothing waits, and what the client library dropped on the way is not taken for a leak of
// the program when it ends.
TEST(SpeechWhoseServiceDoesNotStay, TheOutputSaysSoAndNothingWaits) {
  ensure_application();
  if (QTextToSpeech::availableEngines() != QStringList{QStringLiteral("speechd")})
    GTEST_SKIP() << "needs the toolkit's speech-dispatcher plugin alone";
  struct Case {
    const char* what;
    const char* script;  // the stand-in service's shell script; none: the command does not exist
  };
  const Case cases[] = {
      {"the service's program is missing", nullptr},
      {"the service refuses to start", "echo 'no voice to speak with' >&2\nexit 1\n"},
      {"the service reports a start and ends at once", "exit 0\n"},
  };
  for (const Case& c : cases) {
    QTemporaryDir home;
    const QString command = home.path() + QStringLiteral("/speech-service");
    if (c.script) {
      QFile file(command);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << c.what;
      file.write(QByteArray("#!/bin/sh\n") + c.script);
      file.close();
      file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const std::string runtime = home.path().toStdString();
    // A sound server is named (over the network, so taken as there): what is missing is the voice.
    const ChangedEnvironment changed{{"XDG_RUNTIME_DIR", runtime},
                                     {"SPEECHD_ADDRESS", "unix_socket:" + runtime + "/speechd.sock"},
                                     {"SPEECHD_CMD", command.toStdString()},
                                     {"PULSE_SERVER", "tcp:127.0.0.1:4713"}};
    Events events;
    SpeechAnnouncer announcer(events.watcher());
    const auto before = std::chrono::steady_clock::now();
    announcer.speak(speech_request("Circuit A1, 3 locations", 0, "en"));
    EXPECT_LT(std::chrono::steady_clock::now() - before, 50ms) << c.what;
    EXPECT_TRUE(events.wait_for(SpeechEvent::Kind::Unavailable, 1, 10s)) << c.what;
    EXPECT_EQ(announcer.availability(), SpeechAvailability::Unavailable) << c.what;
  }
}

}  // namespace
}  // namespace vorn::previewer::circuit

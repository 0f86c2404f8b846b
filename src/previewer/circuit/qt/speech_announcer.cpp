#include "previewer/circuit/qt/speech_announcer.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocale>
#include <QObject>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTextToSpeech>
#include <QThread>
#include <QTimer>
#include <QVoice>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "previewer/circuit/qt/sound_output.hpp"
#include "previewer/circuit/qt/speech_service_processes.hpp"

namespace vorn::previewer::circuit {
namespace {

// An announcement that the speech service never finishes is given up after this, so that the
// ones behind it are still spoken.
constexpr int kUtteranceLimitMs = 60'000;
// A speech service that cannot reach a sound output takes announcements and reports them spoken
// without ever finishing them. An announcement not done long after its text could have been read
// out (a generous start, then a slow reader's pace per character, doubled for the slower rates) is
// taken to mean that there is no sound.
constexpr int kSoundStartMs = 8'000;
constexpr int kSoundMsPerCharacter = 150;
// While an announcement is spoken, whether the speech service still runs is looked at this often.
constexpr int kServiceWatchMs = 500;
// Letting go of the speech service is waited for this long when the program ends. A service that
// no longer answers holds the speech thread inside the speech client for ever, and the program
// must still end.
constexpr std::chrono::seconds kCloseLimit{5};

int sound_limit_ms(const SpeechRequest& request) {
  const auto characters = static_cast<long long>(QString::fromStdString(request.text).size());
  const long long pace = request.rate < 0 ? 2 * kSoundMsPerCharacter : kSoundMsPerCharacter;
  return static_cast<int>(std::min<long long>(kSoundStartMs + characters * pace, kUtteranceLimitMs - 1));
}

// What can be told without talking to the speech service: no engine plugin, or only the
// speech-dispatcher one while speech-dispatcher is not installed, cannot speak.
SpeechAvailability availability_before_start() {
  const QStringList engines = QTextToSpeech::availableEngines();
  if (engines.isEmpty()) return SpeechAvailability::Unavailable;
  if (engines == QStringList{QStringLiteral("speechd")} &&
      QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty())
    return SpeechAvailability::Unavailable;
  return SpeechAvailability::Unknown;
}

// Speech threads that did not come back from letting go of the service. A running thread may not
// be destroyed, so each is left running to the program's end, held here (never freed) so that it
// stays reachable.
struct LeftSpeechThreads {
  std::mutex lock;
  std::vector<std::pair<QThread*, QObject*>> threads;  // the thread and the speaker living on it
};

void leave_running(QThread* thread, QObject* speaker) {
  static auto* const left = new LeftSpeechThreads;
  const std::lock_guard lock(left->lock);
  left->threads.emplace_back(thread, speaker);
}

}  // namespace

// Owns the engine and the queue; lives on the speech thread and is only touched there, except for
// the availability and the default locale, which the other threads read.
struct SpeechAnnouncer::Speaker : QObject {
  Speaker(Watcher watcher, SpeechAvailability known) : watcher(std::move(watcher)), availability(known) {}

  // Makes the engine once, at the first announcement (or when asked to get ready).
  void start() {
    if (engine || availability == SpeechAvailability::Unavailable || availability == SpeechAvailability::NoSound) return;
    // Making the engine connects to the service, starting it when none runs; the started service
    // detaches from the client that started it, so what came up is told apart when the engine goes.
    // An engine made again after its service ended counts from the first one.
    if (!engine_begun) {
      std::vector<ServiceProcess> running = running_speech_services();
      const std::lock_guard lock(names);
      services_before = std::move(running);
      engine_begun = true;
    }
    engine = new QTextToSpeech(this);
    // The service the engine now talks to, whose end is watched for while it speaks.
    engine_services = running_speech_services();
    if (engine->state() == QTextToSpeech::Error || engine->availableVoices().isEmpty()) {
      availability = sound_output_present() ? SpeechAvailability::Unavailable : SpeechAvailability::NoSound;
      return;
    }
    // The speech client starts in the "C" locale when the process has none; the engine's own
    // default voice then belongs to no language, so an English one is taken where there is one.
    if (engine->locale() == QLocale::c()) {
      const QLocale english(QLocale::English, QLocale::UnitedStates);
      if (engine->availableLocales().contains(english)) engine->setLocale(english);
    }
    home_locale = engine->locale();
    home_voice = engine->voice();
    {
      const std::lock_guard lock(names);
      home_locale_name = home_locale.name().toStdString();
    }
    if (!guard) {
      guard = new QTimer(this);
      guard->setSingleShot(true);
      QObject::connect(guard, &QTimer::timeout, this, [this] { finish(); });
      start_guard = new QTimer(this);
      start_guard->setSingleShot(true);
      QObject::connect(start_guard, &QTimer::timeout, this, [this] {
        if (current) fail(SpeechAvailability::NoSound);
      });
      service_watch = new QTimer(this);
      QObject::connect(service_watch, &QTimer::timeout, this, [this] {
        if (current && service_ended()) fail(SpeechAvailability::NoSound);
      });
    }
    QObject::connect(engine, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
      if (!current) return;
      if (state == QTextToSpeech::Speaking) {
        started = true;
        // An announcement spoken again on a new service was told as begun already.
        if (!resumed) report(SpeechEvent::Kind::Speaking);
      } else if (state == QTextToSpeech::Error) {
        // The engine has its voices: what fails now is the sound, or the service itself.
        fail(SpeechAvailability::NoSound);
      } else if (state == QTextToSpeech::Ready && started) {
        finish();
      }
    });
    availability = SpeechAvailability::Available;
  }

  // The service the engine talked to is no longer running: it ended (or was ended) under it.
  bool service_ended() const { return !engine_services.empty() && !any_still_running(engine_services); }

  // An announcement that went wrong. When the service has ended, the engine goes with it and a new
  // one, with a new service, speaks the announcement again from its start, once; otherwise, or
  // when the new service ends as well, the output gives up for the reason given.
  void fail(SpeechAvailability why) {
    if (!service_ended() || resumed) {
      give_up(service_ended() ? SpeechAvailability::Unavailable : why);
      return;
    }
    guard->stop();
    start_guard->stop();
    service_watch->stop();
    queue.push_front(std::move(*current));
    current.reset();
    delete std::exchange(engine, nullptr);
    engine_services.clear();
    availability = SpeechAvailability::Unknown;
    start();
    if (availability != SpeechAvailability::Available) {
      // The new service has no voice or no sound either: the announcement goes unheard.
      current = std::move(queue.front());
      queue.pop_front();
      report(SpeechEvent::Kind::Unavailable);
      current.reset();
      queue.clear();
      return;
    }
    resume_next = true;
    speak_next();
  }

  void enqueue(SpeechRequest request) {
    start();
    if (availability == SpeechAvailability::Unavailable || availability == SpeechAvailability::NoSound) {
      current = std::move(request);
      report(SpeechEvent::Kind::Unavailable);
      current.reset();
      return;
    }
    queue.push_back(std::move(request));
    speak_next();
  }

  void speak_next() {
    if (!engine || availability != SpeechAvailability::Available || current || queue.empty()) return;
    current = std::move(queue.front());
    queue.pop_front();
    started = false;
    resumed = std::exchange(resume_next, false);
    choose_voice(*current);
    engine->setRate(current->rate / 10.0);
    engine->setVolume(1.0);
    guard->start(kUtteranceLimitMs);
    start_guard->start(sound_limit_ms(*current));
    service_watch->start(kServiceWatchMs);
    engine->say(QString::fromStdString(current->text));
  }

  // The first voice of the request's locale when the engine has that locale, else the engine's
  // default voice.
  void choose_voice(const SpeechRequest& request) {
    if (request.voice_locale) {
      const QLocale wanted(QString::fromStdString(*request.voice_locale));
      if (engine->availableLocales().contains(wanted)) {
        engine->setLocale(wanted);
        const QList<QVoice> voices = engine->availableVoices();
        if (!voices.isEmpty()) engine->setVoice(voices.front());
        return;
      }
    }
    engine->setLocale(home_locale);
    engine->setVoice(home_voice);
  }

  void finish() {
    if (!current) return;
    guard->stop();
    start_guard->stop();
    service_watch->stop();
    report(SpeechEvent::Kind::Ready);
    current.reset();
    // The next one starts from the event loop, after the engine has finished its own bookkeeping.
    QMetaObject::invokeMethod(this, [this] { speak_next(); }, Qt::QueuedConnection);
  }

  // The service cannot speak (an error, or no sound output): this and the waiting announcements
  // are dropped, and so is every later one; the panel says so once.
  void give_up(SpeechAvailability why) {
    guard->stop();
    start_guard->stop();
    service_watch->stop();
    availability = why;
    engine->stop();
    report(SpeechEvent::Kind::Unavailable);
    current.reset();
    queue.clear();
  }

  void report(SpeechEvent::Kind kind) {
    const std::lock_guard lock(telling);
    if (!watcher || announcer_gone) return;
    SpeechEvent event;
    event.kind = kind;
    if (current) event.text = current->text;
    event.no_sound = availability == SpeechAvailability::NoSound;
    if (engine && kind != SpeechEvent::Kind::Unavailable) {
      event.locale = engine->locale().name().toStdString();
      event.voice = engine->voice().name().toStdString();
      event.rate = engine->rate();
    }
    watcher(event);
  }

  // Lets go of the speech service; returns the service processes that came up for this program.
  std::vector<ServiceProcess> close() {
    if (guard) guard->stop();
    if (start_guard) start_guard->stop();
    if (service_watch) service_watch->stop();
    const bool made = engine_begun;
    delete std::exchange(engine, nullptr);
    current.reset();
    queue.clear();
    if (!made) return {};
    return services_started_since(services_before, running_speech_services());
  }

  Watcher watcher;
  QTextToSpeech* engine = nullptr;
  // The service's processes before the engine was made; written under `names`, since the announcer
  // reads them when the speech thread does not come back.
  std::vector<ServiceProcess> services_before;
  bool engine_begun = false;
  // The service processes the engine talks to, noted as it was made.
  std::vector<ServiceProcess> engine_services;
  QTimer* guard = nullptr;
  QTimer* start_guard = nullptr;  // gives up on a service without sound
  QTimer* service_watch = nullptr;  // notices the service's end under an announcement
  std::deque<SpeechRequest> queue;
  std::optional<SpeechRequest> current;
  bool started = false;
  // The current announcement is spoken again after its service ended; the next one will be.
  bool resumed = false;
  bool resume_next = false;
  QLocale home_locale;
  QVoice home_voice;
  std::atomic<SpeechAvailability> availability;
  std::mutex names;
  std::string home_locale_name;
  // Set when the announcer gave up waiting for this speaker and went: whoever watched is told
  // nothing more.
  std::mutex telling;
  bool announcer_gone = false;
};

SpeechAnnouncer::SpeechAnnouncer(Watcher watcher) : thread_(std::make_unique<QThread>()) {
  thread_->setObjectName(QStringLiteral("vorn-speech"));
  speaker_ = new Speaker(std::move(watcher), availability_before_start());
  speaker_->moveToThread(thread_.get());
  QObject::connect(thread_.get(), &QThread::finished, speaker_, &QObject::deleteLater);
  thread_->start();
}

void SpeechAnnouncer::prepare() {
  QMetaObject::invokeMethod(speaker_, [speaker = speaker_] { speaker->start(); }, Qt::QueuedConnection);
}

SpeechAnnouncer::~SpeechAnnouncer() {
  struct Closing {
    std::mutex lock;
    std::condition_variable done_changed;
    bool done = false;
    std::vector<ServiceProcess> started;
  };
  // Shared with the speech thread, which may come back from the service after the announcer went.
  const auto closing = std::make_shared<Closing>();
  QMetaObject::invokeMethod(
      speaker_,
      [closing, speaker = speaker_] {
        std::vector<ServiceProcess> started = speaker->close();
        const std::lock_guard lock(closing->lock);
        closing->started = std::move(started);
        closing->done = true;
        closing->done_changed.notify_all();
      },
      Qt::QueuedConnection);
  const auto deadline = std::chrono::steady_clock::now() + kCloseLimit;
  bool closed = false;
  {
    std::unique_lock lock(closing->lock);
    closed = closing->done_changed.wait_until(lock, deadline, [&] { return closing->done; });
  }
  if (!closed) {
    // The speech thread is stuck in the service: it is left to itself. The service processes that
    // came up since it began making its engine are still ended, which also frees a thread stuck
    // on one of them.
    {
      const std::lock_guard lock(speaker_->telling);
      speaker_->announcer_gone = true;
    }
    std::optional<std::vector<ServiceProcess>> before;
    {
      const std::lock_guard lock(speaker_->names);
      if (speaker_->engine_begun) before = speaker_->services_before;
    }
    if (before) end_speech_services(services_started_since(*before, running_speech_services()));
    leave_running(thread_.release(), speaker_);
    return;
  }
  thread_->quit();
  const bool ended = thread_->wait(QDeadlineTimer(deadline));
  end_speech_services(closing->started);
  if (!ended) leave_running(thread_.release(), speaker_);
}

void SpeechAnnouncer::speak(SpeechRequest request) {
  QMetaObject::invokeMethod(
      speaker_, [speaker = speaker_, request = std::move(request)]() mutable { speaker->enqueue(std::move(request)); },
      Qt::QueuedConnection);
}

SpeechAvailability SpeechAnnouncer::availability() const { return speaker_->availability.load(); }

std::string SpeechAnnouncer::default_locale() const {
  const std::lock_guard lock(speaker_->names);
  return speaker_->home_locale_name;
}

}  // namespace vorn::previewer::circuit

#pragma once

// The program's speech output over the toolkit's text-to-speech. The speech engine lives on a
// thread of its own: making one asks the speech service for all its voices, which takes seconds,
// and nothing on the GUI thread may wait for that. It is made at the first announcement, so a
// session that never walks circuits never starts the speech service. Announcements are spoken one after another in
// the order given, each with the voice of its language, so that none cuts another off; the caller
// only hands them over.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "previewer/circuit/speech.hpp"

class QThread;

namespace vorn::previewer::circuit {

// What the speech thread did with an announcement, for whoever watches it (the tests).
struct SpeechEvent {
  enum class Kind : std::uint8_t { Speaking, Ready, Unavailable };
  Kind kind = Kind::Ready;
  std::string text;
  // The engine's locale ("de_DE") and voice name while the text is spoken; its rate (-1 to 1).
  std::string locale;
  std::string voice;
  double rate = 0.0;
  // Unavailable because the service has no sound output (the announcement was never heard), not
  // for want of a voice.
  bool no_sound = false;
};

class SpeechAnnouncer {
 public:
  using Watcher = std::function<void(const SpeechEvent&)>;
  // Starts the speech thread; the engine is made there at the first announcement. The watcher, if
  // any, is called on that thread. Going, the announcer ends the speech service processes that
  // came up for it; it waits a few seconds at most for the speech thread to let go of the service,
  // and leaves a thread that does not come back running.
  explicit SpeechAnnouncer(Watcher watcher = {});
  ~SpeechAnnouncer();
  SpeechAnnouncer(const SpeechAnnouncer&) = delete;
  SpeechAnnouncer& operator=(const SpeechAnnouncer&) = delete;

  // Makes the engine now, ahead of the first announcement; returns at once.
  void prepare();
  // Queues the announcement; returns at once, on any thread.
  void speak(SpeechRequest request);
  // Unavailable without a speech engine or service; otherwise unknown until the engine is made,
  // then whether it has a voice to speak with.
  SpeechAvailability availability() const;
  // The locale the engine speaks in for languages without a voice of their own.
  std::string default_locale() const;

  struct Speaker;

 private:
  std::unique_ptr<QThread> thread_;
  Speaker* speaker_ = nullptr;
};


}  // namespace vorn::previewer::circuit

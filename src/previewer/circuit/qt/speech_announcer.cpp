#include "previewer/circuit/qt/speech_announcer.hpp"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QTextToSpeech>
#include <QVoice>
#include <clocale>

#include "previewer/circuit/speech.hpp"

namespace vorn::previewer::circuit {
namespace {

void speak(const SpeechRequest& request) {
  // The speech service client reads the process's message locale; a program started in the "C"
  // locale would otherwise speak every language with the default voice.
  if (const char* current = std::setlocale(LC_MESSAGES, nullptr); current && std::string_view(current) == "C")
    std::setlocale(LC_MESSAGES, "");
  auto* speech = new QTextToSpeech();
  if (speech->state() == QTextToSpeech::Error) {
    speech->deleteLater();
    return;
  }
  if (request.voice_locale) {
    const QLocale locale(QString::fromStdString(*request.voice_locale));
    if (speech->availableLocales().contains(locale)) {
      speech->setLocale(locale);
      const QList<QVoice> voices = speech->availableVoices();
      if (!voices.isEmpty()) speech->setVoice(voices.front());
    }
  }
  speech->setRate(request.rate / 10.0);
  speech->setVolume(1.0);
  QObject::connect(speech, &QTextToSpeech::stateChanged, speech, [speech](QTextToSpeech::State state) {
    if (state == QTextToSpeech::Ready || state == QTextToSpeech::Error) speech->deleteLater();
  });
  speech->say(QString::fromStdString(request.text));
}

}  // namespace

void install_qt_speech_output() { install_speech_output(&speak); }

}  // namespace vorn::previewer::circuit

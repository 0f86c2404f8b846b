#pragma once

// Announcements of the circuit navigation read aloud. The panel hands each text, the speech rate
// setting and the UI language to the installed speech output, which speaks it without making the
// panel wait; without one nothing is spoken. When the output finds no voice to speak with, or no
// sound output, the panel says so once in its status line.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::previewer::circuit {

struct SpeechRequest {
  std::string text;
  // -10 (slowest) to 10 (fastest), 0 the voice's normal rate.
  int rate = 0;
  // The locale whose first voice speaks ("zh_CN", "en_US"); none keeps the default voice.
  std::optional<std::string> voice_locale;
};

// The voice locale of a UI language code (ASCII case ignored; two- or five-character codes only).
std::optional<std::string> speech_voice_locale(std::string_view language);

// The request for a text at a rate setting in a UI language: the rate kept within -10..10.
SpeechRequest speech_request(std::string text, int rate, std::string_view language);

// Whether the installed output can speak: unknown until it has asked the speech service;
// unavailable without a voice to speak with; no sound when the service took announcements that were
// never heard (it has no sound output to speak into).
enum class SpeechAvailability : std::uint8_t { Unknown, Available, Unavailable, NoSound };

using SpeechOutput = std::function<void(SpeechRequest)>;
using SpeechAvailabilityProbe = std::function<SpeechAvailability()>;
// The program's speech output, installed once by the toolkit side; tests install their own. Without
// a probe the output's availability stays unknown.
void install_speech_output(SpeechOutput output, SpeechAvailabilityProbe probe = {});
// Hands the text to the installed output, if any; returns at once with what is known of the
// output's availability (unknown when none is installed).
SpeechAvailability speech_worker(std::string text, int rate, std::string_view language);

}  // namespace vorn::previewer::circuit

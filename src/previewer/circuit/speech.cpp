/*
 * Turns a text, a rate setting and a UI language into a request and passes it to the output
 * callback that is installed at that moment. The callback and its probe sit in one function-local
 * static, reached under a mutex and replaced together. A speaking call copies the pair under the
 * lock and calls the copies after releasing it.
 */
#include "previewer/circuit/speech.hpp"

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace vorn::previewer::circuit {
namespace {

struct VoiceLocale {
  std::string_view language;
  std::string_view locale;
};

constexpr std::array<VoiceLocale, 18> kVoiceLocales{{
    {"zh-cn", "zh_CN"}, {"zh-tw", "zh_TW"}, {"en", "en_US"},    {"en-us", "en_US"}, {"ja", "ja_JP"}, {"ja-jp", "ja_JP"},
    {"ko", "ko_KR"},    {"ko-kr", "ko_KR"}, {"de", "de_DE"},    {"de-de", "de_DE"}, {"fr", "fr_FR"}, {"fr-fr", "fr_FR"},
    {"it", "it_IT"},    {"it-it", "it_IT"}, {"pt", "pt_PT"},    {"pt-pt", "pt_PT"}, {"bo", "bo_CN"}, {"bo-cn", "bo_CN"},
}};

struct InstalledOutput {
  SpeechOutput speak;
  SpeechAvailabilityProbe probe;
};

std::mutex& output_mutex() {
  static std::mutex mutex;
  return mutex;
}

InstalledOutput& output() {
  static InstalledOutput installed;
  return installed;
}

}  // namespace

std::optional<std::string> speech_voice_locale(std::string_view language) {
  // The length alone does not decide: "zh" and "pt-br" pass here but have no table entry, so they
  // end without a locale too and the default voice is kept.
  if (language.size() != 2 && language.size() != 5) return std::nullopt;
  const std::string folded = zaruziru::ascii_lower(language);
  for (const VoiceLocale& entry : kVoiceLocales)
    if (entry.language == folded) return std::string(entry.locale);
  return std::nullopt;
}

SpeechRequest speech_request(std::string text, int rate, std::string_view language) {
  return SpeechRequest{std::move(text), std::clamp(rate, -10, 10), speech_voice_locale(language)};
}

void install_speech_output(SpeechOutput speak, SpeechAvailabilityProbe probe) {
  const std::lock_guard lock(output_mutex());
  output() = InstalledOutput{std::move(speak), std::move(probe)};
}

SpeechAvailability speech_worker(std::string text, int rate, std::string_view language) {
  InstalledOutput installed;
  {
    // The copy lets the callbacks run without the lock. Were it held, a callback that installs an
    // output would lock the same non-recursive mutex twice.
    const std::lock_guard lock(output_mutex());
    installed = output();
  }
  if (!installed.speak) return SpeechAvailability::Unknown;
  installed.speak(speech_request(std::move(text), rate, language));
  return installed.probe ? installed.probe() : SpeechAvailability::Unknown;
}

}  // namespace vorn::previewer::circuit

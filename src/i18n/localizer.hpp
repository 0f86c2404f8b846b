#pragma once

// The localiser behind `tr`: the Fluent resources of the languages chosen from the user's
// preferences, with en-US as the fallback, and the lookup of one attribute's text. One localiser
// exists per process; it is built on first use and its languages do not change afterwards.

#include <atomic>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/fluent/fluent_bundle.hpp"
#include "i18n/language_id.hpp"

namespace vorn::i18n {

// Where the runtime reads resources: the available paths, and the files stored at a path.
class AssetSource {
 public:
  virtual ~AssetSource() = default;
  virtual std::vector<std::string_view> file_names() const = 0;
  virtual std::vector<std::string_view> files(std::string_view path) const = 0;
};

// The resources built into the executable.
class EmbeddedAssets final : public AssetSource {
 public:
  std::vector<std::string_view> file_names() const override;
  std::vector<std::string_view> files(std::string_view path) const override;
};

struct LocalizerError {
  enum class Kind { InvalidLanguageId, NoLanguages, MissingFallback, NotUtf8, Several } kind;
  std::string text;
};

// The UI language choices, in value order, and the locale each requests (System: the user's).
enum class UiLanguage {
  System,
  English,
  Turkish,
  Dutch,
  French,
  German,
  Hindi,
  Russian,
  ChineseSimplified,
  Spanish,
  Portuguese,
  Arabic,
  Japanese,
};

std::string_view ui_language_locale(UiLanguage language);  // "" for System
std::string_view ui_language_label_id(UiLanguage language);  // the attribute of message "language"

class Localizer {
 public:
  Localizer(std::string domain, LanguageId fallback);
  ~Localizer();

  // Negotiates the requested languages against the source's and loads the result.
  std::expected<std::vector<LanguageId>, LocalizerError> negotiate_and_load(const AssetSource& source,
                                                                             const std::vector<LanguageId>& requested);

  // Loads the languages in order, replacing the loaded set as a whole. A language without a
  // resource is left out, except the fallback, whose absence is an error.
  std::expected<void, LocalizerError> load(const AssetSource& source, const std::vector<LanguageId>& languages);

  // The attribute's text in the first loaded language that has it, or the text that names both ids.
  std::string attribute_text(std::string_view message, std::string_view attribute) const;

  std::vector<LanguageId> loaded_languages() const;
  const LanguageId& fallback() const { return fallback_; }

 private:
  struct LoadedSet;

  std::string domain_;
  LanguageId fallback_;
  std::atomic<std::shared_ptr<const LoadedSet>> loaded_;
};

std::expected<void, LocalizerError> select_ui_language(Localizer& localizer, UiLanguage language);

// The process's localiser: the system's languages, or en-US when they cannot be loaded.
std::unique_ptr<Localizer> init_localizer();

// The one localiser of the process, built by init_localizer on first use (other threads wait).
Localizer& localizer();

}  // namespace vorn::i18n

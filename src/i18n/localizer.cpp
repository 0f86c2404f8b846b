#include "i18n/localizer.hpp"

#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "i18n/fluent/fluent_parser.hpp"
#include "i18n/i18n_log.hpp"
#include "i18n/language_negotiation.hpp"
#include "i18n/localization_assets.hpp"
#include "i18n/system_languages.hpp"

namespace vorn::i18n {

namespace {

struct UiLanguageRow {
  std::string_view locale;
  std::string_view label_id;
};

constexpr UiLanguageRow ui_language_rows[] = {
    {"", "system"},          {"en-US", "english"}, {"tr-TR", "turkish"},  {"nl-NL", "dutch"},
    {"fr-FR", "french"},     {"de-DE", "german"},  {"hi-IN", "hindi"},    {"ru-RU", "russian"},
    {"zh-CN", "chinese-simplified"}, {"es-ES", "spanish"}, {"pt-BR", "portuguese"}, {"ar-SA", "arabic"},
    {"ja-JP", "japanese"},
};

std::string without_carriage_returns(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

constexpr std::string_view file_name_suffix = ".ftl";

}  // namespace

struct Localizer::LoadedSet {
  std::vector<LanguageId> languages;
  std::vector<fluent::FluentBundle> bundles;  // one per language, in the same order
};

std::vector<std::string_view> EmbeddedAssets::file_names() const { return LocalizationAssets::file_names(); }

std::vector<std::string_view> EmbeddedAssets::files(std::string_view path) const { return localization_files(path); }

std::string_view ui_language_locale(UiLanguage language) { return ui_language_rows[static_cast<std::size_t>(language)].locale; }

std::string_view ui_language_label_id(UiLanguage language) {
  return ui_language_rows[static_cast<std::size_t>(language)].label_id;
}

Localizer::Localizer(std::string domain, LanguageId fallback)
    : domain_(std::move(domain)), fallback_(std::move(fallback)), loaded_(std::make_shared<const LoadedSet>()) {}

Localizer::~Localizer() = default;

std::expected<std::vector<LanguageId>, LocalizerError> Localizer::negotiate_and_load(
    const AssetSource& source, const std::vector<LanguageId>& requested) {
  // The available languages are the folders of the paths that hold this domain's file.
  std::string file_name = "/" + domain_ + std::string(file_name_suffix);
  std::vector<LanguageId> available;
  for (std::string_view path : source.file_names()) {
    if (!path.ends_with(file_name)) continue;
    if (std::optional<LanguageId> id = parse_language_id(path.substr(0, path.size() - file_name.size())))
      available.push_back(std::move(*id));
  }
  std::vector<LanguageId> selected = negotiate_languages(requested, available, fallback_);
  std::expected<void, LocalizerError> loaded = load(source, selected);
  if (!loaded) return std::unexpected(std::move(loaded.error()));
  return selected;
}

std::expected<void, LocalizerError> Localizer::load(const AssetSource& source, const std::vector<LanguageId>& languages) {
  if (languages.empty()) return std::unexpected(LocalizerError{LocalizerError::Kind::NoLanguages, "no languages to load"});
  auto set = std::make_shared<LoadedSet>();
  std::vector<LocalizerError> errors;
  for (const LanguageId& language : languages) {
    std::string path = language.text() + "/" + domain_ + std::string(file_name_suffix);
    std::vector<std::string_view> files = source.files(path);
    if (files.empty()) {
      if (language == fallback_)
        errors.push_back({LocalizerError::Kind::MissingFallback,
                          fmt::format("no resource \"{}\" for the fallback language {}", path, language.text())});
      continue;
    }
    fluent::FluentBundle bundle(language.text());
    for (std::string_view bytes : files) {
      if (!zaruziru::is_valid_utf8(bytes)) {
        errors.push_back({LocalizerError::Kind::NotUtf8, fmt::format("resource \"{}\" is not valid UTF-8", path)});
        continue;
      }
      fluent::Resource resource = fluent::parse_resource(without_carriage_returns(bytes));
      for (const fluent::SyntaxError& error : resource.errors)
        log_error(fmt::format("{}: line {}: {}; the entry is left out", path, error.line, error.text));
      for (const std::string& clash : bundle.add_resource(std::move(resource)))
        log_error(fmt::format("{}: {}", path, clash));
    }
    set->languages.push_back(language);
    set->bundles.push_back(std::move(bundle));
  }
  if (errors.size() == 1) return std::unexpected(std::move(errors.front()));
  if (!errors.empty()) {
    std::string text = "several errors:";
    for (const LocalizerError& error : errors) text += " " + error.text + ";";
    text.pop_back();
    return std::unexpected(LocalizerError{LocalizerError::Kind::Several, std::move(text)});
  }
  loaded_.store(std::move(set), std::memory_order_release);
  return {};
}

std::string Localizer::attribute_text(std::string_view message, std::string_view attribute) const {
  std::shared_ptr<const LoadedSet> set = loaded_.load(std::memory_order_acquire);
  for (std::size_t i = 0; i < set->bundles.size(); ++i) {
    const fluent::Entry* entry = set->bundles[i].message(message);
    if (!entry) continue;
    auto found = entry->attributes.find(attribute);
    if (found == entry->attributes.end()) continue;
    std::vector<std::string> errors;
    std::string text = set->bundles[i].format_pattern(found->second, errors);
    for (const std::string& error : errors)
      log_error(fmt::format("{}: {}.{}: {}", set->languages[i].text(), message, attribute, error));
    return text;
  }
  std::string first = set->languages.empty() ? std::string("none") : set->languages.front().text();
  log_error(fmt::format("{}: no attribute \"{}\" of message \"{}\" in any loaded language", first, attribute, message));
  return fmt::format("No localization for message id: \"{}\" and attribute id: \"{}\"", message, attribute);
}

std::vector<LanguageId> Localizer::loaded_languages() const { return loaded_.load(std::memory_order_acquire)->languages; }

std::expected<void, LocalizerError> select_ui_language(Localizer& localizer, UiLanguage language) {
  std::vector<LanguageId> requested;
  if (language == UiLanguage::System) {
    requested = system_ui_languages();
    if (requested.empty()) requested.push_back(localizer.fallback());
  } else {
    requested.push_back(*parse_language_id(ui_language_locale(language)));
  }
  std::expected<std::vector<LanguageId>, LocalizerError> selected = localizer.negotiate_and_load(EmbeddedAssets{}, requested);
  if (!selected) return std::unexpected(std::move(selected.error()));
  return {};
}

std::unique_ptr<Localizer> init_localizer() {
  LanguageId fallback = *parse_language_id("en-US");
  auto localizer = std::make_unique<Localizer>(std::string(localization_domain), fallback);
  std::expected<void, LocalizerError> selected = select_ui_language(*localizer, UiLanguage::System);
  if (!selected) {
    std::string line = "Unable to load system UI language: " + selected.error().text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::expected<void, LocalizerError> english = localizer->load(EmbeddedAssets{}, {fallback});
    if (!english) {
      std::string panic = "fallback UI language must be embedded: " + english.error().text + "\n";
      std::fwrite(panic.data(), 1, panic.size(), stderr);
      std::abort();
    }
  }
  return localizer;
}

Localizer& localizer() {
  // A function-local static: built once, and any thread that comes meanwhile waits for it.
  static const std::unique_ptr<Localizer> instance = init_localizer();
  return *instance;
}

}  // namespace vorn::i18n

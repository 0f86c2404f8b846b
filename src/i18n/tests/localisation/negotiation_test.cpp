// Choosing the UI languages from the user's preferences and the desktop's locale variables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "i18n/first_start_language.hpp"
#include "i18n/language_negotiation.hpp"
#include "i18n/localization_assets.hpp"
#include "i18n/system_languages.hpp"

namespace {

using namespace vorn::i18n;

// Checks how language preferences become a list of UI languages, from raw locale variables to the
// embedded resource files. Texts are parsed to LanguageId values, negotiated against a fixed set
// with en-US as fallback, and turned back to text for comparison. The environment tests set the
// process's real variables through a scoped guard, so the guard has to be alive while the
// environment is read. This helper dereferences the parse result unchecked and must be given only
// well-formed identifiers.
std::vector<LanguageId> ids(const std::vector<std::string>& texts) {
  std::vector<LanguageId> out;
  for (const std::string& t : texts) out.push_back(*parse_language_id(t));
  return out;
}

std::vector<std::string> texts(const std::vector<LanguageId>& languages) {
  std::vector<std::string> out;
  for (const LanguageId& l : languages) out.push_back(l.text());
  return out;
}

const std::vector<std::string> built_in = {"ar-SA", "de-DE", "en-US", "es-ES", "fr-FR", "hi-IN",
                                           "ja-JP", "nl-NL", "pt-BR", "ru-RU", "tr-TR", "zh-CN"};

struct NegotiationCase {
  std::vector<std::string> requested;
  std::vector<std::string> selected;
};

// A request matches on language when the region differs: de-AT selects de-DE. The fallback closes
// the list unless it is already there, so {de-AT, en-GB} gives {de-DE, en-US} with no second
// en-US. Two requests that reach the same language also count once, as in the last row.
const NegotiationCase negotiation_cases[] = {
    {{"de-AT", "en-GB"}, {"de-DE", "en-US"}},
    {{"fr-CA"}, {"fr-FR", "en-US"}},
    {{"pt"}, {"pt-BR", "en-US"}},
    {{"zh-TW"}, {"zh-CN", "en-US"}},
    {{"ko-KR"}, {"en-US"}},
    {{"en-US", "de-DE"}, {"en-US", "de-DE"}},
    {{"en-US"}, {"en-US"}},
    {{}, {"en-US"}},
    {{"ja"}, {"ja-JP", "en-US"}},
    {{"und"}, {"en-US"}},
    {{"de-DE", "de-AT"}, {"de-DE", "en-US"}},
};

TEST(Negotiation, AgainstTheBuiltInLanguages) {
  std::vector<LanguageId> available = ids(built_in);
  LanguageId fallback = *parse_language_id("en-US");
  for (const NegotiationCase& c : negotiation_cases) {
    std::vector<LanguageId> requested = ids(c.requested);
    // The label tests for an empty request first, because front() on an empty vector is undefined.
    EXPECT_EQ(texts(negotiate_languages(requested, available, fallback)), c.selected)
        << (c.requested.empty() ? std::string("(none)") : c.requested.front());
  }
}

TEST(Negotiation, LanguageIdentifiers) {
  EXPECT_EQ(parse_language_id("zh_hant_tw")->text(), "zh-Hant-TW");
  EXPECT_EQ(parse_language_id("EN-us")->text(), "en-US");
  EXPECT_EQ(parse_language_id("sr-Latn-RS-ijekavsk")->variants, std::vector<std::string>{"ijekavsk"});
  EXPECT_EQ(parse_language_id("es-419")->region, "419");
  // An empty subtag, as in "de-" or "de--DE", fails the whole text; the valid part before it is
  // not returned.
  for (const char* bad : {"", "e", "english-x", "de-", "de--DE", "1234", "de-DE-x"})
    EXPECT_FALSE(parse_language_id(bad).has_value()) << bad;
  // Only missing subtags are filled in, so the given region AT survives. For zh-TW the script
  // follows from the region, giving Hant.
  EXPECT_EQ(add_likely_subtags(*parse_language_id("de-AT")).text(), "de-Latn-AT");
  EXPECT_EQ(add_likely_subtags(*parse_language_id("de-Latn")).text(), "de-Latn-DE");
  EXPECT_EQ(add_likely_subtags(*parse_language_id("zh-TW")).text(), "zh-Hant-TW");
}

// Sets the locale variables for one test and puts back what was there.
class LocaleVariables {
 public:
  // A null argument unsets its variable, while "" sets it to an empty value; the cases rely on
  // that difference. The old value is copied into a string before the change, since setenv may
  // invalidate the pointer getenv returned.
  LocaleVariables(const char* language, const char* lc_all, const char* lc_messages, const char* lang) {
    const char* values[] = {language, lc_all, lc_messages, lang};
    for (int i = 0; i < 4; ++i) {
      const char* old = std::getenv(names_[i]);
      saved_[i] = old ? std::optional<std::string>(old) : std::nullopt;
      if (values[i])
        ::setenv(names_[i], values[i], 1);
      else
        ::unsetenv(names_[i]);
    }
  }
  ~LocaleVariables() {
    for (int i = 0; i < 4; ++i) {
      if (saved_[i])
        ::setenv(names_[i], saved_[i]->c_str(), 1);
      else
        ::unsetenv(names_[i]);
    }
  }

 private:
  // The order must match the constructor's values array, because both are walked with the same
  // index.
  const char* names_[4] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  // An empty optional records that the variable was unset, so the destructor removes it instead of
  // leaving it empty.
  std::optional<std::string> saved_[4];
};

struct DesktopCase {
  const char* language;
  const char* lc_all;
  const char* lc_messages;
  const char* lang;
  std::vector<std::string> preferred;
};

// The entries of LANGUAGE come first, then the first non-empty one of LC_ALL, LC_MESSAGES and
// LANG. Encoding and modifier are cut: "de_AT.UTF-8@euro" gives de-AT. C, POSIX and unparsable
// entries add nothing, so "klingon-x:es" with LANG "xx_YY" gives {es, xx-YY}.
const DesktopCase desktop_cases[] = {
    {"de_AT:en_GB", nullptr, nullptr, nullptr, {"de-AT", "en-GB"}},
    {nullptr, "de_AT.UTF-8@euro", "fr_FR", "ja_JP", {"de-AT"}},
    {nullptr, "", "fr_FR.UTF-8", "ja_JP", {"fr-FR"}},
    {nullptr, nullptr, nullptr, "ja_JP.UTF-8", {"ja-JP"}},
    {"", "C.UTF-8", nullptr, nullptr, {}},
    {"POSIX:pt_BR", "C", nullptr, nullptr, {"pt-BR"}},
    {"klingon-x:es", nullptr, nullptr, "xx_YY", {"es", "xx-YY"}},
    {nullptr, nullptr, nullptr, nullptr, {}},
};

TEST(Negotiation, DesktopLanguagesFromTheEnvironment) {
  for (const DesktopCase& c : desktop_cases) {
    // Declared inside the loop so that each case restores the variables before the next one saves
    // them.
    LocaleVariables set(c.language, c.lc_all, c.lc_messages, c.lang);
    EXPECT_EQ(texts(system_ui_languages()), c.preferred) << (c.language ? c.language : "-") << " "
                                                         << (c.lc_all ? c.lc_all : "-");
  }
  LocaleVariables set("de_AT:en_GB", "C.UTF-8", nullptr, nullptr);
  EXPECT_EQ(texts(negotiate_languages(system_ui_languages(), ids(built_in), *parse_language_id("en-US"))),
            (std::vector<std::string>{"de-DE", "en-US"}));
}

// The panels' language of a first start: the first locale name that names one of the ten built-in
// languages, in the order LANGUAGE (each entry), LC_ALL, LC_MESSAGES, LANG.
TEST(FirstStartLanguage, TheFirstLocaleNameThatNamesAPanelLanguage) {
  struct Case {
    std::vector<std::string> names;
    std::optional<std::string> code;
  };
  // Names without a panel language, such as ru_RU or C, are passed over. Chinese depends on the
  // region: SG and plain zh lead to zh-CN, HK to zh-TW.
  const Case cases[] = {
      {{"de_DE.UTF-8"}, "de"},
      {{"en_US.UTF-8"}, "en"},
      {{"C", "ru_RU.UTF-8", "fr_FR@euro"}, "fr"},
      {{"nb_NO", "it_IT.ISO-8859-1"}, "it"},
      {{"pt_BR"}, "pt"},
      {{"ko_KR.eucKR"}, "ko"},
      {{"bo_CN"}, "bo"},
      {{"ja"}, "ja"},
      {{"zh_CN.GB18030"}, "zh-CN"},
      {{"zh_SG"}, "zh-CN"},
      {{"zh"}, "zh-CN"},
      {{"zh_TW.UTF-8"}, "zh-TW"},
      {{"zh_HK"}, "zh-TW"},
      {{"POSIX", "C.UTF-8"}, std::nullopt},
      {{"ru_RU", "xx"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(first_start_panel_language(c.names), c.code) << (c.names.empty() ? "-" : c.names.front());
}

TEST(FirstStartLanguage, LocaleNamesOfTheEnvironmentInTheirOrder) {
  {
    // The empty LC_ALL is left out, but LC_MESSAGES and LANG are both listed, with encodings kept.
    // "ru" is no panel language, so de_AT decides.
    LocaleVariables set("ru:de_AT", "", "fr_FR", "en_US.UTF-8");
    EXPECT_EQ(environment_locale_names(), (std::vector<std::string>{"ru", "de_AT", "fr_FR", "en_US.UTF-8"}));
    EXPECT_EQ(first_start_panel_language(environment_locale_names()), "de");
  }
  {
    // "C" in LC_ALL does not end the search here; LANG is still reached.
    LocaleVariables set(nullptr, "C", nullptr, "de_DE.UTF-8");
    EXPECT_EQ(first_start_panel_language(environment_locale_names()), "de");
  }
  {
    LocaleVariables set(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(environment_locale_names().empty());
  }
}

TEST(LocalizationAssets, PathsAndLookups) {
  std::vector<std::string_view> names = LocalizationAssets::file_names();
  ASSERT_EQ(names.size(), 12u);
  EXPECT_EQ(names.front(), "ar-SA/quorvane.ftl");
  EXPECT_EQ(names.back(), "zh-CN/quorvane.ftl");
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // A backslash is accepted as separator, and the asset reports its path with a forward slash.
  // Nothing else is normalised: letter case, "./" and doubled slashes all make the lookup fail.
  auto german = localization_asset("de-DE\\quorvane.ftl");
  ASSERT_TRUE(german.has_value());
  EXPECT_EQ(german->path, "de-DE/quorvane.ftl");
  for (const char* missing : {"de-de/quorvane.ftl", "quorvane.ftl", "./de-DE/quorvane.ftl", "de-DE//quorvane.ftl", ""})
    EXPECT_FALSE(localization_asset(missing).has_value()) << missing;
  EXPECT_EQ(localization_files("de-DE/quorvane.ftl").size(), 1u);
  EXPECT_TRUE(localization_files("xx/quorvane.ftl").empty());
  for (std::string_view path : names) {
    std::string_view bytes = localization_asset(path)->bytes;
    EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF")) << path;
    EXPECT_TRUE(bytes.ends_with("\r\n")) << path;
    // Every line break is CR LF.
    for (std::size_t i = bytes.find('\n'); i != std::string_view::npos; i = bytes.find('\n', i + 1))
      ASSERT_EQ(bytes[i - 1], '\r') << path;
  }
}

}  // namespace

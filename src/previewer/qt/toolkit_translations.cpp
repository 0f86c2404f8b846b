#include "previewer/qt/toolkit_translations.hpp"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

namespace vorn::previewer {
namespace {

QString qt_text(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The standard buttons' texts as the toolkit asks for them, and the panel key that says the same.
constexpr std::array<std::pair<const char*, std::string_view>, 8> kButtonKeys{{
    {"&Yes", "dialog.yes"},
    {"&No", "dialog.no"},
    {"Cancel", "dialog.cancel"},
    {"Save", "dialog.save"},
    {"&Save", "dialog.save"},
    {"Open", "toolbar.open"},
    {"&Open", "toolbar.open"},
    {"Close", "panel.close"},
}};

// Answers the toolkit's standard buttons from the panels' texts of one language.
class PanelButtonTranslator final : public QTranslator {
 public:
  explicit PanelButtonTranslator(const i18n::UiText& texts) {
    for (const auto& [source, key] : kButtonKeys) buttons_.emplace_back(QString::fromLatin1(source), qt_text(texts.get(key)));
  }
  QString translate(const char* context, const char* source, const char* /*disambiguation*/, int /*n*/) const override {
    if (!context || !source) return {};
    const std::string_view where(context);
    if (where != "QPlatformTheme" && where != "QDialogButtonBox" && where != "QFileDialog") return {};
    const QString wanted = QString::fromLatin1(source);
    for (const auto& [from, to] : buttons_)
      if (from == wanted) return to;
    return {};
  }
  bool isEmpty() const override { return false; }

 private:
  std::vector<std::pair<QString, QString>> buttons_;
};

struct InstalledTranslations {
  std::string language;
  std::unique_ptr<QTranslator> toolkit;
  std::unique_ptr<QTranslator> buttons;
};

InstalledTranslations& installed() {
  static InstalledTranslations translations;
  return translations;
}

}  // namespace

std::string toolkit_locale_of_language(std::string_view language) {
  std::string locale(language);
  for (char& c : locale)
    if (c == '-') c = '_';
  if (locale.empty() || locale == "en" || locale.starts_with("en_")) return {};
  // The panels' Portuguese is Brazil's, whose catalogue the toolkit names in full.
  if (locale == "pt") return "pt_BR";
  return locale;
}

void use_toolkit_translations_of_language(const i18n::UiText& texts) {
  InstalledTranslations& now = installed();
  if (now.language == texts.current_language && (now.toolkit || now.buttons || texts.current_language == "en")) return;
  for (std::unique_ptr<QTranslator>* t : {&now.toolkit, &now.buttons}) {
    if (*t) QCoreApplication::removeTranslator(t->get());
    t->reset();
  }
  now.language = texts.current_language;
  const std::string locale = toolkit_locale_of_language(texts.current_language);
  if (locale.empty()) return;
  // The panels' buttons first: the toolkit asks the translators installed last first, so its own
  // catalogue answers wherever it has the text.
  now.buttons = std::make_unique<PanelButtonTranslator>(texts);
  QCoreApplication::installTranslator(now.buttons.get());
  auto toolkit = std::make_unique<QTranslator>();
  if (toolkit->load(QStringLiteral("qt_") + QString::fromStdString(locale),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(toolkit.get());
    now.toolkit = std::move(toolkit);
  }
}

}  // namespace vorn::previewer

/*
 * Translates Qt's own dialog texts by installing up to two translators for the interface language.
 * One answers the standard buttons from the panels' texts; the other is Qt's catalogue or, for
 * Tibetan without one, a built-in table. A change of language removes and frees the old pair
 * before the new one goes in, and English leaves none installed. The installed pair and its
 * language live in one static record, which also lets a repeated call return early. Their order
 * matters: Qt asks the latest first and moves on when the answer is a null string.
 */
#include "previewer/qt/toolkit_translations.hpp"

#include <array>
#include <memory>
#include <span>
#include <string_view>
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
  // The texts are copied, so later changes to the panels' texts do not reach this translator;
  // another language needs a new one.
  explicit PanelButtonTranslator(const i18n::UiText& texts) {
    for (const auto& [source, key] : kButtonKeys) buttons_.emplace_back(QString::fromLatin1(source), qt_text(texts.get(key)));
  }
  QString translate(const char* context, const char* source, const char* /*disambiguation*/, int /*n*/) const override {
    if (!context || !source) return {};
    const std::string_view where(context);
    // Short words such as "Open" may occur in other contexts too, so only these three are
    // answered.
    if (where != "QPlatformTheme" && where != "QDialogButtonBox" && where != "QFileDialog") return {};
    const QString wanted = QString::fromLatin1(source);
    // The match is exact, ampersand included, which is why the table lists both "Save" and
    // "&Save".
    for (const auto& [from, to] : buttons_)
      if (from == wanted) return to;
    return {};
  }
  // The base class counts as empty while no catalogue is loaded, and Qt sends no language change
  // event when an empty translator is installed.
  bool isEmpty() const override { return false; }

 private:
  std::vector<std::pair<QString, QString>> buttons_;
};

// The file dialogs' and message boxes' own texts in Tibetan, for which the toolkit has no
// catalogue: (where the toolkit asks, its English text, the Tibetan). The buttons the panels name
// come from the panels' own texts.
struct ToolkitText {
  const char* context;
  const char* source;
  const char* text;
};
// Context and English text must match what Qt asks letter for letter, with ampersands, colons and
// line breaks, or the row is not found. A %1 has to stay in the translation, as Qt puts the name
// there.
constexpr ToolkitText kTibetanToolkitTexts[] = {
    {"QPlatformTheme", "OK", "འགྲིག"},
    {"QFileDialog", "Look in:", "གནས་ས།"},
    {"QFileDialog", "Back", "ཕྱིར་ལོག"},
    {"QFileDialog", "Go back", "ཕྱིར་ལོག"},
    {"QFileDialog", "Forward", "མདུན་སྐྱོད"},
    {"QFileDialog", "Go forward", "མདུན་དུ་སྐྱོད"},
    {"QFileDialog", "Parent Directory", "ཡིག་སྣོད་གོང་མ"},
    {"QFileDialog", "Go to the parent directory", "ཡིག་སྣོད་གོང་མར་འགྲོ"},
    {"QFileDialog", "Create New Folder", "ཡིག་སྣོད་གསར་བཟོ"},
    {"QFileDialog", "Create a New Folder", "ཡིག་སྣོད་གསར་པ་ཞིག་བཟོ"},
    {"QFileDialog", "List View", "ཐོ་གཞུང་མཐོང་སྣང"},
    {"QFileDialog", "Change to list view mode", "ཐོ་གཞུང་མཐོང་སྣང་ལ་སྒྱུར"},
    {"QFileDialog", "Detail View", "ཞིབ་ཕྲའི་མཐོང་སྣང"},
    {"QFileDialog", "Change to detail view mode", "ཞིབ་ཕྲའི་མཐོང་སྣང་ལ་སྒྱུར"},
    {"QFileDialog", "Sidebar", "ཟུར་ངོས"},
    {"QFileDialog", "List of places and bookmarks", "གནས་ས་དང་དེབ་རྟགས་ཀྱི་ཐོ"},
    {"QFileDialog", "Files", "ཡིག་ཆ"},
    {"QFileDialog", "Files of type:", "ཡིག་ཆའི་རིགས།"},
    {"QFileDialog", "File &name:", "ཡིག་ཆའི་མིང་།"},
    {"QFileDialog", "Directory:", "ཡིག་སྣོད།"},
    {"QFileDialog", "All Files (*)", "ཡིག་ཆ་ཚང་མ (*)"},
    {"QFileDialog", "&Rename", "མིང་བསྒྱུར"},
    {"QFileDialog", "&Delete", "སུབ"},
    {"QFileDialog", "Show &hidden files", "སྦས་པའི་ཡིག་ཆ་སྟོན"},
    {"QFileDialog", "&New Folder", "ཡིག་སྣོད་གསར་པ"},
    {"QFileDialog", "New Folder", "ཡིག་སྣོད་གསར་པ"},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?", "%1 ཡོད་ཟིན།\nདེའི་ཚབ་བརྗེ་བྱེད་དམ།"},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     "%1\nཡིག་ཆ་མ་རྙེད།\nཡིག་ཆའི་མིང་ཡང་དག་ཡིན་མིན་ལ་ཞིབ་བཤེར་བྱོས།"},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "'%1' སུབ་རྒྱུ་གཏན་འཁེལ་ལམ།"},
    {"QFileSystemModel", "Computer", "གློག་ཀླད"},
    {"QFileSystemModel", "Name", "མིང"},
    {"QFileSystemModel", "Size", "ཆེ་ཆུང"},
    {"QFileSystemModel", "Type", "རིགས"},
    {"QFileSystemModel", "Date Modified", "བཅོས་པའི་ཚེས་གྲངས"},
    {"QAbstractFileIconProvider", "Drive", "སྡུད་སྡེར"},
    {"QAbstractFileIconProvider", "Folder", "ཡིག་སྣོད"},
    {"QAbstractFileIconProvider", "File", "ཡིག་ཆ"},
    {"QAbstractFileIconProvider", "%1 File", "%1 ཡིག་ཆ"},
};

// Answers the toolkit from a table of its texts in one language.
class TableTranslator final : public QTranslator {
 public:
  // Only a view of the table is kept, so the table must outlive the translator; the one used here
  // is static.
  explicit TableTranslator(std::span<const ToolkitText> table) : table_(table) {}
  QString translate(const char* context, const char* source, const char* /*disambiguation*/, int /*n*/) const override {
    if (!context || !source) return {};
    // Both columns have to match, and the first matching row wins.
    for (const ToolkitText& row : table_)
      if (std::string_view(row.context) == context && std::string_view(row.source) == source) return QString::fromUtf8(row.text);
    return {};
  }
  bool isEmpty() const override { return false; }

 private:
  std::span<const ToolkitText> table_;
};

// Owns the installed translators. Qt keeps plain pointers to them and does not take ownership, so
// they must live as long as they are installed.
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

// "zh-CN" becomes "zh_CN", "pt" becomes "pt_BR", "de" stays as it is, and "en" and "en-GB" both
// give an empty name.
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
  // The same language is skipped when something is installed for it. English installs nothing, so
  // it is recognised by its name instead.
  if (now.language == texts.current_language && (now.toolkit || now.buttons || texts.current_language == "en")) return;
  for (std::unique_ptr<QTranslator>* t : {&now.toolkit, &now.buttons}) {
    // Removal comes before the reset, or the application would be left with a pointer to a freed
    // translator.
    if (*t) QCoreApplication::removeTranslator(t->get());
    t->reset();
  }
  now.language = texts.current_language;
  const std::string locale = toolkit_locale_of_language(texts.current_language);
  // The old translators are gone by now, so for English Qt's built-in texts show again.
  if (locale.empty()) return;
  // The panels' buttons first: the toolkit asks the translators installed last first, so its own
  // catalogue answers wherever it has the text.
  now.buttons = std::make_unique<PanelButtonTranslator>(texts);
  QCoreApplication::installTranslator(now.buttons.get());
  // Held locally until the load succeeds; a translator that found no catalogue is freed here
  // without ever being installed.
  auto toolkit = std::make_unique<QTranslator>();
  if (toolkit->load(QStringLiteral("qt_") + QString::fromStdString(locale),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(toolkit.get());
    // Moving the unique_ptr leaves the object at the same address, so the pointer just installed
    // stays valid.
    now.toolkit = std::move(toolkit);
  } else if (locale == "bo") {
    // Reached only when no catalogue loaded. Installed after the buttons, the table is asked
    // first; "Cancel", which it lacks, falls through to the panels' text. Other languages without
    // a catalogue keep the buttons alone.
    now.toolkit = std::make_unique<TableTranslator>(kTibetanToolkitTexts);
    QCoreApplication::installTranslator(now.toolkit.get());
  }
}

}  // namespace vorn::previewer

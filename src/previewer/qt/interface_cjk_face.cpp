/*
 * Chooses a CJK family by interface language and sets it second in the application font's list of
 * families, where Qt turns for glyphs the first family lacks.
 */
#include "previewer/qt/interface_cjk_face.hpp"

#include <QApplication>
#include <QFont>
#include <QStringList>

namespace vorn::previewer {

std::string_view cjk_family_for_language(std::string_view language) {
  // Matches the code alone or followed by a subtag: "zh" takes "zh" and "zh-CN", not "zhx".
  const auto is = [&](std::string_view code) {
    return language == code || (language.starts_with(code) && language.size() > code.size() &&
                                (language[code.size()] == '-' || language[code.size()] == '_'));
  };
  if (is("ja")) return "Noto Sans CJK JP";
  if (is("ko")) return "Noto Sans CJK KR";
  // The regional codes must come before plain "zh", which would match them too.
  if (is("zh-TW") || is("zh-Hant") || is("zh_TW")) return "Noto Sans CJK TC";
  if (is("zh-HK") || is("zh_HK")) return "Noto Sans CJK HK";
  if (is("zh")) return "Noto Sans CJK SC";
  return {};
}

void use_cjk_family_of_language(std::string_view language) {
  const std::string_view family = cjk_family_for_language(language);
  QFont font = QApplication::font();
  QStringList families = font.families();
  if (families.isEmpty()) families.push_back(font.family());
  // The interface's own family first, then the language's CJK face; another language's face goes.
  QStringList next{families.front()};
  if (!family.empty()) next.push_back(QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size())));
  // QApplication::setFont makes widgets update their fonts, so an unchanged list stops here.
  if (families == next) return;
  font.setFamilies(next);
  QApplication::setFont(font);
}

}  // namespace vorn::previewer

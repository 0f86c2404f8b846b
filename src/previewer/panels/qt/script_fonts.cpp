#include "previewer/panels/qt/script_fonts.hpp"

#include <algorithm>
#include <cmath>

#include <QFontInfo>
#include <QStringList>

namespace vorn::previewer::panels {

bool has_tibetan(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0F00 && c.unicode() <= 0x0FFF; });
}

QFont font_for_text(const QFont& base, int pixels, const QString& text) {
  QFont f(base);
  if (!has_tibetan(text)) {
    f.setPixelSize(pixels);
    return f;
  }
  f.setPixelSize(static_cast<int>(std::lround(pixels * 1.5)));
  // The family the interface's font resolves to goes first by its own name: a generic name such as
  // "Sans Serif" would let the Tibetan face draw the text's Latin letters and digits as well.
  QStringList families{QFontInfo(base).family()};
  for (const QString& family : base.families())
    if (!families.contains(family)) families.append(family);
  for (const char* face : {"DDC Uchen", "Tibetan Machine Uni"}) {
    if (!families.contains(QString::fromLatin1(face))) families.append(QString::fromLatin1(face));
  }
  f.setFamilies(families);
  return f;
}

}  // namespace vorn::previewer::panels

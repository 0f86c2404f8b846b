#include "previewer/panels/qt/script_fonts.hpp"

#include <algorithm>
#include <cmath>

#include <QFontInfo>
#include <QFontMetrics>
#include <QRect>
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

int row_height_for_ink(const QFont& font, const QString& text) {
  const QFontMetrics metrics(font);
  const QRect ink = metrics.tightBoundingRect(text);
  // The row centres the line: the larger overshoot is kept free on both sides.
  const int above = std::max(0, -ink.top() - metrics.ascent());
  const int below = std::max(0, ink.bottom() + 1 - metrics.descent());
  return metrics.height() + 2 * std::max(above, below) + 2;
}

}  // namespace vorn::previewer::panels

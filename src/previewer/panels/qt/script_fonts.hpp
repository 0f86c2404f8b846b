#pragma once

// The font a panel text is drawn in, for the script it is written in.
//
// Tibetan letters take a small part of their font's height, the stacked consonants and vowel signs
// the rest: at the panel's 10-13 px a letter's body is 4-6 px tall, too small to read. A text holding
// Tibetan is drawn half as large again, and names a Tibetan face after the interface's own family
// (whose Latin letters and digits it keeps): "DDC Uchen", whose letters are larger and whose lines
// are lower than those of "Tibetan Machine Uni", which comes next where the first is not installed.

#include <QFont>
#include <QString>

namespace vorn::previewer::panels {

bool has_tibetan(const QString& text);

// `base` at `pixels`, or, for a text holding Tibetan, at half as large again with the Tibetan faces.
QFont font_for_text(const QFont& base, int pixels, const QString& text);

// The height of a list row that shows `text` in `font` whole: the font's line, and as much again
// above and below as the text's letters reach past it (a Tibetan face's stacked letters rise above
// the line of the Latin family it stands behind), with a pixel to spare on each side.
int row_height_for_ink(const QFont& font, const QString& text);

}  // namespace vorn::previewer::panels

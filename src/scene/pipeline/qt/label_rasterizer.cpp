// The label rasteriser over Qt's fonts.

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>

#include "scene/pipeline/qt/label_rasterizer.hpp"
#include "scene/pipeline/label_dilation.hpp"

namespace vorn::pipeline {

std::optional<LabelImage> rasterize_label(const std::string& text) {
  if (!QGuiApplication::instance()) return std::nullopt;
  QFont font(QStringLiteral("sans-serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(32);
  font.setWeight(QFont::DemiBold);
  const QString line = QString::fromStdString(text);
  const QFontMetricsF metrics(font);
  // Rounded up so that a fractional advance keeps its last column; an empty text still gets a
  // width of 1.
  const int width = std::max(1, static_cast<int>(std::ceil(metrics.horizontalAdvance(line))));
  constexpr int kLineHeight = 40;
  // Draw on a canvas with room around the line box, then find where the glyphs landed.
  constexpr int kRoom = 40;
  // One byte of coverage per pixel, so a row can be read directly as bytes below.
  QImage canvas(width + 2 * kRoom, kLineHeight + 2 * kRoom, QImage::Format_Alpha8);
  canvas.fill(0);
  {
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0, 255));
    // Centres the font's height in the line box: with height 38 and ascent 30 the baseline is 40 +
    // 1 + 30 = 71.
    const double baseline = kRoom + (kLineHeight - metrics.height()) / 2.0 + metrics.ascent();
    painter.drawText(QPointF(kRoom, baseline), line);
  }
  // The bounds start as the line box and only grow where ink falls outside it, so blank text keeps
  // its full size. The upper bounds are exclusive, hence the + 1 below.
  int min_x = kRoom, min_y = kRoom, max_x = kRoom + width, max_y = kRoom + kLineHeight;
  for (int y = 0; y < canvas.height(); ++y) {
    const uchar* row = canvas.constScanLine(y);
    for (int x = 0; x < canvas.width(); ++x) {
      if (!row[x]) continue;
      min_x = std::min(min_x, x);
      min_y = std::min(min_y, y);
      max_x = std::max(max_x, x + 1);
      max_y = std::max(max_y, y + 1);
    }
  }
  LabelImage image;
  // Three empty pixels on each side give the + 6 here and the + 3 in the copy; a 50 by 40 box
  // makes a 56 by 46 image.
  image.width = static_cast<std::uint32_t>(std::max(1, max_x - min_x + 6));
  image.height = static_cast<std::uint32_t>(std::max(1, max_y - min_y + 6));
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
  for (int y = min_y; y < max_y; ++y) {
    const uchar* row = canvas.constScanLine(y);
    for (int x = min_x; x < max_x; ++x)
      image.pixels[static_cast<std::size_t>((y - min_y + 3) * static_cast<int>(image.width) + (x - min_x + 3))] = row[x];
  }
  // The margin was added before this step, so the thickened strokes have room to spread.
  return dilate_label(image);
}

}  // namespace vorn::pipeline

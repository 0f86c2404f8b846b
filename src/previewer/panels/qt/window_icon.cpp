// The product's icon drawn at nine sizes and written as an ICO file, and ICO files decoded through
// the toolkit's ICO reader under an allocation limit, so that a crafted icon cannot exhaust memory.

#include "previewer/panels/qt/window_icon.hpp"

#include <algorithm>
#include <array>
#include <iterator>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "previewer/panels/branding/oem_branding.hpp"

namespace vorn::previewer {
namespace {

constexpr std::array<int, 9> kIconSizes{16, 24, 32, 48, 64, 72, 96, 128, 256};
// The largest side an icon image may declare; ICO entries name at most 256, the images inside
// them may say more, and those are never decoded.
constexpr int kLargestIconSide = 1024;
constexpr std::size_t kMaxIconEntries = 256;

std::uint32_t read16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t read32(std::span<const std::uint8_t> b, std::size_t at) {
  return read16(b, at) | (read16(b, at + 2) << 16);
}
std::uint32_t read32_big(std::span<const std::uint8_t> b, std::size_t at) {
  return (static_cast<std::uint32_t>(b[at]) << 24) | (static_cast<std::uint32_t>(b[at + 1]) << 16) |
         (static_cast<std::uint32_t>(b[at + 2]) << 8) | b[at + 3];
}

// The directory of an ICO file checked before the toolkit sees it: every entry lies within the
// bytes, and the image in it (a PNG or a bitmap) declares no side above the limit, so that no
// decoder is asked for a huge picture.
bool ico_entries_are_bounded(std::span<const std::uint8_t> b) {
  if (b.size() < 6 || read16(b, 0) != 0 || read16(b, 2) != 1) return false;
  const std::size_t count = read16(b, 4);
  if (count == 0 || count > kMaxIconEntries || b.size() < 6 + 16 * count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16 * i;
    const std::uint64_t size = read32(b, entry + 8);
    const std::uint64_t offset = read32(b, entry + 12);
    if (offset > b.size() || size > b.size() - offset || size < 24) return false;
    const std::span<const std::uint8_t> image = b.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
    std::uint64_t width = 0, height = 0;
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (std::equal(std::begin(kPng), std::end(kPng), image.begin())) {
      width = read32_big(image, 16);
      height = read32_big(image, 20);
    } else {
      if (image.size() < 40) return false;
      const auto w = static_cast<std::int32_t>(read32(image, 4));
      const auto h = static_cast<std::int32_t>(read32(image, 8));
      width = static_cast<std::uint64_t>(w < 0 ? -static_cast<std::int64_t>(w) : w);
      height = static_cast<std::uint64_t>(h < 0 ? -static_cast<std::int64_t>(h) : h) / 2;
    }
    if (width > kLargestIconSide || height > kLargestIconSide) return false;
  }
  return true;
}

// The product's mark: a dark tile with a white ruler square and the 1:1 diagonal.
QImage draw_icon(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const double s = size;
  QPainterPath tile;
  tile.addRoundedRect(QRectF(0.5, 0.5, s - 1.0, s - 1.0), s * 0.18, s * 0.18);
  painter.fillPath(tile, QColor(24, 64, 112));
  QPen pen(QColor(255, 255, 255));
  pen.setWidthF(std::max(1.0, s / 14.0));
  painter.setPen(pen);
  const QRectF square(s * 0.22, s * 0.22, s * 0.56, s * 0.56);
  painter.drawRect(square);
  painter.drawLine(square.bottomLeft(), square.topRight());
  // Ruler ticks along the square's lower edge.
  for (int i = 1; i < 4; ++i) {
    const double x = square.left() + square.width() * i / 4.0;
    painter.drawLine(QPointF(x, square.bottom()), QPointF(x, square.bottom() - s * 0.08));
  }
  painter.end();
  return image;
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// One 32-bit device-independent bitmap of an ICO entry: header, rows from the bottom in BGRA,
// then the (empty) transparency mask rows padded to four bytes.
std::vector<std::uint8_t> bitmap_entry(const QImage& image) {
  const auto n = static_cast<std::uint32_t>(image.width());
  std::vector<std::uint8_t> out;
  put32(out, 40);
  put32(out, n);
  put32(out, 2 * n);
  put16(out, 1);
  put16(out, 32);
  for (int i = 0; i < 6; ++i) put32(out, 0);
  for (int y = static_cast<int>(n) - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (std::uint32_t x = 0; x < n; ++x) {
      out.push_back(static_cast<std::uint8_t>(qBlue(row[x])));
      out.push_back(static_cast<std::uint8_t>(qGreen(row[x])));
      out.push_back(static_cast<std::uint8_t>(qRed(row[x])));
      out.push_back(static_cast<std::uint8_t>(qAlpha(row[x])));
    }
  }
  const std::uint32_t mask_row = (n + 31) / 32 * 4;
  out.insert(out.end(), static_cast<std::size_t>(mask_row) * n, 0);
  return out;
}

}  // namespace

std::vector<std::uint8_t> builtin_icon_bytes() {
  std::vector<std::vector<std::uint8_t>> entries;
  for (const int size : kIconSizes) entries.push_back(bitmap_entry(draw_icon(size)));
  std::vector<std::uint8_t> out;
  put16(out, 0);
  put16(out, 1);
  put16(out, static_cast<std::uint32_t>(entries.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const int size = kIconSizes[i];
    out.push_back(static_cast<std::uint8_t>(size == 256 ? 0 : size));
    out.push_back(static_cast<std::uint8_t>(size == 256 ? 0 : size));
    out.push_back(0);
    out.push_back(0);
    put16(out, 1);
    put16(out, 32);
    put32(out, static_cast<std::uint32_t>(entries[i].size()));
    put32(out, offset);
    offset += static_cast<std::uint32_t>(entries[i].size());
  }
  for (const auto& entry : entries) out.insert(out.end(), entry.begin(), entry.end());
  return out;
}

std::optional<RgbaImage> decode_ico(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kBrandingIconCap || !ico_entries_are_bounded(bytes)) return std::nullopt;
  QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ico");
  reader.setDecideFormatFromContent(false);
  if (!reader.canRead()) return std::nullopt;
  QImage best;
  const int count = std::max(reader.imageCount(), 1);
  for (int i = 0; i < count && i < 256; ++i) {
    if (i > 0 && !reader.jumpToImage(i)) break;
    const QSize declared = reader.size();
    if (declared.isValid() && (declared.width() > kLargestIconSide || declared.height() > kLargestIconSide)) continue;
    QImage image = reader.read();
    if (image.isNull()) continue;
    if (image.width() > kLargestIconSide || image.height() > kLargestIconSide) continue;
    if (best.isNull() || image.width() * image.height() > best.width() * best.height()) best = std::move(image);
  }
  if (best.isNull()) return std::nullopt;
  const QImage rgba = best.convertToFormat(QImage::Format_RGBA8888);
  RgbaImage out;
  out.width = static_cast<std::uint32_t>(rgba.width());
  out.height = static_cast<std::uint32_t>(rgba.height());
  out.pixels.reserve(static_cast<std::size_t>(out.width) * out.height * 4);
  for (int y = 0; y < rgba.height(); ++y) {
    const auto* row = rgba.constScanLine(y);
    out.pixels.insert(out.pixels.end(), row, row + static_cast<std::size_t>(rgba.width()) * 4);
  }
  return out;
}

std::optional<RgbaImage> load_window_icon() {
  if (const std::optional<std::vector<std::uint8_t>> branded = branding_icon_bytes()) return decode_ico(*branded);
  static const std::vector<std::uint8_t> builtin = builtin_icon_bytes();
  return decode_ico(builtin);
}

bool install_application_icon() {
  const std::optional<RgbaImage> icon = load_window_icon();
  if (!icon || icon->width == 0 || icon->height == 0) return false;
  const QImage image(icon->pixels.data(), static_cast<int>(icon->width), static_cast<int>(icon->height),
                     static_cast<qsizetype>(icon->width) * 4, QImage::Format_RGBA8888);
  // The pixels are copied: the decoded image goes when this returns.
  QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(image.copy())));
  return true;
}

}  // namespace vorn::previewer

/*
 * Renders single PDF pages to pixels with two external programs: pdfinfo reports the page size,
 * from which the resolution follows, and pdftoppm then writes a PNG that is read back and decoded.
 * rasterize_pdf_page asks a process-wide cache first and runs render_page on a miss. Both programs
 * are handed the descriptor of the file opened here, so they see the same file even if the path is
 * replaced in between. A failure is a null pointer and is cached like a page, until
 * clear_pdf_page_cache is called.
 */
#include "scene/model/pdf_rasterizer.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "platform/bounded_file.hpp"
#include "scene/model/child_process.hpp"
#include "scene/model/load_cache.hpp"
#include "scene/model/picture_limits.hpp"
#include "scene/model/picture_loader.hpp"

namespace vorn::scene {

namespace {

constexpr std::size_t kPageCacheBytes = std::size_t{512} << 20;
constexpr std::size_t kPageCacheEntries = 1024;
// In pixels; pdf_page_dpi lowers the resolution of pages that would exceed it.
constexpr double kMaxPageSide = 8192.0;

using PageKey = std::pair<std::string, std::string>;
using PageCache = SharedLoadCache<PageKey, std::shared_ptr<const PdfPageRaster>>;

PageCache& page_cache() {
  static PageCache cache(kPageCacheBytes, kPageCacheEntries);
  return cache;
}

// FNV-1a over the path's bytes, a zero byte and the page number.
std::uint64_t page_hash(std::string_view path, std::uint32_t page) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  auto mix = [&](unsigned char c) {
    h ^= c;
    h *= 0x100000001b3ULL;
  };
  for (char c : path) mix(static_cast<unsigned char>(c));
  mix(0);
  // Least significant byte first, so the hash is the same on every byte order.
  for (int i = 0; i < 4; ++i) mix(static_cast<unsigned char>(page >> (8 * i)));
  return h;
}

// A private folder for one rendering, removed with everything in it on every path out.
class PrivateFolder {
 public:
  PrivateFolder() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "vqs_pdf_XXXXXX").string();
    if (ec) pattern = "/tmp/vqs_pdf_XXXXXX";
    // mkdtemp replaces the X's in place and creates the folder for its owner alone. On failure
    // path_ stays empty, which the user of the class must test.
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~PrivateFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    // The overload with an error code, since a destructor must not throw.
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the folder while the other object still uses it.
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::shared_ptr<const PdfPageRaster> render_page(const std::string& pdf_path, const std::string& page_text) {
  auto fail = [&](std::string_view reason) -> std::shared_ptr<const PdfPageRaster> {
    trace_picture_failure(fmt::format("{} page {}", pdf_path, page_text), reason);
    return nullptr;
  };
  const std::filesystem::path pdf(pdf_path);
  // A relative path would depend on the working directory of the process.
  if (!pdf.is_absolute()) return fail("not an absolute path");
  // The helpers read the file opened here, as a regular file of at most the size of a picture file.
  auto file = platform::RegularFile::open(pdf);
  if (!file) return fail(platform::bounded_read_error_text(file.error().kind, kMaxPictureFileBytes));
  if (file->size() > kMaxPictureFileBytes)
    return fail(platform::bounded_read_error_text(platform::BoundedReadError::TooLarge, kMaxPictureFileBytes));
  const std::string input(kInheritedFile);
  const std::uint32_t page = pdf_page_number(page_text);
  const std::string page_arg = std::to_string(page);
  const auto pdftoppm = find_program("pdftoppm");
  const auto pdfinfo = find_program("pdfinfo");
  if (!pdftoppm || !pdfinfo) return fail("pdftoppm or pdfinfo is not installed");

  const ChildLimits limits;
  // First and last page are the same, so the report covers just this page.
  auto info = run_child(*pdfinfo, {"-f", page_arg, "-l", page_arg, input}, limits, file->descriptor());
  if (!info) return fail(info.error());
  if (info->exit_status != 0) return fail("pdfinfo cannot read the page");
  const auto size = parse_pdfinfo_page_size(info->output, page);
  if (!size) return fail("pdfinfo gave no page size");
  const float dpi = pdf_page_dpi(size->first, size->second);

  // Declared before pdftoppm runs, so every return below removes the folder, together with any
  // partial output.
  PrivateFolder folder;
  if (folder.path().empty()) return fail("no private temporary folder");
  const std::string prefix_name = fmt::format("vqs_pdf_{:016x}", page_hash(pdf_path, page));
  const std::filesystem::path prefix = folder.path() / prefix_name;
  auto run = run_child(*pdftoppm,
                       {"-png", "-r", fmt::format("{}", dpi), "-f", page_arg, "-l", page_arg, input, prefix.string()},
                       limits, file->descriptor());
  if (!run) return fail(run.error());
  if (run->exit_status != 0) return fail(fmt::format("pdftoppm failed (status {})", run->exit_status));

  // pdftoppm appends the page number, zero-padded according to the document's page count, so the
  // file is searched for by prefix and ending rather than by an exact name.
  std::vector<std::string> outputs;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder.path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with(prefix_name) && name.ends_with(".png")) outputs.push_back(name);
  }
  if (outputs.empty()) return fail("pdftoppm wrote no page");
  // Directory order is unspecified; sorting makes the choice repeatable.
  std::sort(outputs.begin(), outputs.end());
  auto bytes = platform::read_bounded_file_no_follow(folder.path() / outputs.front(), kMaxPictureFileBytes);
  if (!bytes) return fail(platform::bounded_read_error_text(bytes.error(), kMaxPictureFileBytes));
  PictureLoad image = decode_loaded_picture(*bytes, outputs.front(), pdf_path, kMaxLoadedSide);
  if (!image) return nullptr;
  auto raster = std::make_shared<PdfPageRaster>();
  raster->image = std::move(*image);
  raster->dpi = dpi;
  return raster;
}

}  // namespace

// Whatever is not a plain whole number above 1 means page 1: " +3 " gives 3, while "", "0", "-2",
// "3a" and a number too large for 32 bits give 1.
std::uint32_t pdf_page_number(std::string_view page_text) {
  std::string_view t = zaruziru::trim_unicode_whitespace(page_text);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty() || t.front() < '0' || t.front() > '9') return 1;
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec != std::errc() || end != t.data() + t.size() || value < 2) return 1;
  return value;
}

float pdf_page_dpi(double width_points, double height_points) {
  const double longer = std::max(width_points, height_points);
  // Written as !(longer > 0) so that NaN also falls back to the default resolution.
  if (!(longer > 0) || !std::isfinite(longer) || longer * kPdfDpi / 72.0 <= kMaxPageSide) return kPdfDpi;
  // Rounded down to stay within the limit: a longer side of 14,400 points allows 40.96, so 40 dpi
  // are used and give 8000 pixels. The result is never below 1.
  return static_cast<float>(std::max(1.0, std::floor(kMaxPageSide * 72.0 / longer)));
}

std::optional<std::pair<double, double>> parse_pdfinfo_page_size(std::string_view report, std::uint32_t page) {
  const std::string numbered = fmt::format("Page {} size:", page);
  while (!report.empty()) {
    // A last line without a newline makes find return npos, which min turns into the end of the
    // report.
    const std::size_t end = std::min(report.find('\n'), report.size());
    std::string line(report.substr(0, end));
    report.remove_prefix(std::min(end + 1, report.size()));
    // "Page    3 size:" with the number padded, or "Page size:" for a one-page report.
    std::string squeezed;
    // Drops leading spaces and reduces each run to one, so "Page    3 size:  612 x 792 pts"
    // becomes "Page 3 size: 612 x 792 pts".
    for (char c : line)
      if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed.push_back(c);
    if (!squeezed.starts_with(numbered) && !squeezed.starts_with("Page size:")) continue;
    const std::size_t colon = squeezed.find(':');
    std::string_view rest = std::string_view(squeezed).substr(colon + 1);
    // Reads one number and moves rest past it. from_chars skips no spaces itself, and it ignores
    // the locale, so the decimal separator is always a point.
    auto number = [&](double& out) {
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
      const auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), out);
      if (ec != std::errc()) return false;
      rest.remove_prefix(static_cast<std::size_t>(p - rest.data()));
      return true;
    };
    double w = 0, h = 0;
    if (!number(w)) continue;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == 'x')) rest.remove_prefix(1);
    // A line with an unusable size is passed over and the search goes on.
    if (!number(h) || !(w > 0) || !(h > 0)) continue;
    return std::pair(w, h);
  }
  return std::nullopt;
}

std::shared_ptr<const PdfPageRaster> rasterize_pdf_page(std::string_view pdf_path, std::string_view page_text) {
  // The page text is part of the key as written, so "1" and "+1" are rendered and stored
  // separately.
  PageKey key{std::string(pdf_path), std::string(page_text)};
  // The last function gives the cost: a failure costs 0 bytes but still takes one of the cache's
  // entries.
  return page_cache().get(
      key, [&] { return render_page(key.first, key.second); },
      [](const std::shared_ptr<const PdfPageRaster>& r) { return r && r->image.pixels ? r->image.pixels->size() : 0; });
}

// Pages already handed out stay valid through their shared pointers.
void clear_pdf_page_cache() { page_cache().clear(); }
// Cached failures are counted as well.
std::size_t pdf_page_cache_count() { return page_cache().stored_count(); }

}  // namespace vorn::scene

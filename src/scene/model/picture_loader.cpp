/*
 * Turns the trimmed text of a picture into RGBA8 pixels through one process-wide cache. On a cache
 * miss, fetch_remote_image chooses between a download and a file read, and both paths end in
 * decode_loaded_picture, which decodes, shrinks and wraps the pixels for sharing. Failures travel
 * as the error text of a PictureLoad, and left_out traces them where they arise. The address count
 * runs across all threads until clear_picture_cache resets it, while the download limits sit under
 * a mutex of their own.
 */
#include "scene/model/picture_loader.hpp"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/trace/diagnostic_trace.hpp"
#include "platform/bounded_file.hpp"
#include "scene/model/image_resize.hpp"
#include "scene/model/load_cache.hpp"
#include "scene/model/picture_limits.hpp"
#include "scene/model/raster_decoder.hpp"
#include "zaruziru/switches/switches.hpp"

namespace vorn::scene {

namespace {

constexpr std::size_t kPictureCacheBytes = std::size_t{1} << 30;
constexpr std::size_t kPictureCacheEntries = 4096;

using PictureCache = SharedLoadCache<std::string, PictureLoad>;

// The cache is built on first use, and the language makes that construction happen once even when
// several threads arrive together.
PictureCache& picture_cache() {
  static PictureCache cache(kPictureCacheBytes, kPictureCacheEntries);
  return cache;
}

std::mutex limits_mutex;
RemotePictureLimits current_limits;
std::atomic<unsigned> addresses_this_load{0};

// At most this many downloads run at once; others wait for a slot.
class DownloadSlots {
 public:
  void acquire(unsigned limit) {
    std::unique_lock lock(mutex_);
    // A limit of 0 is treated as 1, because otherwise the condition could not become true and the
    // caller would wait forever.
    freed_.wait(lock, [&] { return busy_ < std::max(1u, limit); });
    ++busy_;
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      --busy_;
    }
    // Notifying after the inner block has dropped the mutex lets the woken thread take it at once.
    freed_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  unsigned busy_ = 0;
};
DownloadSlots download_slots;

// The reason, traced under the picture's text.
std::unexpected<std::string> left_out(std::string_view text, std::string reason) {
  trace_picture_failure(text, reason);
  return std::unexpected(std::move(reason));
}

PictureLoad load_remote(const std::string& address) {
  if (!remote_pictures_enabled()) return left_out(address, "remote pictures are off (VORN_REMOTE_PICTURES=1 turns them on)");
  const RemotePictureLimits limits = remote_picture_limits();
  // fetch_add returns the count before this call: with a limit of 64, the callers that see 0 to 63
  // go on and the 65th, which sees 64, is refused. An address counts even if its download then
  // fails.
  if (addresses_this_load.fetch_add(1) >= limits.max_addresses_per_load)
    return left_out(address, "too many addresses in one drawing");
  download_slots.acquire(limits.max_downloads_at_once);
  auto body = http_get(address, limits.http);
  download_slots.release();
  if (!body) return left_out(address, std::move(body.error()));
  return decode_loaded_picture(*body, {}, address, kMaxLoadedSide);
}

PictureLoad load_file(const std::string& path_text) {
  const std::filesystem::path path(path_text);
  if (!path.is_absolute()) return left_out(path_text, "not an absolute path");
  auto bytes = platform::read_bounded_file(path, kMaxPictureFileBytes);
  if (!bytes) return left_out(path_text, platform::bounded_read_error_text(bytes.error(), kMaxPictureFileBytes));
  return decode_loaded_picture(*bytes, path_text, path_text, kMaxLoadedSide);
}

// A failure weighs 0 bytes in the cache's accounting.
std::size_t image_bytes(const PictureLoad& image) { return image && image->pixels ? image->pixels->size() : 0; }

}  // namespace

bool is_http_address(std::string_view text) {
  std::string head(text.substr(0, 8));
  for (char& c : head)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return head.starts_with("http://") || head.starts_with("https://");
}

void trace_picture_failure(std::string_view text, std::string_view reason) {
  zaruziru::diagnostic_trace("DIAG picture {:?}: {}", text, reason);
}

PictureLoad decode_loaded_picture(std::span<const std::uint8_t> bytes, std::string_view extension_of,
                                  std::string_view label, std::uint32_t max_side) {
  PictureResult raster;
  // Downloads arrive here with an empty extension_of and are decoded by content. A file with an
  // unknown extension fails without its content being tried.
  if (extension_of.empty()) {
    raster = decode_picture_by_content(bytes);
  } else if (auto format = picture_format_from_extension(extension_of)) {
    raster = decode_picture(bytes, *format);
  } else {
    raster = std::unexpected("unknown file extension");
  }
  if (!raster) return left_out(label, std::move(raster.error()));
  RgbaRaster shrunk = shrink_to_side(std::move(*raster), max_side);
  DecodedImage image;
  image.width = shrunk.width;
  image.height = shrunk.height;
  image.pixels = std::make_shared<const std::vector<std::uint8_t>>(std::move(shrunk.pixels));
  return image;
}

PictureLoad fetch_remote_image(std::string_view text) {
  const std::string trimmed(zaruziru::trim_unicode_whitespace(text));
  // Empty text returns before the cache and the trace, so it leaves neither an entry nor a
  // message.
  if (trimmed.empty()) return std::unexpected(std::string());
  // The cache takes a loader that throws for a default value, which would here be an empty picture.
  const auto load = [&]() -> PictureLoad {
    try {
      return is_http_address(trimmed) ? load_remote(trimmed) : load_file(trimmed);
    } catch (const std::exception& e) {
      return left_out(trimmed, e.what());
    } catch (...) {
      return left_out(trimmed, "the picture's loader failed");
    }
  };
  // The key is the trimmed text, so the same path with and without surrounding blanks shares one
  // entry.
  return picture_cache().get(trimmed, load, image_bytes);
}

void clear_picture_cache() {
  picture_cache().clear();
  addresses_this_load = 0;
}

std::size_t picture_cache_count() { return picture_cache().stored_count(); }
std::size_t picture_cache_bytes() { return picture_cache().stored_bytes(); }

namespace {
std::atomic<bool> remote_pictures_forbidden{false};
}  // namespace

void forbid_remote_pictures() { remote_pictures_forbidden.store(true); }

bool remote_pictures_enabled() {
  // The ban is tested first and therefore wins over the switch.
  if (remote_pictures_forbidden.load()) return false;
  return zaruziru::switch_value(zaruziru::Switch::RemotePictures) == "1";
}

RemotePictureLimits remote_picture_limits() {
  std::lock_guard lock(limits_mutex);
  // Callers get a copy made under the lock, so one load works with a consistent set of limits
  // while another thread changes them.
  return current_limits;
}

void set_remote_picture_limits(const RemotePictureLimits& limits) {
  std::lock_guard lock(limits_mutex);
  current_limits = limits;
}

}  // namespace vorn::scene

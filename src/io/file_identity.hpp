#pragma once

// The identity of a file: a cheap stamp (size, last-write time and a digest of at most three 64 KiB
// samples) that tells whether a file changed, and a full SHA-256 digest that is only attributed to a
// file whose stamp stayed the same while it was hashed.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace vorn::platform {
class RegularFile;
}

namespace vorn::io {

struct FileStamp {
  std::uint64_t size = 0;
  // Last write in nanoseconds since 1970-01-01 00:00 UTC; none for a time before it.
  std::optional<unsigned __int128> modified_ns;
  // SipHash-1-3 (key 0, 0) over the size and the samples.
  std::uint64_t sample_digest = 0;
  // The file's device and inode: a file that another program put in place under the same name (a
  // save through a renamed temporary file) is another file, even with the same bytes and time.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  bool operator==(const FileStamp&) const = default;
};

inline constexpr std::uint64_t kStampSampleBytes = 65'536;

// The sample offsets of a file of that size: 0, and for files over 64 KiB also the middle and the
// last 64 KiB, sorted and without repeats.
std::vector<std::uint64_t> stamp_sample_offsets(std::uint64_t size);

// The stamp of the file, or the I/O error of the step that failed.
std::expected<FileStamp, std::error_code> file_stamp(const std::filesystem::path& path);
// The same for a file already open, as the open of a drawing stamps the file it reads.
std::expected<FileStamp, std::error_code> file_stamp(const platform::RegularFile& file);

// SHA-256 of the whole file as 64 lowercase hexadecimal digits, or the I/O error's text.
std::expected<std::string, std::string> file_sha256_hex(const std::filesystem::path& path);

// The SHA-256 digest, but only when the file's stamp equals `expected` before hashing and stays the
// same afterwards; none without an expected stamp and on every failure.
std::optional<std::string> stable_file_digest(const std::filesystem::path& path, const std::optional<FileStamp>& expected);

}  // namespace vorn::io

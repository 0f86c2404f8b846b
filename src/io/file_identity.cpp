#include "io/file_identity.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <vector>

#include "platform/bounded_file.hpp"
#include "zaruziru/io/dwg/codec/siphash.hpp"

namespace vorn::io {

namespace {

void put_le64(std::vector<std::uint8_t>& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<std::uint64_t> stamp_sample_offsets(std::uint64_t size) {
  std::vector<std::uint64_t> offsets{0};
  if (size > kStampSampleBytes) {
    offsets.push_back(size / 2 - kStampSampleBytes / 2);
    offsets.push_back(size - kStampSampleBytes);
  }
  std::sort(offsets.begin(), offsets.end());
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
  return offsets;
}

std::expected<FileStamp, std::error_code> file_stamp(const std::filesystem::path& path) {
  // Only a regular file has an identity: a device or a FIFO has no size to stamp, and what it gives
  // never ends.
  auto file = platform::RegularFile::open(path);
  if (!file) return std::unexpected(file.error().system);
  return file_stamp(*file);
}

std::expected<FileStamp, std::error_code> file_stamp(const platform::RegularFile& file) {
  const struct stat& st = file.status();
  FileStamp stamp;
  stamp.size = file.size();
  stamp.device = static_cast<std::uint64_t>(st.st_dev);
  stamp.inode = static_cast<std::uint64_t>(st.st_ino);
  if (st.st_mtim.tv_sec >= 0)
    stamp.modified_ns = static_cast<unsigned __int128>(st.st_mtim.tv_sec) * 1'000'000'000u +
                        static_cast<unsigned __int128>(st.st_mtim.tv_nsec);

  // The hash input: the size, then per sample its offset, its length and its bytes.
  std::vector<std::uint8_t> input;
  input.reserve(8 + 3 * (16 + kStampSampleBytes));
  put_le64(input, stamp.size);
  for (std::uint64_t offset : stamp_sample_offsets(stamp.size)) {
    const std::uint64_t want = offset < stamp.size ? std::min(kStampSampleBytes, stamp.size - offset) : 0;
    const std::size_t head = input.size();
    input.resize(head + 16 + static_cast<std::size_t>(want));
    auto got = file.read_at(offset, std::span(input.data() + head + 16, static_cast<std::size_t>(want)));
    if (!got) return std::unexpected(got.error());
    // A file that shrank since its size was read contributes its shorter sample.
    input.resize(head + 16 + *got);
    for (int i = 0; i < 8; ++i) input[head + i] = static_cast<std::uint8_t>(offset >> (8 * i));
    for (int i = 0; i < 8; ++i) input[head + 8 + i] = static_cast<std::uint8_t>(std::uint64_t{*got} >> (8 * i));
  }
  stamp.sample_digest = zaruziru::siphash13(0, 0, input);
  return stamp;
}

std::expected<std::string, std::string> file_sha256_hex(const std::filesystem::path& path) {
  // The digest calls leave error and initialisation state with the calling thread, which a worker
  // thread that ends (the parser's) would leave behind as lost memory: it is freed on the way out,
  // and the next call on the thread makes it again.
  struct ThreadStateRelease {
    ~ThreadStateRelease() { OPENSSL_thread_stop(); }
  } release_thread_state;
  auto file = platform::RegularFile::open(path);
  if (!file) return std::unexpected(platform::file_open_error_text(file.error()));
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return std::unexpected(std::string("SHA-256 unavailable"));
  // The bytes the file held when it was opened, no more: a file that grows meanwhile is another
  // file, which the stamps around the digest notice.
  std::vector<std::uint8_t> block(131'072);
  for (std::uint64_t offset = 0; offset < file->size();) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), file->size() - offset));
    auto got = file->read_at(offset, std::span(block.data(), want));
    if (!got) return std::unexpected(got.error().message());
    if (*got == 0) break;
    EVP_DigestUpdate(ctx.get(), block.data(), *got);
    offset += *got;
  }
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(ctx.get(), digest.data(), &length);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 15]);
  }
  return hex;
}

std::optional<std::string> stable_file_digest(const std::filesystem::path& path, const std::optional<FileStamp>& expected) {
  if (!expected) return std::nullopt;
  const auto before = file_stamp(path);
  if (!before || *before != *expected) return std::nullopt;
  auto digest = file_sha256_hex(path);
  if (!digest) return std::nullopt;
  const auto after = file_stamp(path);
  if (!after || *after != *before) return std::nullopt;
  return std::move(*digest);
}

}  // namespace vorn::io

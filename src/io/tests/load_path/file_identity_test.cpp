// File stamps and digests: the sample offsets, what a stamp notices, and the digest that is only
// given while the file stays the same.

#include "io/file_identity.hpp"
#include "io_test_support.hpp"

#include <sys/stat.h>

#include <chrono>
#include <future>
#include <tuple>

namespace vorn::io {
namespace {

using test::TempFolder;
using test::write_file;

struct OffsetCase {
  std::uint64_t size;
  std::vector<std::uint64_t> offsets;
};

TEST(FileIdentity, SampleOffsets) {
  const OffsetCase cases[] = {
      {0, {0}}, {65536, {0}}, {65537, {0, 1}}, {65538, {0, 1, 2}}, {100000, {0, 17232, 34464}},
  };
  for (const auto& c : cases) EXPECT_EQ(stamp_sample_offsets(c.size), c.offsets) << c.size;
}

TEST(FileIdentity, StampNoticesContentInASampleAndSizeButEqualFilesAgree) {
  TempFolder dir;
  const auto a = write_file(dir / "a", std::string(1000, 'x'));
  const auto b = write_file(dir / "b", std::string(1000, 'x'));
  auto sa = file_stamp(a);
  auto sb = file_stamp(b);
  ASSERT_TRUE(sa && sb);
  EXPECT_EQ(sa->size, 1000u);
  EXPECT_EQ(sa->sample_digest, sb->sample_digest);
  std::string changed(1000, 'x');
  changed[500] = 'y';
  write_file(b, changed);
  EXPECT_NE(file_stamp(b)->sample_digest, sa->sample_digest);
  EXPECT_FALSE(file_stamp(dir / "missing").has_value());
}

TEST(FileIdentity, EmptyFileHashesToTheEmptyDigest) {
  TempFolder dir;
  const auto empty = write_file(dir / "empty", "");
  auto hex = file_sha256_hex(empty);
  ASSERT_TRUE(hex.has_value());
  EXPECT_EQ(*hex, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(*file_sha256_hex(write_file(dir / "abc", "abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(FileIdentity, StableDigestNeedsTheExpectedStamp) {
  TempFolder dir;
  const auto file = write_file(dir / "f", "abc");
  EXPECT_FALSE(stable_file_digest(file, std::nullopt).has_value());
  auto taken = file_stamp(file);
  ASSERT_TRUE(taken.has_value());
  const std::optional<FileStamp> stamp = *taken;
  EXPECT_EQ(stable_file_digest(file, stamp), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  write_file(file, "abcd");
  EXPECT_FALSE(stable_file_digest(file, stamp).has_value());
}

// Only a regular file has an identity: a device, a FIFO and a folder give no stamp and no digest,
// at once (the digest of /dev/zero read it without end).
TEST(FileIdentity, DevicesFifosAndFoldersHaveNoStampAndNoDigest) {
  TempFolder dir;
  const auto fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::filesystem::path named[] = {"/dev/zero", "/dev/urandom", fifo, dir.path()};
  for (const std::filesystem::path& path : named) {
    SCOPED_TRACE(path.string());
    auto identity = std::async(std::launch::async, [&] {
      const FileStamp any{};
      return std::tuple(file_stamp(path).has_value(), file_sha256_hex(path).has_value(),
                        stable_file_digest(path, any).has_value());
    });
    ASSERT_EQ(identity.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(identity.get(), std::tuple(false, false, false));
  }
}

}  // namespace
}  // namespace vorn::io

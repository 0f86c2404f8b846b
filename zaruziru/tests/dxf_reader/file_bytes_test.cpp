#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "zaruziru/io/file_bytes.hpp"
#include "zaruziru/io/read_heap.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;

struct TempFile {
  fs::path path;
  explicit TempFile(const std::string& content) {
    path = fs::temp_directory_path() / ("vorn_dxf_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
  }
  ~TempFile() {
    std::error_code ec;
    fs::remove(path, ec);
  }
  static inline int counter = 0;
};

// After the heap is prepared for reading (twice: the second call does nothing), a file opens with
// the same bytes on the preparing thread and on a new one, and blocks below and above the size
// the prepared heaps keep hold what is written to them.
TEST(FileBytes, PreparedHeapsKeepTheirContents) {
  std::string content;
  for (int i = 0; i < 50000; ++i) content += static_cast<char>('0' + i % 10);
  TempFile file(content);
  prepare_heap_for_reading();
  prepare_heap_for_reading();
  auto read_and_fill = [&](std::string& seen, bool& blocks_hold) {
    auto bytes = FileBytes::open(file.path);
    if (bytes) seen = std::string((*bytes)->view());
    blocks_hold = true;
    for (std::size_t size : {std::size_t{64}, std::size_t{1} << 20, std::size_t{48} << 20}) {
      std::vector<unsigned char> block(size, 0xA5);
      blocks_hold = blocks_hold && block.front() == 0xA5 && block.back() == 0xA5;
    }
  };
  std::string here, there;
  bool here_holds = false, there_holds = false;
  read_and_fill(here, here_holds);
  std::thread other([&] { read_and_fill(there, there_holds); });
  other.join();
  EXPECT_EQ(here, content);
  EXPECT_EQ(there, content);
  EXPECT_TRUE(here_holds);
  EXPECT_TRUE(there_holds);
}

// The writable mappings of this process asked to be on huge pages, and asked not to be.
struct HugePageAdvice {
  int huge = 0;
  int not_huge = 0;
};
HugePageAdvice huge_page_advice() {
  HugePageAdvice out;
  std::ifstream smaps("/proc/self/smaps");
  for (std::string line; std::getline(smaps, line);) {
    if (!line.starts_with("VmFlags:")) continue;
    std::istringstream flags(line.substr(8));
    for (std::string flag; flags >> flag;) {
      if (flag == "hg") ++out.huge;
      if (flag == "nh") ++out.not_huge;
    }
  }
  return out;
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
constexpr bool kLibraryHeap = true;
#else
constexpr bool kLibraryHeap = false;
#endif

// The free room at the top of the calling thread's heap once `count` blocks of `size` were written
// and freed.
std::size_t free_top_after_freeing(std::size_t size, int count = 1) {
  {
    std::vector<std::vector<unsigned char>> blocks;
    for (int i = 0; i < count; ++i) blocks.emplace_back(size, 0x5A);
    EXPECT_EQ(blocks.back()[size / 2], 0x5A);
  }
#if defined(__GLIBC__)
  return ::mallinfo2().keepcost;
#else
  return 0;
#endif
}

// While prepared, the heaps keep tens of megabytes free at their top for the read to grow into and
// ask to be on huge pages. Once the preparation ends (twice: the second call does nothing), more
// room freed at the top than 16 MiB goes back to the system at once, a freed block of a window's
// picture stays there for the next one, none of the heaps asks for huge pages any more, and what they
// hold stays.
TEST(FileBytes, AfterThePreparationEndsTheHeapsGiveTheirFreeTopBackAndAskForNoHugePages) {
  constexpr std::size_t kBlock = std::size_t{8} << 20;
  prepare_heap_for_reading();
  std::vector<unsigned char> held(std::size_t{3} << 20, 0x3C);
  if (kLibraryHeap) {
    EXPECT_GE(free_top_after_freeing(kBlock), std::size_t{32} << 20);
  }
  const bool advised = huge_page_advice().huge > 0;  // not where the system keeps no such advice
  end_heap_preparation();
  end_heap_preparation();
  if (kLibraryHeap) {
    EXPECT_LT(free_top_after_freeing(kBlock, 3), std::size_t{1} << 20);
    EXPECT_GE(free_top_after_freeing(kBlock), kBlock);
    EXPECT_LT(free_top_after_freeing(kBlock, 3), std::size_t{1} << 20);
  }
  if (advised) {
    const HugePageAdvice after = huge_page_advice();
    EXPECT_EQ(after.huge, 0);
    EXPECT_GE(after.not_huge, 1);
  }
  EXPECT_EQ(held.front(), 0x3C);
  EXPECT_EQ(held.back(), 0x3C);
}

TEST(FileBytes, ReleasedPagesStayReadable) {
  std::string content;
  for (int i = 0; i < 100000; ++i) content += static_cast<char>('a' + i % 26);
  TempFile file(content);
  auto bytes = FileBytes::open(file.path);
  ASSERT_TRUE(bytes.has_value());
  std::string_view view = (*bytes)->view();
  (*bytes)->release_before(60000);
  (*bytes)->release_before(30000);  // behind what was released already: nothing happens
  EXPECT_EQ(view, content);
}

TEST(FileBytes, MissingFileAndEmptyFile) {
  auto missing = FileBytes::open("/nonexistent/vorn.dxf");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind, CadErrorKind::Io);
  TempFile empty("");
  auto bytes = FileBytes::open(empty.path);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_TRUE((*bytes)->view().empty());
  auto read = read_dxf_file(empty.path);
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error().text, "drawing stream ended before the EOF marker");
}

// What FileBytes::open of the path gives, from a child process that the test ends when it has not
// answered within the time: the error's text, or "opened" when it opened the path.
std::string open_in_a_child(const fs::path& path, std::chrono::milliseconds time) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    auto bytes = FileBytes::open(path);
    const std::string said = bytes ? std::string("opened") : bytes.error().text;
    (void)!::write(pipe_ends[1], said.data(), said.size());
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  std::string said;
  pollfd answer{pipe_ends[0], POLLIN, 0};
  const auto end = std::chrono::steady_clock::now() + time;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0 || ::poll(&answer, 1, static_cast<int>(left.count())) <= 0) {
      said = "no answer in time";
      break;
    }
    char chunk[256];
    const ssize_t n = ::read(pipe_ends[0], chunk, sizeof chunk);
    if (n <= 0) break;
    said.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(pipe_ends[0]);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return said;
}

// Whatever a caller checked about a path before, only a regular file opens: a device, a FIFO
// without a writer and a folder each give an error at once, neither a read without end nor a wait.
TEST(FileBytes, RefusesWhatIsNoRegularFile) {
  const fs::path dir = fs::temp_directory_path() / ("vorn_file_bytes_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path fifo = dir / "drawing.dxf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    fs::path path;
    std::string error;
  };
  const Case cases[] = {
      {"/dev/zero", "not a regular file"},
      {fifo, "not a regular file"},
      {dir, std::make_error_code(std::errc::is_a_directory).message()},
  };
  for (const Case& c : cases) EXPECT_EQ(open_in_a_child(c.path, std::chrono::seconds(5)), c.error) << c.path;
  fs::remove_all(dir);
}

// Another program shortens the file while it is read: the mapped pages past the new end read as
// zeros instead of ending the process, and the bytes say so; bytes whose file stays whole do not.
// A bus fault that is not the read's still ends the process.
TEST(FileBytes, AFileShortenedWhileItIsReadReadsAsZerosPastItsNewEnd) {
  const std::string content(std::size_t{256} << 10, 'x');
  TempFile shortened(content);
  TempFile whole(content);
  auto bytes = FileBytes::open(shortened.path);
  auto kept = FileBytes::open(whole.path);
  ASSERT_TRUE(bytes.has_value());
  ASSERT_TRUE(kept.has_value());
  ASSERT_EQ(::truncate(shortened.path.c_str(), 100), 0);
  const std::string_view view = (*bytes)->view();
  ASSERT_EQ(view.size(), content.size());
  std::size_t xs = 0, zeros = 0;
  for (const char c : view) {
    if (c == 'x') ++xs;
    if (c == '\0') ++zeros;
  }
  EXPECT_EQ(xs, 100u);
  EXPECT_EQ(zeros, content.size() - 100);
  EXPECT_TRUE((*bytes)->shortened_while_read());
  EXPECT_EQ((*kept)->view(), content);
  EXPECT_FALSE((*kept)->shortened_while_read());
  EXPECT_DEATH(::raise(SIGBUS), "");
}

TEST(FileBytes, ReadsFileWithSourcePath) {
  TempFile file("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1018\n0\nENDSEC\n0\nEOF\n");
  auto out = read_dxf_file(file.path);
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->document.version, CadVersion::AC1018);
  EXPECT_EQ(out->document.source_path, file.path.string());
}

}  // namespace
}  // namespace zaruziru

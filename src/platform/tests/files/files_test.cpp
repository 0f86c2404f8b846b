// The bounded reader, stored-name lookup, whole-file replacement and the product's folders, on real
// files in a temp folder.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <fstream>
#include <future>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomic_file.hpp"
#include "platform/bounded_file.hpp"
#include "platform/product_folder.hpp"
#include "platform/stored_paths.hpp"

namespace vorn::platform {
namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, removed with all it holds when the object goes out of scope, also
// when an ASSERT leaves the test early.
struct TempFolder {
  fs::path path;
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "vorn-files-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X characters, so it needs a writable string. The
    // pointer it returns leads into that string and is copied into `path` before the string is
    // gone.
    path = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    // With an error code remove_all does not throw for a file it cannot delete; an exception
    // leaving a destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path write(const std::string& name, const std::string& text) const {
    const fs::path p = path / name;
    // Names may hold folders, such as "drawings/Pics/Logo.png", so the parents are made first.
    fs::create_directories(p.parent_path());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a test reads it. An existing file is emptied first, so a second write replaces
    // the text.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
};

TEST(BoundedFile, ReadsRegularFilesWithinTheCapAndRefusesEverythingElse) {
  TempFolder dir;
  // The length is passed because the zero byte would otherwise end the literal after "ab". The
  // four-byte comparison further down then shows that the text reader does not stop at it either.
  const fs::path small = dir.write("small.bin", std::string("ab\0c", 4));
  const fs::path empty = dir.write("empty.bin", "");
  const fs::path fifo = dir.path / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  struct Case {
    fs::path path;
    std::size_t cap;
    std::optional<BoundedReadError> error;
    std::size_t size;
  };
  // The cap is inclusive: four bytes pass with a cap of 4 and fail with 3, and an empty file
  // passes with 0. A name below a regular file counts as not found, like a missing one. /dev/zero
  // never ends, so it has to be refused by its kind and not by reading up to the cap.
  const Case cases[] = {
      {small, 4, std::nullopt, 4},
      {small, 3, BoundedReadError::TooLarge, 0},
      {empty, 0, std::nullopt, 0},
      {dir.path / "missing.bin", 10, BoundedReadError::NotFound, 0},
      {small / "below", 10, BoundedReadError::NotFound, 0},
      {dir.path, 10, BoundedReadError::NotRegular, 0},
      {fifo, 10, BoundedReadError::NotRegular, 0},
      {"/dev/zero", 1 << 20, BoundedReadError::NotRegular, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    // A FIFO with no writer must not block the reader: run it with a deadline.
    auto result = std::async(std::launch::async, [&] { return read_bounded_file(c.path, c.cap); });
    // The deadline is checked before get(), which would itself wait without limit.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    const auto bytes = result.get();
    if (c.error) {
      ASSERT_FALSE(bytes);
      EXPECT_EQ(bytes.error(), *c.error);
    } else {
      ASSERT_TRUE(bytes);
      EXPECT_EQ(bytes->size(), c.size);
    }
  }
  EXPECT_EQ(*read_bounded_text(small, 10), std::string("ab\0c", 4));
  EXPECT_EQ(bounded_read_error_text(BoundedReadError::TooLarge, 16), "larger than 16 bytes");
  EXPECT_TRUE(is_regular_path(small));
  EXPECT_FALSE(is_regular_path(fifo));
}

// The one way a named file is opened: a regular file, at once, whatever else the name leads to, read
// no further than asked.
TEST(RegularFile, OpensRegularFilesOnlyAndReadsWhereAsked) {
  TempFolder dir;
  const fs::path file = dir.write("file.bin", "abcdef");
  const fs::path fifo = dir.path / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path link = dir.path / "link";
  ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);

  // With no link rule given, the name is followed through the symlink to the six-byte file. The
  // last case below opens the same link with LinkRule::Refuse and must fail.
  auto opened = RegularFile::open(link);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->size(), 6u);
  std::array<std::uint8_t, 4> part{};
  // Four bytes are asked for at offset 4 of six, so only "ef" comes back and the count is 2.
  // Offset 9 lies past the end, which gives a count of 0.
  EXPECT_EQ(opened->read_at(4, part), 2u);
  EXPECT_EQ(part[0], 'e');
  EXPECT_EQ(part[1], 'f');
  EXPECT_EQ(opened->read_at(9, part), 0u);

  struct Case {
    fs::path path;
    LinkRule links;
    BoundedReadError kind;
    std::string text;
  };
  // Kind and text are checked apart because they need not run in parallel: a folder is NotRegular
  // like the FIFO, yet carries the system's own message. Those messages are taken from
  // std::make_error_code, so the test does not depend on the wording of the platform.
  const Case cases[] = {
      {"/dev/zero", LinkRule::Follow, BoundedReadError::NotRegular, "not a regular file"},
      {fifo, LinkRule::Follow, BoundedReadError::NotRegular, "not a regular file"},
      {dir.path, LinkRule::Follow, BoundedReadError::NotRegular, std::make_error_code(std::errc::is_a_directory).message()},
      {dir.path / "missing", LinkRule::Follow, BoundedReadError::NotFound,
       std::make_error_code(std::errc::no_such_file_or_directory).message()},
      {link, LinkRule::Refuse, BoundedReadError::Unreadable, std::make_error_code(std::errc::too_many_symbolic_link_levels).message()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    auto result = std::async(std::launch::async, [&] { return RegularFile::open(c.path, c.links); });
    ASSERT_EQ(result.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    const auto refused = result.get();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, c.kind);
    EXPECT_EQ(file_open_error_text(refused.error()), c.text);
  }
}

TEST(StoredPaths, SplitsOnBothSeparatorsAndKnowsForeignRoots) {
  // The literal holds two backslashes in a row, and the empty component between them is dropped.
  EXPECT_EQ(split_stored_path("a\\\\b/c"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(split_stored_path("..\\img\\x.png"), (std::vector<std::string>{"..", "img", "x.png"}));
  EXPECT_TRUE(split_stored_path("").empty());
  EXPECT_TRUE(is_foreign_absolute("C:\\x\\y.png"));
  // A drive letter makes a name foreign even without a separator after the colon, while a single
  // leading slash, as in "/usr/y.png" below, does not.
  EXPECT_TRUE(is_foreign_absolute("c:y.png"));
  EXPECT_TRUE(is_foreign_absolute("\\\\server\\share\\y.png"));
  EXPECT_TRUE(is_foreign_absolute("//server/share/y.png"));
  EXPECT_FALSE(is_foreign_absolute("/usr/y.png"));
  EXPECT_FALSE(is_foreign_absolute("img\\y.png"));
  EXPECT_EQ(stored_file_name("C:\\pics\\Logo.PNG"), "Logo.PNG");
}

TEST(StoredPaths, FindsFilesExactlyThenWithoutLetterCase) {
  TempFolder dir;
  dir.write("drawings/Pics/Logo.png", "x");
  dir.write("drawings/Pics/Ärger.png", "x");
  dir.write("shared.pdf", "x");
  // Two files whose names differ only in letter case, which needs a file system that tells them
  // apart. "B.png" comes first in byte order, so a lookup of "b.png" that skipped the exact match
  // would return the wrong one.
  dir.write("drawings/b.png", "exact");
  dir.write("drawings/B.png", "other");
  const fs::path base = dir.path / "drawings";
  struct Case {
    std::string stored;
    std::optional<fs::path> found;
  };
  // The drive name keeps only its last component, "b.png", which is in the base folder. The share
  // name is cut down to "shared.pdf" in the same way, but that file lies one folder up, so nothing
  // is found. "ärger.png" matches only if the folding goes beyond ASCII.
  const Case cases[] = {
      {"pics\\logo.PNG", base / "Pics/Logo.png"},
      {"PICS/ärger.png", base / "Pics/Ärger.png"},
      {"..\\SHARED.pdf", base / "../shared.pdf"},
      {"b.png", base / "b.png"},
      {"D:\\elsewhere\\Pics\\..\\b.png", base / "b.png"},
      {"\\\\server\\share\\shared.pdf", std::nullopt},
      {(dir.path / "Shared.PDF").string(), dir.path / "shared.pdf"},
      {"pics/missing.png", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Paths are compared by their components and not by the file they lead to, so this also checks
    // the spelling taken from disk and that ".." is kept as written.
    EXPECT_EQ(resolve_stored_path(c.stored, base), c.found);
  }
}

TEST(AtomicFile, ReplacesWholeKeepsTheModeAndLeavesNoTemporary) {
  TempFolder dir;
  const fs::path target = dir.write("settings.json", "old");
  ::chmod(target.c_str(), 0640);
  // The result is true when there was an error, so EXPECT_FALSE means that the write succeeded.
  EXPECT_FALSE(write_file_atomically(target, std::string_view("new text")));
  EXPECT_EQ(*read_bounded_text(target, 100), "new text");
  struct stat info{};
  ::stat(target.c_str(), &info);
  // The mask strips the file type from st_mode and leaves the permission bits, which must still be
  // those set before the write.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  std::size_t entries = 0;
  // A temporary file left beside the target would make the count 2.
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path)) ++entries;
  EXPECT_EQ(entries, 1u);
  // A folder that does not exist is an error, and nothing is left behind.
  EXPECT_TRUE(write_file_atomically(dir.path / "none" / "x.json", std::string_view("x")));
}

TEST(AtomicFile, CopiesWholeAndRefusesWhatIsNoRegularFile) {
  TempFolder dir;
  // The sizes are far apart, so the length of the backup alone tells whether it holds the new copy
  // or the older text.
  const fs::path source = dir.write("hall.dxf", std::string(200'000, 'x'));
  const fs::path backup = dir.write("hall.dxf.bak", "older backup");
  EXPECT_FALSE(copy_file_atomically(source, backup));
  EXPECT_EQ(read_bounded_text(backup, 1'000'000)->size(), 200'000u);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path)) ++entries;
  // Source and backup only. The count is taken before the FIFO is made, which would be a third
  // entry.
  EXPECT_EQ(entries, 2u);
  // A FIFO fails at once instead of waiting for a writer; a folder fails too; the target stays.
  const fs::path fifo = dir.path / "pipe.dxf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_TRUE(copy_file_atomically(fifo, backup));
  EXPECT_TRUE(copy_file_atomically(dir.path, backup));
  // Neither refused copy may have emptied or shortened the backup, so it still has the length from
  // the first copy.
  EXPECT_EQ(read_bounded_text(backup, 1'000'000)->size(), 200'000u);
}

// What an earlier release kept under its folder name carries over to the product folder on first
// use, files and folders alike; what the product folder already holds wins, and the earlier copy stays.
TEST(ProductFolder, CarriesOverWhatEarlierReleasesKept) {
  TempFolder dir;
  dir.write("Tavrostel/display-calibration.json", "{\"language\": \"de-DE\"}");
  dir.write("Tavrostel/Languages/fr.json", "{}");
  dir.write("Quorvane/last_dir.txt", "/home/someone/plans");
  struct Case {
    const char* relative;
    const char* content;  // of the file carried over; empty for a folder or nothing
  };
  // One file from each earlier folder, then a whole folder, then a name that neither of them
  // holds.
  for (const Case c : {Case{"display-calibration.json", "{\"language\": \"de-DE\"}"}, Case{"last_dir.txt", "/home/someone/plans"},
                       Case{"Languages", ""}, Case{"nothing.json", ""}}) {
    const fs::path p = product_path(dir.path, c.relative);
    // The path is the same whether or not something was carried over.
    EXPECT_EQ(p, dir.path / "vorn" / c.relative);
    if (*c.content) {
      // A failed read turns into "missing", which shows up as a plain mismatch with the expected
      // content.
      EXPECT_EQ(read_bounded_text(p, 1024).value_or("missing"), c.content) << c.relative;
    }
  }
  EXPECT_TRUE(fs::is_regular_file(dir.path / "vorn" / "Languages" / "fr.json"));
  // Asking for a name that was kept nowhere must not create it.
  EXPECT_FALSE(fs::exists(dir.path / "vorn" / "nothing.json"));
  EXPECT_TRUE(fs::is_regular_file(dir.path / "Tavrostel" / "display-calibration.json")) << "the earlier copy was taken away";
  // Written anew, the product folder's own file is kept from then on.
  dir.write("vorn/last_dir.txt", "/srv/new");
  // The earlier copy is rewritten last and with other text, so "/srv/old" would show up if it were
  // copied over the product folder's file again.
  dir.write("Quorvane/last_dir.txt", "/srv/old");
  EXPECT_EQ(read_bounded_text(product_path(dir.path, "last_dir.txt"), 1024).value_or("missing"), "/srv/new");
}

}  // namespace
}  // namespace vorn::platform

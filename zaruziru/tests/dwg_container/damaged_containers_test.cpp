// Whole drawings with one byte of their container changed, written into a folder of the test and
// read from there: the read keeps to what the file still tells, and says what went wrong in words
// that fit the damage.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dwg_files.hpp"
#include "zaruziru/io/dwg/container/ac18_file_header.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dwg/little_endian.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own, removed with what it holds.
class DamagedFilesFolder {
 public:
  DamagedFilesFolder() {
    std::string pattern = (fs::temp_directory_path() / "zaruziru-damaged-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~DamagedFilesFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  DamagedFilesFolder(const DamagedFilesFolder&) = delete;
  DamagedFilesFolder& operator=(const DamagedFilesFolder&) = delete;

  fs::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const fs::path file = path_ / name;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
  }

 private:
  fs::path path_;
};

std::vector<std::uint8_t> peer_drawing_bytes(std::string_view relative) {
  return test_support::file_bytes(test_support::testdata() / "peer-a" / relative);
}

// The inner header of an AC1018-family file as its reader sees it.
std::array<std::uint8_t, 0x6C> plain_inner_header(const std::vector<std::uint8_t>& bytes) {
  std::array<std::uint8_t, 0x6C> inner{};
  std::memcpy(inner.data(), bytes.data() + 0x80, inner.size());
  xor_ac18_header(inner);
  return inner;
}

// Where the page map of an AC1018-family file lies.
std::size_t page_map_position(const std::vector<std::uint8_t>& bytes) {
  return static_cast<std::size_t>(load_u64le(plain_inner_header(bytes).data() + 0x54) + 0x100);
}

std::map<EntityKind, std::size_t> kinds_of_entities(const Document& document) {
  std::map<EntityKind, std::size_t> kinds;
  for (const EntityPtr& e : document.entities)
    if (e->kind() != EntityKind::Block && e->kind() != EntityKind::BlockEnd) ++kinds[e->kind()];
  return kinds;
}

bool notes_hold(const Document& document, std::string_view start) {
  return std::ranges::any_of(document.notifications.entries(),
                             [&](const Notification& n) { return n.message.starts_with(start); });
}

// The class list of a drawing that cannot be read leaves its class numbers without a meaning. The
// classes a new drawing starts with are no stand-in for it: under their numbers the visual styles,
// scales and other objects of a drawing of one polyline came out as 62 entities, meshes, tables, a
// helix, an underlay and wipeouts. The records of class numbers are kept as unknown objects, with a
// note, and the drawing shows what it holds.
TEST(DamagedContainers, RecordsOfClassNumbersWithoutTheClassListAreNoEntities) {
  struct Case {
    const char* name;
    const char* drawing;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    const char* classes_note;
  };
  const Case cases[] = {
      {"AC1027, one byte of the page map changed", "2013/Donut.dwg",
       [](std::vector<std::uint8_t>& b) { b[page_map_position(b) + 0x6D] ^= 0xFF; },
       "Failed to extract classes section: "},
      {"AC1015, a class-section locator that claims 4 GB", "2000/Donut.dwg",
       // The size of the second locator record, that of the classes.
       [](std::vector<std::uint8_t>& b) { std::fill_n(b.begin() + 0x19 + 9 + 5, 4, std::uint8_t{0xFF}); },
       "Failed to extract classes section: "},
  };
  DamagedFilesFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = peer_drawing_bytes(c.drawing);
    ASSERT_GT(bytes.size(), 0x200u);
    auto whole = read_dwg(test_support::reader_over(bytes));
    ASSERT_TRUE(whole.has_value()) << whole.error().message();
    c.damage(bytes);
    auto damaged = read_dwg_file(folder.write("damaged.dwg", bytes));
    ASSERT_TRUE(damaged.has_value()) << damaged.error().message();
    const Document& d = damaged->document;
    EXPECT_TRUE(notes_hold(d, c.classes_note));
    EXPECT_EQ(kinds_of_entities(d), kinds_of_entities(whole->document));
    EXPECT_EQ(damaged->summary.entity_count, 1u);
    EXPECT_TRUE(d.classes.empty());
    const auto unknown = std::ranges::count_if(d.objects, [](const auto& entry) {
      return entry.second->template get_if<UnknownObject>() != nullptr;
    });
    EXPECT_GT(unknown, 0);
    EXPECT_TRUE(notes_hold(d, fmt::format("{} records of class numbers that the drawing's class list does not name "
                                          "are kept as unknown objects",
                                          unknown)));
  }
}

// A byte changed in the page map address of the inner header points the read past the end of a
// file that is whole: the file ends with the copy of its header, which a file cut short lacks. The
// read says that a position of the file points past its end; the same file cut short still reads as
// cut short, wherever it is cut.
TEST(DamagedContainers, APointerPastTheEndOfAWholeFileIsToldFromAFileCutShort) {
  DamagedFilesFolder folder;
  const std::vector<std::uint8_t> bytes = peer_drawing_bytes("2013/Donut.dwg");
  ASSERT_GT(bytes.size(), 0x1000u);
  std::vector<std::uint8_t> flipped = bytes;
  flipped[0x80 + 0x56] ^= 0x10;  // the third byte of the page map address: a megabyte further on
  ASSERT_GT(page_map_position(flipped), bytes.size());
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    CadError error;
  };
  const Case cases[] = {
      {"a whole file with its page map address changed", flipped, pointer_past_end_error()},
      {"the file cut before its page map", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 0x2000),
       unexpected_end_error()},
      {"the file cut inside its page map",
       std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(page_map_position(bytes) + 40)),
       unexpected_end_error()},
      {"the file cut right after its inner header", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 0x100 + 0x6C),
       unexpected_end_error()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto strict = read_dwg_file(folder.write("read.dwg", c.bytes));
    ASSERT_FALSE(strict.has_value());
    EXPECT_EQ(strict.error(), c.error) << strict.error().message();
    // In recovery mode the partial document carries the same reason.
    auto partial = read_dwg_file(folder.write("read.dwg", c.bytes), true);
    ASSERT_TRUE(partial.has_value());
    EXPECT_TRUE(notes_hold(partial->document, "Failsafe: file header read failed, returning partial document: " +
                                                c.error.message()));
  }
  EXPECT_EQ(pointer_past_end_error().message(), "Invalid file format: a position or size in the file points past its end");
}

}  // namespace
}  // namespace zaruziru

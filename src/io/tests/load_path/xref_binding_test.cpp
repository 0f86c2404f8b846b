// External references: found beside the host, loaded on the pool, reported, and bound under
// prefixed names with fresh handles.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <mutex>

#include "zaruziru/entities/records.hpp"
#include "io/xref_binding.hpp"
#include "io_test_support.hpp"

namespace vorn::io {
namespace {

using test::TempFolder;
using test::write_drawing;
using zaruziru::Document;
using zaruziru::Handle;

// A referenced drawing: layer WALLS, linetype DASHED, block DOOR with one line, and in model space
// a line on WALLS drawn DASHED, a line drawn Continuous and an INSERT of DOOR.
Document reference_drawing(double far_x = 10.0) {
  // far_x is the far end of the line on WALLS. Tests change it to put that one entity out of
  // range, or to give it a number that can be found again in the written file.
  Document doc;
  zaruziru::Layer walls("WALLS");
  // The layer names its linetype too, so a binding meets the name DASHED in two places: on the
  // layer and on the entity.
  walls.linetype = "DASHED";
  walls.handle = doc.allocate_handle();
  (void)doc.layers.add(walls);
  zaruziru::LineType dashed;
  dashed.name = "DASHED";
  dashed.handle = doc.allocate_handle();
  (void)doc.linetypes.add(dashed);
  // The record goes into the table before the line is added, because add_entity_to_block finds the
  // block by its name.
  zaruziru::BlockRecord door("DOOR");
  door.handle = doc.allocate_handle();
  (void)doc.block_records.add(door);
  (void)doc.add_entity_to_block(std::make_shared<zaruziru::Line>(zaruziru::Vector3{0, 0, 0}, zaruziru::Vector3{1, 0, 0}), "DOOR");
  zaruziru::Line on_walls({0, 0, 0}, {far_x, 0, 0});
  on_walls.common.layer = "WALLS";
  on_walls.common.linetype = "DASHED";
  (void)doc.add_entity(on_walls);
  zaruziru::Line continuous({0, 0, 0}, {0, 10, 0});
  // Continuous is a reserved linetype name, so this line shows that a binding leaves such names
  // without a prefix.
  continuous.common.linetype = "Continuous";
  (void)doc.add_entity(continuous);
  (void)doc.add_entity(zaruziru::Insert("DOOR", {5, 5, 0}));
  return doc;
}

// Adds a block record marked as an external reference, with the path kept as given. The returned
// handle is the owner that the reference's model space entities carry once they are bound.
Handle add_reference(Document& host, const std::string& name, const std::string& path) {
  zaruziru::BlockRecord record(name);
  record.handle = host.allocate_handle();
  record.is_xref = true;
  record.xref_path = path;
  (void)host.block_records.add(record);
  return record.handle;
}

// The pointers are borrowed from the document's entities, so they hold only while the document
// keeps those entities.
std::vector<const zaruziru::AnyEntity*> owned_by(const Document& doc, Handle owner) {
  std::vector<const zaruziru::AnyEntity*> out;
  for (const auto& e : doc.entities)
    if (e->common.owner_handle == owner) out.push_back(e.get());
  return out;
}

TEST(XrefBinding, ReferenceIsBoundUnderPrefixedNames) {
  TempFolder dir;
  write_drawing(reference_drawing(), dir / "refs" / "plan.dxf");
  Document host;
  const Handle plan = add_reference(host, "PLAN", "C:\\other\\refs\\plan.dxf");
  // Replaces the path given above before the binding runs. The backslash and the capitals differ
  // from refs/plan.dxf on disk, and the file must be found all the same.
  host.block_records.get_mut("PLAN")->xref_path = "refs\\PLAN.DXF";
  auto result = bind_external_references(host, dir.path(), {});
  ASSERT_EQ(result.reports.size(), 1u);
  EXPECT_EQ(result.reports[0].status, XrefStatus::Bound) << (result.reports[0].messages.empty() ? "" : result.reports[0].messages[0]);
  EXPECT_EQ(result.xref_dropped, 0u);
  const auto* layer = host.layers.get("PLAN|WALLS");
  ASSERT_NE(layer, nullptr);
  // The bound layer's linetype is expected under its plain name, although the linetype record and
  // the entity that uses it carry the prefix.
  EXPECT_EQ(layer->linetype, "DASHED");
  EXPECT_NE(host.linetypes.get("PLAN|DASHED"), nullptr);
  // A reserved linetype must not come in as a prefixed copy, whatever the letter case of its name.
  EXPECT_EQ(host.linetypes.get("PLAN|CONTINUOUS"), nullptr);
  EXPECT_NE(host.block_records.get("PLAN|DOOR"), nullptr);
  // The entities may come in any order, so each kind is noted when it is met and all three are
  // required after the loop.
  bool saw_walls = false, saw_continuous = false, saw_insert = false;
  for (const auto* e : owned_by(host, plan)) {
    if (e->common.layer.view() == "PLAN|WALLS") {
      saw_walls = true;
      EXPECT_EQ(e->common.linetype.view(), "PLAN|DASHED");
    }
    if (e->common.linetype.view() == "Continuous") saw_continuous = true;
    if (const auto* insert = e->get_if<zaruziru::Insert>()) {
      saw_insert = true;
      // The insert must follow the renamed block; under the old name DOOR it would point at no
      // block that came from this reference.
      EXPECT_EQ(insert->block_name.view(), "PLAN|DOOR");
    }
  }
  EXPECT_TRUE(saw_walls && saw_continuous && saw_insert);
  // The line inside DOOR belongs to the new block record, not to PLAN, so it is looked up by that
  // record's fresh handle.
  EXPECT_EQ(owned_by(host, host.block_records.get("PLAN|DOOR")->handle).size(), 1u);
}

TEST(XrefBinding, TwoReferencesBindInTableOrderAndFillTheProgress) {
  TempFolder dir;
  write_drawing(reference_drawing(), dir / "a.dxf");
  write_drawing(reference_drawing(), dir / "b.dxf");
  Document host;
  add_reference(host, "A", "a.dxf");
  add_reference(host, "B", "b.dxf");
  // References are loaded on the pool, so the progress callback may run on other threads; the lock
  // guards the vector.
  std::mutex m;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
  auto result = bind_external_references(host, dir.path(), [&](std::uint64_t d, std::uint64_t t) {
    std::lock_guard lock(m);
    reports.emplace_back(d, t);
  });
  ASSERT_EQ(result.reports.size(), 2u);
  EXPECT_EQ(result.reports[0].status, XrefStatus::Bound);
  EXPECT_EQ(result.reports[1].status, XrefStatus::Bound);
  // The total is known from the first call on, and the last call reaches it exactly, so a progress
  // bar starts at 0 and ends full.
  EXPECT_EQ(reports.front(), (std::pair<std::uint64_t, std::uint64_t>{0, 4000}));
  EXPECT_EQ(reports.back(), (std::pair<std::uint64_t, std::uint64_t>{4000, 4000}));
  // Handles are given out in table order: A's layer has the lower one, whichever file finishes
  // loading first.
  EXPECT_LT(host.layers.get("A|WALLS")->handle, host.layers.get("B|WALLS")->handle);
}

// A reference entity out of range but of finite values is left out of the host; the rest binds.
TEST(XrefBinding, UndrawableEntityOfAReferenceIsLeftOutAndTheRestBound) {
  TempFolder dir;
  // 1e13 is finite but beyond the range that is accepted, so this one line is dropped and counted,
  // while its layer WALLS is still bound.
  write_drawing(reference_drawing(1e13), dir / "far.dxf");
  Document host;
  add_reference(host, "FAR", "far.dxf");
  auto result = bind_external_references(host, dir.path(), {});
  ASSERT_EQ(result.reports.size(), 1u);
  EXPECT_EQ(result.reports[0].status, XrefStatus::Bound);
  EXPECT_EQ(result.xref_dropped, 1u);
  EXPECT_NE(host.layers.get("FAR|WALLS"), nullptr);
}

TEST(XrefBinding, MissingFailedUnusableAndSelfReferencesAreNotBound) {
  TempFolder dir;
  write_drawing(reference_drawing(123456.5), dir / "far.dxf");
  // The coordinate is written as an ordinary number and then swapped for "inf" in the file's text.
  // Unlike a finite value out of range, a value that is not finite keeps the whole reference from
  // being bound.
  test::replace_in_file(dir / "far.dxf", "123456.5", "inf");
  // Group code 10 has to be followed by a number, so the read of this file fails at the LINE.
  test::write_file(dir / "broken.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\nnot a number\n");
  const auto host_path = write_drawing(reference_drawing(), dir / "host.dxf");
  Document host;
  add_reference(host, "GONE", "gone.dxf");
  add_reference(host, "FAR", "far.dxf");
  add_reference(host, "SELF", "host.dxf");
  add_reference(host, "BROKEN", "broken.dxf");
  const auto layers_before = host.layers.size();
  // The host's own path is passed so that SELF, which resolves to that very file, is recognised
  // and not bound into itself.
  auto result = bind_external_references(host, dir.path(), {}, host_path);
  ASSERT_EQ(result.reports.size(), 4u);
  EXPECT_EQ(result.reports[0].status, XrefStatus::Missing);
  // With no file found there is no resolved path, so the report gives the path as stored. The
  // notes below name the other three by their full paths.
  EXPECT_EQ(result.reports[0].path, "gone.dxf");
  EXPECT_TRUE(result.reports[0].messages.empty());
  EXPECT_EQ(result.reports[1].status, XrefStatus::NotBound);
  EXPECT_EQ(result.reports[1].messages.back(), "normal read found 1 structurally invalid reference records");
  // The digest is there although the reference was not bound, since the file itself could be read;
  // the same holds for BROKEN.
  EXPECT_TRUE(result.reports[1].digest.has_value());
  EXPECT_EQ(result.reports[2].status, XrefStatus::NotBound);
  EXPECT_EQ(result.reports[2].messages, std::vector<std::string>{std::string(kXrefNamesHost)});
  EXPECT_EQ(result.reports[3].status, XrefStatus::NotBound);
  EXPECT_EQ(result.reports[3].messages.size(), 1u);
  EXPECT_TRUE(result.reports[3].digest.has_value());
  // A reference that is refused must leave the host's tables as they were, with no layers of a
  // half-finished binding.
  EXPECT_EQ(host.layers.size(), layers_before);
  // Each reference left out is a note of the host, which the open's message and report carry.
  std::vector<std::string> notes;
  for (const auto& note : host.notifications.entries()) {
    EXPECT_EQ(note.kind, zaruziru::NotificationType::Warning);
    notes.push_back(note.message);
  }
  // The notes follow the table order of the references. GONE has no message in its report, so its
  // note gives "not found" as the reason.
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "the external reference \"GONE\" (gone.dxf) is left out: not found",
                       "the external reference \"FAR\" (" + (dir / "far.dxf").string() +
                           ") is left out: normal read found 1 structurally invalid reference records",
                       "the external reference \"SELF\" (" + host_path.string() + ") is left out: " +
                           std::string(kXrefNamesHost),
                       "the external reference \"BROKEN\" (" + (dir / "broken.dxf").string() + ") is left out: " +
                           result.reports[3].messages.front(),
                   }));
}

// References that name a device, a FIFO or a folder are found but not read: the binding ends at once
// (the digest of /dev/zero read it without end), and none of them is bound or has a digest.
TEST(XrefBinding, ReferencesToDevicesFifosAndFoldersEndAtOnceUnbound) {
  TempFolder dir;
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so the
  // kind of file has to be checked before it is opened in that way.
  ASSERT_EQ(::mkfifo((dir / "pipe.dxf").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder.dwg");
  // The link has an ordinary drawing name, so the check must look at what it leads to, not at its
  // name or at the link itself.
  ASSERT_EQ(::symlink("/dev/zero", (dir / "zero.dwg").c_str()), 0);
  Document host;
  add_reference(host, "ZERO", "/dev/zero");
  add_reference(host, "RANDOM", "/dev/urandom");
  add_reference(host, "LINKED", "zero.dwg");
  add_reference(host, "PIPE", "pipe.dxf");
  add_reference(host, "FOLDER", "folder.dwg");
  // The binding changes host from another thread, so the test does not look at host again until
  // get() has returned.
  auto bound = std::async(std::launch::async, [&] { return bind_external_references(host, dir.path(), {}); });
  ASSERT_EQ(bound.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  const XrefBinding result = bound.get();
  ASSERT_EQ(result.reports.size(), 5u);
  for (const XrefReport& report : result.reports) {
    SCOPED_TRACE(report.name);
    EXPECT_EQ(report.status, XrefStatus::NotBound);
    EXPECT_FALSE(report.digest.has_value());
  }
  EXPECT_EQ(result.reports[2].messages, std::vector<std::string>{"IO error: not a regular file"});
  EXPECT_EQ(result.reports[3].messages, std::vector<std::string>{"IO error: not a regular file"});
  // The system's text, in the locale the test runs under.
  EXPECT_EQ(result.reports[4].messages,
            std::vector<std::string>{"IO error: " + std::make_error_code(std::errc::is_a_directory).message()});
  // One note for each reference: being left out at once does not mean being left out silently.
  EXPECT_EQ(host.notifications.entries().size(), 5u);
}

TEST(XrefBinding, NoReferencesReportsZeroOfZero) {
  Document host;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
  auto result = bind_external_references(host, std::filesystem::path("/tmp"), [&](std::uint64_t d, std::uint64_t t) {
    reports.emplace_back(d, t);
  });
  EXPECT_TRUE(result.reports.empty());
  // The callback still runs once, with a total of 0, so a caller that works out a percentage must
  // not divide by the total unchecked.
  EXPECT_EQ(reports, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 0}}));
}

TEST(XrefBinding, ReservedLinetypeNames) {
  // The whole name is compared without regard to letter case. A longer name such as "Continuous2"
  // does not match, and the blank in " bylayer" is not trimmed away.
  for (const char* name : {"Continuous", "BYLAYER", "byblock"}) EXPECT_TRUE(is_reserved_linetype_name(name)) << name;
  for (const char* name : {"Continuous2", " bylayer", "DASHED"}) EXPECT_FALSE(is_reserved_linetype_name(name)) << name;
}

TEST(XrefLoading, PathResolution) {
  TempFolder dir;
  test::write_file(dir / "main" / "a.dwg", "x");
  test::write_file(dir / "refs" / "a.dwg", "y");
  const auto main = dir / "main";
  // Both folders hold an a.dwg, and the stored relative path wins over the file beside the host.
  // The result keeps its "..", because path equality compares the components as written.
  EXPECT_EQ(resolve_xref_path("..\\refs\\a.dwg", main), main / ".." / "refs" / "a.dwg");
  // With the file at the stored path gone, the same reference falls back to its last component in
  // the host's folder.
  std::filesystem::remove(dir / "refs" / "a.dwg");
  EXPECT_EQ(resolve_xref_path("..\\refs\\a.dwg", main), main / "a.dwg");
  EXPECT_EQ(resolve_xref_path("/no/such/folder/a.dwg", main), main / "a.dwg");
  // The drive path leads nowhere here; its last component matches without regard to letter case
  // and is returned as spelled on disk.
  EXPECT_EQ(resolve_xref_path("D:\\work\\A.DWG", main), main / "a.dwg");
  // The last component is "..", which names a folder that exists; it must not be taken for a found
  // file.
  EXPECT_FALSE(resolve_xref_path("missing/..", main).has_value());
}

}  // namespace
}  // namespace vorn::io

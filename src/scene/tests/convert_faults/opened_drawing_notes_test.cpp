// What the conversions of an open had to leave out reaches the opened drawing's notes, which the
// window's message after the open and the analysis report show: one note a kind, with how many
// entities met it and the first of them, the same on one thread as on all cores, and nothing on the
// standard error stream.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <tbb/global_control.h>
#include <tbb/info.h>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dxf/writer/dxf_writer.hpp"
#include "scene/geometry/geometry_notes.hpp"
#include "i18n/ui_text.hpp"
#include "io/load_drawing.hpp"
#include "io/read_damage.hpp"

namespace vorn::scene {
namespace {

namespace fs = std::filesystem;
using entities::GeometryNote;
using zaruziru::Document;
using zaruziru::Handle;

// A folder of its own for each test, removed with everything in it when the object goes out of
// scope.
struct TempFolder {
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "vorn-notes-XXXXXX").string();
    // mkdtemp overwrites the six X characters in the string itself, so the path can be taken from
    // the pattern only after the call.
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    path = pattern;
  }
  ~TempFolder() {
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

void add_block(Document& document, const std::string& name) {
  zaruziru::BlockRecord record(name);
  record.handle = document.allocate_handle();
  (void)document.block_records.add(std::move(record));
}

// Keeps the handles next to the document that gave them out. The expected notes are written from
// these handles and compared with those of the reopened file, so the test relies on the handles
// surviving the writing and reading.
struct Drawing {
  Document document;
  std::vector<Handle> deep_references;  // references to a chain of forty nested blocks
  Handle grid;                          // a grid of more copies than a reference may make
  std::vector<Handle> giant_texts;      // texts 1e308 high
};

// Builds three kinds of trouble beside one plain line. Two of them are met by two entities and one
// by a single entity, so both forms of a note line are covered.
Drawing noted_drawing() {
  Drawing d;
  for (int i = 0; i < 40; ++i) add_block(d.document, "C" + std::to_string(i));
  for (int i = 0; i < 40; ++i) {
    const std::string name = "C" + std::to_string(i);
    (void)d.document.add_entity_to_block(std::make_shared<zaruziru::Line>(zaruziru::Line({double(i), 0, 0}, {double(i), 1, 0})), name);
    // Each block refers to the next and C39 holds only its line, which gives a chain forty deep
    // without a loop.
    if (i + 1 < 40)
      (void)d.document.add_entity_to_block(std::make_shared<zaruziru::Insert>(zaruziru::Insert("C" + std::to_string(i + 1), {0, 0, 0})), name);
  }
  add_block(d.document, "G");
  (void)d.document.add_entity_to_block(std::make_shared<zaruziru::Line>(zaruziru::Line({0, 0, 0}, {1, 1, 0})), "G");
  (void)d.document.add_entity(zaruziru::Line({0, 0, 0}, {100, 100, 0}));
  for (double x : {0.0, 50.0}) d.deep_references.push_back(*d.document.add_entity(zaruziru::Insert("C0", {x, 0, 0})));
  zaruziru::Insert grid("G", {0, 200, 0});
  // 1500 by 1500 is 2,250,000 copies. The size has to exceed the budget an ordinary open uses,
  // because the test cannot pass a smaller one here.
  grid.row_count = 1500;
  grid.column_count = 1500;
  grid.row_spacing = 2;
  grid.column_spacing = 2;
  d.grid = *d.document.add_entity(grid);
  for (double x : {0.0, 30.0}) {
    zaruziru::Text text;
    text.value = "HUGE";
    text.insertion_point = {x, -20, 0};
    // A finite double, so it can be written to the file and read back, but far beyond the single
    // precision in which text is laid out.
    text.height = 1e308;
    d.giant_texts.push_back(*d.document.add_entity(text));
  }
  return d;
}

// Spells a note as the opened drawing should show it. The list must hold at least one handle, and
// the first entry must be the entity the note names; the count appears only from two entities up.
std::string note_line(GeometryNote note, const std::vector<Handle>& entities, std::string_view kind) {
  const std::string text(entities::geometry_note_text(note));
  if (entities.size() == 1) return text + " (" + std::string(kind) + " " + entities[0].to_display() + ")";
  return text + " (" + std::to_string(entities.size()) + " entities, the first " + std::string(kind) + " " +
         entities[0].to_display() + ")";
}

struct Opened {
  std::vector<std::string> notes;
  std::vector<std::string> message_lines;
  std::string written;
};

Opened open_on(const fs::path& path, std::size_t threads) {
  // The limit on TBB's threads lasts as long as this object, so it covers the whole open and is
  // lifted on return.
  tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
  io::LoadRequest request;
  request.path = path;
  testing::internal::CaptureStderr();
  io::OpenOutcome outcome = io::load_drawing_and_wait(std::move(request));
  Opened out;
  out.written = testing::internal::GetCapturedStderr();
  auto* opened = std::get_if<io::OpenedDrawing>(&outcome);
  // A failed open marks the test as failed and returns what was captured, with the notes left
  // empty, so the caller can go on without touching a missing drawing.
  if (!opened) {
    ADD_FAILURE() << std::get<io::OpenFailure>(outcome).reason.english();
    return out;
  }
  for (const auto& note : opened->loaded.document.notifications.entries()) out.notes.push_back(note.message);
  out.message_lines = io::read_damage_lines(io::read_damage(opened->loaded.document, opened->loaded.payload),
                                            i18n::UiText::built_in("en"), 100);
  return out;
}

TEST(OpenedDrawingNotes, TheConversionsNotesReachTheDrawingsNotesOnceAKind) {
  TempFolder folder;
  const Drawing d = noted_drawing();
  const fs::path path = folder.path / "noted.dxf";
  ASSERT_TRUE(zaruziru::write_dxf(zaruziru::DxfWriter{d.document, false}, path).has_value());

  // The order is part of the expectation and is not that of the drawing, where the nested
  // references were added first and the texts last.
  const std::vector<std::string> expected{
      note_line(GeometryNote::NonFiniteValue, d.giant_texts, "Text"),
      note_line(GeometryNote::BlockReferenceBudget, {d.grid}, "Insert"),
      note_line(GeometryNote::NestingDepth, d.deep_references, "Insert"),
  };
  const Opened one = open_on(path, 1);
  // The open may leave other notifications, so only those worded like an entity note are compared.
  // The grid's note has no count and is caught by its kind in brackets.
  std::vector<std::string> conversion_notes;
  for (const std::string& note : one.notes)
    if (note.find(" entities, the first ") != std::string::npos || note.find(" (Insert ") != std::string::npos ||
        note.find(" (Text ") != std::string::npos)
      conversion_notes.push_back(note);
  EXPECT_EQ(conversion_notes, expected);
  // The window's lines carry the same text indented by two spaces, and other lines may stand
  // between them, so each is searched for by itself.
  for (const std::string& note : expected) {
    EXPECT_NE(std::find(one.message_lines.begin(), one.message_lines.end(), "  " + note), one.message_lines.end())
        << note << " is not among the lines the window shows";
  }
  for (const GeometryNote note : {GeometryNote::NonFiniteValue, GeometryNote::BlockReferenceBudget, GeometryNote::NestingDepth})
    EXPECT_EQ(one.written.find(entities::geometry_note_text(note)), std::string::npos) << one.written;
  EXPECT_EQ(one.written.find("block_cache:"), std::string::npos) << one.written;

  // All notes are compared this time, unfiltered and in order, so work spread over threads must
  // not change which entity is named first or how the notes are sorted.
  const Opened all = open_on(path, tbb::info::default_concurrency());
  EXPECT_EQ(all.notes, one.notes);
}

}  // namespace
}  // namespace vorn::scene

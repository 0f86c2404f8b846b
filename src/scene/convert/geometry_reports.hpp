#pragma once

// Where the notes of the conversions go: what a polyline, spline, text or mesh had to leave out or
// simplify (values that are not numbers, a spent point budget, mesh faces naming missing vertices,
// meshes drawn coarser than asked), and block references too large or nested too deep to draw
// whole. While the open of a drawing gathers them (a NotesGathering of the document the conversions
// read), each kind is kept with the entities that met it, and the open makes one note of each kind
// among the drawing's notes, which the window and the analysis report show. A conversion that no
// gathering takes in (an edit, a layout shown later) writes each kind once to the standard error
// stream while a drawing is open; closing the drawing forgets them, so the next drawing notes afresh.

#include <array>
#include <string>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "scene/geometry/geometry_notes.hpp"

namespace vorn::convert {

// The entities that met each kind of note, by handle.
struct NotedEntities {
  std::array<std::vector<zaruziru::Handle>, entities::kGeometryNoteCount> by_kind;

  void add(zaruziru::Handle entity, entities::GeometryNotes notes);
  void add(const NotedEntities& other);
  bool operator==(const NotedEntities&) const = default;
};

// Takes in the notes of the conversions that read `document`, from its making to its end. One
// drawing is gathered by one gathering at a time; the conversions may run on any thread.
class NotesGathering {
 public:
  explicit NotesGathering(const zaruziru::Document& document);
  ~NotesGathering();
  NotesGathering(const NotesGathering&) = delete;
  NotesGathering& operator=(const NotesGathering&) = delete;

  // What was taken in so far, each kind's entities in handle order, each once.
  NotedEntities noted() const;

 private:
  const zaruziru::Document* document_;
};

// Gives the notes of one entity's conversion to the gathering of its document, else writes each
// kind not written since the drawing was opened.
void report_geometry_notes(const zaruziru::Document& document, zaruziru::Handle entity,
                           entities::GeometryNotes notes) noexcept;

// One note a kind met, in the kinds' order: its text, and the entity that met it ("SPLINE 2A") or
// how many did and the first of them by handle ("3 entities, the first SPLINE 2A").
std::vector<std::string> noted_entity_lines(const zaruziru::Document& document, const NotedEntities& noted);

// Forgets the kinds written (a drawing was closed).
void forget_geometry_notes() noexcept;

}  // namespace vorn::convert

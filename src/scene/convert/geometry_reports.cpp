#include "scene/convert/geometry_reports.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string_view>

#include <fmt/format.h>

#include "zaruziru/entities/any_entity.hpp"
#include "scene/text/font_cache.hpp"

namespace vorn::convert {

namespace {

struct Gathered {
  const zaruziru::Document* document = nullptr;
  NotedEntities noted;
};

// The gatherings under way, one per drawing being opened. Never destroyed: conversions of the pool
// may report while the static objects go.
struct Gatherings {
  std::mutex mutex;
  std::vector<Gathered> open;
};

Gatherings& gatherings() {
  static auto* all = new Gatherings;
  return *all;
}

// The kinds written to the standard error stream since the drawing was opened.
std::atomic<std::uint16_t>& notes_written() {
  static std::atomic<std::uint16_t>* bits = [] {
    auto* created = new std::atomic<std::uint16_t>(0);
    // Closing a drawing empties the font caches; the notes of its geometry go with them.
    text::register_font_cache_release([]() noexcept { forget_geometry_notes(); });
    return created;
  }();
  return *bits;
}

void write_new_kinds(entities::GeometryNotes notes) noexcept {
  const std::uint16_t before = notes_written().fetch_or(notes.bits);
  const auto fresh = static_cast<std::uint16_t>(notes.bits & ~before);
  for (std::size_t i = 0; i < entities::kGeometryNoteCount; ++i) {
    if (!((fresh >> i) & 1u)) continue;
    const std::string_view text = entities::geometry_note_text(static_cast<entities::GeometryNote>(i));
    std::fputs("convert: ", stderr);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
  }
}

void sort_once(std::vector<zaruziru::Handle>& handles) {
  std::sort(handles.begin(), handles.end(), [](zaruziru::Handle a, zaruziru::Handle b) { return a.value < b.value; });
  handles.erase(std::unique(handles.begin(), handles.end()), handles.end());
}

}  // namespace

void NotedEntities::add(zaruziru::Handle entity, entities::GeometryNotes notes) {
  for (std::size_t i = 0; i < entities::kGeometryNoteCount; ++i) {
    if (!notes.has(static_cast<entities::GeometryNote>(i))) continue;
    // An entity converted again at once (its block's references, a text laid out twice) is kept once.
    if (by_kind[i].empty() || by_kind[i].back() != entity) by_kind[i].push_back(entity);
  }
}

void NotedEntities::add(const NotedEntities& other) {
  for (std::size_t i = 0; i < entities::kGeometryNoteCount; ++i) {
    by_kind[i].insert(by_kind[i].end(), other.by_kind[i].begin(), other.by_kind[i].end());
    sort_once(by_kind[i]);
  }
}

NotesGathering::NotesGathering(const zaruziru::Document& document) : document_(&document) {
  Gatherings& all = gatherings();
  const std::lock_guard lock(all.mutex);
  all.open.push_back({&document, {}});
}

NotesGathering::~NotesGathering() {
  Gatherings& all = gatherings();
  const std::lock_guard lock(all.mutex);
  std::erase_if(all.open, [&](const Gathered& g) { return g.document == document_; });
}

NotedEntities NotesGathering::noted() const {
  NotedEntities out;
  {
    Gatherings& all = gatherings();
    const std::lock_guard lock(all.mutex);
    for (const Gathered& g : all.open)
      if (g.document == document_) out = g.noted;
  }
  for (auto& handles : out.by_kind) sort_once(handles);
  return out;
}

void report_geometry_notes(const zaruziru::Document& document, zaruziru::Handle entity,
                           entities::GeometryNotes notes) noexcept {
  if (notes.empty()) return;
  try {
    Gatherings& all = gatherings();
    const std::lock_guard lock(all.mutex);
    for (Gathered& g : all.open) {
      if (g.document != &document) continue;
      g.noted.add(entity, notes);
      return;
    }
  } catch (...) {
    // Out of memory: the note is written instead.
  }
  write_new_kinds(notes);
}

std::vector<std::string> noted_entity_lines(const zaruziru::Document& document, const NotedEntities& noted) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < entities::kGeometryNoteCount; ++i) {
    std::vector<zaruziru::Handle> handles = noted.by_kind[i];
    sort_once(handles);
    if (handles.empty()) continue;
    const zaruziru::Handle first = handles.front();
    const zaruziru::AnyEntity* entity = document.get_entity(first);
    const std::string named = entity ? fmt::format("{} {}", zaruziru::entity_kind_name(entity->kind()), first.to_display())
                                     : first.to_display();
    const std::string_view text = entities::geometry_note_text(static_cast<entities::GeometryNote>(i));
    lines.push_back(handles.size() == 1 ? fmt::format("{} ({})", text, named)
                                        : fmt::format("{} ({} entities, the first {})", text, handles.size(), named));
  }
  return lines;
}

void forget_geometry_notes() noexcept { notes_written().store(0); }

}  // namespace vorn::convert

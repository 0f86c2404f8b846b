#pragma once

// What an open lost to damage and what its readers noted, told in lines for the user: how many
// records were dropped and how many entities they held, what was kept only in part, whether the
// file ended before its end marker, and every warning and error note of the read and the load. The
// analysis report writes them on the standard error; the window shows them after an open.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "i18n/ui_text.hpp"
#include "io/open_result.hpp"

namespace vorn::io {

struct ReadDamage {
  std::uint64_t records_dropped = 0;   // records the read dropped as damaged
  std::uint64_t entities_dropped = 0;  // the entities among them
  std::uint64_t kind_unknown_dropped = 0;  // those among them whose kind could not be read
  std::uint64_t invalid_removed = 0;   // entities the purge after the read removed
  std::uint64_t records_kept_in_part = 0;  // records kept as far as the reader knows their kind: no loss
  bool ended_early = false;            // the stream ended before its end marker
  // The warnings and errors of the document's notes, in the order they were noted.
  std::vector<std::string> notes;
  // Notes the document's list had no room for.
  std::uint64_t notes_left_out = 0;
  // Errors among the notes (the left-out ones counted).
  std::uint64_t error_notes = 0;

  // Whether the drawing shown is less than the file held: something dropped, removed or cut off, or
  // an error noted.
  bool lost_content() const;
  bool empty() const { return !lost_content() && notes.empty() && notes_left_out == 0; }
};

ReadDamage read_damage(const zaruziru::Document& document, const LoadPayload& payload);

// The lines that tell the damage in the interface's language: the counts first, then the notes, at
// most `quoted_notes` of them (the rest counted in one line). No lines for a drawing read whole
// without a note.
std::vector<std::string> read_damage_lines(const ReadDamage& damage, const i18n::UiText& texts,
                                           std::size_t quoted_notes);

// Why a read that went through found nothing to draw: what its summary noted, at most a few notes,
// joined into one text; empty when it noted nothing.
std::string refusal_causes(const zaruziru::ReadSummary& summary, const i18n::UiText& texts);

// The reason of a refused open with the causes its read summary holds, when it has one.
std::string refusal_reason(const std::string& reason, const std::optional<zaruziru::ReadSummary>& summary,
                           const i18n::UiText& texts);

}  // namespace vorn::io

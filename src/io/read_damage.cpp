#include "io/read_damage.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>


namespace vorn::io {

namespace {

// A refusal names the first few of its causes; the rest are counted.
constexpr std::size_t kNamedCauses = 3;

bool tells_the_user(zaruziru::NotificationType kind) {
  return kind == zaruziru::NotificationType::Warning || kind == zaruziru::NotificationType::Error;
}

std::string text(std::uint64_t n) { return fmt::format("{}", n); }

// The reader noted that its stream ended before the file's end marker. A read that stopped for
// another reason (a DWG file header it could not read, a tail of lines that are no pairs) did not
// reach that marker either, but the file did not end early: its own notes say what happened.
bool stream_ended_early(const zaruziru::ReadSummary& summary) {
  const auto& entries = summary.diagnostics.entries();
  return std::any_of(entries.begin(), entries.end(), [](const zaruziru::ReaderDiagnostic& d) {
    return d.code == "stream-ended-early" || d.code == "section-name-missing";
  });
}

}  // namespace

bool ReadDamage::lost_content() const {
  return records_dropped > 0 || invalid_removed > 0 || ended_early || error_notes > 0;
}

ReadDamage read_damage(const zaruziru::Document& document, const LoadPayload& payload) {
  ReadDamage damage;
  if (const auto& summary = payload.read_summary) {
    damage.records_dropped = std::min(summary->records_dropped, payload.corrupt_dropped);
    damage.entities_dropped = std::min(summary->entities_dropped, damage.records_dropped);
    damage.kind_unknown_dropped =
        std::min(summary->kind_unknown_dropped, damage.records_dropped - damage.entities_dropped);
    damage.records_kept_in_part = summary->records_kept_in_part;
    damage.ended_early = stream_ended_early(*summary);
  }
  damage.invalid_removed = payload.corrupt_dropped - damage.records_dropped;
  for (const auto& note : document.notifications.entries()) {
    if (!tells_the_user(note.kind)) continue;
    damage.notes.push_back(note.message);
    if (note.kind == zaruziru::NotificationType::Error) ++damage.error_notes;
  }
  damage.notes_left_out = document.notifications.omitted_count();
  damage.error_notes = zaruziru::saturating_add(damage.error_notes, document.notifications.omitted_error_count());
  return damage;
}

std::vector<std::string> read_damage_lines(const ReadDamage& damage, const i18n::UiText& texts,
                                           std::size_t quoted_notes) {
  std::vector<std::string> lines;
  const auto line = [&](std::string_view key, std::initializer_list<std::pair<std::string_view, std::string>> args) {
    std::vector<std::pair<std::string_view, std::string_view>> views;
    for (const auto& [name, value] : args) views.emplace_back(name, value);
    lines.push_back(texts.format(key, views));
  };
  // Records whose kind could not be read may have been entities: their count is said beside the
  // entities', so that a loss of entities is never under-told.
  if (damage.kind_unknown_dropped > 0)
    line("read.droppedKindUnknown", {{"records", text(damage.records_dropped)},
                                     {"entities", text(damage.entities_dropped)},
                                     {"unknown", text(damage.kind_unknown_dropped)}});
  else if (damage.records_dropped > 0)
    line("read.dropped", {{"records", text(damage.records_dropped)}, {"entities", text(damage.entities_dropped)}});
  if (damage.invalid_removed > 0) line("read.invalidRemoved", {{"count", text(damage.invalid_removed)}});
  if (damage.records_kept_in_part > 0) line("read.keptInPart", {{"count", text(damage.records_kept_in_part)}});
  if (damage.ended_early) lines.push_back(texts.get("read.endedEarly"));
  const std::size_t quoted = std::min(quoted_notes, damage.notes.size());
  for (std::size_t i = 0; i < quoted; ++i) lines.push_back("  " + damage.notes[i]);
  const std::uint64_t more = zaruziru::saturating_add(damage.notes.size() - quoted, damage.notes_left_out);
  if (more > 0) line("read.moreNotes", {{"count", text(more)}});
  return lines;
}

std::string refusal_causes(const zaruziru::ReadSummary& summary, const i18n::UiText& texts) {
  const auto& entries = summary.diagnostics.entries();
  std::string out;
  const std::size_t named = std::min(entries.size(), kNamedCauses);
  for (std::size_t i = 0; i < named; ++i) out += (i == 0 ? "" : "; ") + entries[i].message;
  if (entries.size() > named) {
    const std::string more = text(entries.size() - named);
    const std::array<std::pair<std::string_view, std::string_view>, 1> args{{{"count", more}}};
    out += "; " + texts.format("read.moreNotes", args);
  }
  return out;
}

std::string refusal_reason(const std::string& reason, const std::optional<zaruziru::ReadSummary>& summary,
                           const i18n::UiText& texts) {
  const std::string causes = summary ? refusal_causes(*summary, texts) : std::string();
  if (causes.empty()) return reason;
  const std::array<std::pair<std::string_view, std::string_view>, 2> args{{{"reason", reason}, {"causes", causes}}};
  return texts.format("open.reasonWithCauses", args);
}

}  // namespace vorn::io

#include "io/read_damage.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "io/read_summary_fields.hpp"

namespace vorn::io {

namespace {

// The reader's notes of errors are what it says about each record it dropped; a few are enough.
constexpr std::size_t kQuotedNotes = 8;

}  // namespace

std::vector<std::string> read_damage_lines(const zaruziru::Document& document, const LoadPayload& payload) {
  std::vector<std::string> lines;
  const bool ended_early = payload.read_summary && !stream_complete(*payload.read_summary);
  if (payload.corrupt_dropped == 0 && !ended_early) return lines;
  if (payload.corrupt_dropped > 0) {
    const std::uint64_t by_read =
        payload.read_summary ? std::min(payload.read_summary->records_dropped, payload.corrupt_dropped) : 0;
    const std::uint64_t purged = payload.corrupt_dropped - by_read;
    lines.push_back(fmt::format("{} damaged record{} dropped: {} the read skipped or cut short, {} invalid "
                                "entit{} removed after it",
                                payload.corrupt_dropped, payload.corrupt_dropped == 1 ? "" : "s", by_read, purged,
                                purged == 1 ? "y" : "ies"));
  }
  std::size_t errors = 0;
  for (const auto& note : document.notifications.entries()) {
    if (note.kind != zaruziru::NotificationType::Error) continue;
    if (++errors <= kQuotedNotes) lines.push_back("  " + note.message);
  }
  const std::uint64_t more = document.notifications.omitted_error_count() + (errors > kQuotedNotes ? errors - kQuotedNotes : 0);
  if (more > 0) lines.push_back(fmt::format("  and {} more error{}", more, more == 1 ? "" : "s"));
  if (ended_early) lines.push_back("The file ends early, before its end marker: what followed the cut is missing");
  return lines;
}

}  // namespace vorn::io

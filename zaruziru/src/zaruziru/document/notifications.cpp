/*
 * Bounds the notes a read leaves behind, in length and in number. Text is cut as a note enters
 * NotificationList, or in ReaderDiagnostic::make, since ReaderDiagnostics::push stores what it is
 * given. Past its limit the first list counts what it refuses, while the second stores one closing
 * marker and then drops silently.
 */
#include "zaruziru/document/notifications.hpp"

#include "zaruziru/basic_types/unicode_text.hpp"

namespace zaruziru {

std::string cut_message(std::string message) {
  // Fast path: a text of at most 2,000 bytes has at most 2,000 characters.
  if (message.size() <= kMaxNoteChars) return message;
  std::size_t keep = utf8_prefix_bytes(message, kMaxNoteChars);
  if (keep >= message.size()) return message;
  message.resize(keep);
  // The mark comes on top of the 2,000 characters kept. Cutting such a text again gives the same
  // text, so append can pass stored messages through push.
  message += kTruncationMark;
  return message;
}

std::string_view to_string(NotificationType kind) {
  switch (kind) {
    case NotificationType::NotImplemented: return "NotImplemented";
    case NotificationType::NotSupported: return "NotSupported";
    case NotificationType::Warning: return "Warning";
    case NotificationType::Error: return "Error";
    case NotificationType::Info: return "Info";
  }
  // Reached only by a value outside the enumerators, such as one cast from a number.
  return "Warning";
}

std::string Notification::display() const {
  std::string out = "[";
  out += to_string(kind);
  out += "] ";
  out += message;
  return out;
}

void NotificationList::push(NotificationType kind, std::string message) {
  if (entries_.size() >= kCapacity) {
    omitted_count_ = saturating_add(omitted_count_, 1);
    // A refused error counts in both totals.
    if (kind == NotificationType::Error) omitted_error_count_ = saturating_add(omitted_error_count_, 1);
    return;
  }
  entries_.push_back(Notification{cut_message(std::move(message)), kind});
}

void NotificationList::append(NotificationList other) {
  for (auto& n : other.entries_) push(n.kind, std::move(n.message));
  // With 990 entries here, and 30 entries plus 5 omitted in the other, 10 fit, push counts 20 and
  // this makes 25.
  omitted_count_ = saturating_add(omitted_count_, other.omitted_count_);
  omitted_error_count_ = saturating_add(omitted_error_count_, other.omitted_error_count_);
}

std::uint64_t NotificationList::error_count() const {
  std::uint64_t count = 0;
  for (const auto& n : entries_)
    if (n.kind == NotificationType::Error) ++count;
  return saturating_add(count, omitted_error_count_);
}

ReaderDiagnostic ReaderDiagnostic::make(std::string code, std::int32_t category, std::string message) {
  ReaderDiagnostic d;
  d.code = std::move(code);
  d.category = category;
  d.message = cut_message(std::move(message));
  return d;
}

void ReaderDiagnostics::push(ReaderDiagnostic diagnostic) {
  if (entries_.size() < kMaxPushed) {
    entries_.push_back(std::move(diagnostic));
  } else if (entries_.size() == kMaxPushed) {
    // Takes the place of the 1,000th diagnostic, which is lost; the size then matches neither
    // branch, so the marker is stored once.
    entries_.push_back(ReaderDiagnostic::make("diagnostic-limit-reached", 5,
                                              "Additional reader diagnostics were omitted after the safety limit"));
  }
}

}  // namespace zaruziru

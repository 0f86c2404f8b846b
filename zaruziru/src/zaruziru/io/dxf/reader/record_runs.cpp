#include "zaruziru/io/dxf/reader/record_runs.hpp"

namespace zaruziru::record_runs {

void move_notes(const NotificationList& from, NoteMark begin, NoteMark end, NotificationList& to) {
  const auto& entries = from.entries();
  for (std::size_t i = begin.entries; i < end.entries; ++i) to.push(entries[i].kind, entries[i].message);
  // A run's list leaves notes out only after it holds as many as any list may: all of them went to
  // `to` before these, so `to` is full as well and only counts what it leaves out.
  const std::uint64_t errors = end.omitted_errors - begin.omitted_errors;
  const std::uint64_t others = (end.omitted - begin.omitted) - errors;
  for (std::uint64_t i = 0; i < errors; ++i) to.push(NotificationType::Error, {});
  for (std::uint64_t i = 0; i < others; ++i) to.push(NotificationType::Warning, {});
}

}  // namespace zaruziru::record_runs

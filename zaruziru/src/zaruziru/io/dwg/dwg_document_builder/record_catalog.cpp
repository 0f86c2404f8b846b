/*
 * Builds state.catalog, the ordered list of records that the decoding walks, from the handles and
 * offsets of the drawing's map. build_record_catalog reads each record's type in parallel, merges
 * in the earlier records of repeated handles, notes what could not be located, and finally lets
 * give_fresh_handles find new handles for duplicates. Those are stored by catalog position, which
 * is how FreshHandles::at finds them. The handles and offsets must match index by index, and both
 * the handles and the repeated list must be in ascending order.
 */
#include "zaruziru/io/dwg/dwg_document_builder/record_catalog.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>

#include <fmt/format.h>

#include "zaruziru/io/dwg/dwg_document_builder/build_notes.hpp"
#include "zaruziru/document/document.hpp"

namespace zaruziru {

namespace {

enum class CatalogFailure : std::uint8_t { None, NegativeOffset, TypeUnreadable };

struct CatalogOutcome {
  LocatedRecord entry;
  CatalogFailure failure = CatalogFailure::None;
  // Signed and 64 bits wide, so that a negative or too distant offset can still be named in the
  // note when entry.offset was not set.
  std::int64_t offset = 0;
};

// Runs on pool threads, so it only reads the state and hands a failure back as a value; the caller
// notes failures later, in order, on one thread.
CatalogOutcome locate_at(const DwgBuildState& state, Handle handle, std::int64_t offset) {
  CatalogOutcome out;
  out.entry.handle = handle;
  out.offset = offset;
  if (out.offset < 0) {
    out.failure = CatalogFailure::NegativeOffset;
    return out;
  }
  // The catalog keeps 32-bit offsets: a record further on is not one it can read.
  if (out.offset > std::int64_t{UINT32_MAX}) {
    out.failure = CatalogFailure::TypeUnreadable;
    return out;
  }
  const auto type = peek_record_type(state.section, out.offset);
  if (!type) {
    out.failure = CatalogFailure::TypeUnreadable;
    return out;
  }
  // The two range checks above make this narrowing lossless.
  out.entry.offset = static_cast<std::uint32_t>(out.offset);
  out.entry.type_code = *type;
  // A class without a kind keeps its number.
  out.entry.kind = state.classes.record_kind(*type).value_or(*type);
  return out;
}

// The later of two records under one handle takes a new one, above every handle of the map.
void give_fresh_handles(DwgBuildState& state, Document& document) {
  // The last handle is the highest because the list is ascending. The seed is raised only if it is
  // not above it: with a highest handle of 47 and a seed of 40, the seed becomes 48.
  Handle highest = state.handles.empty() ? Handle{} : state.handles.back();
  if (document.header.handseed <= highest) document.header.handseed = Handle{highest.value + 1};
  for (std::size_t i = 1; i < state.catalog.size(); ++i) {
    const LocatedRecord& entry = state.catalog[i];
    // Comparing with the neighbour is enough because records with one handle stand side by side.
    // Of three such records, the second and the third each get a new handle. The catalog entry
    // itself keeps the old one.
    if (entry.handle != state.catalog[i - 1].handle) continue;
    const Handle fresh = document.allocate_handle();
    // Positions are added in rising order, which the binary search in FreshHandles::at relies on.
    state.fresh_handles.add(i, fresh);
    state.notifications.push(
        NotificationType::Warning,
        fmt::format("Handle {} names more than one record; the record at byte {} (type_code={}) was given handle {}",
                    entry.handle.to_display(), entry.offset, kind_number(entry.kind), fresh.to_display()));
  }
}

}  // namespace

Handle FreshHandles::at(std::size_t position) const {
  if (entries_.empty()) return Handle{};
  const auto found = std::lower_bound(entries_.begin(), entries_.end(), position,
                                      [](const auto& entry, std::size_t p) { return entry.first < p; });
  // The search gives the first entry at or after the position, so it must be compared again: with
  // entries at 5 and 9, position 7 lands on 9 and yields a null handle.
  return found != entries_.end() && found->first == position ? found->second : Handle{};
}

void build_record_catalog(DwgBuildState& state, Document& document) {
  // Sized in advance so that each task writes only to its own elements and needs no lock.
  std::vector<CatalogOutcome> outcomes(state.handles.size());
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, state.handles.size(), 1024),
                    [&](const tbb::blocked_range<std::size_t>& range) {
                      for (std::size_t i = range.begin(); i != range.end(); ++i)
                        outcomes[i] = locate_at(state, state.handles[i], state.offsets[i]);
                    });
  if (!state.repeated.empty()) {
    // The earlier records of a repeated handle go just before the record the map keeps.
    std::vector<CatalogOutcome> merged;
    merged.reserve(outcomes.size() + state.repeated.size());
    std::size_t next = 0;
    for (CatalogOutcome& outcome : outcomes) {
      // With 10, 20 and 30 in the map and 20 repeated, the result is 10, the repeated 20, the
      // map's 20, then 30.
      for (; next < state.repeated.size() && state.repeated[next].first <= outcome.entry.handle; ++next)
        merged.push_back(locate_at(state, state.repeated[next].first, state.repeated[next].second));
      merged.push_back(std::move(outcome));
    }
    // Repeated handles above the last one in the map are added at the end.
    for (; next < state.repeated.size(); ++next)
      merged.push_back(locate_at(state, state.repeated[next].first, state.repeated[next].second));
    outcomes = std::move(merged);
  }

  state.catalog.reserve(outcomes.size());
  std::uint64_t without_class = 0;
  for (const CatalogOutcome& outcome : outcomes) {
    const Handle handle = outcome.entry.handle;
    std::string message;
    std::optional<std::uint64_t> offset;
    switch (outcome.failure) {
      case CatalogFailure::None:
        // Such a record is only counted here; it still enters the catalog below.
        if (outcome.entry.type_code >= dwg::object_kind::kFirstClassNumber &&
            !state.classes.dxf_name(outcome.entry.type_code))
          ++without_class;
        state.catalog.push_back(outcome.entry);
        continue;
      case CatalogFailure::NegativeOffset:
        message = fmt::format("Negative source offset {} for handle {}", outcome.offset, handle.to_display());
        break;
      case CatalogFailure::TypeUnreadable:
        message = fmt::format("Could not read record type at handle {}", handle.to_display());
        // Set only in this case: a negative offset has no unsigned form, so its note names it in
        // the message alone.
        offset = static_cast<std::uint64_t>(outcome.offset);
        break;
    }
    state.catalog_failures = saturating_add(state.catalog_failures, 1);
    push_record_note(state.notifications, state.diagnostics,
                     RecordNote{"record-catalog-failed", std::move(message), handle, offset, std::nullopt});
  }
  // Such a record may be an entity or an object: the file does not say, so none is drawn. A class
  // list that could not be read names no class at all, and its own note comes first.
  if (without_class > 0)
    state.notifications.push(
        NotificationType::Warning,
        fmt::format("{} record{} of class numbers that the drawing's class list does not name {} kept as unknown "
                    "objects",
                    without_class, without_class == 1 ? "" : "s", without_class == 1 ? "is" : "are"));
  // Runs once the catalog is complete, as the fresh handles are keyed by final position. Records
  // that could not be located are not in it and so do not count as duplicates.
  give_fresh_handles(state, document);
}

}  // namespace zaruziru

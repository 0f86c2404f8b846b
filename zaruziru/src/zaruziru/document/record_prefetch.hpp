#pragma once

// Records a worker made sit in that worker's cache; a walk on another core that adds them to the
// document waits for each one's first bytes unless it asks for them some records ahead.

namespace zaruziru {

// How many records ahead a walk asks for a record's first bytes; what it looks up from them (an
// index slot, say) it asks for half as far ahead.
inline constexpr unsigned kRecordsAhead = 16;

// Brings the first two cache lines of a record into the cache.
inline void prefetch_record(const void* record) {
  __builtin_prefetch(record);
  __builtin_prefetch(static_cast<const char*>(record) + 64);
}

}  // namespace zaruziru

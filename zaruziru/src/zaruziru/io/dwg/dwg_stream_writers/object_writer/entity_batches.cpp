// The entities of one block in order. From AC1018 a record carries no link to its neighbours and
// its frame does not depend on where it lands, so long runs of simple entities are encoded on the
// work pool in slices, each into a buffer of its own, and appended in list order: the section gets
// the bytes a sequential write gives, whatever the number of threads.
#include <algorithm>
#include <vector>

#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/entity_batches.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/record_writers.hpp"

namespace zaruziru {

namespace {

// Writes one entity on the saving thread with its neighbours in the block's list.
void write_in_place(DwgObjectWriter& w, std::span<const Handle> entities, std::size_t i, const AnyEntity& e) {
  ObjectWriterState& s = w.state();
  s.prev_entity = i > 0 ? std::optional<Handle>(w.written_entity_handle(entities[i - 1])) : std::nullopt;
  s.next_entity =
      i + 1 < entities.size() ? std::optional<Handle>(w.written_entity_handle(entities[i + 1])) : std::nullopt;
  w.write_entity_body(e);
}

void write_sequentially(DwgObjectWriter& w, std::span<const Handle> entities, std::size_t from, std::size_t to) {
  const Document& d = w.document();
  for (std::size_t i = from; i < to; ++i)
    if (const AnyEntity* e = d.get_entity(entities[i])) write_in_place(w, entities, i, *e);
}

// A run goes to the pool only when none of its records can be dropped as already written: no handle
// written before and none twice in the run.
bool run_is_fresh(DwgObjectWriter& w, std::span<const Handle> run) {
  HandleSet seen;
  seen.reserve(run.size());
  for (Handle h : run)
    if (w.state().written_handles.contains(h) || !seen.insert(h)) return false;
  return true;
}

ObjectWriterState encode_entity_batch(const DwgObjectWriter& main, std::span<const Handle> slice) {
  DwgObjectWriter batch = main.batch_writer(slice.size());
  batch.attach_reference_check();
  const Document& d = main.document();
  for (Handle h : slice)
    if (const AnyEntity* e = d.get_entity(h)) batch.write_entity_body(*e);
  return std::move(batch.state());
}

// The slices go to the pool a round of one per thread at a time, each round merged before the next
// starts: the buffers of a round are freed into the section as the next round fills its own, so a
// run never holds more than a round's slices besides the section (all its slices at once would hold
// the run's records twice). The bytes are those of one round of every slice.
void write_run_in_batches(DwgObjectWriter& w, std::span<const Handle> run) {
  const std::size_t threads = static_cast<std::size_t>(std::max(1, tbb::this_task_arena::max_concurrency()));
  const std::size_t chunk = entity_batch_slice_length(run.size(), threads);
  const std::size_t n = (run.size() + chunk - 1) / chunk;
  std::vector<ObjectWriterState> results(std::min(n, threads));
  for (std::size_t first = 0; first < n; first += threads) {
    const std::size_t round = std::min(threads, n - first);
    tbb::parallel_for(std::size_t{0}, round, [&](std::size_t i) {
      const std::size_t from = (first + i) * chunk;
      results[i] = encode_entity_batch(w, run.subspan(from, std::min(chunk, run.size() - from)));
    });
    for (std::size_t i = 0; i < round; ++i) w.merge_batch(std::move(results[i]));
  }
}

}  // namespace

bool entity_is_batchable(const AnyEntity& entity) {
  switch (entity.kind()) {
    case EntityKind::Polyline:
    case EntityKind::Polyline2D:
    case EntityKind::Polyline3D:
    case EntityKind::Block:
    case EntityKind::BlockEnd:
    case EntityKind::Solid3D:
    case EntityKind::Region:
    case EntityKind::Body:
    case EntityKind::Surface:
    case EntityKind::PolyfaceMesh:
    case EntityKind::PolygonMesh: return false;
    // An insert takes handles and owner overrides only for its attributes.
    case EntityKind::Insert: return entity.get_if<Insert>()->attributes.empty();
    default: return true;
  }
}

std::size_t entity_batch_slice_length(std::size_t run_length, std::size_t threads) {
  const std::size_t parts = 4 * std::max<std::size_t>(threads, 1);
  const std::size_t chunk = (run_length + parts - 1) / parts;
  return std::max(chunk, kMinEntityBatchSlice);
}

void write_block_entities(DwgObjectWriter& w, std::span<const Handle> entities) {
  if (before(w.family(), R2004) || entities.size() < kMinEntityBatchRun) {
    write_sequentially(w, entities, 0, entities.size());
    return;
  }
  const Document& d = w.document();
  std::size_t i = 0;
  while (i < entities.size()) {
    const AnyEntity* e = d.get_entity(entities[i]);
    if (!e || !entity_is_batchable(*e)) {
      if (e) write_in_place(w, entities, i, *e);
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < entities.size()) {
      const AnyEntity* next = d.get_entity(entities[end]);
      if (!next || !entity_is_batchable(*next)) break;
      ++end;
    }
    const std::span<const Handle> run = entities.subspan(i, end - i);
    if (run.size() < kMinEntityBatchRun || !run_is_fresh(w, run))
      write_sequentially(w, entities, i, end);
    else
      write_run_in_batches(w, run);
    i = end;
  }
}

}  // namespace zaruziru

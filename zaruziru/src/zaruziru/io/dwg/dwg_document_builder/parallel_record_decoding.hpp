#pragma once

// Pass 2 of the DWG document builder: every record that the table pass did not take is decoded on
// the work pool, in windows of (pool threads x 2048) records cut into slices of 512, and the slices'
// batches are committed to the document strictly in catalog order.

#include <span>

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/build_state.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/record_decode_batch.hpp"

namespace zaruziru {

inline constexpr std::size_t kRecordSliceSize = 512;
inline constexpr std::size_t kWindowRecordsPerThread = 2048;

// Decodes the records of one slice. Never fails: a record that cannot be framed, or whose decoding
// raises, becomes a failure of the batch, and what it had added before stays.
// The slice runs from catalog position `first`; the records of the slice that take a new handle
// are found in `fresh`.
RecordDecodeBatch decode_record_isolated(const RecordDecodeContext& context, std::span<const LocatedRecord> slice,
                                         std::size_t first, const FreshHandles& fresh);

// Pours one batch into the document and the builder's pending pieces, and notes its failures.
void commit_record_batch(DwgBuildState& state, Document& document, RecordDecodeBatch& batch);

// The whole pass: pre-scan, windows, commits, progress and the timing line.
void run_record_decoding(DwgBuildState& state, Document& document);

// The number of the pool's threads, at least 1 (a tbb::global_control limit counts).
std::size_t pool_thread_count();

}  // namespace zaruziru

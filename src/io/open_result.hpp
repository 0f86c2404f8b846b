#pragma once

// What one open produces: the loaded drawing with everything the worker prepared for it, or the
// failure to show; led by the open's generation, so that a late result of an older open is dropped.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/document/notifications.hpp"
#include "io/file_identity.hpp"
#include "io/read_message.hpp"
#include "io/xref_binding.hpp"
#include "scene/mod/scene_preparation.hpp"

namespace vorn::io {

// The open worker's payload: the scene's part gathered on the worker, and the worker's own figures.
struct LoadPayload {
  scene::DocumentPayload scene;
  std::vector<XrefReport> xref_reports;
  std::optional<zaruziru::ReadSummary> read_summary;
  std::optional<std::string> source_digest;
  // The file's stamp taken before the read: what was read is what a later save compares against
  // (a stamp taken after the read could already describe a newer file). None when it failed.
  std::optional<FileStamp> source_stamp;
  // The prepared build of the current space (its document travels in LoadedDrawing).
  std::optional<scene::PreparedScene> prepared;
  std::uint64_t corrupt_dropped = 0;
  std::uint64_t xref_dropped = 0;
  std::uint32_t parse_ms = 0;
  std::uint32_t purge_ms = 0;
  std::uint32_t cache_ms = 0;
  std::uint32_t xref_ms = 0;
};

struct LoadedDrawing {
  zaruziru::Document document;
  LoadPayload payload;
};

struct OpenedDrawing {
  std::string file_name;  // the last component as text, "unknown" without one
  std::filesystem::path path;
  LoadedDrawing loaded;
};

// No digest of the refused file: nothing would read it, and a large file that is refused at once
// (two gigabytes that are no drawing) took seconds to hash.
struct OpenFailure {
  ReadMessage reason;
  std::optional<zaruziru::ReadSummary> recovery_details;
};

using OpenOutcome = std::variant<OpenedDrawing, OpenFailure>;

struct OpenResult {
  std::uint64_t generation = 0;
  OpenOutcome outcome;
};

}  // namespace vorn::io

#pragma once

// Loading the drawings that a host drawing names as external references: each one found (also
// beside the host), stamped and read strictly, on the data-parallel pool, one task per reference.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "io/file_identity.hpp"

namespace vorn::io {

struct XrefRequest {
  std::string name;             // the host block record's name
  std::string path_as_written;  // as the host stores it
  zaruziru::Handle block_record;
  std::size_t index = 0;
};

struct XrefNotFound {};
struct XrefFailed {
  std::string message;
};
struct XrefLoaded {
  zaruziru::Document document;
  zaruziru::ReadSummary summary;
};

struct XrefOutcome {
  std::string name;
  std::string path_as_written;
  std::optional<std::filesystem::path> resolved_path;
  std::optional<std::string> digest;
  std::optional<FileStamp> stamp;
  zaruziru::Handle block_record;
  std::variant<XrefNotFound, XrefFailed, XrefLoaded> result;
};

// Progress of reference work as (done, total); callable from several pool threads at once.
using XrefProgress = std::function<void(std::uint64_t, std::uint64_t)>;

// What all loaders of one host share: the host's folder and file, one progress counter (0 to 1000)
// per reference, each written only by its own loader, the callback and the total it reports against.
struct XrefLoaderContext {
  std::optional<std::filesystem::path> host_folder;
  std::optional<std::filesystem::path> host_file;
  std::unique_ptr<std::atomic<std::uint16_t>[]> counters;
  std::size_t counter_count = 0;
  XrefProgress progress;
  std::uint64_t total = 0;

  XrefLoaderContext(std::size_t references, XrefProgress callback, std::uint64_t total_units);
  // Stores the loader's value and reports the sum of all counters.
  void report(std::size_t index, std::uint16_t value) const;
};

// The file a reference path leads to: separators made "/", then the path itself when absolute (a
// drive letter or network share only by its last component beside the host), else below the host's
// folder, else its last component there; a candidate counts when the file system knows it.
std::optional<std::filesystem::path> resolve_xref_path(const std::string& path_as_written,
                                                       const std::optional<std::filesystem::path>& host_folder);

// Finds, stamps and reads one reference; never fails as a whole.
XrefOutcome load_xref_file(const XrefRequest& request, const XrefLoaderContext& context);

inline constexpr std::string_view kXrefNamesHost = "external reference names the drawing itself";

}  // namespace vorn::io

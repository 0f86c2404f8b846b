#pragma once

// Reading the test drawings for this program's checks: each drawing is read at most once per run
// (a strict read, and a recovering one only when the strict read fails), so that the walk over
// every drawing and the tests of single drawings share the reads.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../support/record_reads.hpp"
#include "../support/test_drawings.hpp"
#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"

namespace zaruziru::drawing_tests {

namespace fs = std::filesystem;

using test_support::entities_of;
using test_support::testdata;

#define REQUIRE_TESTDATA() \
  if (!std::filesystem::exists(::zaruziru::test_support::testdata())) GTEST_SKIP() << "no test drawings"

// The outcomes of reading one drawing.
struct DrawingRead {
  fs::path path;
  std::string name;  // the path below the test drawings
  bool binary = false;
  CadResult<DxfReadOutput> strict;
  // Read only when the strict read failed.
  std::optional<CadResult<DxfReadOutput>> recovered;

  // The document as a drawing is opened: the strict read, else the recovering one; null when both failed.
  const DxfReadOutput* opened() const;
};

// Reads the drawing: strictly, and once more in recovery mode when that fails.
DrawingRead read_drawing(const fs::path& path);
// The same, kept for the rest of the run: a later call gives the same read.
const DrawingRead& read_drawing_once(const fs::path& path);
// The read that read_drawing_once keeps for the path; null when there is none yet.
const DrawingRead* kept_read(const fs::path& path);

// A drawing below the test drawings that must read without recovery; null (with a test failure) otherwise.
const DxfReadOutput* strict_drawing(const char* relative);

// The entity of the handle, of the kind; null (with a test failure) when it is missing or of another kind.
template <class T>
const T* entity_at(const Document& document, std::uint64_t handle) {
  for (const auto& e : document.entities) {
    if (e->handle() == Handle{handle}) {
      const T* typed = e->template get_if<T>();
      if (!typed) ADD_FAILURE() << "entity " << std::hex << handle << " is of another kind";
      return typed;
    }
  }
  ADD_FAILURE() << "no entity " << std::hex << handle;
  return nullptr;
}

// The object of the handle, of the kind; null (with a test failure) otherwise.
template <class T>
const T* object_at(const Document& document, std::uint64_t handle) {
  const T* typed = document.get_object_as<T>(Handle{handle});
  if (!typed) ADD_FAILURE() << "no object " << std::hex << handle << " of the expected kind";
  return typed;
}

std::size_t count_kind(const Document& document, EntityKind kind);

}  // namespace zaruziru::drawing_tests

#pragma once

// The headless analysis: one drawing opened through the viewer's own loading path without a window,
// and what the load produced measured into a report of 23 figures, written as JSON, followed by what
// the load lost and noted: the entities among the dropped records, the records kept only in part,
// and every warning and error note of the read and the load.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "io/open_result.hpp"

namespace vorn::app {

struct AnalysisReport {
  std::string path;
  std::uint64_t file_bytes = 0;
  std::uint64_t elapsed_ms = 0;
  std::uint64_t entity_count = 0;
  std::uint32_t parse_ms = 0;
  std::uint32_t cache_ms = 0;
  std::uint32_t xref_ms = 0;
  std::uint64_t corrupt_dropped = 0;
  std::uint64_t xref_dropped = 0;
  std::uint64_t xref_count = 0;
  std::uint64_t hatch_count = 0;
  std::uint64_t image_count = 0;
  std::uint64_t mesh_count = 0;
  std::uint64_t block_mesh_count = 0;
  std::uint64_t wire_count = 0;
  std::uint64_t wire_point_count = 0;
  std::uint64_t fill_triangle_vertex_count = 0;
  std::uint64_t pick_triangle_vertex_count = 0;
  std::uint64_t text_vertex_count = 0;
  std::uint64_t estimated_wire_bytes = 0;
  std::uint64_t mesh_vertex_count = 0;
  std::uint64_t mesh_index_count = 0;
  std::uint64_t estimated_mesh_bytes = 0;
  // Of corrupt_dropped, the entities: entity records the read dropped and the entities the purge
  // removed (a dropped record may be an object, or a block that held many entities).
  std::uint64_t corrupt_dropped_entities = 0;
  std::uint64_t corrupt_dropped_kind_unknown = 0;  // of corrupt_dropped, records whose kind could not be read
  std::uint64_t records_kept_in_part = 0;
  std::vector<std::string> read_notes;
  std::uint64_t read_notes_left_out = 0;
};

// Opens the drawing and measures the load; the load's failure text when it failed.
std::expected<AnalysisReport, std::string> run_analysis(const std::filesystem::path& file);

// The figures of a loaded drawing (every member but path, file_bytes and elapsed_ms).
void measure_loaded_drawing(const io::LoadedDrawing& loaded, AnalysisReport& report);

// The report as JSON: one object, the 23 figures in fixed order and the damage members after them,
// two-space indentation, nothing after the closing brace.
std::string report_json(const AnalysisReport& report);

// Writes the text to the file, creating it or replacing its content; the system's error text when
// it cannot.
std::expected<void, std::string> write_report_file(const std::filesystem::path& path, const std::string& text);

}  // namespace vorn::app

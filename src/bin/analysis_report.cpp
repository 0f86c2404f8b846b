#include "bin/analysis_report.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "bin/crash_trace.hpp"
#include "io/load_drawing.hpp"
#include "io/path_text.hpp"
#include "io/read_damage.hpp"
#include "scene/model/picture_loader.hpp"

namespace vorn::app {

namespace {

std::uint64_t file_size_following_links(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

// Where the last analysed drawing stays until the next analysis or the end of the process. The
// analysis role ends the process right after its report, and freeing a large drawing block by block
// (hundreds of thousands of them) would only delay that end. The slot itself is never freed, so
// what it holds is not freed at exit either; it stays reachable and is not a leak.
std::optional<io::LoadedDrawing>& last_analysed_drawing() {
  static auto* slot = new std::optional<io::LoadedDrawing>();
  return *slot;
}

template <class List>
std::uint64_t capacity_bytes(const List& list, std::uint64_t per_element) {
  return static_cast<std::uint64_t>(list.capacity()) * per_element;
}

}  // namespace

void measure_loaded_drawing(const io::LoadedDrawing& loaded, AnalysisReport& report) {
  const io::LoadPayload& payload = loaded.payload;
  report.entity_count = loaded.document.entity_count();
  report.parse_ms = payload.parse_ms;
  report.cache_ms = payload.cache_ms;
  report.xref_ms = payload.xref_ms;
  report.corrupt_dropped = payload.corrupt_dropped;
  report.xref_dropped = payload.xref_dropped;
  report.xref_count = payload.xref_reports.size();
  report.hatch_count = payload.scene.fill_models.size();
  report.image_count = payload.scene.image_models.size();
  report.mesh_count = payload.scene.mesh_models.size();
  report.block_mesh_count = payload.scene.block_mesh_models.size();
  const io::ReadDamage damage = io::read_damage(loaded.document, payload);
  report.corrupt_dropped_entities = zaruziru::saturating_add(damage.entities_dropped, damage.invalid_removed);
  report.corrupt_dropped_kind_unknown = damage.kind_unknown_dropped;
  report.records_kept_in_part = damage.records_kept_in_part;
  report.read_notes = damage.notes;
  report.read_notes_left_out = damage.notes_left_out;
  for (const scene::MeshModels* table : {&payload.scene.mesh_models, &payload.scene.block_mesh_models})
    for (const auto& [handle, set] : *table) {
      report.estimated_mesh_bytes +=
          sizeof(entities::MeshLodSet) + capacity_bytes(set.edge_verts, 12) + capacity_bytes(set.edge_verts_low, 12);
      for (const entities::MeshModel& lod : set.lods) {
        report.mesh_vertex_count += lod.verts.size();
        report.mesh_index_count += lod.indices.size();
        report.estimated_mesh_bytes += sizeof(entities::MeshModel) + lod.name.capacity() + capacity_bytes(lod.verts, 12) +
                                       capacity_bytes(lod.verts_low, 12) + capacity_bytes(lod.normals, 12) +
                                       capacity_bytes(lod.indices, 4);
      }
    }
  if (payload.prepared && payload.prepared->build) {
    for (const WireModel& w : *payload.prepared->build) {
      ++report.wire_count;
      report.wire_point_count += w.points.size();
      report.fill_triangle_vertex_count += w.fill_tris.size();
      report.pick_triangle_vertex_count += w.pick_tris.size();
      report.text_vertex_count += w.text_verts.size();
      report.estimated_wire_bytes += sizeof(WireModel) + w.name.capacity() + capacity_bytes(w.points, 12) +
                                     capacity_bytes(w.points_low, 12) + capacity_bytes(w.fill_tris, 12) +
                                     capacity_bytes(w.fill_tris_low, 12) + capacity_bytes(w.pick_tris, 12) +
                                     capacity_bytes(w.pick_tris_low, 12) + capacity_bytes(w.taper_widths, 4) +
                                     capacity_bytes(w.key_vertices, 24) + capacity_bytes(w.text_verts, 52);
    }
  }
}

std::expected<AnalysisReport, std::string> run_analysis(const std::filesystem::path& file) {
  install_crash_trace_hook();
  // The report comes from the drawing alone: pictures a drawing names by web address stay missing.
  scene::forbid_remote_pictures();
  const auto start = std::chrono::steady_clock::now();
  io::LoadRequest request;
  request.path = file;
  request.progress = std::make_shared<io::LoadProgress>();
  request.build_pick_index = true;
  request.compute_extents = true;
  // The open reads strictly and, when that fails, again in recovery mode, so a failure is final:
  // there is no further read that could do better.
  io::OpenOutcome outcome = io::load_drawing_and_wait(std::move(request));
  const i18n::UiText texts = i18n::UiText::built_in("en");
  if (auto* failure = std::get_if<io::OpenFailure>(&outcome))
    return std::unexpected(io::refusal_reason(failure->reason.english(), failure->recovery_details, texts));

  AnalysisReport report;
  report.path = io::path_text(file);
  report.file_bytes = file_size_following_links(file);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed - seconds);
  report.elapsed_ms = static_cast<std::uint64_t>(seconds.count()) * 1000 + static_cast<std::uint64_t>(nanos.count()) / 1'000'000;
  io::LoadedDrawing& loaded = std::get<io::OpenedDrawing>(outcome).loaded;
  measure_loaded_drawing(loaded, report);
  // A drawing that lost content to damage, or whose reader noted faults, says so, though the
  // analysis goes on. Every note is written: the report is read by programs and by people looking
  // for what went wrong.
  for (const std::string& line :
       io::read_damage_lines(io::read_damage(loaded.document, loaded.payload), texts, report.read_notes.size()))
    std::fprintf(stderr, "%s: %s\n", report.path.c_str(), line.c_str());
  // The drawing of an earlier analysis in this process is released here, this one kept.
  last_analysed_drawing() = std::move(loaded);
  return report;
}

std::string report_json(const AnalysisReport& r) {
  nlohmann::ordered_json j;
  j["path"] = r.path;
  j["file_bytes"] = r.file_bytes;
  j["elapsed_ms"] = r.elapsed_ms;
  j["entity_count"] = r.entity_count;
  j["parse_ms"] = r.parse_ms;
  j["cache_ms"] = r.cache_ms;
  j["xref_ms"] = r.xref_ms;
  j["corrupt_dropped"] = r.corrupt_dropped;
  j["xref_dropped"] = r.xref_dropped;
  j["xref_count"] = r.xref_count;
  j["hatch_count"] = r.hatch_count;
  j["image_count"] = r.image_count;
  j["mesh_count"] = r.mesh_count;
  j["block_mesh_count"] = r.block_mesh_count;
  j["wire_count"] = r.wire_count;
  j["wire_point_count"] = r.wire_point_count;
  j["fill_triangle_vertex_count"] = r.fill_triangle_vertex_count;
  j["pick_triangle_vertex_count"] = r.pick_triangle_vertex_count;
  j["text_vertex_count"] = r.text_vertex_count;
  j["estimated_wire_bytes"] = r.estimated_wire_bytes;
  j["mesh_vertex_count"] = r.mesh_vertex_count;
  j["mesh_index_count"] = r.mesh_index_count;
  j["estimated_mesh_bytes"] = r.estimated_mesh_bytes;
  j["corrupt_dropped_entities"] = r.corrupt_dropped_entities;
  j["corrupt_dropped_kind_unknown"] = r.corrupt_dropped_kind_unknown;
  j["records_kept_in_part"] = r.records_kept_in_part;
  j["read_notes"] = r.read_notes;
  j["read_notes_left_out"] = r.read_notes_left_out;
  return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::expected<void, std::string> write_report_file(const std::filesystem::path& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return std::unexpected(std::error_code(errno, std::generic_category()).message());
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string error = std::error_code(errno, std::generic_category()).message();
      ::close(fd);
      return std::unexpected(error);
    }
    written += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) return std::unexpected(std::error_code(errno, std::generic_category()).message());
  return {};
}

}  // namespace vorn::app

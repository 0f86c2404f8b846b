#include "scene/text/ttf_glyph.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H
#include <hb.h>

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <list>
#include <mutex>
#include <optional>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "platform/bounded_file.hpp"
#include "scene/text/font_cache.hpp"
#include "scene/text/font_notes.hpp"
#include "scene/text/glyph_fill.hpp"
#include "scene/text/sysfont.hpp"

namespace vorn::text {

// --- Outline collection ---------------------------------------------------------------------------

GlyphPoint GlyphOutlineCollector::place(float x, float y) const {
  return {origin[0] + scale * x, origin[1] + scale * y};
}

void GlyphOutlineCollector::finish_current() {
  if (current.size() >= 2) contours.push_back(std::move(current));
  current.clear();
}

void GlyphOutlineCollector::move_to(float x, float y) {
  finish_current();
  start = pen = place(x, y);
  current = {pen};
}

void GlyphOutlineCollector::line_to(float x, float y) {
  pen = place(x, y);
  current.push_back(pen);
}

void GlyphOutlineCollector::quad_to(float cx, float cy, float x, float y) {
  const GlyphPoint c = place(cx, cy);
  const GlyphPoint e = place(x, y);
  for (int k = 1; k <= 8; ++k) {
    const float u = static_cast<float>(k) / 8.0f;
    const float a = (1 - u) * (1 - u), b = 2 * (1 - u) * u, d = u * u;
    current.push_back({a * pen[0] + b * c[0] + d * e[0], a * pen[1] + b * c[1] + d * e[1]});
  }
  pen = e;
}

void GlyphOutlineCollector::curve_to(float c1x, float c1y, float c2x, float c2y, float x, float y) {
  const GlyphPoint c1 = place(c1x, c1y);
  const GlyphPoint c2 = place(c2x, c2y);
  const GlyphPoint e = place(x, y);
  for (int k = 1; k <= 12; ++k) {
    const float u = static_cast<float>(k) / 12.0f;
    const float a = (1 - u) * (1 - u) * (1 - u), b = 3 * (1 - u) * (1 - u) * u, c = 3 * (1 - u) * u * u,
                d = u * u * u;
    current.push_back({a * pen[0] + b * c1[0] + c * c2[0] + d * e[0], a * pen[1] + b * c1[1] + c * c2[1] + d * e[1]});
  }
  pen = e;
}

void GlyphOutlineCollector::close() {
  if (current.empty()) return;
  const GlyphPoint first = current.front();
  if (!(first[0] == pen[0]) || !(first[1] == pen[1])) current.push_back(start);
  finish_current();
}

void GlyphOutlineCollector::finish() { finish_current(); }

float face_glyph_scale(const FaceMetrics& metrics) { return 9.0f / metrics.cap_height; }

namespace {

// --- Faces ----------------------------------------------------------------------------------------

// FreeType's library and faces and HarfBuzz's fonts are used under this lock only: they are not
// shared between threads otherwise. The glyphs' fills are made from their outlines after it is let go.
std::mutex& face_mutex() {
  static std::mutex m;
  return m;
}

FT_Library freetype() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) return static_cast<FT_Library>(nullptr);
    return l;
  }();
  return lib;
}

// A font file larger than this is not mapped: the largest faces installed (the CJK collections)
// are some 30 MB, and the shaper takes sizes of 32 bits.
constexpr std::uint64_t kMaxFontFileBytes = std::uint64_t{256} << 20;

// A read-only mapping of a font file.
struct MappedFile {
  void* data = MAP_FAILED;
  std::size_t size = 0;
  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() {
    if (data != MAP_FAILED) munmap(data, size);
  }
  bool open(const std::string& path) {
    auto file = platform::RegularFile::open(path);
    if (!file || file->size() == 0 || file->size() > kMaxFontFileBytes) return false;
    size = static_cast<std::size_t>(file->size());
    data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file->descriptor(), 0);
    return data != MAP_FAILED;
  }
};

// One parsed face: its bytes, the FreeType face and the HarfBuzz font over the same bytes.
struct OpenFace {
  std::unique_ptr<MappedFile> file;
  FT_Face face = nullptr;
  hb_font_t* font = nullptr;
  FaceMetrics metrics;
  OpenFace() = default;
  OpenFace(const OpenFace&) = delete;
  OpenFace& operator=(const OpenFace&) = delete;
  ~OpenFace() {
    if (font) hb_font_destroy(font);
    if (face) FT_Done_Face(face);
  }
};

// The top of the face's H in font units, from its outline; none when the face has no H outline.
std::optional<float> measured_capital_height(FT_Face face) {
  const FT_UInt id = FT_Get_Char_Index(face, 'H');
  if (id == 0 || FT_Load_Glyph(face, id, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return std::nullopt;
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_points <= 0) return std::nullopt;
  FT_BBox box{};
  FT_Outline_Get_CBox(&face->glyph->outline, &box);
  if (box.yMax <= 0) return std::nullopt;
  return static_cast<float>(box.yMax);
}

// The capital height is the face's own when its OS/2 table gives one (version 2 and later); older
// tables (DejaVu's among them) have none, and the H is measured, so that capitals come out as tall
// as the text height there too; 0.7 em when the face has no H either.
FaceMetrics metrics_of(FT_Face face) {
  FaceMetrics m;
  m.units_per_em = static_cast<float>(face->units_per_EM);
  m.cap_height = 0.7f * m.units_per_em;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version >= 2 && os2->sCapHeight > 0)
    m.cap_height = static_cast<float>(os2->sCapHeight);
  else if (const auto h = measured_capital_height(face))
    m.cap_height = *h;
  return m;
}

FT_Face parse_face(const std::uint8_t* data, std::size_t size, std::uint32_t index) {
  FT_Library lib = freetype();
  if (!lib) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(lib, data, static_cast<FT_Long>(size), static_cast<FT_Long>(index), &face) != 0) return nullptr;
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  return face;
}

// The open faces, the most recently used first; a few are kept so that a run of misses in one
// face does not map and parse its file again for each glyph.
std::list<std::pair<FaceId, std::unique_ptr<OpenFace>>>& open_faces() {
  static std::list<std::pair<FaceId, std::unique_ptr<OpenFace>>> faces;
  return faces;
}

constexpr std::size_t kOpenFaceLimit = 6;

// Call with the face lock held. None when the face's file cannot be mapped or parsed (with a note).
OpenFace* open_face(FaceId id) {
  auto& faces = open_faces();
  for (auto it = faces.begin(); it != faces.end(); ++it)
    if (it->first == id) {
      faces.splice(faces.begin(), faces, it);
      return faces.front().second.get();
    }
  const SystemFontSet& set = system_font_families();
  if (id >= set.faces.size()) return nullptr;
  const SystemFace& sf = set.faces[id];
  auto open = std::make_unique<OpenFace>();
  open->file = std::make_unique<MappedFile>();
  if (open->file->open(sf.file))
    open->face = parse_face(static_cast<const std::uint8_t*>(open->file->data), open->file->size,
                            static_cast<std::uint32_t>(sf.index));
  if (!open->face) {
    note_font_problem(fmt::format("TrueType font {} (face {}) cannot be read; another font is used", sf.file, sf.index));
    return nullptr;
  }
  open->metrics = metrics_of(open->face);
  hb_blob_t* blob = hb_blob_create(static_cast<const char*>(open->file->data), static_cast<unsigned>(open->file->size),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* hface = hb_face_create(blob, static_cast<unsigned>(sf.index));
  hb_blob_destroy(blob);
  open->font = hb_font_create(hface);
  hb_face_destroy(hface);
  faces.emplace_front(id, std::move(open));
  while (faces.size() > kOpenFaceLimit) faces.pop_back();
  return faces.front().second.get();
}

// --- Outlines ---------------------------------------------------------------------------------------

struct DecomposeState {
  GlyphOutlineCollector* collector;
  bool started = false;
};

int ft_move_to(const FT_Vector* to, void* user) {
  auto* s = static_cast<DecomposeState*>(user);
  if (s->started) s->collector->close();
  s->started = true;
  s->collector->move_to(static_cast<float>(to->x), static_cast<float>(to->y));
  return 0;
}

int ft_line_to(const FT_Vector* to, void* user) {
  static_cast<DecomposeState*>(user)->collector->line_to(static_cast<float>(to->x), static_cast<float>(to->y));
  return 0;
}

int ft_conic_to(const FT_Vector* c, const FT_Vector* to, void* user) {
  static_cast<DecomposeState*>(user)->collector->quad_to(static_cast<float>(c->x), static_cast<float>(c->y),
                                                          static_cast<float>(to->x), static_cast<float>(to->y));
  return 0;
}

int ft_cubic_to(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  static_cast<DecomposeState*>(user)->collector->curve_to(static_cast<float>(c1->x), static_cast<float>(c1->y),
                                                           static_cast<float>(c2->x), static_cast<float>(c2->y),
                                                           static_cast<float>(to->x), static_cast<float>(to->y));
  return 0;
}

// Collects a glyph's outline (FreeType closes every contour itself; each is closed here too, as an
// outline reader that reports the close separately would).
void collect_outline(FT_Face face, FT_UInt glyph_id, GlyphOutlineCollector& collector) {
  if (FT_Load_Glyph(face, glyph_id, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return;
  if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return;
  static const FT_Outline_Funcs funcs{ft_move_to, ft_line_to, ft_conic_to, ft_cubic_to, 0, 0};
  DecomposeState state{&collector};
  FT_Outline_Decompose(&face->glyph->outline, &funcs, &state);
  if (state.started) collector.close();
  collector.finish();
}

float glyph_advance_units(FT_Face face, FT_UInt glyph_id) {
  FT_Fixed advance = 0;
  if (FT_Get_Advance(face, glyph_id, FT_LOAD_NO_SCALE, &advance) != 0) return 0.0f;
  return static_cast<float>(advance);
}

// A glyph's advance and contours, without its fill (made from them outside the face lock).
std::shared_ptr<GlyphGeometry> glyph_outline_of_face(FT_Face face, const FaceMetrics& metrics, FT_UInt glyph_id) {
  const float scale = face_glyph_scale(metrics);
  auto g = std::make_shared<GlyphGeometry>();
  g->advance = scale * glyph_advance_units(face, glyph_id);
  GlyphOutlineCollector collector;
  collector.scale = scale;
  collect_outline(face, glyph_id, collector);
  g->strokes = std::move(collector.contours);
  return g;
}

// The glyph filled: the triangulation runs outside the face lock, so that the faces serve other
// threads meanwhile.
GlyphRef filled(std::shared_ptr<GlyphGeometry> glyph) {
  if (glyph) glyph->fills = triangulate_contours(glyph->strokes);
  return glyph;
}

// --- Caches -----------------------------------------------------------------------------------------

using GlyphCache = LruByteCache<NameCodeKey, GlyphRef, NameCodeKeyHash>;
using FallbackCache = LruByteCache<std::uint32_t, GlyphRef>;
using OutlineCache = LruByteCache<TextPairKey, std::shared_ptr<const TextOutline>, TextPairKeyHash>;

GlyphCache& truetype_cache() {
  static GlyphCache* c = [] {
    auto* made = new GlyphCache(64u << 20);
    register_font_cache_release([]() noexcept { truetype_cache().clear(); });
    return made;
  }();
  return *c;
}

FallbackCache& fallback_cache() {
  static FallbackCache* c = [] {
    auto* made = new FallbackCache(16u << 20);
    register_font_cache_release([]() noexcept { fallback_cache().clear(); });
    return made;
  }();
  return *c;
}

// A glyph of a face at a scale: the fills of its outline collected at the origin. A text places them
// at the glyph's pen position, so that a character is triangulated once for every text it is in.
struct FaceGlyphKey {
  FaceId face = 0;
  std::uint32_t glyph = 0;
  std::uint32_t scale_bits = 0;
  bool operator==(const FaceGlyphKey&) const = default;
};

struct FaceGlyphKeyHash {
  std::size_t operator()(const FaceGlyphKey& k) const noexcept {
    return (static_cast<std::size_t>(k.face) * 0x9E3779B97F4A7C15ull) ^ (static_cast<std::size_t>(k.glyph) << 20) ^
           k.scale_bits;
  }
};

using GlyphFillCache = LruByteCache<FaceGlyphKey, std::shared_ptr<const std::vector<GlyphPoint>>, FaceGlyphKeyHash>;

GlyphFillCache& glyph_fill_cache() {
  static GlyphFillCache* c = [] {
    auto* made = new GlyphFillCache(32u << 20);
    register_font_cache_release([]() noexcept { glyph_fill_cache().clear(); });
    return made;
  }();
  return *c;
}

// A glyph of a shaped text whose fills are still to be placed: its key, its pen position, and its
// contours at the origin when the cache lacked its fills.
struct PendingGlyphFill {
  FaceGlyphKey key;
  GlyphPoint origin{};
  std::optional<std::vector<GlyphPolyline>> contours_at_origin;
};

// A string's outline serves the texts that repeat it; the glyph caches keep each character's
// triangulation, so a string shaped again costs its shaping and strokes only. 16 MB keep most
// repeats: on a drawing of 5,000 TrueType texts, 64 MB held 70 MB of outlines at the end of its
// conversion, and 16 MB shaped about 2,000 of its 15,000 strings once more, the open no slower
// within the measurement's spread.
OutlineCache& outline_cache() {
  static OutlineCache* c = [] {
    auto* made = new OutlineCache(16u << 20);
    register_font_cache_release([]() noexcept {
      outline_cache().clear();
      // Faces are released with the caches: a closed drawing keeps no font file mapped.
      std::lock_guard lock(face_mutex());
      open_faces().clear();
    });
    return made;
  }();
  return *c;
}

std::size_t outline_bytes(const TextOutline& o) {
  std::size_t n = sizeof(TextOutline);
  for (const auto& g : o.glyphs) {
    n += sizeof(g) + g.fills.size() * sizeof(GlyphPoint);
    for (const auto& s : g.strokes) n += sizeof(s) + s.size() * sizeof(GlyphPoint);
  }
  return n;
}

}  // namespace

GlyphRef truetype_glyph(std::string_view font_name, std::uint32_t code_point) noexcept {
  GlyphCache& cache = truetype_cache();
  NameCodeKey key{std::string(font_name), code_point};
  if (auto hit = cache.find(key)) return *hit;
  std::shared_ptr<GlyphGeometry> outline;
  if (auto face_id = system_font_exists(font_name)) {
    std::lock_guard lock(face_mutex());
    if (OpenFace* face = open_face(*face_id))
      if (const FT_UInt id = FT_Get_Char_Index(face->face, code_point); id != 0)
        outline = glyph_outline_of_face(face->face, face->metrics, id);
  }
  const GlyphRef glyph = filled(std::move(outline));
  const std::size_t bytes = key.name.size() + 64 + (glyph ? glyph_bytes(*glyph) : 0);
  cache.insert(std::move(key), glyph, bytes);
  return glyph;
}

std::optional<std::array<float, 2>> truetype_em_metrics(std::string_view font_name) noexcept {
  const auto face_id = system_font_exists(font_name);
  if (!face_id) return std::nullopt;
  std::lock_guard lock(face_mutex());
  const OpenFace* face = open_face(*face_id);
  if (!face) return std::nullopt;
  const float em = face->metrics.units_per_em;
  return std::array<float, 2>{static_cast<float>(face->face->ascender) / em, face->metrics.cap_height / em};
}

GlyphRef fallback_glyph(std::uint32_t code_point) noexcept {
  FallbackCache& cache = fallback_cache();
  if (auto hit = cache.find(code_point)) return *hit;
  std::shared_ptr<GlyphGeometry> outline;
  if (auto face_id = fallback_face_for(code_point)) {
    std::lock_guard lock(face_mutex());
    if (OpenFace* face = open_face(*face_id))
      if (const FT_UInt id = FT_Get_Char_Index(face->face, code_point); id != 0)
        outline = glyph_outline_of_face(face->face, face->metrics, id);
  }
  const GlyphRef glyph = filled(std::move(outline));
  cache.insert(code_point, glyph, 64 + (glyph ? glyph_bytes(*glyph) : 0));
  return glyph;
}

std::shared_ptr<const TextOutline> truetype_text_outline(std::string_view family, std::string_view text) noexcept {
  if (text.empty()) return nullptr;
  OutlineCache& cache = outline_cache();
  TextPairKey key{std::string(family), std::string(text)};
  if (auto hit = cache.find(key)) return *hit;

  std::shared_ptr<TextOutline> result;
  std::vector<PendingGlyphFill> pending_fills;  // one a glyph of the result
  GlyphFillCache& fill_cache = glyph_fill_cache();
  if (auto primary = system_font_exists(family)) {
    std::lock_guard lock(face_mutex());
    if (OpenFace* main = open_face(*primary)) {
      // Layout units at font size 1000 into glyph units in which the family's capital height is 9.
      const float q = 9.0f * main->metrics.units_per_em / (1000.0f * main->metrics.cap_height);
      auto outline = std::make_shared<TextOutline>();
      float width = 0.0f;
      hb_buffer_t* buffer = hb_buffer_create();

      // Lines one by one; each starts at x = 0 on the same baseline.
      std::size_t line_start = 0;
      while (line_start <= text.size()) {
        std::size_t line_end = text.find('\n', line_start);
        if (line_end == std::string_view::npos) line_end = text.size();
        std::string_view line = text.substr(line_start, line_end - line_start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        // Runs of characters that one face covers: the family's face, else the first fallback
        // face that has the character, else the family's face (its missing-glyph shape).
        float pen = 0.0f;  // layout units
        std::size_t pos = 0;
        while (pos < line.size()) {
          const std::size_t run_start = pos;
          std::optional<FaceId> run_face;
          while (pos < line.size()) {
            std::size_t next = pos;
            const std::uint32_t c = zaruziru::utf8_next(line, next);
            FaceId f = *primary;
            if (!system_face_has_char(*primary, c))
              if (auto fb = fallback_face_for(c)) f = *fb;
            if (run_face && f != *run_face) break;
            run_face = f;
            pos = next;
          }
          FaceId face_id = *run_face;
          OpenFace* face = open_face(face_id);
          if (!face) {
            face_id = *primary;
            face = open_face(face_id);
          }
          if (!face) continue;
          hb_buffer_clear_contents(buffer);
          hb_buffer_add_utf8(buffer, line.data() + run_start, static_cast<int>(pos - run_start), 0,
                             static_cast<int>(pos - run_start));
          hb_buffer_guess_segment_properties(buffer);
          hb_shape(face->font, buffer, nullptr, 0);
          unsigned count = 0;
          const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
          const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
          const float to_layout = 1000.0f / face->metrics.units_per_em;
          for (unsigned i = 0; i < count; ++i) {
            const float x_offset = static_cast<float>(positions[i].x_offset) * to_layout;
            const float y_offset = static_cast<float>(positions[i].y_offset) * to_layout;  // up
            GlyphOutlineCollector collector;
            collector.scale = to_layout * q;
            collector.origin = {(pen + x_offset) * q, y_offset * q};
            collect_outline(face->face, infos[i].codepoint, collector);
            if (!collector.contours.empty()) {
              PendingGlyphFill fill{{face_id, infos[i].codepoint, std::bit_cast<std::uint32_t>(collector.scale)},
                                    collector.origin,
                                    std::nullopt};
              if (!fill_cache.find(fill.key)) {
                GlyphOutlineCollector at_origin;
                at_origin.scale = collector.scale;
                collect_outline(face->face, infos[i].codepoint, at_origin);
                fill.contours_at_origin = std::move(at_origin.contours);
              }
              pending_fills.push_back(std::move(fill));
              TextOutlineGlyph g;
              g.strokes = std::move(collector.contours);
              outline->glyphs.push_back(std::move(g));
            }
            pen += static_cast<float>(positions[i].x_advance) * to_layout;
          }
        }
        if (!std::isnan(pen * q)) width = std::max(width, pen * q);
        if (line_end == text.size()) break;
        line_start = line_end + 1;
      }
      hb_buffer_destroy(buffer);
      outline->width = width;
      if (width > 0.0f || !outline->glyphs.empty()) result = std::move(outline);
    }
  }
  // The fills are made outside the face lock, so that the faces serve other threads meanwhile.
  if (result)
    for (std::size_t i = 0; i < result->glyphs.size(); ++i) {
      PendingGlyphFill& pending = pending_fills[i];
      std::shared_ptr<const std::vector<GlyphPoint>> fills;
      if (auto hit = fill_cache.find(pending.key)) fills = *hit;
      if (!fills) {
        // Evicted since the shaping, or new: the contours at the origin were collected for it then,
        // or are collected now.
        if (!pending.contours_at_origin) {
          std::lock_guard lock(face_mutex());
          GlyphOutlineCollector at_origin;
          at_origin.scale = std::bit_cast<float>(pending.key.scale_bits);
          if (OpenFace* face = open_face(pending.key.face)) collect_outline(face->face, pending.key.glyph, at_origin);
          pending.contours_at_origin = std::move(at_origin.contours);
        }
        fills = std::make_shared<const std::vector<GlyphPoint>>(triangulate_contours(*pending.contours_at_origin));
        fill_cache.insert(pending.key, fills, 64 + fills->size() * sizeof(GlyphPoint));
      }
      std::vector<GlyphPoint>& placed = result->glyphs[i].fills;
      placed.reserve(fills->size());
      for (const GlyphPoint& p : *fills) placed.push_back({pending.origin[0] + p[0], pending.origin[1] + p[1]});
    }
  const std::size_t bytes = key.first.size() + key.second.size() + 64 + (result ? outline_bytes(*result) : 0);
  cache.insert(std::move(key), result, bytes);
  return result;
}

void release_text_outlines() noexcept { outline_cache().clear(); }

}  // namespace vorn::text

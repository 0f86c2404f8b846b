#include "scene/text/sysfont.hpp"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <mutex>
#include <tuple>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "scene/pick/name_order.hpp"
#include "scene/text/font_cache.hpp"

namespace vorn::text {

namespace {

constexpr std::array<SystemFontAlias, 18> kAliases{{
    {"SimSun", "Noto Serif CJK SC"},
    {"NSimSun", "Noto Serif CJK SC"},
    {"SimSun-ExtB", "Noto Serif CJK SC"},
    {"\xE5\xAE\x8B\xE4\xBD\x93", "Noto Serif CJK SC"},  // the Chinese name of SimSun
    {"Microsoft YaHei", "Noto Sans CJK SC"},
    {"SimHei", "Noto Sans CJK SC"},
    {"\xE9\xBB\x91\xE4\xBD\x93", "Noto Sans CJK SC"},  // the Chinese name of SimHei
    {"MingLiU", "Noto Serif CJK TC"},
    {"PMingLiU", "Noto Serif CJK TC"},
    {"MS Mincho", "Noto Serif CJK JP"},
    {"MS PMincho", "Noto Serif CJK JP"},
    {"MS Gothic", "Noto Sans CJK JP"},
    {"MS PGothic", "Noto Sans CJK JP"},
    {"Batang", "Noto Serif CJK KR"},
    {"Arial", "DejaVu Sans"},
    {"Arial Black", "DejaVu Sans", FC_WEIGHT_BOLD},
    {"Times New Roman", "DejaVu Serif"},
    {"Courier New", "DejaVu Sans Mono"},
}};

int pattern_int(FcPattern* p, const char* object, int fallback) {
  int i = 0;
  if (FcPatternGetInteger(p, object, 0, &i) == FcResultMatch) return i;
  double d = 0.0;
  if (FcPatternGetDouble(p, object, 0, &d) == FcResultMatch) return static_cast<int>(d);
  return fallback;
}

std::optional<FaceId> best_face_of_family(const SystemFontSet& set, std::string_view family,
                                          int weight = FC_WEIGHT_REGULAR) {
  std::optional<FaceId> best;
  std::tuple<int, int, int> best_score{};
  for (FaceId id = 0; id < set.faces.size(); ++id) {
    const SystemFace& f = set.faces[id];
    if (std::none_of(f.families.begin(), f.families.end(),
                     [&](const std::string& n) { return zaruziru::ascii_iequals(n, family); }))
      continue;
    const std::tuple<int, int, int> score{f.slant == FC_SLANT_ROMAN ? 0 : 1, std::abs(f.weight - weight),
                                          std::abs(f.width - FC_WIDTH_NORMAL)};
    if (!best || score < best_score) {
      best = id;
      best_score = score;
    }
  }
  return best;
}

struct Database {
  FcConfig* config = nullptr;
  SystemFontSet set;
  std::vector<FcCharSet*> charsets;  // per face
  std::vector<FaceId> fallback_order;
  // The names loose names are compared with: the families, then the aliases whose target is
  // installed (so that arial.ttf finds Arial where DejaVu Sans stands in for it).
  std::vector<std::string> lookup_names;
  // Face ids by (file, index), for the faces fontconfig's own matching hands out.
  std::map<std::pair<std::string, int>, FaceId> by_file;
  // The families fontconfig's rules put behind a name they know nothing of, followed by each
  // generic family of kGenericProbes: a name whose list differs from one of these has rules of its
  // own (a generic family, metric twins).
  std::vector<std::vector<std::string>> unknown_name_families;
};

// A generic family after the name keeps the catch-all rule (sans-serif for names without a generic
// family) from adding what a name's own rules add, so that the two can be told apart; a name whose
// rules give monospace shows against sans-serif.
constexpr std::array<std::string_view, 2> kGenericProbes{"monospace", "sans-serif"};

constexpr std::string_view kUnknownFamilyProbe = "vorn-no-such-family";

// The family list the configuration's pattern rules make of a family name followed by a generic
// family, the name left out.
std::vector<std::string> substituted_families(FcConfig* config, std::string_view family, std::string_view generic) {
  std::vector<std::string> out;
  FcPattern* pattern = FcPatternCreate();
  const std::string name(family), then(generic);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(then.c_str()));
  if (FcConfigSubstitute(config, pattern, FcMatchPattern)) {
    FcChar8* value = nullptr;
    for (int k = 1; FcPatternGetString(pattern, FC_FAMILY, k, &value) == FcResultMatch; ++k)
      out.emplace_back(reinterpret_cast<const char*>(value));
  }
  FcPatternDestroy(pattern);
  return out;
}

// The database lives until the program ends, and then gives back to fontconfig the configuration the
// program made, so that a run checked for lost memory ends clean. The library's own state is left to
// it: in the viewer the toolkit's font database still holds fontconfig's caches at exit, and FcFini
// then stops the program on an assertion.
Database* loaded_database = nullptr;

void release_loaded_database() {
  Database& d = *loaded_database;
  for (FcCharSet* charset : d.charsets)
    if (charset) FcCharSetDestroy(charset);
  d.charsets.assign(d.charsets.size(), nullptr);
  if (d.config) FcConfigDestroy(d.config);
  d.config = nullptr;
}

Database& database() {
  static Database* db = [] {
    auto* d = new Database();
    d->config = FcInitLoadConfigAndFonts();
    if (!d->config) return d;
    loaded_database = d;
    std::atexit(release_loaded_database);
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_WIDTH, FC_SLANT,
                                            FC_FONTFORMAT, FC_CHARSET, nullptr);
    FcFontSet* fonts = FcFontList(d->config, pattern, objects);
    struct Listed {
      SystemFace face;
      FcCharSet* charset;
    };
    std::vector<Listed> listed;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
      FcPattern* p = fonts->fonts[i];
      FcChar8* format = nullptr;
      if (FcPatternGetString(p, FC_FONTFORMAT, 0, &format) != FcResultMatch) continue;
      const std::string_view fmt(reinterpret_cast<const char*>(format));
      if (fmt != "TrueType" && fmt != "CFF") continue;
      FcChar8* file = nullptr;
      if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) continue;
      SystemFace face;
      face.file = reinterpret_cast<const char*>(file);
      face.index = pattern_int(p, FC_INDEX, 0);
      face.weight = pattern_int(p, FC_WEIGHT, FC_WEIGHT_REGULAR);
      face.width = pattern_int(p, FC_WIDTH, FC_WIDTH_NORMAL);
      face.slant = pattern_int(p, FC_SLANT, FC_SLANT_ROMAN);
      FcChar8* family = nullptr;
      for (int k = 0; FcPatternGetString(p, FC_FAMILY, k, &family) == FcResultMatch; ++k)
        face.families.emplace_back(reinterpret_cast<const char*>(family));
      FcCharSet* charset = nullptr;
      FcCharSet* copy = nullptr;
      if (FcPatternGetCharSet(p, FC_CHARSET, 0, &charset) == FcResultMatch) copy = FcCharSetCopy(charset);
      listed.push_back({std::move(face), copy});
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);

    // A fixed order, whatever order the configuration listed the files in.
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
      return std::tie(a.face.file, a.face.index) < std::tie(b.face.file, b.face.index);
    });
    std::map<std::pair<std::string, int>, FaceId>& by_file = d->by_file;
    for (auto& l : listed) {
      by_file[{l.face.file, l.face.index}] = d->set.faces.size();
      d->set.faces.push_back(std::move(l.face));
      d->charsets.push_back(l.charset);
    }

    std::vector<std::string> names;
    for (const auto& face : d->set.faces)
      if (!face.families.empty()) names.push_back(face.families.front());
    std::stable_sort(names.begin(), names.end(), pick::case_insensitive_less);
    for (std::string& name : names)
      if (d->set.families.empty() || d->set.families.back() != name) d->set.families.push_back(std::move(name));

    d->lookup_names = d->set.families;
    for (const auto& a : kAliases)
      if (best_face_of_family(d->set, a.target)) d->lookup_names.emplace_back(a.alias);

    // The generic sans-serif order, for characters a face lacks.
    FcPattern* sans = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(sans, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(sans, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(d->config, sans, FcMatchPattern);
    FcDefaultSubstitute(sans);
    FcResult result = FcResultMatch;
    FcFontSet* sorted = FcFontSort(d->config, sans, FcFalse, nullptr, &result);
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
      auto it = by_file.find({reinterpret_cast<const char*>(file), pattern_int(sorted->fonts[i], FC_INDEX, 0)});
      if (it != by_file.end() &&
          std::find(d->fallback_order.begin(), d->fallback_order.end(), it->second) == d->fallback_order.end())
        d->fallback_order.push_back(it->second);
    }
    if (sorted) FcFontSetDestroy(sorted);
    FcPatternDestroy(sans);
    for (const std::string_view generic : kGenericProbes)
      d->unknown_name_families.push_back(substituted_families(d->config, kUnknownFamilyProbe, generic));
    return d;
  }();
  return *db;
}

using FamilyMemo = LruByteCache<std::string, std::optional<std::string>>;

FamilyMemo& family_memo() {
  static FamilyMemo* memo = [] {
    auto* made = new FamilyMemo(1u << 20);
    register_font_cache_release([]() noexcept { family_memo().clear(); });
    return made;
  }();
  return *memo;
}

const std::string* family_ignoring_case(const std::vector<std::string>& names, std::string_view name) {
  for (const auto& f : names)
    if (zaruziru::ascii_iequals(f, name)) return &f;
  return nullptr;
}

// fontconfig's calls on the shared configuration are made one at a time.
std::mutex& fontconfig_mutex() {
  static std::mutex m;
  return m;
}

// The family of the face fontconfig matches the family with, upright and regular (the caller holds
// fontconfig's lock); none for a face outside the set.
std::optional<std::string> matched_family(Database& d, const std::string& family) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(d.config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultMatch;
  FcPattern* match = FcFontMatch(d.config, pattern, &result);
  FcPatternDestroy(pattern);
  std::optional<std::string> out;
  FcChar8* file = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    auto it = d.by_file.find({reinterpret_cast<const char*>(file), pattern_int(match, FC_INDEX, 0)});
    if (it != d.by_file.end() && !d.set.faces[it->second].families.empty())
      out = d.set.faces[it->second].families.front();
  }
  if (match) FcPatternDestroy(match);
  return out;
}

// The family of the face fontconfig matches a name with, when its rules know the name (Verdana,
// Tahoma, Calibri and Segoe UI are sans-serif faces, served by DejaVu Sans here); none for a name
// its rules know nothing of, which only the catch-all default would serve, and for a face outside
// the set.
std::optional<std::string> configured_family(std::string_view name) {
  Database& d = database();
  if (!d.config || name.empty()) return std::nullopt;
  std::lock_guard lock(fontconfig_mutex());
  bool known = false;
  for (std::size_t i = 0; i < kGenericProbes.size() && !known; ++i)
    known = substituted_families(d.config, name, kGenericProbes[i]) != d.unknown_name_families[i];
  if (!known) return std::nullopt;
  return matched_family(d, std::string(name));
}

// Whether the name says it is a sans family: one of its words, split at spaces, hyphens and
// underscores, is "Sans" in any letter case (Comic Sans MS, Lucida Sans, MS Reference Sans Serif).
bool names_sans_family(std::string_view name) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && name[i] != ' ' && name[i] != '-' && name[i] != '_') continue;
    if (zaruziru::ascii_iequals(name.substr(start, i - start), "sans")) return true;
    start = i + 1;
  }
  return false;
}

// The family of the face fontconfig matches the generic sans-serif family with.
std::optional<std::string> sans_serif_family() {
  Database& d = database();
  if (!d.config) return std::nullopt;
  std::lock_guard lock(fontconfig_mutex());
  return matched_family(d, "sans-serif");
}

}  // namespace


}  // namespace vorn::text

// fontconfig loses a few bytes of its own while it parses the system configuration: not ours to
// free, so the leak checker of the sanitizer builds is told to pass over them. Weak, so that a test
// program with suppressions of its own (which then must name fontconfig too) keeps its list.
#if defined(__SANITIZE_ADDRESS__)
#define VORN_TEXT_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORN_TEXT_LEAK_CHECKS 1
#endif
#endif
#ifdef VORN_TEXT_LEAK_CHECKS
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace vorn::text {

const SystemFontSet& system_font_families() { return database().set; }

namespace {

using FaceMemo = LruByteCache<std::string, std::optional<FaceId>>;

// The face of each family asked for: the lookup walks every face, and text resolves its font for
// every word.
FaceMemo& face_memo() {
  static FaceMemo* memo = [] {
    auto* made = new FaceMemo(1u << 20);
    register_font_cache_release([]() noexcept { face_memo().clear(); });
    return made;
  }();
  return *memo;
}

}  // namespace

std::optional<FaceId> query_system_face(std::string_view family) {
  FaceMemo& memo = face_memo();
  std::string key(family);
  if (auto hit = memo.find(key)) return *hit;
  const SystemFontSet& set = system_font_families();
  std::optional<FaceId> found = best_face_of_family(set, family);
  if (!found)
    for (const auto& a : kAliases)
      if (zaruziru::ascii_iequals(a.alias, family))
        if ((found = best_face_of_family(set, a.target, a.weight))) break;
  memo.insert(std::move(key), found, family.size() + 96);
  return found;
}

std::optional<std::string> resolve_system_font(std::string_view name) {
  FamilyMemo& memo = family_memo();
  std::string key(name);
  if (auto hit = memo.find(key)) return *hit;

  const std::vector<std::string>& names = database().lookup_names;
  std::optional<std::string> result;
  if (query_system_face(name)) {
    const std::string* listed = family_ignoring_case(names, name);
    result = listed ? *listed : std::string(name);
  } else if (const std::string* listed = family_ignoring_case(names, name)) {
    result = *listed;
  } else {
    const std::string lower = pick::unicode_lower(name);
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kStems{{
        {"cour", "Courier New"},
        {"times", "Times New Roman"},
        {"arialn", "Arial Narrow"},
        {"ariblk", "Arial Black"},
        {"gothic", "Century Gothic"}}};
    // A file name counts by its stem: times.ttf is times.
    std::string_view bare = lower;
    for (const std::string_view extension : {".ttf", ".ttc", ".otf"})
      if (bare.ends_with(extension)) bare.remove_suffix(extension.size());
    for (const auto& [stem, family] : kStems)
      if (bare == stem)
        if (const std::string* listed = family_ignoring_case(names, family)) result = *listed;
    if (!result && lower.size() >= 3) {
      for (const auto& f : names) {
        const std::string fl = pick::unicode_lower(f);
        const bool related = lower.starts_with(fl) || fl.starts_with(lower);
        if (related && (!result || f < *result)) result = f;
      }
    }
    // A family the machine lacks but the font configuration knows: the face it matches stands in. A
    // sans family the machine lacks takes the system's sans-serif face: the configuration may file
    // it elsewhere (Comic Sans MS among the cursive faces, served by a calligraphic italic).
    if (!result) {
      std::string_view family = name;
      const std::string ascii = zaruziru::ascii_lower(name);
      for (const std::string_view extension : {".ttf", ".ttc", ".otf"})
        if (ascii.ends_with(extension)) family.remove_suffix(extension.size());
      result = names_sans_family(family) ? sans_serif_family() : configured_family(family);
    }
  }
  memo.insert(std::move(key), result, name.size() + (result ? result->size() : 0) + 96);
  return result;
}

std::optional<FaceId> system_font_exists(std::string_view name) {
  system_font_families();
  auto family = resolve_system_font(name);
  if (!family) return std::nullopt;
  return query_system_face(*family);
}

bool system_face_has_char(FaceId face, std::uint32_t code_point) {
  Database& d = database();
  if (face >= d.charsets.size() || !d.charsets[face]) return false;
  return FcCharSetHasChar(d.charsets[face], code_point) == FcTrue;
}

std::optional<FaceId> fallback_face_for(std::uint32_t code_point) {
  Database& d = database();
  for (FaceId id : d.fallback_order)
    if (system_face_has_char(id, code_point)) return id;
  return std::nullopt;
}

}  // namespace vorn::text

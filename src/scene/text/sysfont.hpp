#pragma once

// System TrueType/OpenType fonts found by loose names (a family in any letter case, a font file
// name, a file stem), through the system font configuration (FONTCONFIG_FILE decides which
// fonts exist). A face exists for a name when a face's family really equals it, a name of the alias
// table below does (the fonts drawings name that Debian lacks, such as SimSun, map to installed
// families), or the font configuration's rules know the name (Verdana is a sans-serif face there,
// and the face it matches stands in); fontconfig's catch-all default for names its rules know
// nothing of is never taken for a match.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::text {

struct SystemFace {
  std::vector<std::string> families;  // every family name of the face, the first one first
  std::string file;
  int index = 0;   // face index inside the file
  int weight = 80;  // fontconfig's scale: 80 regular
  int width = 100;  // 100 normal
  int slant = 0;    // 0 upright
};

// The installed fonts, loaded once.
struct SystemFontSet {
  std::vector<SystemFace> faces;  // in file and index order; a face id is a position here
  // The first family name of every face, sorted by Unicode lower-case form, adjacent duplicates dropped.
  std::vector<std::string> families;
};

using FaceId = std::size_t;

const SystemFontSet& system_font_families();

// The installed family a name stands for, memoised per name (failures too).
std::optional<std::string> resolve_system_font(std::string_view name);

// The face of the family that resolve_system_font gives, at regular weight, normal width, upright.
std::optional<FaceId> system_font_exists(std::string_view name);

// The best face whose family equals the name (ASCII letters in any case), or whose alias target
// does; regular weight (an alias's own weight), normal width and upright preferred.
std::optional<FaceId> query_system_face(std::string_view family);

// True when the face's character map covers the code point.
bool system_face_has_char(FaceId face, std::uint32_t code_point);

// The first face of the generic sans-serif order that covers the code point.
std::optional<FaceId> fallback_face_for(std::uint32_t code_point);

// Installed families that stand in for fonts drawings name but Debian lacks: (alias, target, the
// target's weight on fontconfig's scale, 80 regular and 200 bold).
struct SystemFontAlias {
  std::string_view alias;
  std::string_view target;
  int weight = 80;
};

}  // namespace vorn::text

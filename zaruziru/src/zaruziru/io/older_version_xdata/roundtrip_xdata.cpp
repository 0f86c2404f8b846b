/*
 * Restores gradient fills of hatches and background fills of MTEXT from the extended data that
 * carried them. A parallel walk over the entities only reads the document and gathers small change
 * records, and the changes are written afterwards, found again by handle. An entity that already
 * has a gradient or a background is passed over, which is what makes a second run harmless.
 * Incomplete data yields no change, except that a gradient whose name cannot be determined becomes
 * LINEAR.
 */
#include "zaruziru/io/older_version_xdata/roundtrip_xdata.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records/hatch.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/io/ordered_chunks.hpp"

namespace zaruziru {

namespace {

// --- Gradient hatches ----------------------------------------------------------------------------

// In the order in which an extended record's text is searched.
constexpr std::array<std::string_view, 9> kGradientSearchOrder = {
    "SPHERICAL", "HEMISPHERICAL", "CURVED", "CYLINDER", "INVSPHERICAL",
    "INVHEMISPHERICAL", "INVCURVED", "INVCYLINDER", "LINEAR",
};

// The gradient of a numeric code 123 to 131.
constexpr std::array<std::string_view, 9> kGradientByCode = {
    "LINEAR", "CYLINDER", "INVCYLINDER", "SPHERICAL", "HEMISPHERICAL",
    "CURVED", "INVSPHERICAL", "INVHEMISPHERICAL", "INVCURVED",
};
constexpr std::uint32_t kFirstGradientCode = 123;

constexpr std::string_view kRoundTripEntry = "ACAD_XREC_ROUNDTRIP";

// The name views one of the string constants above, not the record it was recognised in, so it
// stays valid however the document changes before it is applied.
struct GradientChange {
  Handle hatch;
  std::uint8_t color1 = 0;
  std::uint8_t color2 = 0;
  std::string_view name;
};

// Returns the first record whose application name matches without regard to case, or null. The
// pointer goes into `data` and lives no longer than that.
const ExtendedDataRecord* find_application(const ExtendedData& data, std::string_view name) {
  for (const auto& record : data.records)
    if (ascii_iequals(record.application_name, name)) return &record;
  return nullptr;
}

// The low byte of the first 16-bit item of the first group with that application name.
std::optional<std::uint8_t> gradient_color_index(const ExtendedData& data, std::string_view application) {
  const ExtendedDataRecord* record = find_application(data, application);
  if (!record) return std::nullopt;
  // Items of other kinds are skipped, not treated as an error. The value passes through the
  // unsigned type before masking, so a stored -1 (0xFFFF) gives index 255.
  for (const auto& item : record->values)
    if (const auto* v = item.as_int16(); v && item.kind == ExtendedDataKind::Integer16)
      return static_cast<std::uint8_t>(static_cast<std::uint16_t>(*v) & 0xFF);
  return std::nullopt;
}

// The name of the gradient an extended record's bytes spell. Decoding as UTF-8 with replacement
// keeps every ASCII byte as it is and turns no other byte into ASCII, so the names are looked for in
// the bytes themselves, upper-cased.
std::string_view gradient_of_record_bytes(const std::vector<std::uint8_t>& bytes) {
  std::string text = ascii_upper(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  // Presence is worked out for the whole list first, because the test below has to know about
  // longer names that come later in the search order.
  std::array<bool, kGradientSearchOrder.size()> present{};
  for (std::size_t i = 0; i < kGradientSearchOrder.size(); ++i)
    present[i] = text.find(kGradientSearchOrder[i]) != std::string::npos;
  // For bytes spelling INVHEMISPHERICAL, the entries SPHERICAL, HEMISPHERICAL and INVHEMISPHERICAL
  // are all present. The first two lie inside a longer present name and are passed over, so the
  // third is returned. Among names that are independent of each other, the earlier one in the
  // search order wins.
  for (std::size_t i = 0; i < kGradientSearchOrder.size(); ++i) {
    if (!present[i]) continue;
    // A name found only as part of a longer name that is there too (SPHERICAL in HEMISPHERICAL)
    // does not count.
    bool inside_longer = false;
    for (std::size_t j = 0; j < kGradientSearchOrder.size() && !inside_longer; ++j)
      inside_longer = j != i && present[j] && kGradientSearchOrder[j].size() > kGradientSearchOrder[i].size() &&
                      kGradientSearchOrder[j].find(kGradientSearchOrder[i]) != std::string_view::npos;
    if (!inside_longer) return kGradientSearchOrder[i];
  }
  // Only when no name was spelled out are the first four bytes read as a little-endian number. The
  // bytes 7D 00 00 00 give 125, which is index 2 and so INVCYLINDER.
  if (bytes.size() >= 4) {
    const std::uint32_t code = std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) |
                               (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[3]} << 24);
    if (code >= kFirstGradientCode && code < kFirstGradientCode + kGradientByCode.size())
      return kGradientByCode[code - kFirstGradientCode];
  }
  // Empty bytes, fewer than four bytes without a name, and numbers outside the table all end here.
  return "LINEAR";
}

// Only the start of the name is compared, so an entry with further characters after the key
// matches too.
bool is_round_trip_entry(std::string_view name) {
  return name.size() >= kRoundTripEntry.size() && ascii_iequals(name.substr(0, kRoundTripEntry.size()), kRoundTripEntry);
}

// Reads only, since it runs on several threads at once. The change needs both colour items and a
// round-trip entry in the extension dictionary; the cheap tests on the hatch itself come first, so
// that most other entities never cause a lookup in the document.
std::optional<GradientChange> gradient_change_of(const Document& document, const AnyEntity& entity) {
  const Hatch* hatch = entity.get_if<Hatch>();
  if (!hatch || hatch->gradient || !hatch->solid_fill) return std::nullopt;
  const CommonEntityExtras& extra = hatch->common.extra();
  if (extra.extended_data.empty()) return std::nullopt;

  auto color1 = gradient_color_index(extra.extended_data, "GradientColor1ACI");
  auto color2 = gradient_color_index(extra.extended_data, "GradientColor2ACI");
  if (!color2 || !color1 || !extra.xdictionary_handle) return std::nullopt;

  const Dictionary* dictionary = document.get_object_as<Dictionary>(*extra.xdictionary_handle);
  if (!dictionary) return std::nullopt;
  const NamedHandle* entry = nullptr;
  // The first matching entry decides, even if later ones match as well.
  for (const auto& candidate : dictionary->entries) {
    if (is_round_trip_entry(candidate.name)) {
      entry = &candidate;
      break;
    }
  }
  if (!entry) return std::nullopt;

  // Kept when the entry's handle does not lead to an extended record: the entry alone is enough
  // for a gradient.
  std::string_view name = "LINEAR";
  if (const XRecord* record = document.get_object_as<XRecord>(entry->handle))
    name = gradient_of_record_bytes(record->dwg_data);
  return GradientChange{hatch->handle(), *color1, *color2, name};
}

// Index 0 stands for "by block" and has to be separated from the ordinary palette indices.
Color color_of_index(std::uint8_t index) { return index == 0 ? Color::by_block() : Color::index(index); }

// --- MTEXT background ----------------------------------------------------------------------------

struct BackgroundChange {
  Handle mtext;
  double scale = 1.0;
  Color color;
  std::int32_t flags = 0;
  std::int32_t transparency = 0;
};

// Codes of the background values inside the round-trip group.
constexpr std::int16_t kScaleCode = 46;
constexpr std::int16_t kColorCode = 64;
constexpr std::int16_t kFlagsCode = 91;
constexpr std::int16_t kTransparencyCode = 442;

// The top byte selects the kind of colour and the lower bytes hold its value: 0xC3000005 is
// palette index 5, while 0xC2FF0000 falls to the default and becomes the true colour 0xFF0000.
Color background_color_of(std::uint32_t value) {
  switch (value >> 24) {
    case 0xC0: return Color::by_layer();
    case 0xC1: return Color::by_block();
    case 0xC3: return Color::from_aci(static_cast<std::int16_t>(value & 0xFF));
    default: return Color::from_true_color(value & 0xFFFFFF);
  }
}

// The kind is tested as well as the text, and the comparison is exact, unlike that of application
// names.
bool is_string_item(const ExtendedDataValue& item, std::string_view text) {
  const std::string* s = item.as_text();
  return item.kind == ExtendedDataKind::String && s && *s == text;
}

std::optional<BackgroundChange> background_change_of(const AnyEntity& entity) {
  const MText* mtext = entity.get_if<MText>();
  // Nonzero flags mean that the text has its own background, which takes precedence over the
  // extended data.
  if (!mtext || mtext->background_flags != 0) return std::nullopt;
  const ExtendedData& data = mtext->common.extra().extended_data;
  if (data.empty()) return std::nullopt;

  const ExtendedDataRecord* acad = nullptr;
  for (const auto& record : data.records) {
    if (ascii_iequals(record.application_name, "ACAD")) {
      acad = &record;
      break;
    }
  }
  if (!acad) return std::nullopt;
  const auto& items = acad->values;
  std::size_t k = 0;
  while (k < items.size() && !is_string_item(items[k], "ACAD_MTEXT_BBRT")) ++k;
  // Also covers a marker that was not found, where k equals the item count. At least one code and
  // its value must follow the marker.
  if (k + 2 >= items.size()) return std::nullopt;

  // These defaults hold for each value the group leaves out or stores with an unexpected kind.
  BackgroundChange change{mtext->handle(), 1.0, Color::by_layer(), 0, 0};
  // The group is read as pairs of a 16-bit code and a value. The loop bound guarantees that
  // items[i + 1] exists, so a code at the very end is not read.
  for (std::size_t i = k + 1; i + 1 < items.size();) {
    const ExtendedDataValue& item = items[i];
    if (is_string_item(item, "ACAD_MTEXT_BERT")) break;
    const std::int16_t* code = item.kind == ExtendedDataKind::Integer16 ? item.as_int16() : nullptr;
    // Something other than a code moves the scan on by one item instead of two, so it can pick up
    // the pairs again at the next code.
    if (!code) {
      ++i;
      continue;
    }
    const ExtendedDataValue& value = items[i + 1];
    const std::int32_t* integer = value.kind == ExtendedDataKind::Integer32 ? value.as_int32() : nullptr;
    const double* real = value.kind == ExtendedDataKind::Real ? value.as_real() : nullptr;
    switch (*code) {
      case kScaleCode:
        if (real) change.scale = *real;
        break;
      case kColorCode:
        if (integer) change.color = background_color_of(static_cast<std::uint32_t>(*integer));
        break;
      case kFlagsCode:
        if (integer) change.flags = *integer;
        break;
      case kTransparencyCode:
        if (integer) change.transparency = *integer;
        break;
      // An unknown code is still skipped together with its value; otherwise a 16-bit value could
      // be mistaken for the next code.
      default: break;
    }
    i += 2;
  }
  // Without flags there is no background to show, so a scale or colour found on its own is
  // dropped.
  if (change.flags == 0) return std::nullopt;
  return change;
}

}  // namespace

namespace {

void apply_gradient_changes(Document& document, const std::vector<GradientChange>& changes) {
  for (const auto& change : changes) {
    AnyEntity* entity = document.get_entity_mut(change.hatch);
    Hatch* hatch = entity ? entity->get_if<Hatch>() : nullptr;
    if (!hatch) continue;
    hatch->gradient = true;
    // Two equal indices mark the gradient as single-coloured, yet both stops are still stored, at
    // positions 0 and 1.
    hatch->single_color_gradient = change.color1 == change.color2;
    hatch->gradient_colors = {HatchGradientColor{0.0, color_of_index(change.color1)},
                              HatchGradientColor{1.0, color_of_index(change.color2)}};
    hatch->gradient_name = std::string(change.name);
  }
}

void apply_background_changes(Document& document, const std::vector<BackgroundChange>& changes) {
  for (const auto& change : changes) {
    AnyEntity* entity = document.get_entity_mut(change.mtext);
    MText* mtext = entity ? entity->get_if<MText>() : nullptr;
    if (!mtext) continue;
    mtext->background_scale = change.scale;
    mtext->background_color = change.color;
    mtext->background_flags = change.flags;
    mtext->background_transparency = change.transparency;
  }
}

}  // namespace

void apply_all_roundtrip_xdata(Document& document) {
  // The gradient changes touch hatches only and the background changes read MTEXT only, so both
  // are collected in one walk over the entities (on the work pool, in list order).
  struct Changes {
    std::vector<GradientChange> gradients;
    std::vector<BackgroundChange> backgrounds;
  };
  const std::vector<EntityPtr>& entities = document.entities;
  const auto chunks = fill_ordered_chunks<Changes>(entities.size(), [&](std::size_t begin, std::size_t end, Changes& out) {
    // Each range fills only its own `out`, so the threads share nothing but the document they
    // read.
    for (std::size_t i = begin; i < end; ++i) {
      if (!entities[i]) continue;
      if (auto change = gradient_change_of(document, *entities[i])) out.gradients.push_back(*change);
      if (auto change = background_change_of(*entities[i])) out.backgrounds.push_back(*change);
    }
  });
  // Writing starts only after the whole walk has finished, because gradient_change_of looks up
  // other objects in the document.
  for (const Changes& changes : chunks) apply_gradient_changes(document, changes.gradients);
  for (const Changes& changes : chunks) apply_background_changes(document, changes.backgrounds);
}

}  // namespace zaruziru

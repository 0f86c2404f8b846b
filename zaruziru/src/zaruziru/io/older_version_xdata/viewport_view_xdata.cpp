/*
 * Moves a viewport's view settings between its fields and the "MVIEW" part of its "ACAD" extended
 * data, in both directions. The part is a fixed head of 29 values, a list of frozen layer names
 * and two closing braces; one check of this layout guards the reads by position in both
 * directions. On the way in, the values overwrite the viewport's fields. On the way out, the
 * fields are laid over the existing values, or over a blank part, with equivalent numbers and
 * names left as they were, so an unchanged view can be recognised and produces no new data.
 */
#include "zaruziru/io/older_version_xdata/viewport_view_xdata.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/views.hpp"

namespace zaruziru {

namespace {

constexpr std::string_view kApplication = "ACAD";
constexpr std::string_view kMarker = "MVIEW";
// Written only into a newly built part. Reading checks that this slot holds a 16-bit integer but
// accepts any number in it.
constexpr std::int16_t kViewDataVersion = 16;

// Places in the "MVIEW" part, counted from its marker.
enum Slot : std::size_t {
  kMarkerSlot = 0,
  kOpen = 1,
  kVersion = 2,
  kTarget = 3,
  kDirection = 4,
  kTwist = 5,
  kViewHeight = 6,
  kCenterX = 7,
  kCenterY = 8,
  kLens = 9,
  kFrontClip = 10,
  kBackClip = 11,
  kViewMode = 12,
  kCircleZoom = 13,
  kFastZoom = 14,
  kUcsIcon = 15,
  kSnap = 16,
  kGrid = 17,
  kSnapStyle = 18,
  kSnapIsoPair = 19,
  kSnapAngle = 20,
  kSnapBaseX = 21,
  kSnapBaseY = 22,
  kSnapSpacingX = 23,
  kSnapSpacingY = 24,
  kGridSpacingX = 25,
  kGridSpacingY = 26,
  kHiddenInPlot = 27,
  kLayersOpen = 28,
  // Doubles as the length of the fixed head, which sizes the table of kinds below.
  kFirstLayer = 29,
};

using K = ExtendedDataKind;
// Indexed by Slot, so the two must keep the same order. The typed reads further down rely on this
// table having been checked.
constexpr std::array<ExtendedDataKind, kFirstLayer> kHeadKinds = {
    K::String,    K::ControlString, K::Integer16, K::Point,     K::Point,     K::Real,      K::Real,
    K::Real,      K::Real,          K::Real,      K::Real,      K::Real,      K::Integer16, K::Integer16,
    K::Integer16, K::Integer16,     K::Integer16, K::Integer16, K::Integer16, K::Integer16, K::Real,
    K::Real,      K::Real,          K::Real,      K::Real,      K::Real,      K::Real,      K::Integer16,
    K::ControlString,
};

// Viewport status flags (positions in kViewportStatusBits) that the view keeps in its own values.
constexpr std::size_t kFirstViewModeFlag = 1;  // five view mode bits: perspective to front clip off eye
constexpr std::size_t kUcsIconFlag = 6;
constexpr std::size_t kUcsIconAtOriginFlag = 7;
constexpr std::size_t kFastZoomFlag = 8;
constexpr std::size_t kSnapFlag = 9;
constexpr std::size_t kGridFlag = 10;
constexpr std::size_t kIsometricSnapFlag = 11;
constexpr std::size_t kHiddenInPlotFlag = 12;
constexpr std::size_t kIsoPairTopFlag = 13;
constexpr std::size_t kIsoPairRightFlag = 14;

bool is_control(const ExtendedDataValue& v, std::string_view text) {
  const std::string* s = v.as_text();
  return v.kind == K::ControlString && s && *s == text;
}

// The number of frozen-layer names when the values are an "MVIEW" part, else none.
std::optional<std::size_t> view_layer_count(const std::vector<ExtendedDataValue>& values) {
  // The smallest part has no layers: 29 head values and two closing braces, 31 in all.
  if (values.size() < kFirstLayer + 2) return std::nullopt;
  for (std::size_t i = 0; i < kHeadKinds.size(); ++i)
    if (values[i].kind != kHeadKinds[i]) return std::nullopt;
  // The kinds fit by now, and what remains is to check the texts that tell this part from other
  // data of the same shape.
  const std::string* marker = values[kMarkerSlot].as_text();
  if (!marker || *marker != kMarker || !is_control(values[kOpen], "{") || !is_control(values[kLayersOpen], "{"))
    return std::nullopt;
  // With 34 values and names at 29 to 31, `end` stops at 32; the two braces after it complete the
  // 34, and the count is 3. Anything after the second brace makes the whole part unacceptable.
  std::size_t end = kFirstLayer;
  while (end < values.size() && values[end].kind == K::LayerName) ++end;
  if (end + 2 != values.size() || !is_control(values[end], "}") || !is_control(values[end + 1], "}"))
    return std::nullopt;
  return end - kFirstLayer;
}

// Finds the first "ACAD" record that has the full layout. The condition tests whether a count
// exists, not its size, so a part with zero layers is found too.
const ExtendedDataRecord* find_view_record(const ExtendedData& data) {
  for (const ExtendedDataRecord& r : data.records)
    if (r.application_name == kApplication && view_layer_count(r.values)) return &r;
  return nullptr;
}

// These three dereference without a test. They may be used only on values that passed
// view_layer_count or came from empty_view_values, and with a slot of the matching kind.
double real_at(const std::vector<ExtendedDataValue>& v, std::size_t i) { return *v[i].as_real(); }
std::int16_t int_at(const std::vector<ExtendedDataValue>& v, std::size_t i) { return *v[i].as_int16(); }
Vector3 point_at(const std::vector<ExtendedDataValue>& v, std::size_t i) { return *v[i].as_point(); }

// A name that the document has no layer for is left out, so the result can be shorter than the
// list of names.
std::vector<Handle> layer_handles(const std::vector<ExtendedDataValue>& values, const Document& document) {
  std::vector<Handle> handles;
  for (std::size_t i = kFirstLayer; i < values.size() && values[i].kind == K::LayerName; ++i)
    if (const Layer* layer = document.layers.get(*values[i].as_text())) handles.push_back(layer->handle);
  return handles;
}

// Expects values accepted by view_layer_count. The frozen layers are replaced, not merged with
// those the viewport had.
void take_view(Viewport& v, const std::vector<ExtendedDataValue>& values, const Document& document) {
  v.view_target = point_at(values, kTarget);
  v.view_direction = point_at(values, kDirection);
  v.twist_angle = real_at(values, kTwist);
  v.view_height = real_at(values, kViewHeight);
  v.view_center = Vector2{real_at(values, kCenterX), real_at(values, kCenterY)};
  v.lens_length = real_at(values, kLens);
  v.front_clip = real_at(values, kFrontClip);
  v.back_clip = real_at(values, kBackClip);
  // The low five bits go to flags 1 to 5 in order: a mode of 17 has bits 0 and 4 set, which turns
  // on flags 1 and 5 and clears 2, 3 and 4. Higher bits have no flag here.
  const auto mode = static_cast<std::uint16_t>(int_at(values, kViewMode));
  for (std::size_t bit = 0; bit < 5; ++bit) v.status_flags[kFirstViewModeFlag + bit] = (mode & (1u << bit)) != 0;
  v.circle_zoom_percent = int_at(values, kCircleZoom);
  v.status_flags[kFastZoomFlag] = int_at(values, kFastZoom) != 0;
  const auto icon = static_cast<std::uint16_t>(int_at(values, kUcsIcon));
  v.status_flags[kUcsIconFlag] = (icon & 1u) != 0;
  v.status_flags[kUcsIconAtOriginFlag] = (icon & 2u) != 0;
  v.status_flags[kSnapFlag] = int_at(values, kSnap) != 0;
  v.status_flags[kGridFlag] = int_at(values, kGrid) != 0;
  v.status_flags[kIsometricSnapFlag] = int_at(values, kSnapStyle) == 1;
  // One number feeds two flags: 1 sets the top flag, 2 the right one, and any other value clears
  // both.
  v.status_flags[kIsoPairTopFlag] = int_at(values, kSnapIsoPair) == 1;
  v.status_flags[kIsoPairRightFlag] = int_at(values, kSnapIsoPair) == 2;
  v.snap_angle = real_at(values, kSnapAngle);
  v.snap_base = Vector2{real_at(values, kSnapBaseX), real_at(values, kSnapBaseY)};
  v.snap_spacing = Vector2{real_at(values, kSnapSpacingX), real_at(values, kSnapSpacingY)};
  v.grid_spacing = Vector2{real_at(values, kGridSpacingX), real_at(values, kGridSpacingY)};
  v.status_flags[kHiddenInPlotFlag] = int_at(values, kHiddenInPlot) != 0;
  v.frozen_layers = layer_handles(values, document);
}

// Builds a part that already passes view_layer_count, with zeros for the view and no layers, so
// that put_view can treat it like one taken from a file.
std::vector<ExtendedDataValue> empty_view_values() {
  std::vector<ExtendedDataValue> values;
  values.reserve(kFirstLayer + 2);
  for (std::size_t i = 0; i < kHeadKinds.size(); ++i) {
    switch (kHeadKinds[i]) {
      case K::Integer16: values.push_back(ExtendedDataValue::int16(0)); break;
      case K::Point: values.push_back(ExtendedDataValue::point(K::Point, Vector3{})); break;
      case K::Real: values.push_back(ExtendedDataValue::real(K::Real, 0.0)); break;
      // Right for the two opening braces; the marker slot gets one as well and is overwritten
      // after the loop.
      default: values.push_back(ExtendedDataValue::control_string("{")); break;
    }
  }
  values[kMarkerSlot] = ExtendedDataValue::string(std::string(kMarker));
  values[kVersion] = ExtendedDataValue::int16(kViewDataVersion);
  values.push_back(ExtendedDataValue::control_string("}"));
  values.push_back(ExtendedDataValue::control_string("}"));
  return values;
}

// A switch value keeps the number it had while that number means the flag's state.
void set_switch(std::vector<ExtendedDataValue>& values, std::size_t slot, bool on) {
  // A stored 3 stays 3 while the flag is on, and becomes 0 only when it is turned off.
  if ((int_at(values, slot) != 0) != on) values[slot] = ExtendedDataValue::int16(on ? 1 : 0);
}

// Replaces only the bits under the mask: an old 0x21 with mask 0x1F and bits 0x02 becomes 0x22.
// The new bits must lie within the mask, or they would leak into the ones being kept.
void set_bits(std::vector<ExtendedDataValue>& values, std::size_t slot, std::uint16_t mask, std::uint16_t bits) {
  const auto old = static_cast<std::uint16_t>(int_at(values, slot));
  values[slot] = ExtendedDataValue::int16(static_cast<std::int16_t>((old & ~mask) | bits));
}

// Changes the values in place and keeps the kind of each slot, so the layout stays valid
// throughout. The version slot is not touched.
void put_view(std::vector<ExtendedDataValue>& values, const Viewport& v, const Document& document) {
  const auto real = [&](std::size_t slot, double d) { values[slot] = ExtendedDataValue::real(K::Real, d); };
  values[kTarget] = ExtendedDataValue::point(K::Point, v.view_target);
  values[kDirection] = ExtendedDataValue::point(K::Point, v.view_direction);
  real(kTwist, v.twist_angle);
  real(kViewHeight, v.view_height);
  real(kCenterX, v.view_center.x);
  real(kCenterY, v.view_center.y);
  real(kLens, v.lens_length);
  real(kFrontClip, v.front_clip);
  real(kBackClip, v.back_clip);
  std::uint16_t mode = 0;
  for (std::size_t bit = 0; bit < 5; ++bit)
    if (v.status_flags[kFirstViewModeFlag + bit]) mode |= static_cast<std::uint16_t>(1u << bit);
  set_bits(values, kViewMode, 0x1F, mode);
  values[kCircleZoom] = ExtendedDataValue::int16(v.circle_zoom_percent);
  set_switch(values, kFastZoom, v.status_flags[kFastZoomFlag]);
  set_bits(values, kUcsIcon, 0x3,
           static_cast<std::uint16_t>((v.status_flags[kUcsIconFlag] ? 1u : 0u) |
                                      (v.status_flags[kUcsIconAtOriginFlag] ? 2u : 0u)));
  set_switch(values, kSnap, v.status_flags[kSnapFlag]);
  set_switch(values, kGrid, v.status_flags[kGridFlag]);
  // Only 1 means isometric, so another number stays as it is while the flag is off.
  if ((int_at(values, kSnapStyle) == 1) != v.status_flags[kIsometricSnapFlag])
    values[kSnapStyle] = ExtendedDataValue::int16(v.status_flags[kIsometricSnapFlag] ? 1 : 0);
  // If both flags are set, the top one wins.
  const std::int16_t pair = v.status_flags[kIsoPairTopFlag] ? 1 : v.status_flags[kIsoPairRightFlag] ? 2 : 0;
  const std::int16_t old_pair = int_at(values, kSnapIsoPair);
  // An old number other than 1 or 2 counts as 0 in the comparison: a stored 5 survives while
  // neither flag is set.
  if ((old_pair == 1 || old_pair == 2 ? old_pair : 0) != pair) values[kSnapIsoPair] = ExtendedDataValue::int16(pair);
  real(kSnapAngle, v.snap_angle);
  real(kSnapBaseX, v.snap_base.x);
  real(kSnapBaseY, v.snap_base.y);
  real(kSnapSpacingX, v.snap_spacing.x);
  real(kSnapSpacingY, v.snap_spacing.y);
  real(kGridSpacingX, v.grid_spacing.x);
  real(kGridSpacingY, v.grid_spacing.y);
  set_switch(values, kHiddenInPlot, v.status_flags[kHiddenInPlotFlag]);

  // The names stay as the data spells them while they name the viewport's frozen layers.
  std::vector<Handle> frozen;
  // Null handles name no layer and would make the comparison below fail for lists that otherwise
  // agree.
  for (Handle h : v.frozen_layers)
    if (!h.is_null()) frozen.push_back(h);
  // The comparison is by handle and in order, so the same layers in another order cause a rewrite.
  // Names that resolve to no layer do not count and are kept when the rest agrees.
  if (layer_handles(values, document) == frozen) return;
  // The count exists because the writes above preserved the layout. Only the names are erased, and
  // the new ones go in before the closing braces.
  const std::size_t layers = *view_layer_count(values);
  values.erase(values.begin() + kFirstLayer, values.begin() + static_cast<std::ptrdiff_t>(kFirstLayer + layers));
  std::vector<ExtendedDataValue> names;
  // A handle without a layer in the document gives no name.
  for (Handle h : frozen)
    if (const Layer* layer = document.layers.get_by_handle(h)) names.push_back(ExtendedDataValue::layer_name(layer->name));
  values.insert(values.begin() + kFirstLayer, names.begin(), names.end());
}

}  // namespace

void apply_viewport_view_xdata(Document& document) {
  // Handles are gathered before anything is changed, so the walk over the entity list is over when
  // entities are fetched for writing.
  std::vector<Handle> viewports;
  for (const EntityPtr& e : document.entities)
    if (e && e->get_if<Viewport>() && find_view_record(e->common.extra().extended_data)) viewports.push_back(e->handle());
  for (Handle h : viewports) {
    AnyEntity* entity = document.get_entity_mut(h);
    Viewport* viewport = entity ? entity->get_if<Viewport>() : nullptr;
    if (!viewport) continue;
    // Searched again in the entity fetched for writing, so that the values read belong to that
    // entity.
    const ExtendedDataRecord* record = find_view_record(entity->common.extra().extended_data);
    if (record) take_view(*viewport, record->values, document);
  }
}

// An empty result means that the viewport's own extended data can be used as it is, either because
// its "ACAD" values are something else or because they already describe this view.
std::optional<ExtendedData> viewport_extended_data_with_view(const Viewport& viewport, const Document& document) {
  const ExtendedData& data = viewport.common.extra().extended_data;
  const ExtendedDataRecord* held = find_view_record(data);
  // Other values of the application are not overwritten.
  if (!held && data.find(kApplication)) return std::nullopt;
  std::vector<ExtendedDataValue> values = held ? held->values : empty_view_values();
  put_view(values, viewport, document);
  // Works because put_view leaves equivalent numbers and names alone; normalising them there would
  // make untouched viewports look changed.
  if (held && values == held->values) return std::nullopt;

  ExtendedData out = data;
  if (held) {
    // `held` points into the original data, so its counterpart in the copy is found by equality.
    // An equal record would also be a view part, and `held` is the first of those, so the first
    // match is the right one.
    const auto at = std::find_if(out.records.begin(), out.records.end(),
                                 [&](const ExtendedDataRecord& r) { return r == *held; });
    at->values = std::move(values);
  } else {
    out.records.push_back(ExtendedDataRecord{std::string(kApplication), std::move(values)});
  }
  // The block as the file held it would be written in the record's place.
  if (const AppId* application = document.app_ids.get(kApplication))
    std::erase_if(out.raw_blocks, [&](const RawExtendedDataBlock& b) { return b.application == application->handle; });
  return out;
}

}  // namespace zaruziru

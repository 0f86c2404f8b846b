/*
 * Drives the serial panel: messages and picks change SerialPanelState and the scene directly, and
 * the returned SerialEffects tell the caller what else to do. Received bytes pass from
 * serial_panel_step through apply_serial_data to apply_report, which selects, recolours and
 * counts. Placing takes two calls: begin_serial_placement checks and sets the mode, then
 * place_serial_marker consumes it with the picked point; scaling likewise goes from ScaleSelected
 * to scale_serial_markers. The functions share the marker index in the state and bring it up to
 * date before they use it.
 */
#include "previewer/serial/serial_panel.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records.hpp"
#include "previewer/serial/serial_reports.hpp"
#include "scene/mod/marker_references.hpp"

namespace vorn::previewer::serial {
namespace {

using zaruziru::Handle;
using Args = std::array<std::pair<std::string_view, std::string_view>, 1>;

// The argument array holds views only, so name and value must live until format returns; a
// temporary such as decimal(n) in the call does.
std::string text_with(const i18n::UiText& texts, std::string_view key, std::string_view name, std::string_view value) {
  const Args args{{{name, value}}};
  return texts.format(key, args);
}

std::string decimal(std::size_t n) { return fmt::format("{}", n); }

// Effects the caller has already requested are kept and the error box is added to them; without
// that argument it starts from default effects.
SerialEffects failure(SerialPanelState& state, std::string status, SerialEffects effects = {}) {
  state.status = std::move(status);
  effects.error_box = true;
  return effects;
}

bool has_entities(const scene::Scene& scene) { return scene.document.entity_count() > 0; }

// The colour of every marker of the SN, without marking the document changed: the colours show the
// device state, they are no edit of the operator.
std::size_t recolour_markers(SerialPanelState& state, scene::Scene& scene, const std::string& sn, bool on) {
  SerialMarkerIndex& index = bring_marker_index_up_to_date(state.marker_index, scene);
  if (index.by_app.empty()) return 0;
  const auto found = index.by_app.find(sn);
  if (found == index.by_app.end()) return 0;
  std::vector<scene::EntityChange> changes;
  for (Handle h : found->second) {
    if (zaruziru::AnyEntity* entity = scene.document.get_entity_mut(h)) {
      entity->set_color(zaruziru::Color::index(on ? kOnColorIndex : kOffColorIndex));
      changes.emplace_back(h, scene::ChangeKind::Modified);
    }
  }
  if (!changes.empty()) scene.invalidate_handles(changes);
  // A colour changes neither application names nor texts, so the index still fits and only its
  // stamps are renewed; `found` stays valid for the count below.
  restamp_marker_index(index, scene);
  return found->second.size();
}

bool every_marker_on(const SerialMarkerIndex& index, const scene::Scene& scene) {
  // No markers counts as not all on, otherwise a drawing without markers would bump its counters
  // at the first report.
  if (index.markers.empty()) return false;
  for (Handle h : index.markers) {
    const zaruziru::AnyEntity* entity = scene.document.get_entity(h);
    if (!entity || entity->color() != zaruziru::Color::index(kOnColorIndex)) return false;
  }
  return true;
}

// Counts a finished round once, with all_on_counted as the latch. With three markers, two of them
// on, an on report for the third recolours it, finds all on and adds one to the counters; further
// on reports only show the recoloured number. An off report that recolours a marker clears the
// latch, so the next time all are on counts again. The recolouring must come before the test,
// which reads the colours from the drawing.
void apply_report(SerialPanelState& state, scene::Scene& scene, const i18n::UiText& texts, const SerialReport& report) {
  state.device_sn = report.sn;
  state.device_on = report.on;
  std::size_t recoloured = 0;
  if (has_entities(scene)) {
    const SerialMarkerIndex& index = bring_marker_index_up_to_date(state.marker_index, scene);
    scene::HandleSet selection;
    if (const auto found = index.by_text.find(report.sn); found != index.by_text.end())
      selection.insert(found->second.begin(), found->second.end());
    // The selection is replaced at each report; an SN that no text carries leaves it empty.
    scene.set_selected_handles(std::move(selection));
    recoloured = recolour_markers(state, scene, report.sn, report.on);
  }
  const SerialMarkerIndex& index = bring_marker_index_up_to_date(state.marker_index, scene);
  if (every_marker_on(index, scene)) {
    if (state.all_on_counted) {
      state.status = text_with(texts, "serial.coloredOn", "count", decimal(recoloured));
    } else {
      // Kept as named strings because args below holds views into them.
      const std::string markers = decimal(index.markers.size());
      const std::size_t counters = update_serial_counters(scene, state.marker_index, false);
      state.all_on_counted = true;
      const std::string counted = decimal(counters);
      const std::array<std::pair<std::string_view, std::string_view>, 2> args{
          {{"markers", markers}, {"counters", counted}}};
      state.status = texts.format("serial.allOnCounted", args);
    }
    return;
  }
  state.all_on_counted = false;
  state.status = text_with(texts, report.on ? "serial.coloredOn" : "serial.coloredOff", "count", decimal(recoloured));
}

// Refuses a second counter in the drawing and a second marker for the same SN, then only records
// the mode; nothing is inserted until place_serial_marker gets a point.
SerialEffects begin_serial_placement(SerialPanelState& state, scene::Scene& scene, const i18n::UiText& texts,
                                     bool counter) {
  if (!has_entities(scene)) return failure(state, texts.get("serial.noDrawing"));
  std::string_view hint;
  if (counter) {
    if (!bring_marker_index_up_to_date(state.marker_index, scene).counters.empty())
      return failure(state, texts.get("serial.counterExists"));
    hint = "serial.counterPlaceHint";
  } else {
    if (zaruziru::trim_unicode_whitespace(state.device_sn).empty()) return failure(state, texts.get("serial.noSn"));
    const SerialMarkerIndex& index = bring_marker_index_up_to_date(state.marker_index, scene);
    // A record named after the SN is not enough: the entity must also be in the marker list, since
    // other entities may carry such a record.
    if (const auto found = index.by_app.find(state.device_sn); found != index.by_app.end()) {
      for (Handle h : found->second)
        if (std::find(index.markers.begin(), index.markers.end(), h) != index.markers.end())
          return failure(state, text_with(texts, "serial.markerExists", "sn", state.device_sn));
    }
    hint = "serial.markerPlaceHint";
  }
  state.placement = counter ? SerialPlacement::Counter : SerialPlacement::Marker;
  state.status = texts.get(hint);
  SerialEffects effects;
  effects.refresh_scene = true;
  effects.start_pick = true;
  effects.clear_hover_snap = true;
  return effects;
}

void start_opening(SerialPanelState& state, const i18n::UiText& texts) {
  // Set before the port has really opened, because Opened and Data messages are accepted only
  // while this is true. A failure sets it back.
  state.port_open = true;
  // Part of a report left from an earlier connection must not be joined to new bytes.
  state.rx_buffer.clear();
  state.status = texts.get("serial.opening");
}

}  // namespace

// Gives a value only when the entire trimmed text is a finite number above zero: "+2.5" gives 2.5,
// while "0", "-1", "inf" and "2x" give none.
std::optional<double> marker_scale(std::string_view text) {
  text = zaruziru::trim_unicode_whitespace(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(value) || !(value > 0.0)) return std::nullopt;
  return value;
}

void apply_serial_port_list(SerialPanelState& state, std::vector<std::string> ports, bool auto_open,
                            const i18n::UiText& texts) {
  state.ports = std::move(ports);
  // A selected port that is still listed is kept; otherwise the first one takes its place. An
  // empty list leaves the selection alone, so a remembered port can still be opened below.
  if (!state.ports.empty() &&
      (state.selected_port.empty() ||
       std::find(state.ports.begin(), state.ports.end(), state.selected_port) == state.ports.end()))
    state.selected_port = state.ports.front();
  if (auto_open && state.default_open && !state.selected_port.empty()) start_opening(state, texts);
}

void apply_serial_data(SerialPanelState& state, scene::Scene& scene, const i18n::UiText& texts,
                       std::span<const std::uint8_t> bytes) {
  std::string hex = bytes_to_hex_text(bytes);
  // A report can be split over several reads, so the parser gets the collected text, while
  // raw_data shows just the latest bytes.
  state.rx_buffer += hex;
  state.raw_data = std::move(hex);
  for (const SerialReport& report : parse_serial_reports(state.rx_buffer)) apply_report(state, scene, texts, report);
}

SerialEffects serial_panel_step(SerialPanelState& state, scene::Scene& scene, const SerialContext& context,
                                SerialMessage message) {
  namespace m = serial_message;
  const i18n::UiText& texts = context.texts;
  SerialEffects effects;
  // The visitor takes the message by reference, so strings are moved out of it. DialogClosed has
  // no branch and changes nothing.
  std::visit(
      [&](auto& msg) {
        using M = std::decay_t<decltype(msg)>;
        if constexpr (std::is_same_v<M, m::RefreshPorts>) {
          apply_serial_port_list(state, context.enumerate_ports ? context.enumerate_ports() : std::vector<std::string>{},
                                 false, texts);
        } else if constexpr (std::is_same_v<M, m::PortSelected>) {
          state.selected_port = std::move(msg.port);
          state.rx_buffer.clear();
          // port_open stays set when the port changes, so the status goes back to opening until
          // the new port reports.
          if (state.port_open)
            state.status = texts.get("serial.opening");
          else
            state.status.reset();
          effects.save_settings = true;
        } else if constexpr (std::is_same_v<M, m::Open>) {
          if (zaruziru::trim_unicode_whitespace(state.selected_port).empty()) {
            state.port_open = false;
            state.status = texts.get("serial.noPort");
          } else if (!state.port_open) {
            start_opening(state, texts);
          }
        } else if constexpr (std::is_same_v<M, m::Close>) {
          state.port_open = false;
          state.rx_buffer.clear();
          state.status = texts.get("serial.closed");
        } else if constexpr (std::is_same_v<M, m::Data>) {
          // The reader's messages arrive through a queue, so bytes from a closed or deselected
          // port can still come in; they are dropped here.
          if (state.port_open && msg.port == state.selected_port) apply_serial_data(state, scene, texts, msg.bytes);
        } else if constexpr (std::is_same_v<M, m::Opened>) {
          if (state.port_open && msg.port == state.selected_port)
            state.status = text_with(texts, "serial.portOpened", "port", msg.port);
        } else if constexpr (std::is_same_v<M, m::OpenFailed>) {
          // The name test keeps a late failure of the former port from closing the one selected
          // since.
          if (msg.port == state.selected_port) {
            state.port_open = false;
            state.status = text_with(texts, "serial.openFailed", "error", msg.error);
          }
        } else if constexpr (std::is_same_v<M, m::Disconnected>) {
          if (msg.port == state.selected_port) {
            state.port_open = false;
            state.status = text_with(texts, "serial.disconnected", "error", msg.error);
          }
        } else if constexpr (std::is_same_v<M, m::DefaultOpenToggled>) {
          state.default_open = msg.on;
          effects.save_settings = true;
        } else if constexpr (std::is_same_v<M, m::SnEdited>) {
          // The next report overwrites what the operator typed here, as both share device_sn.
          state.device_sn = std::move(msg.text);
        } else if constexpr (std::is_same_v<M, m::ScaleEdited>) {
          state.scale_text = std::move(msg.text);
          effects.save_settings = true;
        } else if constexpr (std::is_same_v<M, m::ScaleSelected>) {
          // Checked before the pick starts; scale_serial_markers parses the text again, because it
          // can be edited meanwhile.
          if (!marker_scale(state.scale_text)) {
            effects = failure(state, texts.get("serial.invalidScale"));
          } else if (!has_entities(scene)) {
            effects = failure(state, texts.get("serial.noDrawing"));
          } else {
            state.scale_mode = true;
            state.status = texts.get("serial.scaleSelectHint");
            effects.refresh_scene = true;
            effects.start_pick = true;
          }
        } else if constexpr (std::is_same_v<M, m::PlaceMarker>) {
          effects = begin_serial_placement(state, scene, texts, false);
        } else if constexpr (std::is_same_v<M, m::PlaceCounter>) {
          effects = begin_serial_placement(state, scene, texts, true);
        } else if constexpr (std::is_same_v<M, m::ResetCounter>) {
          const std::size_t n = update_serial_counters(scene, state.marker_index, true);
          // With the latch cleared, the next report that finds all markers on counts at once: a
          // counter reset to 0 then goes to 1.
          state.all_on_counted = false;
          state.status = text_with(texts, "serial.counterReset", "count", decimal(n));
        }
      },
      message);
  return effects;
}

std::expected<Handle, std::string> insert_serial_marker(scene::Scene& scene, std::string_view sn,
                                                        const zaruziru::Vector3& point, double scale,
                                                        const i18n::UiText& texts) {
  zaruziru::Insert insert = scene::new_block_reference(scene.document, "Single", point, scale, {});
  insert.set_color(zaruziru::Color::index(kOffColorIndex));
  // These two records are what the index looks for: the first files the marker under its SN, the
  // second puts it in the marker list.
  scene::append_xdata_string(scene.document, insert, sn, sn);
  scene::append_xdata_string(scene.document, insert, kMarkerApplication, kMarkerApplication);
  const auto added = scene.add_entity(std::make_shared<zaruziru::Insert>(std::move(insert)));
  if (!added) return std::unexpected(texts.get("serial.addFailed"));
  return *added;
}

std::expected<Handle, std::string> insert_serial_counter(scene::Scene& scene, const zaruziru::Vector3& point,
                                                         double scale, const i18n::UiText& texts) {
  // Both tags are ones bump_counter_attributes recognises, so the first finished round turns each
  // "0" into "1".
  zaruziru::Insert insert =
      scene::new_block_reference(scene.document, "TOTALBLK", point, scale, {{"SUBTOTAL", "0"}, {"TOTAL", "0"}});
  scene::append_xdata_string(scene.document, insert, kCounterApplication, kCounterApplication);
  const auto added = scene.add_entity(std::make_shared<zaruziru::Insert>(std::move(insert)));
  if (!added) return std::unexpected(texts.get("serial.addFailed"));
  return *added;
}

SerialEffects place_serial_marker(SerialPanelState& state, scene::Scene& scene, const SerialContext& context,
                                  const std::optional<zaruziru::Vector3>& point) {
  const i18n::UiText& texts = context.texts;
  const SerialPlacement kind = state.placement;
  // Cleared before any check, so every way out ends the placement and a second pick finds Idle and
  // does nothing.
  state.placement = SerialPlacement::Idle;
  SerialEffects effects;
  if (kind == SerialPlacement::Idle) return effects;
  effects.emit_pending = true;
  const std::optional<double> scale = marker_scale(state.scale_text);
  if (!point) return failure(state, texts.get("serial.pickFailed"), effects);
  if (!scale) return failure(state, texts.get("serial.invalidScale"), effects);
  effects.clear_hover_snap = true;
  effects.save_settings = true;
  const bool counter = kind == SerialPlacement::Counter;
  auto imported = counter ? templates::import_template_blocks(scene, "TOTALBLK.dwg", "TOTALBLK", context.template_folders)
                          : templates::import_template_blocks(scene, "Single.dwg", "Single", context.template_folders);
  if (!imported) return failure(state, text_with(texts, "serial.templateError", "error", imported.error()), effects);
  auto inserted = counter ? insert_serial_counter(scene, *point, *scale, texts)
                          : insert_serial_marker(scene, state.device_sn, *point, *scale, texts);
  if (!inserted) return failure(state, text_with(texts, "serial.templateError", "error", inserted.error()), effects);
  // A new marker is red: all markers are no longer on.
  if (!counter) state.all_on_counted = false;
  scene.select_handle(*inserted, true);
  state.status = texts.get(counter ? "serial.counterPlaced" : "serial.markerPlaced");
  return effects;
}

SerialEffects scale_serial_markers(SerialPanelState& state, scene::Scene& scene, const i18n::UiText& texts) {
  state.scale_mode = false;
  SerialEffects effects;
  effects.emit_pending = true;
  std::size_t counted = 0;
  if (const std::optional<double> scale = marker_scale(state.scale_text)) {
    // Values below 1e-12 are raised to it, so that a block reference does not get a vanishing
    // factor.
    const double s = std::fabs(*scale) < 1e-12 ? 1e-12 : *scale;
    // Copied and sorted so that the loop neither walks the scene's own selection while entities
    // are replaced nor depends on its order.
    std::vector<Handle> selected(scene.selected_handles.begin(), scene.selected_handles.end());
    std::sort(selected.begin(), selected.end());
    // Each marker is replaced by a scaled copy, so that an open edit records it.
    for (Handle h : selected) {
      const zaruziru::AnyEntity* entity = scene.document.get_entity(h);
      if (!entity || !has_application(*entity, kMarkerApplication)) continue;
      zaruziru::EntityPtr copy = entity->clone();
      if (auto* insert = copy->get_if<zaruziru::Insert>()) {
        // The scale is set, not multiplied: with 1.5 a block gets factors of 1.5 and a circle a
        // radius of 3, however often it is applied.
        insert->x_scale = insert->y_scale = insert->z_scale = s;
      } else if (auto* circle = copy->get_if<zaruziru::Circle>()) {
        circle->radius = 2.0 * *scale;
      } else {
        continue;
      }
      if (scene.replace_entity(std::move(copy))) ++counted;
    }
  }
  if (counted == 0) return failure(state, texts.get("serial.noMarkersSelected"), effects);
  effects.save_settings = true;
  state.status = text_with(texts, "serial.scaled", "count", decimal(counted));
  return effects;
}

// Ends one mode per call, placement first. False means that nothing was pending and the status is
// untouched.
bool cancel_serial_pick(SerialPanelState& state, scene::Scene& scene, const i18n::UiText& texts) {
  if (state.placement != SerialPlacement::Idle) {
    state.placement = SerialPlacement::Idle;
  } else if (state.scale_mode) {
    state.scale_mode = false;
    scene.clear_selection();
  } else {
    return false;
  }
  state.status = texts.get("serial.placementCancelled");
  return true;
}

}  // namespace vorn::previewer::serial

#pragma once

// The serial panel: its state, its messages, and what each message does to the state and the open
// drawing. The toolkit side (port reader, error box, panel window) follows the effects it reports.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "i18n/ui_text.hpp"
#include "previewer/serial/serial_messages.hpp"
#include "previewer/serial/serial_markers.hpp"
#include "previewer/templates/template_import.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::previewer::serial {

enum class SerialPlacement : std::uint8_t { Idle, Marker, Counter };

struct SerialPanelState {
  std::vector<std::string> ports;
  std::string selected_port;
  bool port_open = false;
  bool default_open = false;
  std::string device_sn;
  bool device_on = false;
  std::string raw_data;
  std::string rx_buffer;
  std::string scale_text;
  std::optional<std::string> status;
  bool scale_mode = false;
  bool all_on_counted = false;
  SerialPlacement placement = SerialPlacement::Idle;
  std::optional<SerialMarkerIndex> marker_index;
};

// What the shell carries out after a step of the panel.
struct SerialEffects {
  bool save_settings = false;
  // The error box with the status text, caption "serial.title".
  bool error_box = false;
  bool refresh_scene = false;
  // A pick starts: snap on with its usual modes, hover preview cleared, the side panel hidden.
  bool start_pick = false;
  // A pick ended: the side panel may show again.
  bool emit_pending = false;
  bool clear_hover_snap = false;
};

// What the panel needs from outside: the texts, and the ports present (enumerated on the caller's
// thread for a refresh).
struct SerialContext {
  const i18n::UiText& texts;
  std::function<std::vector<std::string>()> enumerate_ports;
  templates::TemplateFolders template_folders = templates::default_template_folders();
};

// Installs a new port list; a list without the selected port selects its first entry (not saved);
// with auto-open and "open at start-up", opens the selected port.
void apply_serial_port_list(SerialPanelState& state, std::vector<std::string> ports, bool auto_open,
                            const i18n::UiText& texts);

SerialEffects serial_panel_step(SerialPanelState& state, scene::Scene& scene, const SerialContext& context,
                                SerialMessage message);

// The bytes of the open, selected port: reports recolour markers, select the SN's texts and count.
void apply_serial_data(SerialPanelState& state, scene::Scene& scene, const i18n::UiText& texts,
                       std::span<const std::uint8_t> bytes);

// The marker scale typed in the panel: a finite number above zero.
std::optional<double> marker_scale(std::string_view text);

// A press in the drawing area while a placement is pending; `point` is the snapped drawing point
// under the pointer, none when there is no usable one.
SerialEffects place_serial_marker(SerialPanelState& state, scene::Scene& scene, const SerialContext& context,
                                  const std::optional<zaruziru::Vector3>& point);
// CONFIRM while scaling: the selected markers take the scale.
SerialEffects scale_serial_markers(SerialPanelState& state, scene::Scene& scene, const i18n::UiText& texts);
// CANCEL: a pending placement or the scaling ends; false when neither was active.
bool cancel_serial_pick(SerialPanelState& state, scene::Scene& scene, const i18n::UiText& texts);

// The marker and counter references, ready for the drawing.
std::expected<zaruziru::Handle, std::string> insert_serial_marker(scene::Scene& scene, std::string_view sn,
                                                                  const zaruziru::Vector3& point, double scale,
                                                                  const i18n::UiText& texts);
std::expected<zaruziru::Handle, std::string> insert_serial_counter(scene::Scene& scene, const zaruziru::Vector3& point,
                                                                   double scale, const i18n::UiText& texts);

}  // namespace vorn::previewer::serial

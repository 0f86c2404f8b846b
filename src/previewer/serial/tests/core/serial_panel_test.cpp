/*
 * Drives the serial panel with messages and checks the status text, the state fields, the scene
 * and the effects reported back. Panel holds one state with its scene and context; messages go
 * through step, while port lists, presses in the drawing, scaling and cancelling are also called
 * directly. Markers and counters are built by hand with the extended data the panel looks for, and
 * raw device bytes come from report. Steps within a test build on each other, so their order
 * matters, and a scene filled by hand is marked as changed before the panel uses it.
 */
#include <gtest/gtest.h>

#include "zaruziru/entities/records.hpp"
#include "previewer/serial/serial_panel.hpp"
#include "scene/mod/marker_references.hpp"

namespace vorn::previewer::serial {
namespace {

using zaruziru::Handle;
namespace m = serial_message;

// Texts that show their arguments, so that the tests read the counts.
i18n::UiText panel_texts() {
  i18n::UiText texts;
  // Keys left out here, such as serial.noPort, are expected back as the key itself, so a check
  // against a bare key identifies the message.
  texts.fallback = {
      {"serial.coloredOn", "on {count}"},
      {"serial.coloredOff", "off {count}"},
      {"serial.allOnCounted", "all {markers} counted {counters}"},
      {"serial.counterReset", "reset {count}"},
      {"serial.markerExists", "exists {sn}"},
      {"serial.openFailed", "open failed: {error}"},
      {"serial.portOpened", "opened {port}"},
      {"serial.scaled", "scaled {count}"},
      {"serial.templateError", "template: {error}"},
  };
  return texts;
}

// The context refers to this object's own texts, so a copied Panel would go on reading the texts
// of the one it was copied from.
struct Panel {
  i18n::UiText texts = panel_texts();
  scene::Scene scene;
  SerialPanelState state;
  SerialContext context{texts, [] { return std::vector<std::string>{"/dev/ttyUSB1", "/dev/ttyS0"}; },
                        templates::TemplateFolders{{VORN_TEMPLATE_SOURCE_DIR}}};
  SerialEffects step(SerialMessage message) { return serial_panel_step(state, scene, context, std::move(message)); }
  std::string status() const { return state.status.value_or("<none>"); }
};

Handle add_marker(scene::Scene& scene, const std::string& sn, std::uint8_t colour) {
  zaruziru::Insert insert("Single", {});
  insert.set_color(zaruziru::Color::index(colour));
  scene::append_xdata_string(scene.document, insert, sn, sn);
  scene::append_xdata_string(scene.document, insert, "Single", "Single");
  return *scene.document.add_entity(std::move(insert));
}

Handle add_counter(scene::Scene& scene) {
  zaruziru::Insert insert("TOTALBLK", {});
  insert.attributes.emplace_back("TOTAL", "0");
  insert.attributes.emplace_back("SUBTOTAL", "0");
  scene::append_xdata_string(scene.document, insert, "TOTALBLK", "TOTALBLK");
  return *scene.document.add_entity(std::move(insert));
}

// Builds one 10-byte report. The serial number must be 4 bytes long, or the status byte no longer
// lands in byte 9. For {0, 0, 0, 3} and on, the hex text is 07017A00000000030020. Off uses 0x21, a
// value that differs from 0x20 by a single bit.
std::vector<std::uint8_t> report(std::vector<std::uint8_t> sn, bool on) {
  std::vector<std::uint8_t> bytes{0x07, 0x01, 0x7A, 0x00};
  bytes.insert(bytes.end(), sn.begin(), sn.end());
  bytes.push_back(0x00);
  bytes.push_back(on ? 0x20 : 0x21);
  return bytes;
}

std::uint8_t colour_of(const scene::Scene& scene, Handle h) { return scene.document.get_entity(h)->color().index_value(); }

// Reads the first attribute, which is TOTAL because add_counter appends it first.
std::string total_of(const scene::Scene& scene, Handle h) {
  return scene.document.get_entity_as<zaruziru::Insert>(h)->attributes[0].value;
}

TEST(SerialPanel, PortStatesFollowTheMessagesOfTheSelectedPortOnly) {
  Panel p;
  // A port name of blanks counts as no port.
  p.state.selected_port = "   ";
  p.step(m::Open{});
  EXPECT_FALSE(p.state.port_open);
  EXPECT_EQ(p.status(), "serial.noPort");

  p.state.selected_port = "/dev/pts/4";
  p.step(m::Open{});
  EXPECT_TRUE(p.state.port_open);
  EXPECT_EQ(p.status(), "serial.opening");
  // A marker value: it survives only if opening an already open port leaves the status alone.
  p.state.status = "kept";
  p.step(m::Open{});
  EXPECT_EQ(p.status(), "kept");

  p.step(m::Opened{"/dev/pts/4"});
  EXPECT_EQ(p.status(), "opened /dev/pts/4");
  // Bytes from a port other than the selected one are dropped before they reach the raw data.
  p.step(m::Data{"/dev/pts/9", report({0, 0, 0, 1}, true)});
  EXPECT_TRUE(p.state.raw_data.empty());

  // Half a report from the old port must not be joined to the first bytes of the new one, so
  // switching ports clears the buffer.
  p.state.rx_buffer = "07";
  p.step(m::PortSelected{"/dev/pts/5"});
  EXPECT_TRUE(p.state.port_open);
  EXPECT_EQ(p.status(), "serial.opening");
  EXPECT_TRUE(p.state.rx_buffer.empty());
  // The old port's reader may report its end late; that must not close the port selected since.
  p.step(m::Disconnected{"/dev/pts/4", "old reader"});
  EXPECT_TRUE(p.state.port_open);

  p.step(m::Close{});
  EXPECT_FALSE(p.state.port_open);
  EXPECT_EQ(p.status(), "serial.closed");
  // A late success after closing changes nothing, whereas the failure below is still shown.
  p.step(m::Opened{"/dev/pts/5"});
  EXPECT_EQ(p.status(), "serial.closed");
  p.step(m::OpenFailed{"/dev/pts/5", "busy"});
  EXPECT_EQ(p.status(), "open failed: busy");
}

TEST(SerialPanel, DetectedPortListsAndAutoOpen) {
  Panel p;
  p.state.selected_port = "/dev/ttyUSB7";
  p.state.default_open = true;
  // An empty list has no first entry to fall back on, so the selected port stays and is opened.
  apply_serial_port_list(p.state, {}, true, p.texts);
  EXPECT_EQ(p.state.selected_port, "/dev/ttyUSB7");
  EXPECT_TRUE(p.state.port_open);

  Panel q;
  q.state.selected_port = "/dev/ttyUSB7";
  q.step(m::RefreshPorts{});
  EXPECT_EQ(q.state.ports, (std::vector<std::string>{"/dev/ttyUSB1", "/dev/ttyS0"}));
  EXPECT_EQ(q.state.selected_port, "/dev/ttyUSB1");
  EXPECT_FALSE(q.state.port_open);
}

TEST(SerialPanel, ReportsRecolourSelectAndCountOncePerTurnToAllGreen) {
  Panel p;
  const Handle a = add_marker(p.scene, "00A1B2C3", 3);
  const Handle b = add_marker(p.scene, "00000002", 3);
  const Handle c = add_marker(p.scene, "00000003", 1);
  const Handle counter = add_counter(p.scene);
  zaruziru::Text label;
  label.value = " 00000003";
  const Handle text = *p.scene.document.add_entity(std::move(label));
  p.scene.mark_document_changed();
  p.state.port_open = true;
  p.state.selected_port = "/dev/pts/1";
  auto data = [&](std::vector<std::uint8_t> bytes) { p.step(m::Data{"/dev/pts/1", std::move(bytes)}); };

  // Marker c goes from red (1) to green (3). Now all three markers are green, so the counter goes
  // up, and the label is selected although its text has a leading blank.
  data(report({0, 0, 0, 3}, true));
  EXPECT_EQ(p.state.device_sn, "00000003");
  EXPECT_TRUE(p.state.device_on);
  EXPECT_EQ(colour_of(p.scene, c), 3);
  EXPECT_EQ(p.scene.selected_handles, (scene::HandleSet{text}));
  EXPECT_EQ(p.status(), "all 3 counted 1");
  EXPECT_EQ(total_of(p.scene, counter), "1");

  // The same report again finds all markers still green and already counted, so only the
  // recoloured marker is reported.
  data(report({0, 0, 0, 3}, true));
  EXPECT_EQ(p.status(), "on 1");
  EXPECT_EQ(total_of(p.scene, counter), "1");

  // Turning b off ends the all-green state, which lets the next turn count. No text carries this
  // number, so the selection becomes empty.
  data(report({0, 0, 0, 2}, false));
  EXPECT_EQ(colour_of(p.scene, b), 1);
  EXPECT_EQ(p.status(), "off 1");
  EXPECT_TRUE(p.scene.selected_handles.empty());
  // Split 7 + 3: the turn to all green counts again.
  const auto bytes = report({0, 0, 0, 2}, true);
  // Seven bytes are 14 hex digits, short of the 20 a report needs, so they wait in the receive
  // buffer and nothing is counted yet.
  data(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 7));
  EXPECT_EQ(total_of(p.scene, counter), "1");
  data(std::vector<std::uint8_t>(bytes.begin() + 7, bytes.end()));
  EXPECT_EQ(total_of(p.scene, counter), "2");
  // The raw data shows the last chunk alone, here the final three bytes, not the joined report.
  EXPECT_EQ(p.state.raw_data, "020020");
  EXPECT_EQ(colour_of(p.scene, a), 3);

  // A number that no marker carries recolours nothing and gives a count of 0.
  data(report({9, 9, 9, 9}, true));
  EXPECT_EQ(p.status(), "on 0");

  p.step(m::ResetCounter{});
  EXPECT_EQ(p.status(), "reset 1");
  EXPECT_EQ(total_of(p.scene, counter), "0");
}

// The scene is empty here, so the reports and the reset must cope with finding no markers and no
// counters.
TEST(SerialPanel, WithoutADrawingAReportOnlyUpdatesTheFields) {
  Panel p;
  p.state.port_open = true;
  p.state.selected_port = "P";
  p.step(m::Data{"P", report({0xA1, 0xB2, 0xC3, 0xD4}, false)});
  EXPECT_EQ(p.state.device_sn, "A1B2C3D4");
  EXPECT_EQ(p.status(), "off 0");
  p.step(m::ResetCounter{});
  EXPECT_EQ(p.status(), "reset 0");
}

TEST(SerialPanel, PlacementChecksThenPlacesTheTemplateBlockRedAndSelected) {
  Panel p;
  // The checks run in a fixed order: a drawing with content, then a serial number, then whether
  // that number is already placed. Each step below removes one obstacle to reach the next.
  EXPECT_TRUE(p.step(m::PlaceMarker{}).error_box);
  EXPECT_EQ(p.status(), "serial.noDrawing");

  add_marker(p.scene, "00A1B2C3", 3);
  p.scene.mark_document_changed();
  EXPECT_TRUE(p.step(m::PlaceMarker{}).error_box);
  EXPECT_EQ(p.status(), "serial.noSn");
  p.step(m::SnEdited{"00A1B2C3"});
  EXPECT_TRUE(p.step(m::PlaceMarker{}).error_box);
  EXPECT_EQ(p.status(), "exists 00A1B2C3");

  p.step(m::SnEdited{"11111111"});
  p.step(m::ScaleEdited{" 2 "});
  const SerialEffects started = p.step(m::PlaceMarker{});
  EXPECT_TRUE(started.start_pick);
  EXPECT_EQ(p.state.placement, SerialPlacement::Marker);
  EXPECT_EQ(p.status(), "serial.markerPlaceHint");

  // Set by hand to show that placing clears it: the new marker is red, so the all-green state is
  // over and the next turn has to count again.
  p.state.all_on_counted = true;
  // The block comes from the template folder given to Panel, so this press needs the real template
  // files.
  const SerialEffects placed = place_serial_marker(p.state, p.scene, p.context, zaruziru::Vector3{5, 6, 0});
  EXPECT_FALSE(placed.error_box);
  EXPECT_TRUE(placed.emit_pending);
  EXPECT_EQ(p.status(), "serial.markerPlaced");
  EXPECT_EQ(p.state.placement, SerialPlacement::Idle);
  EXPECT_FALSE(p.state.all_on_counted);
  ASSERT_EQ(p.scene.selected_handles.size(), 1u);
  const Handle placed_handle = *p.scene.selected_handles.begin();
  const auto* insert = p.scene.document.get_entity_as<zaruziru::Insert>(placed_handle);
  ASSERT_NE(insert, nullptr);
  EXPECT_EQ(insert->block_name, "Single");
  EXPECT_EQ(insert->x_scale, 2.0);
  EXPECT_EQ(insert->color(), zaruziru::Color::index(1));
  ASSERT_EQ(insert->common.extra().extended_data.records.size(), 2u);
  // The first record is named after the serial number, the key by which later reports find the
  // marker.
  EXPECT_EQ(insert->common.extra().extended_data.records[0].application_name, "11111111");
  EXPECT_NE(p.scene.document.block_records.get("Single"), nullptr);

  // A second press places nothing.
  EXPECT_FALSE(place_serial_marker(p.state, p.scene, p.context, zaruziru::Vector3{}).emit_pending);

  EXPECT_FALSE(p.step(m::PlaceCounter{}).error_box);
  // A press without a usable point fails with the error box, and the counter is asked for again
  // before the next press.
  EXPECT_TRUE(place_serial_marker(p.state, p.scene, p.context, std::nullopt).error_box);
  EXPECT_EQ(p.status(), "serial.pickFailed");
  p.step(m::PlaceCounter{});
  place_serial_marker(p.state, p.scene, p.context, zaruziru::Vector3{});
  EXPECT_EQ(p.status(), "serial.counterPlaced");
  // A drawing takes one counter, so asking for a second is refused before a pick starts.
  EXPECT_TRUE(p.step(m::PlaceCounter{}).error_box);
  EXPECT_EQ(p.status(), "serial.counterExists");
}

TEST(SerialPanel, AMissingTemplateFailsThePlacement) {
  Panel p;
  p.context.template_folders = templates::TemplateFolders{{"/nonexistent"}};
  // Without some entity the placement would stop at the check for a drawing and never reach the
  // template.
  add_marker(p.scene, "1", 3);
  p.scene.mark_document_changed();
  p.step(m::SnEdited{"22"});
  p.step(m::ScaleEdited{"1"});
  p.step(m::PlaceMarker{});
  const std::size_t before = p.scene.document.entity_count();
  EXPECT_TRUE(place_serial_marker(p.state, p.scene, p.context, zaruziru::Vector3{}).error_box);
  EXPECT_EQ(p.status(), "template: missing Model/Single.dwg");
  // A failed import must leave no entity behind.
  EXPECT_EQ(p.scene.document.entity_count(), before);
}

TEST(SerialPanel, ScalingAndCancelling) {
  // "inf" may parse as a number but is not finite. Each value gets a fresh Panel, so an earlier
  // error cannot make a later check pass.
  for (const char* bad : {"0", "-1", "abc", "inf"}) {
    Panel p;
    p.step(m::ScaleEdited{bad});
    EXPECT_TRUE(p.step(m::ScaleSelected{}).error_box) << bad;
    EXPECT_EQ(p.status(), "serial.invalidScale") << bad;
  }
  Panel p;
  const Handle a = add_marker(p.scene, "1", 1), b = add_marker(p.scene, "2", 1);
  zaruziru::Circle circle;
  // The "Single" record makes the circle a marker too, although it is no block reference. The line
  // has no such record, so four entities are selected and three are scaled.
  scene::append_xdata_string(p.scene.document, circle, "Single", "Single");
  const Handle c = *p.scene.document.add_entity(std::move(circle));
  const Handle line = *p.scene.document.add_entity(zaruziru::Line({0, 0, 0}, {1, 0, 0}));
  p.scene.mark_document_changed();
  p.step(m::ScaleEdited{" 2 "});
  EXPECT_TRUE(p.step(m::ScaleSelected{}).start_pick);
  EXPECT_TRUE(p.state.scale_mode);
  p.scene.set_selected_handles({a, b, c, line});
  scale_serial_markers(p.state, p.scene, p.texts);
  EXPECT_EQ(p.status(), "scaled 3");
  EXPECT_EQ(p.scene.document.get_entity_as<zaruziru::Circle>(c)->radius, 4.0);
  EXPECT_EQ(p.scene.document.get_entity_as<zaruziru::Insert>(b)->y_scale, 2.0);

  p.step(m::ScaleSelected{});
  EXPECT_TRUE(cancel_serial_pick(p.state, p.scene, p.texts));
  EXPECT_EQ(p.status(), "serial.placementCancelled");
  EXPECT_FALSE(p.state.scale_mode);
  // The first cancel already ended the scaling, so a second finds nothing active and returns
  // false.
  EXPECT_FALSE(cancel_serial_pick(p.state, p.scene, p.texts));
}

}  // namespace
}  // namespace vorn::previewer::serial

#pragma once

// The one state record of the interactive viewer. It is built once by `boot`, read by the view and
// the subscription, and changed only by `update`, on the GUI thread. It owns everything it refers
// to, the opened drawing's scene among it.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "i18n/ui_text.hpp"
#include "io/file_identity.hpp"
#include "io/load_progress.hpp"
#include "vorn_core/keyboard/keyboard_shortcuts.hpp"
#include "previewer/panels/settings/display_settings.hpp"
#include "previewer/circuit/circuit_panel_state.hpp"
#include "previewer/edit_ops/grip_state.hpp"
#include "previewer/edit_history.hpp"
#include "previewer/panels/panels_state.hpp"
#include "previewer/path/path_panel_state.hpp"
#include "previewer/previewer_message.hpp"
#include "previewer/media_panel.hpp"
#include "previewer/serial/serial_panel.hpp"
#include "previewer/startup_read.hpp"
#include "previewer/task.hpp"
#include "scene/mod/scene.hpp"
#include "scene/view/drawing_views.hpp"
#include "scene/shared_handle_set.hpp"
#include "snap/object_snap.hpp"
#include "snap/snap_settings.hpp"

namespace vorn::previewer {

using zaruziru::Handle;

// The side panel's tabs, in the order they are shown.
enum class PanelTab : std::uint8_t { OneToOne, Path, Circuit, Media, Settings, Serial };

namespace load_status {
struct Idle {};
struct Loading {
  std::filesystem::path path;
  io::SharedLoadProgress progress;
};
struct Failed {
  std::string message;
};
struct Loaded {
  std::filesystem::path path;
};
}  // namespace load_status

using LoadStatus = std::variant<load_status::Idle, load_status::Loading, load_status::Failed, load_status::Loaded>;

enum class SaveStatus : std::uint8_t { Saving, Saved, Failed };

// The saved-state stamp of a save in progress: the save's generation and the edit revision it writes.
struct SavingRevision {
  std::uint64_t generation = 0;
  std::uint64_t revision = 0;
  std::uint64_t history_position = 0;
  std::uint64_t history_steps = 0;
};

// The window of a pick mode: its first corner, and the rubber band to the cursor.
struct PickWindow {
  std::optional<Size2> corner;
  std::optional<std::array<Size2, 2>> band;
};

struct OneToOnePosition {
  bool set = false;
  float x = 0.0f;
  float y = 0.0f;
};

// One open media viewer window of the media panel.
struct MediaViewer {
  Handle marker;
  std::string url;
  bool placement_pending = false;
};

// The pointer resting in the drawing area: when it moved last, where, and the area's size.
struct HoverProbe {
  std::chrono::steady_clock::time_point time;
  Size2 cursor{0.0f, 0.0f};
  Size2 canvas_size{0.0f, 0.0f};
};

// The drawing on show while another one is read, with what its save needs: an open that fails
// puts it back as it was.
struct DrawingBeforeOpen {
  std::filesystem::path shown;
  std::optional<std::filesystem::path> document_path;
  std::optional<io::FileStamp> document_file_state;
  bool document_recovered = false;
  std::optional<SaveStatus> save_status;
};

struct PreviewerApp {
  // --- Opened file and saving ----------------------------------------------------------------
  std::optional<std::filesystem::path> document_path;
  std::optional<io::FileStamp> document_file_state;
  bool document_recovered = false;
  std::optional<DrawingBeforeOpen> drawing_before_open;
  std::optional<std::uint64_t> save_generation;
  std::uint64_t save_generation_counter = 0;
  std::optional<SavingRevision> saving_revision;
  std::uint64_t saved_revision = 0;
  std::uint64_t edit_revision = 0;
  // Where the edit history stood when the drawing was last saved or opened, and how many steps it
  // had taken then.
  std::uint64_t saved_history_position = 0;
  std::uint64_t saved_history_steps = 0;
  bool save_dialog_open = false;
  // The user asked to save and then quit: the next successful save ends the program, and any
  // refusal, cancel or failure of the save forgets the request.
  bool exit_after_save = false;
  // The same for opening another drawing: the next successful save opens it.
  std::optional<std::filesystem::path> open_after_save;
  std::uint64_t save_dialog_generation = 0;
  std::optional<SaveStatus> save_status;
  std::optional<std::filesystem::path> startup_path;
  bool no_startup_path = true;
  // The start-up drawing's read, begun before the window was up; the first open takes it or drops it.
  std::optional<StartupRead> startup_read;
  // A save the media panel asked for, run by the next hover tick.
  bool autosave_pending = false;

  // --- Opened drawing ----------------------------------------------------------------------------
  std::unique_ptr<scene::Scene> scene = std::make_unique<scene::Scene>();
  // The views of the drawing: the live camera, tiles, fits and the frame caches.
  scene::DrawingViews views;
  LoadStatus load_status = load_status::Idle{};
  // A drawing just installed whose views are not laid out and fitted yet: the drawing area keeps its
  // picture until they are, so that the first frame of the drawing is the fitted one.
  bool views_await_layout = false;
  // From the end of a successful read until the drawing area has drawn that drawing: the loading card
  // stays over the area meanwhile, so that what follows the card is the drawing's first whole frame.
  bool card_until_drawn = false;
  std::uint64_t open_generation = 0;
  EditHistory undo_history;
  snap::ObjectSnapSettings object_snap;
  scene::SharedHandleSet highlight_set;
  bool highlight_active = false;
  bool blink_phase_on = true;

  // --- Texts, keys and window --------------------------------------------------------------------
  i18n::UiText ui_text;
  keyboard::KeyboardShortcuts key_bindings;
  WindowId main_window;
  std::optional<NativeHandle> main_hwnd;
  std::vector<MonitorPreset> monitor_presets;
  MonitorPreset fullscreen_target;
  PanelTab active_tab = PanelTab::OneToOne;
  std::uint8_t visible_panel_mask = 0x3F;
  float spinner_angle = 0.0f;
  Size2 one_to_one_window_size{404.0f, 884.0f};
  // Where the main window's top-left corner (its frame's) was last reported.
  std::optional<Size2> main_window_position;

  // --- Settings as edited in the settings tab ----------------------------------------------------
  std::string monitor_height_text, vertical_pixels_text, correction_text, offset_step_text;
  std::uint64_t grid_rows = 1, grid_cols = 1;
  std::string grid_rows_text, grid_cols_text;
  std::string col_frame_text, row_frame_text, line_weight_text, highlight_weight_text;
  std::string media_viewer_width_text, media_viewer_height_text, media_viewer_offset_x_text, media_viewer_offset_y_text;
  std::string serial_marker_scale_text;
  Size2 panel_offset{0.0f, 0.0f};
  // The 1:1 panel's content dragged with the pointer: the drag runs, a move has arrived in it, and
  // where the pointer and the offset were at its first move.
  bool one_to_one_dragging = false, one_to_one_drag_moved = false;
  Size2 one_to_one_drag_start{0.0f, 0.0f}, one_to_one_drag_offset{0.0f, 0.0f};
  std::int32_t speech_rate = 0;
  OneToOnePosition one_to_one_position;
  bool start_fullscreen = false, panel_dock_right = true, independent_viewports = false, highlight_blink = false,
       show_serial_panel = true, media_viewer_autoplay = false, serial_default_open = false;
  std::string serial_port_name;
  bool serial_open = false;
  std::uint8_t startup_tick_count = 255;

  // --- Start-up and open -------------------------------------------------------------------------
  bool open_dialog_open = false;
  bool serial_detect_running = true;
  std::uint32_t fullscreen_hold = 0;
  bool fullscreen_active = false;
  bool place_after_hold = false;
  bool startup_place_windows = false;
  bool startup_continued = false;

  // --- Pointer and view --------------------------------------------------------------------------
  std::size_t pan_viewport = 0;
  std::optional<Size2> pan_anchor;
  double pan_scale = 1.0;
  bool panning = false;
  std::optional<std::chrono::steady_clock::time_point> last_middle_press;
  std::optional<HoverProbe> hover_probe;
  Size2 canvas_size{0.0f, 0.0f};
  std::optional<Size2> canvas_cursor;
  Size2 window_cursor{0.0f, 0.0f};
  // The drawing area's ViewCube switch: off in the main area unless the environment switch
  // VQS_VIEWCUBE turns it on. While it is off no ViewCube region is looked for under the pointer.
  bool show_viewcube = false;
  // The last pointer position in the 1:1 window.
  Size2 one_to_one_cursor{0.0f, 0.0f};
  Size2 tab_press_position{0.0f, 0.0f};
  std::optional<std::size_t> pressed_tab;
  bool tab_dragged = false;
  bool shift_held = false;
  std::optional<Size2> selection_corner;
  std::optional<std::array<Size2, 2>> selection_band;
  std::optional<GripDrag> grip_drag;
  std::optional<GripPress> grip_press;
  std::optional<std::vector<Handle>> saved_selection;
  std::optional<snap::SnapResult> snap_hit;
  std::shared_ptr<std::optional<scene::WireList>> preview_overlay;
  std::uint64_t view_generation = 0;
  std::size_t active_viewport = 0;
  double view_scale = 1.0;

  // --- Typed commands and prompts ----------------------------------------------------------------
  std::string typed_code;
  std::optional<std::chrono::steady_clock::time_point> last_code_key;
  std::optional<std::chrono::steady_clock::time_point> exit_pressed_at;
  // 0 off, 1 erase armed, 2 armed and the last confirmation found nothing selected.
  std::uint8_t erase_state = 0;
  bool origin_pick_active = false;
  bool position_pick_active = false;
  std::optional<std::string> status_text;
  // What the open has to say once its views are laid out (the layout writes its own status).
  std::optional<std::string> open_status_text;

  // --- Panels ------------------------------------------------------------------------------------
  bool path_drawing = false;
  std::optional<std::array<double, 3>> path_preview_point;
  std::optional<Handle> path_temp_entity;
  std::vector<std::array<double, 3>> path_points;
  std::vector<std::uint8_t> path_segments;
  std::vector<Handle> picked_texts, picked_paths, sleeve_texts;
  std::set<Handle> picked_text_set, picked_path_set, sleeve_text_set;
  std::vector<Handle> pending_batch_blocks, picked_number_texts;
  std::vector<std::vector<Handle>> circuits;
  bool text_pick_active = false, branch_pick_active = false, batch_pick_active = false, batch_point_active = false,
       circuit_marking_active = false;
  std::optional<std::string> pick_status_text;
  // The windows of the branch, text and sleeve-label picks and of the media marker pick.
  PickWindow branch_window, text_window, batch_window, marker_window;
  std::vector<MediaViewer> media_viewers;
  // The media tab's own state (URL field, the open viewer windows).
  media::MediaPanelState media;
  std::vector<Handle> media_marker_handles;
  // The attachment marker clicked last, when, and where in the drawing area: a second click there
  // soon after opens it.
  struct MarkerClick {
    Handle marker;
    std::chrono::steady_clock::time_point at;
    std::optional<Size2> cursor;
  };
  std::optional<MarkerClick> last_marker_click;
  std::optional<std::string> media_insert_url;
  std::optional<std::string> media_pick_url;
  std::optional<std::string> serial_status_text;
  bool serial_scale_pick_active = false;
  std::optional<std::string> serial_placement;
  std::vector<std::string> serial_ports;
  // The serial panel's own state (device report, receive text, marker index, pending pick).
  serial::SerialPanelState serial;
  // The path and circuit tabs' own state.
  path::PathPanelState path_panel;
  circuit::CircuitPanelState circuit_panel;

  // --- Secondary window --------------------------------------------------------------------------
  std::optional<WindowId> one_to_one_window;
  std::optional<NativeHandle> one_to_one_hwnd;
  // Measurements of the 1:1 panel asked for; answers of older ones are ignored.
  std::uint64_t one_to_one_measure_count = 0;

  // --- Panels: calibration, mosaic, fullscreen -------------------------------------------------
  PanelsState panels;

  // --- Operations --------------------------------------------------------------------------------
  // Builds the state from the settings file, the texts and the shortcut file, with the start-up task.
  // A read of the start-up drawing already under way is kept for the open of the continuation.
  static std::pair<PreviewerApp, Task> boot(const std::optional<std::filesystem::path>& startup_path,
                                            std::optional<StartupRead> startup_read = std::nullopt);
  // The same from a settings record already read (tests give their own).
  static std::pair<PreviewerApp, Task> boot_with(const DisplayCalibration& settings,
                                                 const std::optional<std::filesystem::path>& startup_path,
                                                 std::optional<StartupRead> startup_read = std::nullopt);

  // One message, on the GUI thread; the task of its handling.
  Task update(PreviewerMessage message);

  // Once after the boot: the command-line drawing (and the start-up fullscreen) as messages.
  Task start_up_continuation();

  // A pick, placement or drawing mode of the panels waits for pointer input.
  bool in_interactive_mode() const;

  // The drawing differs from the file it was opened from or last saved to: edits were made since,
  // and undo or redo has not brought the history back to where it stood then (with no change made
  // outside the history meanwhile).
  bool has_unsaved_edits() const;

  // The document fields after a drawing was taken over.
  void adopt_opened_file(const std::filesystem::path& path, const io::LoadPayload& payload);
};

// The viewer's font override: fonts that give nothing of their own stand in as one CJK-capable
// family. Set once per process; later calls change nothing.
void set_viewer_font_override();

// The text an input field shows for a number: ten decimals, then trailing zeros and point removed.
std::string format_number(double value);

// The window's title for the state: the product name, the drawing, the save state.
std::string window_title(const PreviewerApp& app);

}  // namespace vorn::previewer

#pragma once

// Everything that happens in the application reaches its state as one PreviewerMessage: widget
// events of the side panel and the drawing area, ticks and events of the subscriptions, key presses
// and the results of background tasks. `update` takes them one at a time on the GUI thread.
//
// Other names for some variants, as the panels and the views call them:
//   FrameTick         StartupTick (one frame of the frame source)
//   ShowTrueSize      EnterOneToOne
//   PanelMeasured     OneToOneResize
//   ExitRequested     CloseRequested
//   ExitConfirmed     Exit
//   ExitDeclined      ExitCancelled
//   status_message    a text key written to `status_text`

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "io/file_identity.hpp"
#include "io/open_result.hpp"
#include "io/save/safe_save.hpp"
#include "vorn_core/keyboard/key_events.hpp"
#include "previewer/panel_messages.hpp"

namespace vorn::previewer {

// The toolkit's identity of one of the application's windows; 0 is no window.
struct WindowId {
  std::uint64_t value = 0;
  bool operator==(const WindowId&) const = default;
};

// The window system's handle of a window (its X window id here); 0 is none.
using NativeHandle = std::uint64_t;

// A size or point in logical pixels.
using Size2 = std::array<float, 2>;

// One fullscreen target: its key ("all", "monitors:N" or "monitors:N,M") and its label.
struct MonitorPreset {
  std::string key;
  std::string label;
  bool operator==(const MonitorPreset&) const = default;
};

struct LanguageChoice {
  std::string code;
  std::string label;
};

// The facts of a pointer event of the event listener that the pan ending needs.
enum class PointerEventKind : std::uint8_t { PointerLeft, MiddleReleased, FocusLost, Other };

// The window events the shell reacts to.
enum class WindowEventKind : std::uint8_t {
  Opened,
  Closed,
  CloseRequested,
  Focused,
  Unfocused,
  Resized,
  Moved,
  FileDropped,
  ScaleChanged,
  Other
};

struct WindowEvent {
  WindowEventKind kind = WindowEventKind::Other;
  Size2 size{0.0f, 0.0f};
  // Where a moved window's top-left corner now is.
  Size2 position{0.0f, 0.0f};
  std::filesystem::path dropped;
  // The window's device pixel ratio, sent with Opened and ScaleChanged (0 when not told).
  float scale_factor = 0.0f;
};

// The outcome of one save job, led by its generation.
struct SaveOutcome {
  std::uint64_t generation = 0;
  std::filesystem::path target;
  // Why the save failed, by its kind and in the interface's words; none for a written and verified
  // file.
  std::optional<io::SaveError> error;
  std::optional<io::FileStamp> stamp;
  // The target came from the save dialog (and so becomes the drawing's path once saved).
  bool from_dialog = false;
  // The format version written.
  zaruziru::CadVersion version = zaruziru::CadVersion::AC1032;
  // The writer's notes of a written DWG file (what it left out or wrote as null), and how many more
  // there were.
  std::vector<std::string> notes;
  std::uint64_t notes_omitted = 0;
  // Why the file the save replaced could not be kept as its backup; none when it was, or when there
  // was no file to keep.
  std::optional<std::string> backup_error;
};

namespace message {
struct KeyPressed {
  keyboard::KeyPressed press;
  WindowId window;
};
struct Open {};
struct OpenDialogClosed {
  // The chosen file and its size in bytes; none when the dialog was cancelled.
  std::optional<std::pair<std::filesystem::path, std::uint64_t>> chosen;
};
struct OpenPath {
  std::filesystem::path path;
  // The user has answered the question about the unsaved edits of the drawing on show.
  bool unsaved_edits_answered = false;
};
struct DrawingLoaded {
  io::OpenResult result;
};
struct Save {
  bool save_as = false;
  // The Save answer to quitting with unsaved edits: the program ends once the save succeeded.
  bool then_exit = false;
  // The Save answer to opening another drawing with unsaved edits: it opens once the save succeeded.
  std::optional<std::filesystem::path> then_open;
};
struct SaveTo {
  std::optional<std::filesystem::path> target;
  std::uint64_t dialog_generation = 0;
  // The user went on past the notice that DWG output is experimental.
  bool dwg_notice_accepted = false;
};
struct SaveFinished {
  SaveOutcome outcome;
};
struct MessageDialogClosed {};
struct ZoomExtents {};
struct CursorMoved {
  WindowId window;
  Size2 position{0.0f, 0.0f};
};
struct PointerEvent {
  PointerEventKind kind = PointerEventKind::Other;
  WindowId window;
};
struct MonitorHeightChanged {
  std::string text;
};
struct VerticalPixelsChanged {
  std::string text;
};
struct CorrectionChanged {
  std::string text;
};
struct OffsetStepChanged {
  std::string text;
};
struct StartFullscreenToggled {
  bool on = false;
};
struct FullscreenPresetSelected {
  MonitorPreset preset;
};
struct LanguageSelected {
  LanguageChoice choice;
};
struct PanelDockToggled {};
struct MoveToOriginKey {};
struct PositionRequested {
  Size2 area{0.0f, 0.0f};
  bool pick = false;
};
struct ApplyCalibration {
  Size2 area{0.0f, 0.0f};
  float scale_factor = 1.0f;
  bool pick = false;
};
struct CorrectScale {};
struct Nudge {
  std::array<double, 2> direction{0.0, 0.0};
};
struct EnterOneToOne {
  Size2 area{0.0f, 0.0f};
};
struct EnterFullscreen {};
struct RestoreWindow {};
struct NextDisplay {};
struct Cancel {};
struct Help {
  WindowId window;
};
struct Confirm {};
struct PathDrawKey {
  char32_t character = 0;
};
struct TypedKey {
  char32_t character = 0;
};
struct TypedKeyTimeout {};
struct SelectAll {};
struct ExplodeSelection {};
struct StartOriginPick {};
struct OriginPicked {
  Size2 area{0.0f, 0.0f};
};
struct Erase {
  // The Delete key: the selection goes at once, as after "E" and CONFIRM; nothing without one.
  bool at_once = false;
};
struct Undo {};
struct Redo {};
struct CanvasExited {};
struct ModifiersChanged {
  keyboard::KeyModifiers modifiers;
};
struct CanvasEvent {};
struct CanvasReleased {};
struct CanvasRightPressed {};
struct TabPressed {
  std::size_t tab = 0;
};
struct TabReleased {
  std::size_t tab = 0;
};
struct DragWindow {};
struct CloseRequested {};
struct ExitPressed {};
struct ExitConfirmTimeout {};
struct Exit {};
struct ExitCancelled {};
struct FetchMainWindowHandle {};
struct MainWindowHandle {
  NativeHandle handle = 0;
};
struct FetchOneToOneWindowHandle {
  WindowId window;
};
struct OneToOneWindowHandle {
  WindowId window;
  NativeHandle handle = 0;
};
struct WindowEvent {
  previewer::WindowEvent event;
  WindowId window;
};
struct OpenOneToOneWindow {};
struct CloseOneToOne {};
struct RefreshMonitors {
  WindowId window;
  float scale_factor = 1.0f;
};
struct PanPressed {};
struct PanReleased {};
struct CanvasScrolled {
  float delta = 0.0f;
  Size2 area{0.0f, 0.0f};
};
struct HoverTick {};
struct StartupTick {};
struct OpenDroppedFile {
  std::filesystem::path path;
};
struct GridRowsChanged {
  std::string text;
};
struct GridColsChanged {
  std::string text;
};
struct ColFrameChanged {
  std::string text;
};
struct RowFrameChanged {
  std::string text;
};
struct OneToOneDragStarted {};
struct OneToOneDragEnded {};
struct ApplyViewportGrid {
  Size2 area{0.0f, 0.0f};
};
struct ViewportGrid {
  Size2 area{0.0f, 0.0f};
  float scale_factor = 1.0f;
};
struct ViewportGridReady {
  std::uint64_t open_generation = 0;
  Size2 area{0.0f, 0.0f};
  float scale_factor = 1.0f;
};
struct LoadStageResult {
  std::uint64_t open_generation = 0;
  WindowId window;
  Size2 size{0.0f, 0.0f};
};
struct RestoreViewports {};
struct IndependentViewportsToggled {
  Size2 area{0.0f, 0.0f};
};
struct FocusViewport {};
struct ActivateViewport {};
struct SelectTab {
  std::size_t tab = 0;
};
struct Path {
  PathMessage message;
};
struct Circuit {
  CircuitMessage message;
};
struct DisplaySettingChanged {
  DisplaySetting setting;
};
struct Media {
  MediaMessage message;
};
struct MediaFileChosen {
  std::optional<std::filesystem::path> path;
};
struct Serial {
  SerialMessage message;
};
struct SerialPorts {
  std::vector<std::string> ports;
};
struct CheckMaximized {};
struct OneToOneResize {
  std::uint64_t request = 0;
  Size2 size{0.0f, 0.0f};
  std::size_t tab = 0;
};
struct TaskFinished {};
// The drawing area drew the drawing opened as that generation.
struct DrawingShown {
  std::uint64_t open_generation = 0;
};
}  // namespace message

// The 95 variants in their declaration order.
using PreviewerMessage = std::variant<
    message::KeyPressed, message::Open, message::OpenDialogClosed, message::OpenPath, message::DrawingLoaded,
    message::Save, message::SaveTo, message::SaveFinished, message::MessageDialogClosed, message::ZoomExtents,
    message::CursorMoved, message::PointerEvent, message::MonitorHeightChanged, message::VerticalPixelsChanged,
    message::CorrectionChanged, message::OffsetStepChanged, message::StartFullscreenToggled,
    message::FullscreenPresetSelected, message::LanguageSelected, message::PanelDockToggled, message::MoveToOriginKey,
    message::PositionRequested, message::ApplyCalibration, message::CorrectScale, message::Nudge,
    message::EnterOneToOne, message::EnterFullscreen, message::RestoreWindow, message::NextDisplay, message::Cancel,
    message::Help, message::Confirm, message::PathDrawKey, message::TypedKey, message::TypedKeyTimeout,
    message::SelectAll, message::ExplodeSelection, message::StartOriginPick, message::OriginPicked, message::Erase,
    message::Undo, message::Redo, message::CanvasExited, message::ModifiersChanged, message::CanvasEvent,
    message::CanvasReleased, message::CanvasRightPressed, message::TabPressed, message::TabReleased,
    message::DragWindow, message::CloseRequested, message::ExitPressed, message::ExitConfirmTimeout, message::Exit,
    message::ExitCancelled, message::FetchMainWindowHandle, message::MainWindowHandle,
    message::FetchOneToOneWindowHandle, message::OneToOneWindowHandle, message::WindowEvent,
    message::OpenOneToOneWindow, message::CloseOneToOne, message::RefreshMonitors, message::PanPressed,
    message::PanReleased, message::CanvasScrolled, message::HoverTick, message::StartupTick, message::OpenDroppedFile,
    message::GridRowsChanged, message::GridColsChanged, message::ColFrameChanged, message::RowFrameChanged,
    message::OneToOneDragStarted, message::OneToOneDragEnded, message::ApplyViewportGrid, message::ViewportGrid,
    message::ViewportGridReady, message::LoadStageResult, message::RestoreViewports,
    message::IndependentViewportsToggled, message::FocusViewport, message::ActivateViewport, message::SelectTab,
    message::Path, message::Circuit, message::DisplaySettingChanged, message::Media, message::MediaFileChosen,
    message::Serial, message::SerialPorts, message::CheckMaximized, message::OneToOneResize, message::TaskFinished,
    message::DrawingShown>;

static_assert(std::variant_size_v<PreviewerMessage> == 95);

}  // namespace vorn::previewer

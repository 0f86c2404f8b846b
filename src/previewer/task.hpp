#pragma once

// The work that does not finish inside one update. `update` returns one Task per message; the
// toolkit side (qt/shell_runtime) runs it and hands every message it yields back to `update` on the
// GUI thread. The application never waits for a task.
//
//   None          nothing to do
//   Ready         a message delivered at the next turn of the event loop
//   Batch         several tasks started together; their messages arrive as they come
//   Background    work off the GUI thread (a worker of the pool); its message is posted back
//   Release       work off the GUI thread that answers nothing (a closed drawing freed)
//   WindowAction  an operation of the toolkit on a window (size, scale factor, native handle, close,
//                 exit), optionally followed by a message made from its answer
//   FileDialog    the open dialog, shown without blocking; the answer comes back as a message
//   QuestionBox   a stay-on-top yes/no box, shown without blocking
//   NoticeBox     a stay-on-top notice box; closing it delivers MessageDialogClosed
//   OpenUrl       a local file or address handed to the desktop's opener

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "previewer/previewer_message.hpp"

namespace vorn::previewer {

struct Task;

namespace task {

struct None {};

struct Ready {
  std::unique_ptr<PreviewerMessage> message;
};

struct Batch {
  std::vector<Task> tasks;
};

struct Background {
  std::move_only_function<PreviewerMessage()> work;
};

struct Release {
  std::move_only_function<void()> work;
};

enum class WindowOp : std::uint8_t {
  OpenMain, SizeQuery, ScaleFactorQuery, NativeHandle, Close, Exit, SetWindowed, SetHidden, Drag, Resize, Move,
  // The 1:1 window with the side panel, of `size` at `position`.
  OpenPanel
};

// What the toolkit answers to a window operation.
struct WindowAnswer {
  Size2 size{0.0f, 0.0f};
  float scale_factor = 1.0f;
  NativeHandle handle = 0;
};

struct WindowAction {
  WindowOp op = WindowOp::SizeQuery;
  WindowId window;
  // For OpenMain and Resize: the window's size; for OpenMain also its rectangle (x, y, width,
  // height) when it is placed.
  Size2 size{0.0f, 0.0f};
  std::optional<std::array<int, 4>> placement;
  // For Move and OpenPanel: the top-left corner in logical pixels.
  Size2 position{0.0f, 0.0f};
  // The message made from the answer; none delivers nothing.
  std::move_only_function<std::optional<PreviewerMessage>(const WindowAnswer&)> then;
};

struct FileDialog {
  std::string title;
  // Filter lines as the toolkit writes them: "Name (*.a *.b)".
  std::vector<std::string> filters;
  // A save dialog proposing `proposed`, rather than the open dialog of an existing file.
  bool save = false;
  std::filesystem::path proposed;
  // A save dialog's box for a chosen DWG file that exists, which is never replaced ("{path}" in the
  // text names the file); the dialog stays open.
  std::string existing_dwg_caption;
  std::string existing_dwg_text;
  // The folder an open dialog starts in; empty for the folder last picked from.
  std::filesystem::path start_folder;
  // Why the dialog is shown, as a line in it; empty for none.
  std::string reason;
  std::move_only_function<PreviewerMessage(std::optional<std::filesystem::path>)> answer;
};

// A question asked Yes or No, an information box answered OK or Cancel, or the question before
// edits would be lost, answered Save (yes), Discard or Cancel (no).
enum class QuestionButtons : std::uint8_t { YesNo, OkCancel, SaveDiscardCancel };

struct QuestionBox {
  std::string caption;
  std::string text;
  NativeHandle owner = 0;
  std::unique_ptr<PreviewerMessage> yes;
  std::unique_ptr<PreviewerMessage> no;
  QuestionButtons buttons = QuestionButtons::YesNo;
  // SaveDiscardCancel only: the Discard answer, and the labels of the Save, Discard and Cancel
  // buttons in the user's language.
  std::unique_ptr<PreviewerMessage> discard;
  std::array<std::string, 3> labels;
};

struct NoticeBox {
  std::string caption;
  std::string text;
  NativeHandle owner = 0;
};

struct OpenUrl {
  // An address, or (when `url` is empty) a local file.
  std::string url;
  std::filesystem::path local_file;
  // The notice box shown when the desktop refuses to open it.
  std::string failure_caption;
  std::string failure_text;
};

}  // namespace task

struct Task {
  using Kind = std::variant<task::None, task::Ready, task::Batch, task::Background, task::WindowAction,
                            task::FileDialog, task::QuestionBox, task::NoticeBox, task::OpenUrl, task::Release>;
  Kind kind;
  // The pieces of work it stands for: 0 for none, the sum for a batch, 1 for everything else.
  std::size_t units() const;
  bool is_none() const { return std::holds_alternative<task::None>(kind); }

  static Task none() { return Task{task::None{}}; }
  static Task ready(PreviewerMessage message);
  static Task batch(std::vector<Task> tasks);
  static Task background(std::move_only_function<PreviewerMessage()> work);
  static Task release(std::move_only_function<void()> work);
  static Task window(task::WindowOp op, WindowId window,
                     std::move_only_function<std::optional<PreviewerMessage>(const task::WindowAnswer&)> then = {});
};

}  // namespace vorn::previewer

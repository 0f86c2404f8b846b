#pragma once

// The application over the GUI toolkit: it owns the state, hands every message to `update` on the
// GUI thread, runs the returned tasks (background work on a thread pool whose results come back as
// queued calls to a guarded receiver; dialogs and boxes opened without blocking), keeps the timers
// of the subscription running, and brings the window up to date after each update.

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QThreadPool>

#include "previewer/previewer_app.hpp"
#include "previewer/subscription.hpp"

class QTimer;
class QWidget;
class QWindow;

namespace vorn::keyboard {
class KeyboardEventFilter;
}

namespace vorn::previewer {
namespace circuit {
class SpeechAnnouncer;
}
namespace serial {
class SerialPortReader;
}
namespace panels {
class MainAreaLayers;
class NoticeLine;
class SidePanel;
class ToolbarWidget;
}

class MainWindow;

// The receiver of results posted from worker threads; cleared when the runtime goes, after which
// late results are dropped where they arrive.
struct Mailbox {
  std::mutex lock;
  QObject* receiver = nullptr;
};

// An event filter that hands every event it sees to a function and lets it pass.
class EventTap : public QObject {
 public:
  explicit EventTap(std::function<void(QEvent*)> seen) : seen_(std::move(seen)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    seen_(event);
    return false;
  }

 private:
  std::function<void(QEvent*)> seen_;
};

class ShellRuntime : public QObject {
 public:
  // Boots the state from the settings file (or from the given record) and opens the window. A read
  // of the start-up drawing begun before the toolkit was up is taken over by its open.
  explicit ShellRuntime(std::optional<std::filesystem::path> startup_path,
                        std::optional<DisplayCalibration> settings = std::nullopt,
                        std::optional<StartupRead> startup_read = std::nullopt);
  ~ShellRuntime() override;

  // Hands one message to the update and runs what it returns, with the answers to the window size
  // and scale queries among it, before the window is synced.
  void deliver(PreviewerMessage message);
  // The same at the next turn of the event loop.
  void post(PreviewerMessage message);

  const PreviewerApp& state() const { return app_; }
  MainWindow* window() const { return window_.get(); }
  // The 1:1 window with the side panel while it is open.
  panels::SidePanel* one_to_one_window() const { return panel_window_; }
  // Called with each message before it is handled (tests wait on it).
  void set_observer(std::function<void(const PreviewerMessage&)> observer) { observer_ = std::move(observer); }
  // Called after each update with the message's variant index and the time the update took.
  void set_timing_observer(std::function<void(std::size_t, std::chrono::nanoseconds)> observer) {
    timing_observer_ = std::move(observer);
  }
  // The entries of the subscription now running.
  const Subscriptions& running_subscriptions() const { return running_; }

 protected:
  // The 1:1 window's own events: shown, moved, asked to close, and the drag of its content.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void open_panel_window(const task::WindowAction& action);
  void close_panel_window();
  // The window of the application that a window action names, if it is open.
  QWidget* window_of(WindowId window) const;
  // Which of the application's windows a key event went to; none for a dialog, a box or a popup.
  std::optional<WindowId> window_of_key(const QWindow* window) const;
  // The window of the application with this native handle; the main window when none has it.
  QWidget* window_of_handle(NativeHandle handle) const;
  // The window that owns the file dialogs and message boxes now (the 1:1 window while it has them).
  QWidget* dialog_owner() const;
  void update_and_run(PreviewerMessage message);
  void run(Task task);
  void run_window_action(task::WindowAction action);
  // The question before edits would be lost: Save, Discard or Cancel, Save the default and Escape
  // cancelling.
  void run_save_question(task::QuestionBox question);
  // Moves `window` with the pointer until the left button is let go.
  void follow_pointer_with(QWidget* window);
  // A mouse event while a window follows the pointer: a move moves it, the release ends the move.
  void pointer_move_event(QEvent* event);
  void end_pointer_move();
  void resubscribe();
  void sync_window();
  task::WindowAnswer answer_for(WindowId window) const;

  PreviewerApp app_;
  std::unique_ptr<MainWindow> window_;
  // The overlays over the drawing (a child of the drawing area, which owns it).
  panels::MainAreaLayers* layers_ = nullptr;
  panels::ToolbarWidget* toolbar_ = nullptr;
  panels::NoticeLine* notice_ = nullptr;
  // A top-level window of its own; freed by the event loop once closed.
  panels::SidePanel* panel_window_ = nullptr;
  // The left button went down on the 1:1 window's own surface and is not yet released.
  bool panel_drag_ = false;
  // A window that follows the pointer while the left button stays down, where the window system
  // does not move windows for the program: the window, and where the pointer and the window were
  // at the first move of the drag (none before it).
  QWidget* pointer_move_ = nullptr;
  std::optional<std::pair<QPointF, QPoint>> pointer_move_anchor_;
  std::unique_ptr<EventTap> pointer_filter_;
  std::unique_ptr<keyboard::KeyboardEventFilter> keys_;
  std::shared_ptr<Mailbox> mailbox_;
  QThreadPool pool_;
  Subscriptions running_{};
  std::array<QTimer*, kSubscriptionCount> timers_{};
  std::unique_ptr<serial::SerialPortReader> serial_reader_;
  // The circuit announcements' speech output, installed for the program while the runtime lives.
  std::unique_ptr<circuit::SpeechAnnouncer> speech_;
  std::function<void(const PreviewerMessage&)> observer_;
  std::function<void(std::size_t, std::chrono::nanoseconds)> timing_observer_;
  // The answers to the window size and scale queries a delivery asked, which it handles in turn
  // before the window is synced: a chain of them (an opened drawing's area size, then its scale
  // factor) takes no paint of the window between its steps.
  std::deque<PreviewerMessage> answers_;
  int deliveries_running_ = 0;
};

// Runs the interactive viewer until it quits; an empty text, or why it could not start.
std::string run_previewer(const std::optional<std::string>& file);

}  // namespace vorn::previewer

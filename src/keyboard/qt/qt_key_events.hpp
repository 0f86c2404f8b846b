#pragma once

// The GUI toolkit's key events in the toolkit-free form of the keyboard module, and an application
// event filter that sees every key press of every window and hands it on with its capture status.

#include <functional>

#include <QObject>
#include <Qt>

#include "vorn_core/keyboard/key_events.hpp"

class QKeyEvent;
class QObject;
class QWindow;

namespace vorn::keyboard {

// The key of an event: a named key spelt as in the W3C key values, the text of a character key
// (the key's own character when CTRL turned the text into a control character), or unidentified.
keyboard::KeyValue qt_key_value(const QKeyEvent& event);

keyboard::KeyModifiers qt_key_modifiers(Qt::KeyboardModifiers modifiers);

// True for widgets that take typed text and the editing keys themselves (line and text edits, spin
// boxes, editable combo boxes).
bool is_text_input(const QObject* object);

// Installed on the application, it turns the key presses and modifier changes of every window into
// keyboard events. A press is captured when the object that receives it, the window's focus object,
// is a text input.
class KeyboardEventFilter : public QObject {
 public:
  using Listener = std::function<void(const keyboard::KeyboardEvent&)>;

  explicit KeyboardEventFilter(Listener listener, QObject* parent = nullptr);

  // The window whose key event the listener is being handed; none outside the listener.
  QWindow* event_window() const { return event_window_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Listener listener_;
  keyboard::KeyModifiers held_;
  QWindow* event_window_ = nullptr;
};

}  // namespace vorn::keyboard

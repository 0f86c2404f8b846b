#include "keyboard/qt/qt_key_events.hpp"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>

namespace vorn::keyboard {

namespace {

struct NamedQtKey {
  int key;
  const char* name;
};

// The named keys that shortcuts can use, and the modifier keys (which name no ordinary key).
constexpr NamedQtKey named_qt_keys[] = {
    {Qt::Key_Up, "ArrowUp"},         {Qt::Key_Down, "ArrowDown"},   {Qt::Key_Left, "ArrowLeft"},
    {Qt::Key_Right, "ArrowRight"},   {Qt::Key_Return, "Enter"},     {Qt::Key_Enter, "Enter"},
    {Qt::Key_Space, "Space"},        {Qt::Key_Escape, "Escape"},    {Qt::Key_Tab, "Tab"},
    {Qt::Key_Backtab, "Tab"},        {Qt::Key_Home, "Home"},        {Qt::Key_End, "End"},
    {Qt::Key_PageUp, "PageUp"},      {Qt::Key_PageDown, "PageDown"}, {Qt::Key_Insert, "Insert"},
    {Qt::Key_Delete, "Delete"},      {Qt::Key_Backspace, "Backspace"}, {Qt::Key_Control, "Control"},
    {Qt::Key_Shift, "Shift"},        {Qt::Key_Alt, "Alt"},          {Qt::Key_AltGr, "AltGraph"},
    {Qt::Key_Meta, "Meta"},          {Qt::Key_Super_L, "Meta"},     {Qt::Key_Super_R, "Meta"},
};

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::string utf8_of(char32_t c) {
  return QString::fromUcs4(&c, 1).toStdString();
}

// The modifier flag a modifier key itself sets, for telling the set after its press or release.
Qt::KeyboardModifier modifier_of_key(int key) {
  switch (key) {
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Alt: return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R: return Qt::MetaModifier;
    default: return Qt::NoModifier;
  }
}

}  // namespace

keyboard::KeyValue qt_key_value(const QKeyEvent& event) {
  int key = event.key();
  for (const NamedQtKey& named : named_qt_keys)
    if (named.key == key) return keyboard::NamedKey{named.name};
  if (key >= Qt::Key_F1 && key <= Qt::Key_F35) return keyboard::NamedKey{"F" + std::to_string(key - Qt::Key_F1 + 1)};
  QString text = event.text();
  if (!text.isEmpty()) {
    char32_t first = text.toUcs4().value(0);
    if (!is_control(first)) return keyboard::CharacterKey{text.toStdString()};
  }
  // CTRL turns the text of a letter into a control character; the key code still names it.
  if (key > 0x20 && key < 0x110000 && !is_control(static_cast<char32_t>(key)))
    return keyboard::CharacterKey{utf8_of(static_cast<char32_t>(key))};
  return keyboard::UnidentifiedKey{};
}

keyboard::KeyModifiers qt_key_modifiers(Qt::KeyboardModifiers modifiers) {
  keyboard::KeyModifiers held;
  held.shift = modifiers.testFlag(Qt::ShiftModifier);
  held.ctrl = modifiers.testFlag(Qt::ControlModifier);
  held.alt = modifiers.testFlag(Qt::AltModifier);
  held.logo = modifiers.testFlag(Qt::MetaModifier);
  return held;
}

bool is_text_input(const QObject* object) {
  if (!object) return false;
  if (qobject_cast<const QLineEdit*>(object) || qobject_cast<const QTextEdit*>(object) ||
      qobject_cast<const QPlainTextEdit*>(object) || qobject_cast<const QAbstractSpinBox*>(object))
    return true;
  const auto* combo = qobject_cast<const QComboBox*>(object);
  return combo && combo->isEditable();
}

KeyboardEventFilter::KeyboardEventFilter(Listener listener, QObject* parent)
    : QObject(parent), listener_(std::move(listener)) {}

bool KeyboardEventFilter::eventFilter(QObject* watched, QEvent* event) {
  bool press = event->type() == QEvent::KeyPress;
  bool release = event->type() == QEvent::KeyRelease;
  // The window system hands each key event to one window, which passes it on to its focus widget
  // and that widget's parents: the window's turn is the one that sees every press exactly once.
  if ((!press && !release) || !watched->isWindowType()) return false;
  const auto& key_event = static_cast<const QKeyEvent&>(*event);
  event_window_ = static_cast<QWindow*>(watched);
  struct Reset {
    QWindow*& slot;
    ~Reset() { slot = nullptr; }
  } reset{event_window_};

  Qt::KeyboardModifiers modifiers = key_event.modifiers();
  if (Qt::KeyboardModifier own = modifier_of_key(key_event.key()); own != Qt::NoModifier)
    modifiers.setFlag(own, press);
  keyboard::KeyModifiers held = qt_key_modifiers(modifiers);
  if (held != held_) {
    held_ = held;
    listener_(keyboard::ModifiersChangeEvent{held});
  }

  keyboard::KeyValue key = qt_key_value(key_event);
  if (press) {
    bool captured = is_text_input(static_cast<QWindow*>(watched)->focusObject());
    listener_(keyboard::KeyPressEvent{std::move(key), qt_key_modifiers(key_event.modifiers()), captured});
  } else {
    listener_(keyboard::KeyReleaseEvent{std::move(key), qt_key_modifiers(key_event.modifiers())});
  }
  return false;
}

}  // namespace vorn::keyboard

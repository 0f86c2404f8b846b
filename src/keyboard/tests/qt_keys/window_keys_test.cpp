// Key presses delivered by the window system to a real window, a text field focused or not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include "keyboard/qt/qt_key_events.hpp"
#include "vorn_core/keyboard/key_dispatch.hpp"

// The toolkit's system libraries keep a few allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer calls this hook by name and skips leaks whose stack has a frame matching one of
  // these patterns.
  return "leak:libdbus-1.so\nleak:libfontconfig.so\nleak:libxcb\nleak:libX11\n";
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace {

using namespace vorn::keyboard;

// Each test gets its own window with a text field and a button, and a filter on the application
// that appends what it reports to events_. A test focuses one of the two widgets, sends keys to
// the native window and reads the result through presses() or outcome_of(), so the whole path from
// the window system to the shortcut table is exercised.
class WindowKeys : public ::testing::Test {
 protected:
  // The application is made once for the suite and never deleted. QApplication keeps references to
  // argc and argv, so both must be static. Without DISPLAY none is made, because Qt would abort
  // the process; SetUp then fails each test with a readable message.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "keyboard_qt_keys_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance() && std::getenv("DISPLAY")) new QApplication(argc, argv);
  }

  void SetUp() override {
    // FAIL returns from SetUp with filter_ still null. The test body is then skipped but TearDown
    // still runs, hence its null check.
    if (!QApplication::instance()) FAIL() << "these tests need an X display (scripts/test starts Xvfb)";
    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    field_ = new QLineEdit(window_.get());
    button_ = new QPushButton("OK", window_.get());
    layout->addWidget(field_);
    layout->addWidget(button_);
    filter_ = std::make_unique<vorn::keyboard::KeyboardEventFilter>(
        [this](const KeyboardEvent& event) { events_.push_back(event); });
    qApp->installEventFilter(filter_.get());
    window_->show();
    // Keys go to windowHandle(), which is null until the widget has a native window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }

  void TearDown() override {
    // The listener writes to events_ through the captured this, and window_ is destroyed after
    // both events_ and filter_, so the filter is detached first.
    if (filter_) qApp->removeEventFilter(filter_.get());
  }

  // The presses seen since the last call, as messages.
  std::vector<KeyPressed> presses() {
    std::vector<KeyPressed> out;
    for (const KeyboardEvent& event : events_)
      if (auto message = shortcut_for_key_event(event))
        if (const auto* pressed = std::get_if<KeyPressed>(&*message)) out.push_back(*pressed);
    // Modifier changes are dropped here too, so a test that wants them reads events_ directly.
    events_.clear();
    return out;
  }

  // The outcome of the one press of a key (modifier key presses that come with it are left out).
  KeyPressOutcome outcome_of(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    events_.clear();
    QTest::keyClick(window_->windowHandle(), key, modifiers);
    // With modifiers, keyClick presses the modifier keys first: CTRL+S arrives as CTRL, then S, so
    // the last press is the wanted one.
    std::vector<KeyPressed> seen = presses();
    // ASSERT_FALSE needs a function returning void, so an empty list is reported here and then
    // answered with "no action".
    EXPECT_FALSE(seen.empty());
    if (seen.empty()) return std::monostate{};
    return dispatch_key_press(defaults_, seen.back());
  }

  KeyboardShortcuts defaults_ = KeyboardShortcuts::defaults();
  std::unique_ptr<QWidget> window_;
  QLineEdit* field_ = nullptr;
  QPushButton* button_ = nullptr;
  std::unique_ptr<vorn::keyboard::KeyboardEventFilter> filter_;
  std::vector<KeyboardEvent> events_;
};

TEST_F(WindowKeys, FocusedTextFieldCapturesEditingKeys) {
  field_->setFocus();
  EXPECT_EQ(outcome_of(Qt::Key_7), KeyPressOutcome(std::monostate{}));
  // The field got the typed key: the filter only watches.
  EXPECT_EQ(field_->text(), "7");
  // Capture does not stop every shortcut: Save and Help still run from the field, while Return and
  // the digit have no outcome.
  EXPECT_EQ(outcome_of(Qt::Key_S, Qt::ControlModifier), KeyPressOutcome(ShortcutAction::Save));
  EXPECT_EQ(outcome_of(Qt::Key_Return), KeyPressOutcome(std::monostate{}));
  EXPECT_EQ(outcome_of(Qt::Key_F1), KeyPressOutcome(ShortcutAction::Help));
  // CTRL+Z stays with the field, which undoes the typing.
  EXPECT_EQ(outcome_of(Qt::Key_Z, Qt::ControlModifier), KeyPressOutcome(std::monostate{}));
  // Depends on the "7" typed at the start of the test, which is the only edit there is to undo.
  EXPECT_EQ(field_->text(), "");
}

TEST_F(WindowKeys, UncapturedPressesRunActionsOrType) {
  button_->setFocus();
  // The same key gave no outcome in the text field; here the button has the focus, so the press is
  // not captured.
  EXPECT_EQ(outcome_of(Qt::Key_Return), KeyPressOutcome(ShortcutAction::Confirm));
  EXPECT_EQ(outcome_of(Qt::Key_7), KeyPressOutcome(TypedCharacter{U'7'}));
  EXPECT_EQ(outcome_of(Qt::Key_Space), KeyPressOutcome(ShortcutAction::Confirm));
  EXPECT_EQ(outcome_of(Qt::Key_Z, Qt::MetaModifier | Qt::ControlModifier), KeyPressOutcome(ShortcutAction::Undo));
  // Last: a button hands the focus on along the arrow keys.
  EXPECT_EQ(outcome_of(Qt::Key_Down), KeyPressOutcome(ShortcutAction::NextCircuit));
}

TEST_F(WindowKeys, PressesCarryCombinationAndCharacter) {
  button_->setFocus();
  events_.clear();
  QTest::keyPress(window_->windowHandle(), Qt::Key_Shift);
  std::vector<KeyPressed> shift = presses();
  ASSERT_EQ(shift.size(), 1u);
  // A modifier pressed alone still makes a KeyPressed message, but with neither a combination nor
  // a character.
  EXPECT_FALSE(shift[0].combo);
  EXPECT_FALSE(shift[0].typed_character);
  QTest::keyRelease(window_->windowHandle(), Qt::Key_Shift);

  QTest::keyClick(window_->windowHandle(), Qt::Key_A, Qt::ControlModifier);
  std::vector<KeyPressed> ctrl_a = presses();
  ASSERT_FALSE(ctrl_a.empty());
  ASSERT_TRUE(ctrl_a.back().combo);
  EXPECT_EQ(key_combo_label(*ctrl_a.back().combo), "CTRL+A");
  EXPECT_FALSE(ctrl_a.back().typed_character);
  EXPECT_FALSE(ctrl_a.back().captured);

  QTest::keyClick(window_->windowHandle(), Qt::Key_Comma);
  std::vector<KeyPressed> comma = presses();
  ASSERT_FALSE(comma.empty());
  ASSERT_TRUE(comma.back().combo);
  EXPECT_EQ(key_combo_label(*comma.back().combo), "COMMA");
}

TEST_F(WindowKeys, ModifierChangesAreReported) {
  events_.clear();
  QTest::keyPress(window_->windowHandle(), Qt::Key_Shift);
  QTest::keyRelease(window_->windowHandle(), Qt::Key_Shift);
  std::vector<KeyModifiers> changes;
  for (const KeyboardEvent& event : events_)
    if (const auto* change = std::get_if<ModifiersChangeEvent>(&event)) changes.push_back(change->modifiers);
  // Exactly one change for the press and one for the release; a repeated report of the same state
  // would fail here.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_TRUE(changes[0].shift);
  EXPECT_FALSE(changes[1].shift);
}

}  // namespace

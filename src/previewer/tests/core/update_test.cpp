// The update: key presses into commands, the pan's end, the dispatch, the subscription's entries,
// quitting, undo limits, the open flow's generations, and random message sequences.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <random>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dxf/writer/dxf_writer.hpp"
#include "previewer/one_to_one_window.hpp"
#include "previewer/open_flow.hpp"
#include "previewer/previewer_app.hpp"
#include "previewer/subscription.hpp"
#include "previewer/window_messages.hpp"

namespace vorn::previewer {
namespace {

using namespace std::chrono_literals;

// An app as it stands after booting in a window. The tests feed it messages by hand and look at
// the tasks it returns; nothing runs those tasks unless a test does so itself.
PreviewerApp windowed_app() {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  return PreviewerApp::boot_with(settings, std::nullopt).first;
}

// The message a ready task delivers, or none.
const PreviewerMessage* ready_message(const Task& task) {
  // The pointer belongs to the task, so callers keep the task in a variable while they look at the
  // message.
  const auto* ready = std::get_if<task::Ready>(&task.kind);
  return ready ? ready->message.get() : nullptr;
}

// Builds a key press: captured means that a text field had the key, and typed is the character it
// produced, if any. In the combinations used below the first flag is Ctrl and the fourth is Shift.
keyboard::KeyPressed press(keyboard::KeyCombo combo, bool captured, std::optional<char32_t> typed = std::nullopt) {
  return keyboard::KeyPressed{std::move(combo), typed, captured};
}

// Each row gives a press and the kind of message expected. Kinds are compared by variant index, so
// the contents of the message don't matter here, save for Help's window, which is checked at the
// end.
TEST(KeyConversion, CapturedKeysRunOnlyHelpOpenAndSave) {
  const PreviewerApp app = windowed_app();
  const WindowId main = app.main_window;
  struct Case {
    const char* name;
    keyboard::KeyPressed key;
    std::size_t message_index;  // variant index, or npos for nothing
  };
  // variant_npos is not the index of any real message, so it can stand for a key that must convert
  // to nothing.
  const std::size_t none = std::variant_npos;
  const Case cases[] = {
      {"Ctrl+S in a field saves", press({true, false, false, false, "S"}, true), PreviewerMessage(message::Save{}).index()},
      {"F1 in a field helps", press({false, false, false, false, "F1"}, true), PreviewerMessage(message::Help{}).index()},
      {"Ctrl+O in a field opens", press({true, false, false, false, "O"}, true), PreviewerMessage(message::Open{}).index()},
      {"Ctrl+Z in a field is the field's", press({true, false, false, false, "Z"}, true), none},
      {"Ctrl+A in a field is the field's", press({true, false, false, false, "A"}, true), none},
      {"a letter in a field is typed there", press({false, false, false, false, "K"}, true, U'k'), none},
      {"Ctrl+Z outside undoes", press({true, false, false, false, "Z"}, false), PreviewerMessage(message::Undo{}).index()},
      {"an unbound letter is a typed command", press({false, false, false, false, "K"}, false, U'k'),
       PreviewerMessage(message::TypedKey{}).index()},
      {"a key without a combination types", keyboard::KeyPressed{std::nullopt, U'7', false},
       PreviewerMessage(message::TypedKey{}).index()},
      {"Escape cancels", press({false, false, false, false, "ESCAPE"}, false), PreviewerMessage(message::Cancel{}).index()},
      {"Delete erases", press({false, false, false, false, "DELETE"}, false), PreviewerMessage(message::Erase{}).index()},
      {"Delete in a field is the field's", press({false, false, false, false, "DELETE"}, true), none},
      {"Shift+Delete erases nothing", press({false, false, false, true, "DELETE"}, false), none},
      {"Down goes to the next circuit", press({false, false, false, false, "DOWN"}, false),
       PreviewerMessage(message::Circuit{}).index()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<PreviewerMessage> out = convert_key_press(app.key_bindings, message::KeyPressed{c.key, main});
    if (c.message_index == none) {
      EXPECT_FALSE(out.has_value());
    } else {
      ASSERT_TRUE(out.has_value());
      EXPECT_EQ(out->index(), c.message_index);
    }
  }
  // Help carries the window it was pressed in.
  const auto help = convert_key_press(app.key_bindings, message::KeyPressed{press({false, false, false, false, "F1"}, false), WindowId{7}});
  // The optional is tested first, because looking into an empty one is undefined.
  ASSERT_TRUE(help && std::holds_alternative<message::Help>(*help));
  EXPECT_EQ(std::get<message::Help>(*help).window, WindowId{7});
}

TEST(KeyConversion, CtrlCInAFieldNeverRunsWhateverItIsBoundTo) {
  keyboard::KeyboardShortcuts bindings = keyboard::KeyboardShortcuts::defaults();
  // SAVE is a telling choice: Ctrl+S does save from within a field in the test above, so what
  // holds this press back is the key and not the command. The same press outside a field still
  // runs.
  bindings.bindings[keyboard::KeyCombo{true, false, false, false, "C"}] = "SAVE";
  EXPECT_FALSE(convert_key_press(bindings, message::KeyPressed{press({true, false, false, false, "C"}, true), {}}));
  EXPECT_TRUE(convert_key_press(bindings, message::KeyPressed{press({true, false, false, false, "C"}, false), {}}));
}

TEST(PanEnding, PointerAndFocusEventsEndAPan) {
  PreviewerApp app = windowed_app();
  // Sets all four pan fields to values that differ from their resting ones, so that a field left
  // over by the ending shows. At rest the anchor is empty, the scale 1.0 and the viewport 0.
  const auto start_pan = [&] {
    app.panning = true;
    app.pan_anchor = Size2{3.0f, 4.0f};
    app.pan_scale = 500.0;
    app.pan_viewport = 2;
  };
  start_pan();
  EXPECT_TRUE(app.update(message::PanReleased{}).is_none());
  EXPECT_FALSE(app.panning);
  EXPECT_FALSE(app.pan_anchor);
  EXPECT_EQ(app.pan_scale, 1.0);
  EXPECT_EQ(app.pan_viewport, 0u);

  // Leaving the main window forgets the cursor even without a pan.
  app.canvas_cursor = Size2{1.0f, 1.0f};
  // The pan has already ended here, so the cursor must be cleared by the pointer leaving and not
  // as a part of ending a pan.
  app.update(message::PointerEvent{PointerEventKind::PointerLeft, app.main_window});
  EXPECT_FALSE(app.canvas_cursor);

  // Another window ends a pan only by releasing the middle button.
  start_pan();
  // Window 9 is not the main window. Its loss of focus leaves the pan running, while its
  // middle-button release in the next step ends it.
  app.update(message::PointerEvent{PointerEventKind::FocusLost, WindowId{9}});
  EXPECT_TRUE(app.panning);
  app.update(message::PointerEvent{PointerEventKind::MiddleReleased, WindowId{9}});
  EXPECT_FALSE(app.panning);

  // The main window losing focus ends the pan and is still a window event.
  start_pan();
  // The loss of focus arrives here as a window event, not as a pointer event like the one above;
  // both routes have to be handled.
  app.update(message::WindowEvent{WindowEvent{WindowEventKind::Unfocused, {}, {}, {}}, app.main_window});
  EXPECT_FALSE(app.panning);
}

// The entries have fixed places: 0 is the frame timer, 1 to 3 are other timers, 4 is the
// highlight's tick, 5 and 6 are the input and window listeners, and 7 is the serial port. An entry
// that isn't needed stays in its place with the kind Off.
TEST(Subscription, EntriesFollowTheState) {
  PreviewerApp app = windowed_app();
  // The time is passed in, so the limits can be tested to the millisecond without waiting.
  const auto now = std::chrono::steady_clock::now();
  Subscriptions subs = subscription(app, now);
  // At rest only the two listeners run.
  for (std::size_t i : {0u, 1u, 2u, 3u, 4u, 7u}) EXPECT_EQ(subs[i].kind, SourceKind::Off) << i;
  EXPECT_EQ(subs[5].kind, SourceKind::InputEvents);
  EXPECT_EQ(subs[6].kind, SourceKind::WindowEvents);

  struct Tick {
    std::uint8_t count;
    bool frames;
  };
  // Startup frames go on while the count is below 30: 29 still wants them, 30 does not. The second
  // argument, the time of the last change, is empty, so the count alone decides.
  for (const Tick t : {Tick{29, true}, Tick{30, false}, Tick{255, false}, Tick{0, true}}) {
    app.startup_tick_count = t.count;
    // Converted to int because a uint8_t would be printed as a character.
    EXPECT_EQ(frames_wanted(app, std::nullopt, now), t.frames) << int(t.count);
  }
  // The loop left the count at 0, which wants frames by itself. 255 removes that reason, so the
  // checks below depend on their own conditions.
  app.startup_tick_count = 255;
  // After a change frames are wanted for 260 ms with the end excluded: 259 ms is inside, 260 ms is
  // outside.
  EXPECT_TRUE(frames_wanted(app, now - 259ms, now));
  EXPECT_FALSE(frames_wanted(app, now - 260ms, now));
  // A frame that left the hatches out reached the screen after the change's window: frames go on
  // until one draws them.
  app.views.view.hatches_left_out = true;
  EXPECT_TRUE(frames_wanted(app, now - 1500ms, now));
  // The extension has an end as well: 1.5 s after the change frames still go on, 30 s after it
  // they don't. With no change at all the flag has no effect.
  EXPECT_FALSE(frames_wanted(app, now - 30s, now));
  EXPECT_FALSE(frames_wanted(app, std::nullopt, now));
  app.views.view.hatches_left_out = false;
  // A hold above zero wants frames by itself: the hatch flag has just been cleared and no change
  // is given. It goes back to 0 so that the loading state is tested alone.
  app.fullscreen_hold = 2;
  EXPECT_TRUE(frames_wanted(app, std::nullopt, now));
  app.fullscreen_hold = 0;
  app.load_status = load_status::Loading{"a.dxf", std::make_shared<io::LoadProgress>()};
  subs = subscription(app, now);
  EXPECT_EQ(subs[0].kind, SourceKind::Frames);
  EXPECT_EQ(subs[0].period, kFramePeriod);

  // These states are set together to show that the timers don't shut each other out: each keeps
  // its own place and period.
  app.exit_pressed_at = now;
  app.last_code_key = now;
  app.hover_probe = HoverProbe{now, {1, 1}, {10, 10}};
  app.highlight_active = true;
  app.highlight_blink = true;
  subs = subscription(app, now);
  EXPECT_EQ(subs[1].period, 50ms);
  EXPECT_EQ(subs[2].period, 100ms);
  EXPECT_EQ(subs[3].period, 100ms);
  EXPECT_EQ(subs[4].period, 300ms);
  // The tick is a function that makes the message, so it has to be there before it is called.
  ASSERT_NE(subs[4].tick, nullptr);
  EXPECT_TRUE(std::holds_alternative<message::Circuit>(subs[4].tick()));
  // The highlight is still active; turning off the blink is enough to stop its timer.
  app.highlight_blink = false;
  EXPECT_EQ(subscription(app, now)[4].kind, SourceKind::Off);

  // Being open is not enough: without a port name there is nothing to read from, and the entry
  // stays Off.
  app.serial_open = true;
  EXPECT_EQ(subscription(app, now)[7].kind, SourceKind::Off);
  app.serial_port_name = "/dev/ttyACM0";
  EXPECT_EQ(subscription(app, now)[7].port, "/dev/ttyACM0");
  // Two entries of the same kind on different ports are different sources, so changing the port
  // cannot pass for the stream that already runs.
  EXPECT_FALSE(subscription(app, now)[7].same_source(SubscriptionEntry{SourceKind::SerialStream, {}, "/dev/ttyS0", nullptr}));
}

// Two presses quit if the second comes at most ten seconds after the first. The limit is included:
// t0 + 10s quits, and one nanosecond more starts over.
TEST(Quitting, DoublePressQuitsOnlyWithNothingUnsaved) {
  PreviewerApp app = windowed_app();
  // A fixed starting point; the later presses are made by adding to it, so no test time passes.
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_TRUE(handle_exit_pressed(app, t0).is_none());
  EXPECT_TRUE(app.exit_pressed_at);
  const Task quit = handle_exit_pressed(app, t0 + 10s);
  ASSERT_NE(ready_message(quit), nullptr);
  EXPECT_TRUE(std::holds_alternative<message::Exit>(*ready_message(quit)));

  // Ten seconds and a nanosecond only arms again.
  EXPECT_TRUE(handle_exit_pressed(app, t0).is_none());
  EXPECT_TRUE(handle_exit_pressed(app, t0 + 10s + 1ns).is_none());
  // The late press counts as a new first one, so the app stays armed.
  EXPECT_TRUE(app.exit_pressed_at);

  // With edits that were never saved the second press asks.
  app.exit_pressed_at.reset();
  // Edits count as unsaved when the two revisions differ, here 3 against 1.
  app.edit_revision = 3;
  app.saved_revision = 1;
  handle_exit_pressed(app, t0);
  const Task asked = handle_exit_pressed(app, t0 + 1s);
  EXPECT_TRUE(std::holds_alternative<task::QuestionBox>(asked.kind));

  // With unsaved edits the close button offers to save them first.
  const Task offered = app.update(message::CloseRequested{});
  const auto* offer = std::get_if<task::QuestionBox>(&offered.kind);
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->buttons, task::QuestionButtons::SaveDiscardCancel);
  // The three answers are pointers, tested before the checks below look through them.
  ASSERT_TRUE(offer->yes && offer->discard && offer->no);
  EXPECT_TRUE(std::holds_alternative<message::Save>(*offer->yes));
  // Saving from this question must also lead to the exit, so the save message carries that wish
  // along.
  EXPECT_TRUE(std::get<message::Save>(*offer->yes).then_exit);
  EXPECT_TRUE(std::holds_alternative<message::Exit>(*offer->discard));
  EXPECT_TRUE(std::holds_alternative<message::ExitCancelled>(*offer->no));

  // Without them the close button still asks; No changes nothing.
  app.saved_revision = app.edit_revision;
  const Task closing = app.update(message::CloseRequested{});
  const auto* box = std::get_if<task::QuestionBox>(&closing.kind);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->caption, "vorn");
  EXPECT_TRUE(std::holds_alternative<message::Exit>(*box->yes));
  EXPECT_TRUE(std::holds_alternative<message::ExitCancelled>(*box->no));
  EXPECT_TRUE(app.update(message::ExitCancelled{}).is_none());
}

// A right press ends one pick at a time. Where a row sets two flags, it shows which one goes
// first: branch before path, batch point before batch, text before path.
TEST(Pointer, RightPressFinishesTheActivePickInItsOrder) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*arm)(PreviewerApp&);
    std::size_t path_index;  // PathMessage index, npos for no task
  };
  const Case cases[] = {
      {"nothing", [](PreviewerApp&) {}, std::variant_npos},
      {"branch", [](PreviewerApp& a) { a.branch_pick_active = true; a.path_drawing = true; },
       PathMessage(path_message::BranchConfirm{}).index()},
      {"batch point", [](PreviewerApp& a) { a.batch_point_active = true; a.batch_pick_active = true; },
       PathMessage(path_message::BatchSkip{}).index()},
      {"batch", [](PreviewerApp& a) { a.batch_pick_active = true; }, PathMessage(path_message::BatchPickConfirm{}).index()},
      {"text before path", [](PreviewerApp& a) { a.text_pick_active = true; a.path_drawing = true; },
       PathMessage(path_message::PickTextConvert{}).index()},
      {"path", [](PreviewerApp& a) { a.path_drawing = true; }, PathMessage(path_message::DrawFinish{}).index()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new app for each row, so that flags set by one row can't decide the next.
    PreviewerApp app = windowed_app();
    c.arm(app);
    const Task task = app.update(message::CanvasRightPressed{});
    // Without an active pick the press does nothing, and there is no message to look into.
    if (c.path_index == std::variant_npos) {
      EXPECT_TRUE(task.is_none());
      continue;
    }
    const PreviewerMessage* out = ready_message(task);
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(std::holds_alternative<message::Path>(*out));
    EXPECT_EQ(std::get<message::Path>(*out).message.index(), c.path_index);
  }
  // The media-marker pick comes first and ends as its prompt says: with nothing picked yet, it asks
  // for the markers again.
  PreviewerApp app = windowed_app();
  app.media_pick_url = "https://example.invalid/clip";
  // A branch pick is armed as well. It would give a ready BranchConfirm, as in the table, so the
  // empty task shows that the media pick was handled instead.
  app.branch_pick_active = true;
  EXPECT_TRUE(app.update(message::CanvasRightPressed{}).is_none());
  EXPECT_EQ(app.status_text, app.ui_text.get("viewer.pickMarkers"));
}

TEST(Tabs, AClickSelectsAndADragMovesTheWindow) {
  PreviewerApp app = windowed_app();
  // The press carries no position, so the pointer is placed first: a drag is measured from where
  // it was at the press.
  app.update(message::CursorMoved{app.main_window, {100, 100}});
  app.update(message::TabPressed{2});
  const Task released = app.update(message::TabReleased{2});
  const PreviewerMessage* selected = ready_message(released);
  ASSERT_NE(selected, nullptr);
  EXPECT_TRUE(std::holds_alternative<message::SelectTab>(*selected));

  app.update(message::TabPressed{2});
  // From (100, 100) to (103, 104) is 3 and 4 along the axes, a distance of exactly 5, which is
  // still a click. The next move to (104, 104) is about 5.7 away and starts the drag. The larger
  // axis is 4 in both, so the straight distance decides.
  const Task small = app.update(message::CursorMoved{app.main_window, {103, 104}});
  EXPECT_TRUE(small.is_none());
  const Task drag = app.update(message::CursorMoved{app.main_window, {104, 104}});
  ASSERT_NE(ready_message(drag), nullptr);
  EXPECT_TRUE(std::holds_alternative<message::DragWindow>(*ready_message(drag)));
  // Once the drag has begun, the release must not select the tab too.
  EXPECT_TRUE(app.update(message::TabReleased{2}).is_none());
  // The drag message was only returned as a ready task, so the test delivers it itself to get the
  // window action.
  const Task dragged = app.update(message::DragWindow{});
  const auto* moved = std::get_if<task::WindowAction>(&dragged.kind);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->op, task::WindowOp::Drag);
  EXPECT_EQ(moved->window, app.main_window);
}

// With the 1:1 window open the panel is in it: its tabs follow that window's pointer and drag it.
TEST(Tabs, TheOneToOneWindowsTabsDragThatWindow) {
  PreviewerApp app = windowed_app();
  app.one_to_one_window = kOneToOneWindow;
  // The press is measured from this window's pointer at (40, 60). The main window's jump to (400,
  // 400) would be far over the limit if it counted.
  app.update(message::CursorMoved{kOneToOneWindow, {40, 60}});
  app.update(message::TabPressed{1});
  EXPECT_TRUE(app.update(message::CursorMoved{app.main_window, {400, 400}}).is_none())
      << "the main window's pointer does not drag the panel";
  // 4 and 3 along the axes make a distance of 5, not yet a drag. The following move is 6 away on
  // one axis and is one.
  EXPECT_TRUE(app.update(message::CursorMoved{kOneToOneWindow, {44, 63}}).is_none());
  const Task drag = app.update(message::CursorMoved{kOneToOneWindow, {46, 60}});
  ASSERT_NE(ready_message(drag), nullptr);
  EXPECT_TRUE(std::holds_alternative<message::DragWindow>(*ready_message(drag)));
  const Task started = app.update(message::DragWindow{});
  const auto* moved = std::get_if<task::WindowAction>(&started.kind);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->op, task::WindowOp::Drag);
  EXPECT_EQ(moved->window, kOneToOneWindow);
  // Starting the drag forgets the pressed tab, so the release that follows finds nothing to
  // select.
  EXPECT_FALSE(app.pressed_tab.has_value());
  EXPECT_TRUE(app.update(message::TabReleased{1}).is_none()) << "a dragged tab is not chosen";
}

// The history keeps at most ten steps: the eleventh push leaves the list at ten. Undo and redo
// move an entry from one list to the other and return false when there is nothing to move.
TEST(EditHistoryLimits, TenUndoStepsAndRedoRestoresThem) {
  scene::Scene scene;
  EditHistory history;
  // Empty entries are enough, since the limits depend on the number of entries and not on what
  // they change.
  for (int i = 0; i < 11; ++i) history.push(HistoryEntry{});
  EXPECT_EQ(history.undo_list().size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(history.undo(scene)) << i;
  EXPECT_FALSE(history.undo(scene));
  EXPECT_EQ(history.redo_list().size(), 10u);
  EXPECT_TRUE(history.redo(scene));
  EXPECT_EQ(history.undo_list().size(), 1u);
  // Nine entries are still waiting to be redone here, ten undone less one redone. A new edit drops
  // them all, so the redo after it has nothing to do.
  history.push(HistoryEntry{});
  EXPECT_TRUE(history.redo_list().empty());
  EXPECT_FALSE(history.redo(scene));
}

TEST(EditHistoryLimits, UndoCountsAsAnEditButNotInAPickMode) {
  PreviewerApp app = windowed_app();
  app.undo_history.push(HistoryEntry{});
  // The undo is ignored during the pick and its entry is kept: the same undo succeeds once the
  // pick is off.
  app.origin_pick_active = true;
  app.update(message::Undo{});
  EXPECT_EQ(app.edit_revision, 0u);
  app.origin_pick_active = false;
  app.update(message::Undo{});
  EXPECT_EQ(app.edit_revision, 1u);
  // The one entry has been used up, so this undo changes nothing and the revision stays at 1.
  app.update(message::Undo{});
  EXPECT_EQ(app.edit_revision, 1u);
  // A redo counts up as well, from 1 to 2. The revision does not go back with an undo, so an
  // undone drawing still differs from the saved one.
  app.update(message::Redo{});
  EXPECT_EQ(app.edit_revision, 2u);
}

TEST(OpenFlow, TypesAreCheckedAndStateIsReset) {
  struct Case {
    const char* path;
    bool accepted;
  };
  // Extensions are compared without regard to case, hence .DWG, .BAK and .Sv$. The last row has no
  // extension in the sense of std::filesystem, where a name that starts with its only dot is all
  // stem.
  const Case cases[] = {{"/d/plan.dxf", true}, {"/d/plan.DWG", true}, {"/d/plan.BAK", true}, {"/d/plan.Sv$", true},
                        {"/d/plan.pdf", false}, {"/d/plan", false},    {"/d/plan.dxfx", false}, {"/d/.dxf", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    PreviewerApp app = windowed_app();
    // Stands for a save still running on the old drawing. An accepted open clears it along with
    // the old path, so the late answer finds nothing to match; a refused file must leave the save
    // alone.
    app.save_generation = 4;
    app.document_path = "/old.dxf";
    const std::uint64_t dialogs = app.save_dialog_generation;
    const Task task = app.update(message::OpenDroppedFile{c.path});
    // The generation goes up even for a refused file, so an open already under way becomes
    // outdated too.
    EXPECT_EQ(app.open_generation, 1u);
    if (c.accepted) {
      EXPECT_TRUE(std::holds_alternative<task::Background>(task.kind));
      EXPECT_TRUE(std::holds_alternative<load_status::Loading>(app.load_status));
      EXPECT_FALSE(app.save_generation);
      EXPECT_FALSE(app.document_path);
      EXPECT_EQ(app.save_dialog_generation, dialogs + 1);
    } else {
      EXPECT_TRUE(task.is_none());
      ASSERT_TRUE(std::holds_alternative<load_status::Failed>(app.load_status));
      // In the interface's language (Chinese by default).
      EXPECT_EQ(std::get<load_status::Failed>(app.load_status).message, std::string("不支持的文件类型：") + c.path);
      EXPECT_EQ(app.save_generation, 4u);
    }
  }
}

// A drawing named by its bare file name is the one in the working folder: the open takes its whole
// path, so that what it names is found beside it.
TEST(OpenFlow, ABareFileNameOpensTheDrawingInTheWorkingFolder) {
  PreviewerApp app = windowed_app();
  // Only the returned task is looked at. Its work is not run, so no plan.dxf has to exist.
  ASSERT_TRUE(std::holds_alternative<task::Background>(app.update(message::OpenPath{"plan.dxf"}).kind));
  ASSERT_TRUE(std::holds_alternative<load_status::Loading>(app.load_status));
  EXPECT_EQ(std::get<load_status::Loading>(app.load_status).path, std::filesystem::current_path() / "plan.dxf");
}

TEST(OpenFlow, DialogOpensOnceAndCancelChangesNothing) {
  PreviewerApp app = windowed_app();
  const Task dialog = app.update(message::Open{});
  ASSERT_TRUE(std::holds_alternative<task::FileDialog>(dialog.kind));
  // Titled in the interface language (the settings' default, Simplified Chinese).
  EXPECT_EQ(std::get<task::FileDialog>(dialog.kind).title, "打开 CAD 文件");
  // While the dialog is open a second request gives no task, so there can't be two dialogs.
  EXPECT_TRUE(app.update(message::Open{}).is_none());
  // Closing without a file is the cancel: the dialog is marked closed and the load status stays
  // Idle.
  EXPECT_TRUE(app.update(message::OpenDialogClosed{}).is_none());
  EXPECT_FALSE(app.open_dialog_open);
  EXPECT_TRUE(std::holds_alternative<load_status::Idle>(app.load_status));
  // A chosen file comes back as a ready OpenPath message, so it goes through the same opening
  // steps as a path from elsewhere.
  const Task chosen = app.update(message::OpenDialogClosed{std::pair<std::filesystem::path, std::uint64_t>{"/d/a.dxf", 10}});
  ASSERT_NE(ready_message(chosen), nullptr);
  EXPECT_TRUE(std::holds_alternative<message::OpenPath>(*ready_message(chosen)));
}

TEST(OpenFlow, StaleAndFailedResults) {
  PreviewerApp app = windowed_app();
  // Neither file exists, which doesn't matter: the opens are not run, and their results are made
  // up below with generations 1 and 2.
  app.update(message::OpenPath{"/nowhere/first.dxf"});
  app.update(message::OpenPath{"/nowhere/second.dxf"});
  EXPECT_EQ(app.open_generation, 2u);
  // The first open's result is stale: dropped in the background, ending in TaskFinished.
  Task stale = app.update(message::DrawingLoaded{io::OpenResult{1, io::OpenFailure{"late", {}}}});
  auto* work = std::get_if<task::Background>(&stale.kind);
  ASSERT_NE(work, nullptr);
  // The work is run here to see what it ends in. Until then the load status must still be that of
  // the second open.
  EXPECT_TRUE(std::holds_alternative<message::TaskFinished>(work->work()));
  EXPECT_TRUE(std::holds_alternative<load_status::Loading>(app.load_status));

  // The current one failed: the file name, a colon of the interface's language and the message.
  EXPECT_TRUE(app.update(message::DrawingLoaded{io::OpenResult{2, io::OpenFailure{"broken", {}}}}).is_none());
  ASSERT_TRUE(std::holds_alternative<load_status::Failed>(app.load_status));
  EXPECT_EQ(std::get<load_status::Failed>(app.load_status).message, "second.dxf：broken");
  // After the failure even a result of the current generation is stale.
  EXPECT_TRUE(std::holds_alternative<task::Background>(
      app.update(message::DrawingLoaded{io::OpenResult{2, io::OpenFailure{"again", {}}}}).kind));
}

TEST(OpenFlow, GenerationWrapsPastZero) {
  PreviewerApp app = windowed_app();
  // One more than the largest value would wrap to 0, the number of an app that has not opened
  // anything. The count skips it and goes on at 1.
  app.open_generation = std::numeric_limits<std::uint64_t>::max();
  app.update(message::OpenPath{"/x/a.dxf"});
  EXPECT_EQ(app.open_generation, 1u);
}

TEST(WindowTitle, DrawingAndSaveState) {
  PreviewerApp app = windowed_app();
  EXPECT_EQ(window_title(app), "vorn");
  app.load_status = load_status::Loaded{"/d/example_2018.dxf"};
  // The escaped bytes are a long dash in UTF-8. It stands between the program's name and the
  // drawing, while the save state and a failed open follow a plain hyphen.
  EXPECT_EQ(window_title(app), "vorn \xE2\x80\x94 example_2018.dxf");
  app.save_status = SaveStatus::Saving;
  EXPECT_EQ(window_title(app), "vorn \xE2\x80\x94 example_2018.dxf - " + app.ui_text.get("save.statusSaving"));
  // Cleared so that the title of the failed open is checked without a save state.
  app.save_status.reset();
  app.load_status = load_status::Failed{"x"};
  // In the interface's language (the test's is Chinese).
  EXPECT_EQ(window_title(app), "vorn - 打开失败：x");
}

// Random sequences of messages: the update never fails, and no stale result reaches the state.
TEST(UpdateProperty, RandomSequencesKeepTheStateSound) {
  // A fixed seed repeats the same sequence in each run, so a failure can be reproduced.
  std::mt19937 random(1234);
  PreviewerApp app = windowed_app();
  const WindowId main = app.main_window;
  for (int step = 0; step < 3000; ++step) {
    const std::uint64_t generation = app.open_generation;
    switch (random() % 16) {
      // The task is thrown away, so no file is read. A path ending in .dxf leaves the app loading,
      // one ending in .pdf leaves it failed.
      case 0: app.update(message::OpenPath{random() % 2 ? "/none/a.dxf" : "/none/b.pdf"}); break;
      case 1: {
        // A result of some older generation is never installed.
        const std::uint64_t older = generation == 0 ? 0 : random() % generation;
        const LoadStatus before = app.load_status;
        Task t = app.update(message::DrawingLoaded{io::OpenResult{older, io::OpenFailure{"old", {}}}});
        EXPECT_EQ(before.index(), app.load_status.index());
        // A dropped result ends in background work, which is run here so that this part is
        // exercised too.
        if (auto* work = std::get_if<task::Background>(&t.kind)) work->work();
        break;
      }
      case 2: app.update(message::Open{}); break;
      case 3: app.update(message::OpenDialogClosed{}); break;
      case 4: app.update(message::CursorMoved{main, {float(random() % 800), float(random() % 600)}}); break;
      case 5: app.update(message::PanPressed{}); break;
      case 6: app.update(message::PanReleased{}); break;
      case 7: app.update(message::HoverTick{}); break;
      case 8: app.update(message::StartupTick{}); break;
      case 9: app.update(message::Undo{}); break;
      case 10: app.update(message::Redo{}); break;
      case 11: app.update(message::TabPressed{random() % 6}); break;
      case 12: app.update(message::TabReleased{random() % 6}); break;
      case 13: app.update(message::KeyPressed{press({true, false, false, false, "Z"}, random() % 2 == 0), main}); break;
      case 14: app.update(message::SaveFinished{SaveOutcome{random() % 5, "/none/a.dxf", std::nullopt, std::nullopt}}); break;
      case 15: app.update(message::WindowEvent{WindowEvent{WindowEventKind::Resized, {800, 600}, {}, {}}, main}); break;
    }
    // No save answer is taken while no save runs.
    EXPECT_FALSE(app.save_status.has_value());
  }
}

}  // namespace
}  // namespace vorn::previewer

namespace vorn::previewer {
namespace {

// The opened file's identity is the one taken before the read, also when the file changed since.
TEST(OpenFlow, AdoptedStampIsTheOneTakenBeforeTheRead) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / ("vorn-previewer-adopt-" + std::to_string(::getpid()) + ".dxf");
  { std::ofstream(file) << "first"; }
  // Taken after the braces above have closed the stream, so the first text is on disk.
  const auto before = io::file_stamp(file);
  ASSERT_TRUE(before.has_value());
  { std::ofstream(file) << "second and longer"; }
  PreviewerApp app = windowed_app();
  io::LoadPayload payload;
  // The payload carries the earlier stamp although the file has since changed in length. Stamping
  // the file again while adopting it would hide that change from a later comparison.
  payload.source_stamp = *before;
  app.adopt_opened_file(file, payload);
  EXPECT_EQ(app.document_file_state, *before);
  EXPECT_FALSE(app.document_recovered);
  EXPECT_EQ(app.document_path, file);

  // Without a stamp, or from a backup file, the drawing counts as recovered.
  app.adopt_opened_file(file, io::LoadPayload{});
  EXPECT_TRUE(app.document_recovered);
  // The payload is the one that was fine a moment ago, so the .bak extension alone makes the
  // drawing count as recovered.
  app.adopt_opened_file(std::filesystem::path("/x/plan.bak"), payload);
  EXPECT_TRUE(app.document_recovered);
  // Now the path and the stamp are both good, and the dropped parts alone make it recovered.
  payload.corrupt_dropped = 2;
  app.adopt_opened_file(file, payload);
  EXPECT_TRUE(app.document_recovered);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace vorn::previewer

namespace vorn::previewer {
namespace {

// Random messages over a drawing that opens, with the open and save workers' answers arriving late
// and in any order: only the latest open's result is installed, and only the running save's answer.
TEST(UpdateProperty, LateAnswersOfOpensAndSavesAreNeverInstalled) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vorn-previewer-late-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path plan = dir / "plan.dxf";
  {
    // The document lives in its own block: the drawing is a file on disk before the app opens it.
    zaruziru::Document d;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(d.add_entity(zaruziru::Line({0, double(i), 0}, {5, double(i), 0})));
    ASSERT_TRUE(zaruziru::write_dxf(zaruziru::DxfWriter{d, false}, plan).has_value());
  }
  PreviewerApp app = windowed_app();
  // The work functions can be moved but not copied, so they need move_only_function.
  std::vector<std::move_only_function<PreviewerMessage()>> pending;
  // Stores the background work found in a task and goes through batches by calling itself. A
  // lambda can't name itself, so it is passed in as its first argument. Tasks of other kinds are
  // dropped.
  const auto keep = [&](auto& self, Task task) -> void {
    if (auto* work = std::get_if<task::Background>(&task.kind)) pending.push_back(std::move(work->work));
    if (auto* batch = std::get_if<task::Batch>(&task.kind))
      for (Task& t : batch->tasks) self(self, std::move(t));
  };
  keep(keep, app.update(message::OpenPath{plan}));
  std::mt19937 random(4321);
  std::size_t installed = 0, stale_opens = 0, saves_taken = 0, stale_saves = 0;
  for (int step = 0; step < 400; ++step) {
    switch (random() % 6) {
      case 0:
        // Caps the waiting work that new opens may add to. Opening again while earlier opens wait
        // is what makes those stale.
        if (pending.size() < 4) keep(keep, app.update(message::OpenPath{plan}));
        break;
      case 1: keep(keep, app.update(message::Save{false})); break;
      case 2: app.update(message::Undo{}); break;
      case 3: app.update(message::CursorMoved{app.main_window, {float(random() % 800), float(random() % 600)}}); break;
      // Two of the six draws land here, so work is delivered often enough to keep up with what the
      // other steps add.
      default: {
        if (pending.empty()) break;
        const std::size_t i = random() % pending.size();
        // The real reading or saving happens in this call. The answer is removed from the waiting
        // list at once, so it is delivered a single time.
        PreviewerMessage answer = pending[i]();
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        // The state before the update, kept to prove that a stale answer changes none of it.
        const scene::Scene* scene_before = app.scene.get();
        const std::size_t status_before = app.load_status.index();
        const auto save_status_before = app.save_status;
        const auto path_before = app.document_path;
        const auto stamp_before = app.document_file_state;
        bool stale = false;
        bool open_answer = false;
        const bool save_answer = std::holds_alternative<message::SaveFinished>(answer);
        if (const auto* loaded = std::get_if<message::DrawingLoaded>(&answer)) {
          open_answer = true;
          // Worked out by the test before the update, since the update may change both the
          // generation and the status it depends on.
          stale = loaded->result.generation != app.open_generation ||
                  !std::holds_alternative<load_status::Loading>(app.load_status);
        } else if (const auto* finished = std::get_if<message::SaveFinished>(&answer)) {
          stale = !app.save_generation || finished->outcome.generation != *app.save_generation;
        }
        // The answer is moved away here, so whatever the checks need to know about it was read
        // above.
        Task t = app.update(std::move(answer));
        if (open_answer) {
          if (stale) {
            ++stale_opens;
            EXPECT_EQ(app.scene.get(), scene_before);
            EXPECT_EQ(app.load_status.index(), status_before);
          } else {
            // An open that isn't stale must succeed, because the drawing is a real file: anything
            // but Loaded is a failure.
            ++installed;
            EXPECT_TRUE(std::holds_alternative<load_status::Loaded>(app.load_status));
          }
          // A stale open answers with more background work, which joins the waiting list. The
          // message it ends in is neither an open nor a save answer and passes through the checks
          // below untouched.
          keep(keep, std::move(t));
        } else if (stale) {
          // Stale here means a save's answer, as the opens were handled above. It must not touch
          // the status, the path or the file's stamp, which belong to the drawing open now.
          ++stale_saves;
          EXPECT_EQ(app.save_status, save_status_before);
          EXPECT_EQ(app.document_path, path_before);
          EXPECT_EQ(app.document_file_state, stamp_before);
        } else if (save_answer) {
          // The comparison adds 1 or 0, so an accepted answer that reports no success is not
          // counted.
          saves_taken += app.save_status == SaveStatus::Saved;
        }
        break;
      }
    }
  }
  // The run met every kind of answer.
  EXPECT_GT(installed, 0u);
  EXPECT_GT(stale_opens, 0u);
  EXPECT_GT(saves_taken, 0u);
  EXPECT_GT(stale_saves, 0u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vorn::previewer

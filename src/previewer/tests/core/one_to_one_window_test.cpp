// The 1:1 window: where it opens, what its events do, and the window requests of the start, served
// one after the other as the windows report their handles.
#include <gtest/gtest.h>

#include <vector>

#include "previewer/one_to_one_window.hpp"
#include "previewer/panels/monitors/monitors.hpp"
#include "previewer/tests/support/drawing_view.hpp"

namespace vorn::previewer {
namespace {

// Drives the 1:1 window through the app's update function without a window system. A test sends a
// message, inspects the task that comes back, and plays the window system by calling the task's
// callback with a made-up answer or by sending the next message itself. Monitor lists are fixed
// for each scenario, so the expected places are exact. The order matters: the window is opened
// first, then its handle is reported, and only then does the next request of the start follow.
const task::WindowAction* window_action_of(const Task& task) { return std::get_if<task::WindowAction>(&task.kind); }

// Null for a task of another kind. The message still belongs to the task, so the pointer must not
// outlive it.
const PreviewerMessage* delivered_message(const Task& task) {
  const auto* ready = std::get_if<task::Ready>(&task.kind);
  return ready ? ready->message.get() : nullptr;
}

// The monitors the tests see, put back to the window system's at the end.
struct Monitors {
  // The source holds its own copy of the list and can be asked repeatedly while this object lives.
  explicit Monitors(std::vector<MonitorInfo> list) {
    set_monitor_source([list] { return list; });
  }
  // As a destructor this also runs when a failed ASSERT leaves the test early, so no made-up
  // monitors reach the next test.
  ~Monitors() { set_monitor_source({}); }
};

TEST(OneToOneWindow, OpensAtItsPlaceElseBesideTheMainWindowElseAtTheLeftMostMonitorOnce) {
  // The numbers are left, top, right and bottom. B and C share the left edge -1280; the left-most
  // place expected below is B's corner, the upper of the two.
  const std::vector<MonitorInfo> three{MonitorInfo{"A", 0, 0, 0, 1920, 1080, true},
                                       MonitorInfo{"B", 0, -1280, 200, 0, 1224, false},
                                       MonitorInfo{"C", 0, -1280, 1224, 0, 2248, false}};
  struct Case {
    const char* name;
    std::optional<Size2> remembered;
    std::optional<NativeHandle> main_handle;
    std::optional<Size2> main_corner;
    std::vector<MonitorInfo> monitors;
    Size2 place;
    // The main window's size once it has reported it; its drawing area fills it.
    Size2 main_size{0.0f, 0.0f};
    // False means docked right, the side that most cases use.
    bool dock_left = false;
  };
  // The panel is 420 wide. Docked right of a main window at 100 that is 1024 wide, it starts at
  // 100 + 1024 = 1124. At 800 it would start at 1824 and end at 2244, past the monitor's 1920, so
  // it goes left to 800 - 420 = 380. Docked left of 0 it starts at -420 on monitor B, whose top
  // edge moves it down from 0 to 200. With monitor A alone neither side has room, and it lies
  // inside the right edge at 1920 - 420 = 1500.
  const Case cases[] = {
      {"a remembered place", Size2{50.0f, 60.0f}, NativeHandle{11}, Size2{700.0f, 10.0f}, three, {50.0f, 60.0f}},
      {"the main window's corner before its size is known", std::nullopt, NativeHandle{11}, Size2{700.0f, 10.0f},
       three, {700.0f, 10.0f}},
      {"beside the main window on the docking side", std::nullopt, NativeHandle{11}, Size2{100.0f, 10.0f}, three,
       {1124.0f, 10.0f}, {1024.0f, 768.0f}},
      {"beside it on the other side where the docking side has no room", std::nullopt, NativeHandle{11},
       Size2{800.0f, 10.0f}, three, {380.0f, 10.0f}, {1024.0f, 768.0f}},
      {"docked left", std::nullopt, NativeHandle{11}, Size2{700.0f, 10.0f}, three, {280.0f, 10.0f}, {1024.0f, 768.0f},
       true},
      {"on a monitor of its own left of a fullscreen main window", std::nullopt, NativeHandle{11}, Size2{0.0f, 0.0f},
       three, {-420.0f, 200.0f}, {1920.0f, 1080.0f}, true},
      {"inside the edge of a main window that fills the monitors", std::nullopt, NativeHandle{11}, Size2{0.0f, 0.0f},
       {three[0]}, {1500.0f, 0.0f}, {1920.0f, 1080.0f}},
      {"the main window's handle not yet known", std::nullopt, std::nullopt, Size2{700.0f, 10.0f}, three,
       {-1280.0f, 200.0f}},
      {"the left-most monitor's corner", std::nullopt, NativeHandle{11}, std::nullopt, three, {-1280.0f, 200.0f}},
      {"no monitor known", std::nullopt, std::nullopt, std::nullopt, {}, {0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Installed before the app is booted and kept until the end of this case, so each placement
    // sees only its own monitors.
    const Monitors monitors(c.monitors);
    PreviewerApp app = test_support::booted_app();
    // A default position is not set, which makes the app work out a place.
    app.one_to_one_position = c.remembered ? OneToOnePosition{true, (*c.remembered)[0], (*c.remembered)[1]}
                                           : OneToOnePosition{};
    app.main_hwnd = c.main_handle;
    // A size of zero stands for a main window that has not reported its size, and the panel then
    // takes its corner.
    app.canvas_size = c.main_size;
    app.panel_dock_right = !c.dock_left;
    if (c.main_corner) {
      // The main window reports its moves.
      app.update(message::WindowEvent{WindowEvent{WindowEventKind::Moved, {}, *c.main_corner, {}}, app.main_window});
      EXPECT_EQ(app.main_window_position, c.main_corner);
    }
    Task open = app.update(message::OpenOneToOneWindow{});
    const task::WindowAction* action = window_action_of(open);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->op, task::WindowOp::OpenPanel);
    EXPECT_EQ(action->window, kOneToOneWindow);
    EXPECT_EQ(action->size, (Size2{420.0f, 900.0f}));
    EXPECT_EQ(action->position, c.place);
    EXPECT_EQ(app.one_to_one_window, std::optional(kOneToOneWindow));
    // A place that was worked out is stored like a remembered one as soon as the window is opened.
    EXPECT_TRUE(app.one_to_one_position.set);
    EXPECT_EQ(app.one_to_one_position.x, c.place[0]);
    EXPECT_EQ(app.one_to_one_position.y, c.place[1]);
    // The opened window is asked for its handle, which it reports.
    ASSERT_TRUE(action->then);
    task::WindowAnswer answer;
    // The same answer serves both callbacks below; the handle matters only to the second, which
    // puts it into its message.
    answer.handle = 77;
    std::optional<PreviewerMessage> fetch = std::get<task::WindowAction>(open.kind).then(answer);
    ASSERT_TRUE(fetch.has_value());
    const auto* asked = std::get_if<message::FetchOneToOneWindowHandle>(&*fetch);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->window, kOneToOneWindow);
    // The message is moved away here, so the pointer into it must not be used after this line.
    Task query = app.update(std::move(*fetch));
    const task::WindowAction* native = window_action_of(query);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->op, task::WindowOp::NativeHandle);
    EXPECT_EQ(native->window, kOneToOneWindow);
    std::optional<PreviewerMessage> reported = std::get<task::WindowAction>(query.kind).then(answer);
    ASSERT_TRUE(reported.has_value());
    const auto* handle = std::get_if<message::OneToOneWindowHandle>(&*reported);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->window, kOneToOneWindow);
    EXPECT_EQ(handle->handle, 77u);
    // The reported handle was never delivered to the app, so the window counts as open from the
    // request on.
    EXPECT_TRUE(app.update(message::OpenOneToOneWindow{}).is_none()) << "an open window is not opened again";
  }
}

TEST(OneToOneWindow, ItsEventsRememberItsPlaceAndCloseIt) {
  const Monitors monitors({MonitorInfo{"A", 0, 0, 0, 1920, 1080, true}});
  PreviewerApp app = test_support::booted_app();
  // The main window's handle must be known for the dialogs to return to it on closing.
  app.main_hwnd = NativeHandle{11};
  app.update(message::OpenOneToOneWindow{});
  app.update(message::OneToOneWindowHandle{kOneToOneWindow, 12});
  EXPECT_EQ(app.one_to_one_hwnd, std::optional<NativeHandle>(12));
  EXPECT_EQ(app.panels.dialog_owner, std::optional<std::uint64_t>(12)) << "dialogs belong to the panel's window";

  // Opened: its scale factor is asked for, and the answer checks its place against the monitors.
  Task opened = app.update(message::WindowEvent{WindowEvent{WindowEventKind::Opened, {}, {}, {}}, kOneToOneWindow});
  const task::WindowAction* query = window_action_of(opened);
  ASSERT_NE(query, nullptr);
  EXPECT_EQ(query->op, task::WindowOp::ScaleFactorQuery);
  EXPECT_EQ(query->window, kOneToOneWindow);
  task::WindowAnswer answer;
  answer.scale_factor = 1.5f;
  std::optional<PreviewerMessage> refresh = std::get<task::WindowAction>(opened.kind).then(answer);
  // The callback carries the scale factor into the message. It is not delivered here, so the moves
  // below start from the place chosen at opening.
  ASSERT_TRUE(refresh && std::holds_alternative<message::RefreshMonitors>(*refresh));
  EXPECT_EQ(std::get<message::RefreshMonitors>(*refresh).scale_factor, 1.5f);

  // Moved: the place is kept at once.
  EXPECT_TRUE(app.update(message::WindowEvent{WindowEvent{WindowEventKind::Moved, {}, {300.0f, 40.0f}, {}},
                                              kOneToOneWindow})
                  .is_none());
  EXPECT_EQ(app.one_to_one_position.x, 300.0f);
  EXPECT_EQ(app.one_to_one_position.y, 40.0f);
  // The same event of the main window leaves the panel's place alone.
  app.update(message::WindowEvent{WindowEvent{WindowEventKind::Moved, {}, {5.0f, 5.0f}, {}}, app.main_window});
  EXPECT_EQ(app.one_to_one_position.x, 300.0f);

  // Asked to close: closed, dialogs go back to the main window.
  Task closed =
      app.update(message::WindowEvent{WindowEvent{WindowEventKind::CloseRequested, {}, {}, {}}, kOneToOneWindow});
  const task::WindowAction* close = window_action_of(closed);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->op, task::WindowOp::Close);
  EXPECT_EQ(close->window, kOneToOneWindow);
  // The window and its handle are forgotten in the same update that returns the close action,
  // without waiting for a further event.
  EXPECT_FALSE(app.one_to_one_window.has_value());
  EXPECT_FALSE(app.one_to_one_hwnd.has_value());
  EXPECT_EQ(app.panels.dialog_owner, std::optional<std::uint64_t>(11));
  EXPECT_TRUE(app.one_to_one_position.set) << "the place stays for the next opening";
}

TEST(WindowRequests, TheStartOpensThePanelThenTheOpenDialogOneAtATime) {
  const Monitors monitors({MonitorInfo{"A", 0, 0, 0, 1920, 1080, true}});
  struct Case {
    const char* name;
    bool drawing_named;
    bool open_dialog;
  };
  for (const Case c : {Case{"no drawing named", false, true}, Case{"a drawing named", true, false}}) {
    SCOPED_TRACE(c.name);
    DisplayCalibration settings;
    settings.start_fullscreen = false;
    PreviewerApp app =
        PreviewerApp::boot_with(settings, c.drawing_named ? std::optional<std::filesystem::path>("/tmp/a.dxf")
                                                          : std::nullopt)
            .first;
    // Booting only notes the request; it is served when the main window's handle arrives.
    ASSERT_TRUE(app.startup_place_windows);
    Task first = app.update(message::MainWindowHandle{11});
    EXPECT_EQ(app.panels.dialog_owner, std::optional<std::uint64_t>(11));
    const task::WindowAction* open = window_action_of(first);
    ASSERT_NE(open, nullptr) << "the main window's handle opens the 1:1 window";
    EXPECT_EQ(open->op, task::WindowOp::OpenPanel);
    // The request is used up once served.
    EXPECT_FALSE(app.startup_place_windows);
    Task second = app.update(message::OneToOneWindowHandle{kOneToOneWindow, 12});
    const PreviewerMessage* next = delivered_message(second);
    // One comparison covers both cases: the open dialog must come without a named drawing and must
    // not come with one.
    EXPECT_EQ(next != nullptr && std::holds_alternative<message::Open>(*next), c.open_dialog)
        << "the panel's handle brings the open dialog when no drawing was named";
    EXPECT_FALSE(app.no_startup_path);
    EXPECT_TRUE(app.update(message::OneToOneWindowHandle{kOneToOneWindow, 12}).is_none()) << "nothing is left";
    // Window 9 is not the open panel, so its handle starts nothing.
    EXPECT_TRUE(app.update(message::OneToOneWindowHandle{WindowId{9}, 13}).is_none()) << "another window's handle";
  }

  // A start in fullscreen keeps the requests for when the fullscreen has settled.
  DisplayCalibration settings;
  settings.start_fullscreen = true;
  PreviewerApp app = PreviewerApp::boot_with(settings, std::nullopt).first;
  const Task fullscreen = app.update(message::MainWindowHandle{11});
  const PreviewerMessage* next = delivered_message(fullscreen);
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(std::holds_alternative<message::EnterFullscreen>(*next));
  // The handle alone does not use up the request here: entering fullscreen comes first, and the
  // panel stays unopened.
  EXPECT_TRUE(app.startup_place_windows);
  EXPECT_FALSE(app.one_to_one_window.has_value());
}

}  // namespace
}  // namespace vorn::previewer

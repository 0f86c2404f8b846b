// The host window in this process under the X display: the video it shows plays on the viewer's
// play command and stops on its hide command; the caption frame follows the pointer; a page's
// middle-button drag moves the window and publishes its rectangle once, at the drag's end; a PDF shows
// its pages.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <gtest/gtest.h>

#include <QCursor>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTest>

#include "previewer/media_viewer/tests/host/host_test_support.hpp"

namespace vorn::previewer::media {
namespace {

using namespace host_test;
using std::chrono::milliseconds;

// The parent is this test process, which outlives the window. No socket name or launch key is set
// here, because the tests hand the window its socket directly or pass none.
ViewerHostConfig video_config(bool autoplay) {
  ViewerHostConfig config;
  config.key = 41;
  config.parent_pid = static_cast<std::uint32_t>(::getpid());
  config.source = local_media_source(test_video());
  config.x = 200;
  config.y = 150;
  config.width = 480;
  config.height = 320;
  config.autoplay = autoplay;
  return config;
}

// A socket pair of this process: the window writes into `host`, the test reads `viewer`.
struct SocketPair {
  // Members are destroyed in reverse order, so the host's end closes before the server. The
  // accepted socket is a child of the server and goes with it, which is why `viewer` is a plain
  // pointer that nobody deletes.
  QLocalServer server;
  QLocalSocket host;
  QLocalSocket* viewer = nullptr;
  // Grows for the life of the pair and is never cut, so events() returns the whole history on
  // every call.
  std::string received;

  SocketPair() {
    const QString name = QStringLiteral("vorn-host-window-test-%1").arg(::getpid());
    // A socket file left by an earlier process with the same id would make listen fail.
    QLocalServer::removeServer(name);
    EXPECT_TRUE(server.listen(name));
    host.connectToServer(name);
    // Both ends live in this thread, so the event loop has to run for the connection to be
    // accepted. The checks are EXPECT because a constructor cannot use ASSERT, which returns a
    // value.
    EXPECT_TRUE(run_until([&] { return server.hasPendingConnections(); }, milliseconds(3000)));
    viewer = server.nextPendingConnection();
    EXPECT_NE(viewer, nullptr);
    EXPECT_TRUE(run_until([&] { return host.state() == QLocalSocket::ConnectedState; }, milliseconds(3000)));
  }
  // The events the window sent so far.
  std::vector<HostEvent> events() {
    // Gives the bytes the window has written time to pass through the event loop before they are
    // read.
    run_for(milliseconds(50));
    if (viewer) received += viewer->readAll().toStdString();
    std::vector<HostEvent> out;
    std::size_t start = 0;
    // Only lines that are complete with their newline are parsed; an unfinished tail stays in
    // `received` for the next call. Lines that are no valid event are left out, so the tests'
    // counts cover readable events only.
    for (std::size_t end = received.find('\n'); end != std::string::npos; end = received.find('\n', start)) {
      if (auto event = parse_host_event(std::string_view(received).substr(start, end - start + 1))) out.push_back(*event);
      start = end + 1;
    }
    return out;
  }
};

// The page's video once it can play.
bool video_ready(HostWindow& window) {
  // A readyState of 2 means the frame at the current position is loaded. Until the page has
  // answered, evaluate gives an invalid value, which reads as false and leads to another try.
  return run_until(
      [&] {
        return evaluate(window.view(), "(() => { const v = document.querySelector('video'); "
                                       "return !!v && v.readyState >= 2; })()")
            .toBool();
      },
      milliseconds(15000));
}

// Call this and paused() after video_ready: before that the page may have no video element and the
// script would fail. No answer reads as 0.
double current_time(HostWindow& window) {
  return evaluate(window.view(), "document.querySelector('video').currentTime").toDouble();
}

// No answer reads as false, that is as playing.
bool paused(HostWindow& window) {
  return evaluate(window.view(), "document.querySelector('video').paused").toBool();
}

TEST(HostWindow, TheCaptionIsInTheLanguageTheUserChose) {
  application();
  // The process id in the name keeps test processes running side by side out of each other's
  // folders.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vorn-host-caption-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "vorn" / "Languages");
  const char* before = std::getenv("LOCALAPPDATA");
  // Copied into a string, because the pointer from getenv may no longer be valid once setenv has
  // changed the variable.
  const std::optional<std::string> kept = before ? std::optional<std::string>(before) : std::nullopt;
  ::setenv("LOCALAPPDATA", folder.c_str(), 1);
  const ViewerHostConfig config = video_config(false);
  for (const auto& [code, caption] : {std::pair{"en", "Media Viewer — "}, std::pair{"zh-CN", "媒体 Viewer — "}}) {
    SCOPED_TRACE(code);
    // The stream is a temporary that closes at the end of this statement, so the language code is
    // on disk before the window is built. Each round builds a new window, which has to pick up the
    // new code.
    std::ofstream(folder / "vorn" / "Languages" / "language.config") << code;
    HostWindow window(config, nullptr);
    EXPECT_EQ(window.windowTitle().toStdString(), caption + config.source.title);
  }
  // Later tests in this process see the same environment, so the variable gets its old value back,
  // or is removed if it was not set.
  if (kept) {
    ::setenv("LOCALAPPDATA", kept->c_str(), 1);
  } else {
    ::unsetenv("LOCALAPPDATA");
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

TEST(HostWindow, TheVideoPlaysOnPlayAndHidingPausesIt) {
  application();
  // Built without a socket: this test looks at the window and its page, not at events.
  HostWindow window(video_config(false), nullptr);
  window.show();
  window.build_web_view();
  ASSERT_TRUE(video_ready(window)) << "the page's video never became playable";
  // The channel to the host lives in a script world of its own: the page's scripts cannot reach it.
  EXPECT_EQ(evaluate(window.view(), "typeof window.ipc + ' ' + typeof window.qt").toString().toStdString(),
            "undefined undefined");
  // The same expression that is undefined in the page's own world finds the function in the
  // application world.
  EXPECT_EQ(evaluate(window.view(), "typeof window.ipc.postMessage", QWebEngineScript::ApplicationWorld)
                .toString()
                .toStdString(),
            "function");
  // Without autoplay the video waits.
  run_for(milliseconds(300));
  EXPECT_TRUE(paused(window));
  EXPECT_EQ(current_time(window), 0.0);

  window.command(viewer_command::Play{});
  // Playback starts some time after the command, so the test polls for the time to move instead of
  // reading it once.
  ASSERT_TRUE(run_until([&] { return current_time(window) > 0.0; }, milliseconds(5000))) << "the video did not play";
  window.command(viewer_command::Hide{});
  EXPECT_TRUE(run_until([&] { return paused(window); }, milliseconds(2000)));
  EXPECT_FALSE(window.isVisible());
  // Paused, not played to its end: the time stands still.
  const double stopped = current_time(window);
  run_for(milliseconds(300));
  EXPECT_EQ(current_time(window), stopped);

  // A new target shows the window again, still paused.
  window.command(viewer_command::Target{ViewerRect{220, 160, 400, 300}});
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.geometry(), QRect(220, 160, 400, 300));
  EXPECT_TRUE(paused(window));
}

TEST(HostWindow, TheCaptionFrameFollowsThePointerUnlessTheWindowIsBeingMoved) {
  application();
  HostWindow window(video_config(false), nullptr);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QRect outer = window.frameGeometry();
  QCursor::setPos(outer.center());
  run_until([] { return QCursor::pos() != QPoint(); }, milliseconds(200));
  // The test calls the hover step itself, so it decides when the pointer is looked at. The second
  // call checks that a frame already shown is not taken off again.
  window.hover_step();
  EXPECT_TRUE(window.framed());
  window.hover_step();
  EXPECT_TRUE(window.framed());

  // Away while the operator drags: the frame stays; afterwards it goes.
  window.page_message("tvl-pan-start:10,10");
  // The pan start is what marks the window as being moved; without that state the next step would
  // remove the frame.
  ASSERT_TRUE(window.interacting());
  QCursor::setPos(outer.right() + 50, outer.bottom() + 50);
  run_for(milliseconds(50));
  window.hover_step();
  EXPECT_TRUE(window.framed());
  window.page_message("tvl-pan-end");
  window.hover_step();
  EXPECT_FALSE(window.framed());

  // Hiding takes the frame away.
  QCursor::setPos(window.frameGeometry().center());
  run_for(milliseconds(50));
  // The frame has to be there first, or the check after the hide command would prove nothing.
  window.hover_step();
  ASSERT_TRUE(window.framed());
  window.command(viewer_command::Hide{});
  EXPECT_FALSE(window.framed());
}

TEST(HostWindow, APageDragMovesTheWindowAndPublishesItsRectangleOnceAtTheEnd) {
  application();
  // Declared before the window, so the window is destroyed first and never holds a pointer to a
  // socket that is gone.
  SocketPair sockets;
  HostWindow window(video_config(false), &sockets.host);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QPoint origin = window.frameGeometry().topLeft();

  // A move before any start does nothing.
  window.page_message("tvl-pan-move:500,500");
  EXPECT_EQ(window.frameGeometry().topLeft(), origin);
  // Moves count from the start point, not from each other: 1040 - 1000 and 830 - 800 give 40,30.
  // Adding the two moves up would give 50,35.
  window.page_message("tvl-pan-start:1000,800");
  window.page_message("tvl-pan-move:1010,805");
  window.page_message("tvl-pan-move:1040,830");
  // The X server applies a move with a delay. The result of the wait is not used, since the check
  // after it fails with the actual position.
  run_until([&] { return window.frameGeometry().topLeft() == origin + QPoint(40, 30); }, milliseconds(1000));
  EXPECT_EQ(window.frameGeometry().topLeft(), origin + QPoint(40, 30));
  std::vector<HostEvent> events = sockets.events();
  // Two moves and still one event: the start was announced, but no rectangle is sent while the
  // drag goes on.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], HostEvent{host_event::Interacting{true}});

  window.page_message("tvl-pan-end:1040,830");
  events = sockets.events();
  // The history now holds three events: the start from before, then the end of the drag and the
  // rectangle, in that order. The rectangle carries revision 1, the first of this window.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1], HostEvent{host_event::Interacting{false}});
  const QRect moved = window.frameGeometry();
  EXPECT_EQ(events[2], (HostEvent{host_event::Rect{ViewerRect{moved.x(), moved.y(), moved.width(), moved.height()}, 1}}));
  // The window's own move is no operator's drag: nothing more follows.
  run_for(milliseconds(500));
  // Checks that the window system's notice of the move does not lead to another rectangle; half a
  // second leaves time for a late one.
  EXPECT_EQ(sockets.events().size(), 3u);
}

TEST(HostWindow, ALocalPageReadsNoOtherFileAndGoesOnlyToTheWeb) {
  application();
  const auto folder = std::filesystem::temp_directory_path() / ("vorn-local-page-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "secret.txt") << "secret";
  std::ofstream(folder / "other.html") << "<p>other</p>";
  // The page tries the same file twice, by a relative name and by this absolute address, so both
  // ways of naming it are covered.
  const std::string secret_url = "file://" + (folder / "secret.txt").string();
  // The script turns each outcome into a word and stores the list once both tries have settled, so
  // a refusal is a result of its own and not just silence.
  std::ofstream(folder / "page.html")
      << "<!doctype html><meta charset=\"utf-8\"><p>page</p><script>"
         "window.results = [];"
         "const tries = ['secret.txt', '" << secret_url << "'].map(u => fetch(u).then(r => r.text())"
         ".then(t => 'read ' + t, () => 'refused'));"
         "Promise.all(tries).then(r => { window.results = r; });"
         "</script>";
  ViewerHostConfig config = video_config(false);
  config.source = local_media_source(folder / "page.html");
  ASSERT_TRUE(config.source.browser_native);
  HostWindow window(config, nullptr);
  window.show();
  window.build_web_view();
  QVariant results;
  ASSERT_TRUE(run_until(
      [&] {
        // While the tries are pending this gives "[]", and an empty string when the script gave no
        // answer; both mean waiting longer.
        results = evaluate(window.view(), "JSON.stringify(window.results || [])");
        return results.toString() != "[]" && !results.toString().isEmpty();
      },
      milliseconds(15000)));
  EXPECT_EQ(results.toString().toStdString(), R"(["refused","refused"])");

  // Taken before the attempts, as the address the view has to keep.
  const QUrl page = window.view()->url();
  // Three kinds of target: another file in the same folder, a file address with a host name, and a
  // page carried in the address itself.
  for (const std::string& to : {"file://" + (folder / "other.html").string(), std::string("file://otherhost/x.html"),
                                std::string("data:text/html,<p>x</p>")}) {
    // The trailing 1 gives the script a plain value to return, whatever becomes of the navigation.
    evaluate(window.view(), QString::fromStdString("location.href = '" + to + "'; 1"));
    run_for(milliseconds(500));
    EXPECT_EQ(window.view()->url(), page) << to;
    // The address alone might stay while the content changes, so the text is checked too. The
    // script element is not rendered and adds nothing to it.
    EXPECT_EQ(evaluate(window.view(), "document.body.innerText").toString().toStdString(), "page") << to;
  }
  std::filesystem::remove_all(folder);
}

// A one-page PDF holding a blue square, with its cross-reference offsets counted as it is written.
std::string blue_square_pdf() {
  // Sets the fill colour to pure blue, then fills a 160x160 square whose corner is at 20,20 on the
  // 200x200 page.
  const std::string stream = "0 0 1 rg 20 20 160 160 re f";
  // The position in this list fixes the object number: the first entry is object 1, so the
  // references 2 0 R, 3 0 R and 4 0 R depend on the order.
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
      "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream"};
  std::string out = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Noted before the object is appended, because the table needs the byte where "1 0 obj"
    // begins. For object 1 that is 9, the length of the header line.
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  // The table has one entry more than there are objects, here 5, since object 0 heads the list of
  // free entries.
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  // An entry must be exactly 20 bytes: ten digits, a space, five digits, a space, the letter n, a
  // space and the newline. Dropping the space before the newline would break the table.
  for (const std::size_t offset : offsets) out += fmt::format("{:010} 00000 n \n", offset);
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

TEST(HostWindow, APdfAttachmentShowsItsPages) {
  application();
  const auto file = std::filesystem::temp_directory_path() / ("vorn-pdf-" + std::to_string(::getpid()) + ".pdf");
  // Written in binary mode, as the table counts bytes and a changed line ending would shift them.
  std::ofstream(file, std::ios::binary) << blue_square_pdf();
  ViewerHostConfig config = video_config(false);
  config.source = local_media_source(file);
  config.width = 400;
  config.height = 400;
  HostWindow window(config, nullptr);
  window.show();
  window.build_web_view();
  // The page's blue square, drawn by the built-in PDF viewer.
  const auto blue_pixels = [&] {
    // The check reads the window's picture, because the page is drawn by the viewer and not by
    // elements a script could ask for.
    const QImage shot = window.grab().toImage();
    int count = 0;
    // Every fourth pixel in both directions is enough, one in 16, which is about 10000 samples for
    // a 400x400 window.
    for (int y = 0; y < shot.height(); y += 4)
      for (int x = 0; x < shot.width(); x += 4) {
        const QColor c = shot.pixelColor(x, y);
        // The comparison adds 1 or 0. The limits leave room for slight colour differences after
        // drawing and scaling.
        count += c.blue() > 200 && c.red() < 60 && c.green() < 60;
      }
    return count;
  };
  // More than 500 samples stand for about 8000 pixels, a square roughly 90 pixels wide, so the
  // page may be shown well below full size, while a small blue detail of the viewer's own controls
  // would not suffice.
  EXPECT_TRUE(run_until([&] { return blue_pixels() > 500; }, milliseconds(20000))) << "the PDF was not shown";
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace vorn::previewer::media

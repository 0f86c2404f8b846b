/*
 * Runs one viewer host process from its launch record to its exit. The record is read, deleted and
 * parsed, and the parent process checked, before the engine setup, the application object, the
 * socket and the window follow in that order. From then on the event loop drives one window from
 * two sides: command lines arriving on the socket and a repeating timer. An early failure returns
 * its text at once; after the loop, the window's engine failure, if there is one, becomes the
 * result.
 */
#include "previewer/media_viewer/web_host/media_viewer_host.hpp"

#include <csignal>
#include <optional>
#include <sys/prctl.h>
#include <unistd.h>

#include <QApplication>
#include <QLocalSocket>
#include <QTimer>

#include <fmt/format.h>

#include "platform/bounded_file.hpp"
#include "previewer/media_viewer/host_protocol.hpp"
#include "previewer/media_viewer/hover_frame.hpp"
#include "previewer/media_viewer/launch_record.hpp"
#include "previewer/media_viewer/web_host/host_window.hpp"

namespace vorn::previewer::media {

void allow_web_engine_for_root() {
  // The web engine refuses to start its sandbox for root and then shows nothing; for any other
  // user the sandbox stays.
  if (::geteuid() != 0) return;
  // Flags already in the environment are kept: "--foo" becomes "--foo --no-sandbox". A second call
  // finds the switch and changes nothing.
  const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (flags.contains("--no-sandbox")) return;
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.isEmpty() ? QByteArray("--no-sandbox") : flags + " --no-sandbox");
}

std::string media_viewer_page(const std::filesystem::path& launch_file) {
  auto bytes = platform::read_bounded_file(launch_file, kMaxLaunchFileBytes);
  if (!bytes)
    return fmt::format("无法读取 Viewer 启动参数：{}", platform::bounded_read_error_text(bytes.error(), kMaxLaunchFileBytes));
  // The record goes before it is parsed, so an invalid one does not stay behind either; a failed
  // removal does not stop the host.
  std::error_code ignored;
  std::filesystem::remove(launch_file, ignored);
  auto config = parse_viewer_host_config(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!config) return fmt::format("Viewer 启动参数无效：{}", config.error());

  // The host ends with the viewer that started it.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The death signal covers only a parent that ends after the prctl call. One that ended earlier
  // has left this process with another parent, which the recorded pid reveals, so the check has to
  // come second.
  if (static_cast<std::uint32_t>(::getppid()) != config->parent_pid) return "媒体 Viewer 的启动程序已结束";

  register_media_scheme();
  allow_web_engine_for_root();

  // QApplication keeps referring to argc and argv, so they must outlive it.
  static int argc = 1;
  static char name[] = "vorn-media-viewer";
  static char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);

  QLocalSocket socket;
  socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
  socket.connectToServer(QString::fromStdString(config->socket));
  if (!socket.waitForConnected(2000)) return fmt::format("无法连接媒体 Viewer：{}", socket.errorString().toStdString());
  socket.write(QByteArray::fromStdString(host_event_line(host_event::Hello{config->launch_key, config->key})));
  socket.flush();

  HostWindow window(*config, &socket);
  window.show();
  // Ready follows Hello and the shown window but precedes the web view, so it says nothing about
  // the page being loaded.
  window.send(host_event::Ready{});
  window.build_web_view();

  QObject::connect(&socket, &QLocalSocket::readyRead, &window, [&] {
    // Of several placement requests only the newest counts.
    std::optional<ViewerCommand> target;
    // Only whole lines are taken; a partial one stays buffered for the next readyRead. A waiting
    // placement is applied before any other command, which keeps the order: Target A, Target B,
    // Play, Target C runs as B, Play, C.
    while (socket.canReadLine()) {
      const QByteArray line = socket.readLine(kMaxProtocolLine + 2);
      auto command = parse_viewer_command(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
      if (!command) continue;
      if (std::holds_alternative<viewer_command::Target>(*command)) {
        target = std::move(command);
        continue;
      }
      if (target) {
        window.command(*target);
        target.reset();
      }
      window.command(*command);
    }
    if (target) window.command(*target);
    // What is left here has no line end yet. Beyond the protocol's limit the connection is
    // dropped, and the disconnect ends the host.
    if (socket.bytesAvailable() > static_cast<qint64>(kMaxProtocolLine)) socket.abort();
  });
  QObject::connect(&socket, &QLocalSocket::disconnected, &application, &QApplication::quit);
  // Every 100 ms: the host ends once its viewer has, and otherwise the caption frame follows the
  // pointer.
  QTimer hover;
  QObject::connect(&hover, &QTimer::timeout, &application, [&] {
    if (static_cast<std::uint32_t>(::getppid()) != config->parent_pid) {
      QApplication::quit();
      return;
    }
    window.hover_step();
  });
  hover.start(kHoverStepMilliseconds);
  QApplication::exec();
  return window.engine_failure().value_or(std::string());
}

}  // namespace vorn::previewer::media

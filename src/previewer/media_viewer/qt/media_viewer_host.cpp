/*
 * Runs one media viewer as a separate process: it reads its launch record, connects back to the
 * process that started it and shows a frameless window with a web view. Commands arrive as lines
 * on the local socket and events leave the same way, while the page reports through a web channel
 * object. The order in media_viewer_page matters: the scheme is registered before the application
 * exists, Hello is the first line sent, and Ready goes out before the web view is built. Closing
 * the window, losing the socket or losing the parent ends the process.
 */
#include "previewer/media_viewer/qt/media_viewer_host.hpp"

#include <csignal>
#include <optional>
#include <sys/prctl.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QFile>
#include <QLocalSocket>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <QWidget>

#include <fmt/format.h>

#include "platform/bounded_file.hpp"
#include "previewer/media_viewer/host_protocol.hpp"
#include "previewer/media_viewer/launch_record.hpp"
#include "previewer/media_viewer/page_content.hpp"
#include "previewer/media_viewer/qt/page_channel.hpp"

namespace vorn::previewer::media {
namespace {

// The page and its one media file are served from memory and from that file by our own scheme:
// nothing is written to disk, and the page can reach no other file.
constexpr char kScheme[] = "vorn-media";
const QUrl kPageUrl(QStringLiteral("vorn-media://host/page.html"));
// A video page names this address instead of the file's path; the scheme handler maps it to the
// one file it holds.
const QUrl kMediaUrl(QStringLiteral("vorn-media://host/media"));

// Answers exactly two addresses, the page and the media file; any other request, or a file that
// cannot be opened, fails as not found.
class MediaSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  MediaSchemeHandler(QByteArray page, std::optional<std::filesystem::path> media, QObject* parent)
      : QWebEngineUrlSchemeHandler(parent), page_(std::move(page)), media_(std::move(media)) {}

  void requestStarted(QWebEngineUrlRequestJob* job) override {
    // Query and fragment are dropped before comparing, so page.html#top is still the page.
    const QUrl url = job->requestUrl().adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (url == kPageUrl) {
      // The reply is read after this method returns, so the buffer must outlive it; as a child of
      // the job it is deleted along with it. The file below is owned the same way.
      auto* buffer = new QBuffer(job);
      buffer->setData(page_);
      buffer->open(QIODevice::ReadOnly);
      job->reply("text/html", buffer);
      return;
    }
    if (url == kMediaUrl && media_) {
      auto* file = new QFile(QString::fromStdString(media_->string()), job);
      if (file->open(QIODevice::ReadOnly)) {
        const QByteArray mime = QMimeDatabase().mimeTypeForFile(file->fileName()).name().toUtf8();
        job->reply(mime, file);
        return;
      }
    }
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
  }

 private:
  QByteArray page_;
  std::optional<std::filesystem::path> media_;
};

// Navigations stay on the web (http, https), on the source itself, or on about:blank.
class MediaPage : public QWebEnginePage {
 public:
  // Keeps the address the window was opened with, the one local address a navigation may return
  // to.
  MediaPage(QWebEngineProfile* profile, QUrl source, QObject* parent)
      : QWebEnginePage(profile, parent), source_(std::move(source)) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    const QString scheme = url.scheme().toLower();
    if (scheme == "http" || scheme == "https") return true;
    if (url.toString().compare("about:blank", Qt::CaseInsensitive) == 0) return true;
    // Comes before the comparison with the source, so a file URL that names a host is refused even
    // if it is the source itself.
    if (scheme == "file" && !url.host().isEmpty()) return false;
    // Fragments are ignored, so jumps to anchors inside the source page are accepted.
    return url.adjusted(QUrl::RemoveFragment) == source_.adjusted(QUrl::RemoveFragment);
  }

 private:
  QUrl source_;
};

// The viewer window. It turns commands into geometry, visibility and scripts, and pointer messages
// from the page into window moves and events for the registry.
class HostWindow : public QWidget {
 public:
  HostWindow(const ViewerHostConfig& config, QLocalSocket* socket)
      : config_(config), socket_(socket) {
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Showing the window must not take the focus from the program the operator is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QString::fromStdString(fmt::format("媒体 Viewer — {}", config.source.title)));
    setGeometry(config.x, config.y, std::max(config.width, kMinViewerWidth), std::max(config.height, kMinViewerHeight));
    setStyleSheet("background:#212830");
  }

  // Picks one of three contents: a generated video page, the source's own address, or the fallback
  // page. Only the first and the last fill `page`; the scripts are added in all three cases.
  void build_web_view() {
    profile_ = new QWebEngineProfile(this);  // off the record: nothing of the page stays on disk
    QByteArray page;
    QUrl source;
    const bool video = config_.source.is_video;
    std::optional<std::filesystem::path> media;
    if (video) {
      // Only a video with a file URL gives the handler a file. A video from the web keeps its own
      // address in the page, and the media address then answers not found.
      if (config_.source.uri.starts_with("file:")) media = config_.source.external_path;
      const std::string src = media ? kMediaUrl.toString().toStdString() : config_.source.uri;
      page = QByteArray::fromStdString(video_page_html(src, config_.autoplay));
      source = kPageUrl;
    } else if (config_.source.browser_native) {
      source = QUrl(QString::fromStdString(config_.source.uri));
    } else {
      page = QByteArray::fromStdString(fallback_page_html(config_.source));
      source = kPageUrl;
    }
    profile_->installUrlSchemeHandler(kScheme, new MediaSchemeHandler(page, media, profile_));
    auto* web_page = new MediaPage(profile_, source, this);
    QWebEngineSettings* settings = web_page->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // Play commands from the viewer come without a user gesture, so the engine must not demand
    // one; the playback script decides instead what may play.
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);

    // The channel lives in a script world of its own: the page's scripts cannot reach it.
    auto* channel = new QWebChannel(web_page);
    // The name has to be "host", because the bridge looks the object up as channel.objects.host.
    channel->registerObject(QStringLiteral("host"), new PageChannel([this](const QString& text) { page_message(text); }, channel));
    web_page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    QFile channel_script(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    channel_script.open(QIODevice::ReadOnly);
    // The library defines the QWebChannel class that the bridge constructs, so it has to stand
    // first in the joined script.
    const QString bridge = QString::fromUtf8(channel_script.readAll()) + "\n" +
                           QString::fromUtf8(ipc_bridge_script().data(), static_cast<int>(ipc_bridge_script().size()));
    add_script(web_page, "vorn-ipc", bridge);
    add_script(web_page, "vorn-pan", QString::fromUtf8(pan_script().data(), static_cast<int>(pan_script().size())));
    add_script(web_page, "vorn-playback", QString::fromStdString(playback_script(config_.autoplay, video)));

    view_ = new QWebEngineView(this);
    view_->setPage(web_page);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    // The same colour as #212830 in the pages and the style sheet (0x21 is 33, 0x28 is 40, 0x30 is
    // 48), so the view matches them before the page has painted.
    web_page->setBackgroundColor(QColor(33, 40, 48));
    // Loading comes last: scripts injected at document creation must be in place before the
    // document exists.
    web_page->load(source);
  }

  // Does nothing until the web view is built. The script runs in the same world as the injected
  // ones, since the play and pause hooks exist only there.
  void run_script(std::string_view script) {
    if (view_)
      view_->page()->runJavaScript(QString::fromUtf8(script.data(), static_cast<int>(script.size())),
                                   QWebEngineScript::ApplicationWorld);
  }

  void command(const ViewerCommand& command) {
    if (const auto* target = std::get_if<viewer_command::Target>(&command)) {
      setGeometry(target->rect.x, target->rect.y, std::max(target->rect.width, kMinViewerWidth),
                  std::max(target->rect.height, kMinViewerHeight));
      // A Target is what brings a hidden window back; Play alone leaves it hidden.
      if (!isVisible()) show();
    } else if (std::holds_alternative<viewer_command::Play>(command)) {
      run_script(play_script());
    } else if (std::holds_alternative<viewer_command::Pause>(command)) {
      run_script(pause_script());
    } else if (std::holds_alternative<viewer_command::Hide>(command)) {
      // Hiding the widget does not stop the page, so the media is paused first, whether or not a
      // Pause came before.
      run_script(pause_script());
      hide();
    }
  }

  void page_message(const QString& text) {
    const std::string message = text.toStdString();
    if (message == "external") {
      open_externally();
      return;
    }
    const auto pan = parse_pan_message(message);
    if (!pan) return;
    switch (pan->kind) {
      case PanKind::Start:
        if (!pan->point) return;
        panning_ = true;
        pan_start_ = *pan->point;
        // The window and pointer positions at the start are kept, and each move is computed from
        // them rather than from the previous move, so rounding and lost messages do not add up.
        // With the window at 100,50 and a press at 500,300, a pointer at 520,290 puts the window
        // at 120,40.
        pan_origin_ = {frameGeometry().x(), frameGeometry().y()};
        send(host_event::Interacting{true});
        break;
      case PanKind::Move:
        // A move without a start has no origin to count from and is ignored.
        if (!panning_ || !pan->point) return;
        move(pan_origin_.first + pan->point->first - pan_start_.first,
             pan_origin_.second + pan->point->second - pan_start_.second);
        break;
      case PanKind::End:
        // The point is not looked at, because a drag ended by a lost focus carries 0,0.
        panning_ = false;
        send(host_event::Interacting{false});
        publish_rect();
        break;
      case PanKind::Other: break;
    }
  }

  // Called at the end of a drag and on closing, not after a Target, so the viewer hears only of
  // positions the operator chose. The revision advances before sending because the registry reads
  // 0 as nothing reported.
  void publish_rect() {
    rev_ = next_rect_rev(rev_);
    const QRect r = frameGeometry();
    send(host_event::Rect{ViewerRect{r.x(), r.y(), r.width(), r.height()}, rev_});
  }

  void send(const HostEvent& event) {
    if (socket_->state() != QLocalSocket::ConnectedState) return;
    socket_->write(QByteArray::fromStdString(host_event_line(event)));
    // Pushes the line out at once instead of waiting for the event loop, which matters on closing,
    // when the process is about to quit.
    socket_->flush();
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    publish_rect();
    QWidget::closeEvent(event);
    // Quitting has to be explicit, as the application is told not to end with its last window.
    QApplication::quit();
  }

 private:
  // A drawing names the file: the operator confirms the hand-over, naming the file; programs and
  // scripts are never handed over.
  void open_externally() {
    const auto& path = config_.source.external_path;
    if (!path) return;
    const QString shown = QString::fromStdString(path->string());
    // Anything but Confirm ends here, Allowed included; there is no path that opens the file
    // without a question.
    if (local_file_with_system_program(*path) != LocalFileUse::Confirm) {
      QMessageBox::warning(this, windowTitle(), QStringLiteral("此文件不能用系统程序打开：\n%1").arg(shown));
      return;
    }
    if (QMessageBox::question(this, windowTitle(), QStringLiteral("用系统程序打开此文件？\n%1").arg(shown)) !=
        QMessageBox::Yes)
      return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(shown));
  }

  static void add_script(QWebEnginePage* page, const char* name, const QString& source) {
    QWebEngineScript script;
    script.setName(QString::fromUtf8(name));
    script.setSourceCode(source);
    // Document creation lies before the page's own scripts, so the playback gate is up before they
    // can start a medium.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
  }

  ViewerHostConfig config_;
  QLocalSocket* socket_;
  QWebEngineProfile* profile_ = nullptr;
  QWebEngineView* view_ = nullptr;
  bool panning_ = false;
  std::pair<std::int32_t, std::int32_t> pan_start_{0, 0};
  std::pair<std::int32_t, std::int32_t> pan_origin_{0, 0};
  std::uint32_t rev_ = 0;
};

}  // namespace

// Returns an empty text after a normal run and otherwise the reason why the viewer could not
// start.
std::string media_viewer_page(const std::filesystem::path& launch_file) {
  auto bytes = platform::read_bounded_file(launch_file, kMaxLaunchFileBytes);
  if (!bytes)
    return fmt::format("无法读取 Viewer 启动参数：{}", platform::bounded_read_error_text(bytes.error(), kMaxLaunchFileBytes));
  // The record is used once and holds the launch key, so it is removed before parsing and is gone
  // even if it proves invalid. A failed removal does not stop the start.
  std::error_code ignored;
  std::filesystem::remove(launch_file, ignored);
  auto config = parse_viewer_host_config(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!config) return fmt::format("Viewer 启动参数无效：{}", config.error());

  // The host ends with the viewer that started it.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // Must follow the prctl call: a parent that ended before it sends no signal any more, but then
  // the parent id has already changed.
  if (static_cast<std::uint32_t>(::getppid()) != config->parent_pid) return "媒体 Viewer 的启动程序已结束";

  // Web engine schemes have to be registered before the application object is created. The Host
  // syntax fits addresses with a host and no port, like those above.
  QWebEngineUrlScheme scheme(kScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);

  // QApplication keeps references to argc and argv for its whole life, hence the static storage.
  static int argc = 1;
  static char name[] = "vorn-media-viewer";
  static char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);

  QLocalSocket socket;
  socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
  socket.connectToServer(QString::fromStdString(config->socket));
  if (!socket.waitForConnected(2000)) return fmt::format("无法连接媒体 Viewer：{}", socket.errorString().toStdString());
  // The registry takes the first line of a connection as the greeting and drops the connection if
  // it is anything else.
  socket.write(QByteArray::fromStdString(host_event_line(host_event::Hello{config->launch_key, config->key})));
  socket.flush();

  HostWindow window(*config, &socket);
  window.show();
  // Ready stops the registry's launch deadline, so the time the web engine needs to come up does
  // not count against it.
  window.send(host_event::Ready{});
  window.build_web_view();

  QObject::connect(&socket, &QLocalSocket::readyRead, &window, [&] {
    // Of several placement requests only the newest counts.
    std::optional<ViewerCommand> target;
    while (socket.canReadLine()) {
      const QByteArray line = socket.readLine(kMaxProtocolLine + 2);
      auto command = parse_viewer_command(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
      if (!command) continue;
      if (std::holds_alternative<viewer_command::Target>(*command)) {
        target = std::move(command);
        continue;
      }
      // A waiting Target is applied before the next command of another kind, which keeps their
      // order. The lines Target A, Target B, Play, Target C lead to B, Play, C.
      if (target) {
        window.command(*target);
        target.reset();
      }
      window.command(*command);
    }
    if (target) window.command(*target);
    // What is left has no line end yet; once it exceeds the limit the connection is cut, and the
    // disconnect below ends the process.
    if (socket.bytesAvailable() > static_cast<qint64>(kMaxProtocolLine)) socket.abort();
  });
  QObject::connect(&socket, &QLocalSocket::disconnected, &application, &QApplication::quit);
  QTimer parent_check;
  QObject::connect(&parent_check, &QTimer::timeout, &application, [&] {
    if (static_cast<std::uint32_t>(::getppid()) != config->parent_pid) QApplication::quit();
  });
  parent_check.start(100);
  QApplication::exec();
  return {};
}

}  // namespace vorn::previewer::media

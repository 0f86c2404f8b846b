#include "previewer/media_viewer/web_host/host_window.hpp"

#include <array>
#include <string_view>
#include <utility>

#include <cctype>
#include <cstring>
#include <optional>

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QLocalSocket>
#include <QMessageBox>
#include <QMimeDatabase>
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
#include <QWindow>

#include <fmt/format.h>

#include "i18n/ui_text.hpp"
#include "previewer/panels/settings/display_settings.hpp"
#include "previewer/media_viewer/hover_frame.hpp"
#include "previewer/media_viewer/media_sources.hpp"
#include "previewer/media_viewer/page_content.hpp"
#include "previewer/media_viewer/web_host/page_channel.hpp"

namespace vorn::previewer::media {
namespace {

// The page and its one media file are served from memory and from that file by our own scheme:
// nothing is written to disk, and the page can reach no other file.
constexpr char kScheme[] = "vorn-media";
const QUrl kPageUrl(QStringLiteral("vorn-media://host/page.html"));
const QUrl kMediaUrl(QStringLiteral("vorn-media://host/media"));

// A move or resize of the operator ends when the window stays still this long.
constexpr int kSettleMilliseconds = 300;

class MediaSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  MediaSchemeHandler(QByteArray page, std::optional<std::filesystem::path> media, QObject* parent)
      : QWebEngineUrlSchemeHandler(parent), page_(std::move(page)), media_(std::move(media)) {}

  void requestStarted(QWebEngineUrlRequestJob* job) override {
    const QUrl url = job->requestUrl().adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (url == kPageUrl) {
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
  MediaPage(QWebEngineProfile* profile, QUrl source, QObject* parent)
      : QWebEnginePage(profile, parent), source_(source.toString(QUrl::FullyEncoded).toStdString()) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    return page_navigation_allowed(url.toString(QUrl::FullyEncoded).toStdString(), source_);
  }

 private:
  std::string source_;
};

// Local documents that can run scripts or pull in other files are served by our scheme as its one
// media file: whatever they name beside them is out of their reach.
bool served_in_isolation(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".html" || extension == ".htm" || extension == ".svg" || extension == ".xml";
}

void add_script(QWebEnginePage* page, const char* name, const QString& source) {
  QWebEngineScript script;
  script.setName(QString::fromUtf8(name));
  script.setSourceCode(source);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::ApplicationWorld);
  script.setRunsOnSubFrames(false);
  page->scripts().insert(script);
}

QString qt_text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The caption in the language of the viewer's panels: the host reads the same choice of language.
std::string viewer_title(std::string_view page_title) {
  const i18n::UiText texts = i18n::UiText::load(load_display_settings(settings_file_path()).language);
  const std::array<std::pair<std::string_view, std::string_view>, 1> arguments{{{"title", page_title}}};
  return texts.format("media.viewerTitle", arguments);
}

}  // namespace

void register_media_scheme() {
  static const bool registered = [] {
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
    return true;
  }();
  (void)registered;
}

HostWindow::HostWindow(const ViewerHostConfig& config, QLocalSocket* socket) : config_(config), socket_(socket) {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowTitle(QString::fromStdString(viewer_title(config.source.title)));
  asked_ = QRect(config.x, config.y, std::max(config.width, kMinViewerWidth), std::max(config.height, kMinViewerHeight));
  setGeometry(asked_);
  setStyleSheet("background:#212830");
  settle_.setSingleShot(true);
  QObject::connect(&settle_, &QTimer::timeout, this, [this] {
    set_interacting(false);
    publish_rect();
  });
}

void HostWindow::build_web_view() {
  profile_ = new QWebEngineProfile(this);  // off the record: nothing of the page stays on disk
  QByteArray page;
  QUrl source;
  const bool video = config_.source.is_video;
  std::optional<std::filesystem::path> media;
  if (video) {
    if (config_.source.uri.starts_with("file:")) media = config_.source.external_path;
    const std::string src = media ? kMediaUrl.toString().toStdString() : config_.source.uri;
    page = QByteArray::fromStdString(video_page_html(src, config_.autoplay));
    source = kPageUrl;
  } else if (config_.source.browser_native) {
    const auto& file = config_.source.external_path;
    if (config_.source.uri.starts_with("file:") && file && served_in_isolation(*file)) {
      media = file;
      source = kMediaUrl;
    } else {
      source = QUrl(QString::fromStdString(config_.source.uri));
    }
  } else {
    page = QByteArray::fromStdString(fallback_page_html(config_.source));
    source = kPageUrl;
  }
  profile_->installUrlSchemeHandler(kScheme, new MediaSchemeHandler(page, media, profile_));
  auto* web_page = new MediaPage(profile_, source, this);
  QWebEngineSettings* settings = web_page->settings();
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  // The built-in PDF viewer is a plugin: without it a PDF attachment is a download, and the window stays empty.
  settings->setAttribute(QWebEngineSettings::PluginsEnabled, true);

  // The channel lives in a script world of its own: the page's scripts cannot reach it.
  auto* channel = new QWebChannel(web_page);
  channel->registerObject(QStringLiteral("host"), new PageChannel([this](const QString& text) { page_message(text); }, channel));
  web_page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
  QFile channel_script(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  channel_script.open(QIODevice::ReadOnly);
  const QString bridge = QString::fromUtf8(channel_script.readAll()) + "\n" + qt_text(ipc_bridge_script());
  add_script(web_page, "vorn-ipc", bridge);
  add_script(web_page, "vorn-pan", qt_text(pan_script()));
  add_script(web_page, "vorn-playback", QString::fromStdString(playback_script(config_.autoplay, video)));

  view_ = new QWebEngineView(this);
  view_->setPage(web_page);
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  web_page->setBackgroundColor(QColor(33, 40, 48));
  QObject::connect(web_page, &QWebEnginePage::loadFinished, this, [this](bool ok) { page_loaded_ = page_loaded_ || ok; });
  QObject::connect(web_page, &QWebEnginePage::renderProcessTerminated, this,
                   [this](const QWebEnginePage::RenderProcessTerminationStatus& status, int code) {
                     // An engine that could not start reports a status outside the enumeration (-1):
                     // its bytes are read as a number, never as the enumeration.
                     static_assert(sizeof status == sizeof(int));
                     int raw = 0;
                     std::memcpy(&raw, &status, sizeof raw);
                     if (raw == QWebEnginePage::NormalTerminationStatus || page_loaded_) return;
                     // The web engine never showed the page: the host ends with the failure, so that
                     // the viewer can say so instead of leaving an empty window on the screen.
                     engine_failure_ = fmt::format("WebView2 初始化失败：{}", code);
                     QApplication::quit();
                   });
  web_page->load(source);
}

void HostWindow::run_script(std::string_view script) {
  if (view_) view_->page()->runJavaScript(qt_text(script), QWebEngineScript::ApplicationWorld);
}

void HostWindow::command(const ViewerCommand& command) {
  if (const auto* target = std::get_if<viewer_command::Target>(&command)) {
    asked_ = QRect(target->rect.x, target->rect.y, std::max(target->rect.width, kMinViewerWidth),
                   std::max(target->rect.height, kMinViewerHeight));
    setGeometry(asked_);
    if (!isVisible()) show();
  } else if (std::holds_alternative<viewer_command::Play>(command)) {
    run_script(play_script());
  } else if (std::holds_alternative<viewer_command::Pause>(command)) {
    run_script(pause_script());
  } else if (std::holds_alternative<viewer_command::Hide>(command)) {
    run_script(pause_script());
    if (framed_) set_framed(false);
    hide();
  }
}

void HostWindow::page_message(const QString& text) {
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
      pan_origin_ = {frameGeometry().x(), frameGeometry().y()};
      set_interacting(true);
      break;
    case PanKind::Move: {
      if (!panning_ || !pan->point) return;
      const QPoint to(pan_origin_.first + pan->point->first - pan_start_.first,
                      pan_origin_.second + pan->point->second - pan_start_.second);
      asked_.moveTopLeft(to + (geometry().topLeft() - frameGeometry().topLeft()));
      move(to);
      break;
    }
    case PanKind::End:
      panning_ = false;
      set_interacting(false);
      publish_rect();
      break;
    case PanKind::Other: break;
  }
}

void HostWindow::hover_step() {
  if (!isVisible()) return;
  const QPoint cursor = QCursor::pos();
  const QRect outer = frameGeometry();
  const bool inside = point_inside(cursor.x(), cursor.y(), outer.x(), outer.y(), outer.width(), outer.height());
  if (const std::optional<bool> wanted = hover_frame_change(inside, framed_, interacting_)) set_framed(*wanted);
}

void HostWindow::set_framed(bool framed) {
  framed_ = framed;
  // The native window changes its decoration in place: no new window, no move, no activation.
  if (QWindow* window = windowHandle()) window->setFlag(Qt::FramelessWindowHint, !framed);
}

void HostWindow::set_interacting(bool on) {
  if (interacting_ == on) return;
  interacting_ = on;
  send(host_event::Interacting{on});
}

void HostWindow::operator_moved() {
  if (panning_ || !framed_ || geometry() == asked_) return;
  set_interacting(true);
  settle_.start(kSettleMilliseconds);
}

void HostWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  operator_moved();
}

void HostWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  operator_moved();
}

void HostWindow::publish_rect() {
  rev_ = next_rect_rev(rev_);
  const QRect r = frameGeometry();
  // What the window shows now is what it asked for: a later notice of this move is no drag.
  asked_ = geometry();
  send(host_event::Rect{ViewerRect{r.x(), r.y(), r.width(), r.height()}, rev_});
}

void HostWindow::send(const HostEvent& event) {
  if (!socket_ || socket_->state() != QLocalSocket::ConnectedState) return;
  socket_->write(QByteArray::fromStdString(host_event_line(event)));
  socket_->flush();
}

void HostWindow::closeEvent(QCloseEvent* event) {
  publish_rect();
  QWidget::closeEvent(event);
  QApplication::quit();
}

// A drawing names the file: the operator confirms the hand-over, naming the file; programs and
// scripts are never handed over.
void HostWindow::open_externally() {
  const auto& path = config_.source.external_path;
  if (!path) return;
  const QString shown = QString::fromStdString(path->string());
  if (local_file_with_system_program(*path) != LocalFileUse::Confirm) {
    QMessageBox::warning(this, windowTitle(), QStringLiteral("此文件不能用系统程序打开：\n%1").arg(shown));
    return;
  }
  if (QMessageBox::question(this, windowTitle(), QStringLiteral("用系统程序打开此文件？\n%1").arg(shown)) !=
      QMessageBox::Yes)
    return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(shown));
}

}  // namespace vorn::previewer::media

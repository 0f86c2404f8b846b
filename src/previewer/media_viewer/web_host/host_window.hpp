#pragma once

// The media viewer host's window: a borderless, top-most tool window with a web view that shows one
// media source. It follows the viewer's commands, moves with the page's middle-button drags, shows
// its caption frame while the pointer is over it, and reports the operator's moves and sizes back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <QTimer>
#include <QWidget>

#include "previewer/media_viewer/host_protocol.hpp"
#include "previewer/media_viewer/launch_record.hpp"

class QLocalSocket;
class QWebEngineProfile;
class QWebEngineView;

namespace vorn::previewer::media {

// Makes the scheme that serves the page and its media file from memory known to the web engine;
// before the application object exists, once per process.
void register_media_scheme();

class HostWindow : public QWidget {
 public:
  HostWindow(const ViewerHostConfig& config, QLocalSocket* socket);

  // The web view with its page, channel and scripts; after the window was shown.
  void build_web_view();
  void command(const ViewerCommand& command);
  // A text the page posted on its channel.
  void page_message(const QString& text);
  // One look at the pointer: the caption frame comes while the pointer is over the window and goes
  // when it left, unless the operator is moving or sizing the window.
  void hover_step();
  void publish_rect();
  void send(const HostEvent& event);

  QWebEngineView* view() const { return view_; }
  // Why the web engine did not show the page, when it failed before it ever did.
  const std::optional<std::string>& engine_failure() const { return engine_failure_; }
  bool framed() const { return framed_; }
  bool interacting() const { return interacting_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void run_script(std::string_view script);
  void set_framed(bool framed);
  void set_interacting(bool on);
  // A move or resize the window did not ask for itself: the operator drags its frame.
  void operator_moved();
  void open_externally();

  ViewerHostConfig config_;
  QLocalSocket* socket_;
  QWebEngineProfile* profile_ = nullptr;
  QWebEngineView* view_ = nullptr;
  bool page_loaded_ = false;
  std::optional<std::string> engine_failure_;
  bool panning_ = false;
  bool interacting_ = false;
  bool framed_ = false;
  // The rectangle the window last asked for (position and size of its client area).
  QRect asked_;
  // The operator's move or resize counts as ended once the window stayed still this long.
  QTimer settle_;
  std::pair<std::int32_t, std::int32_t> pan_start_{0, 0};
  std::pair<std::int32_t, std::int32_t> pan_origin_{0, 0};
  std::uint32_t rev_ = 0;
};

}  // namespace vorn::previewer::media

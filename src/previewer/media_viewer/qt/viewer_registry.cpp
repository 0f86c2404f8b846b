/*
 * Starts one host process per media key and tracks it until it ends. launch writes a record,
 * starts the program with the record's path and arms a deadline; the host connects to the shared
 * local server, identifies itself, and its event lines then update its entry. Callers are not
 * called back: they poll readiness, rectangles and failures. Entries leave the map through drop,
 * which also ends the process, the socket and the timer. Signals arrive through the Qt event loop
 * of the thread that owns the registry, so that loop has to run.
 */
#include "previewer/media_viewer/qt/viewer_registry.hpp"

#include <chrono>
#include <csignal>
#include <map>
#include <sys/prctl.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QVariant>

#include <fmt/format.h>

#include "previewer/media_viewer/host_protocol.hpp"
#include "previewer/media_viewer/launch_record.hpp"

namespace vorn::previewer::media {
// Outside the anonymous namespace: the registry's state, a class with linkage, holds these.
namespace viewer_registry_entries {

// What is known of one host. The Qt objects are deleted by the event loop at times of their own,
// so they are held by pointers that turn null then.
struct Entry {
  QPointer<QProcess> process;
  QPointer<QLocalSocket> socket;
  QPointer<QTimer> deadline;
  std::string launch_key;
  std::filesystem::path launch_file;
  bool ready = false;
  bool interacting = false;
  std::optional<ViewerRect> reported;
  // Revision of `reported`; 0 means that no rectangle has arrived.
  std::uint32_t reported_rev = 0;
  // Revision that poll_rect handed out last; equal to `reported_rev` when there is nothing new.
  std::uint32_t last_rev = 0;
};

}  // namespace viewer_registry_entries

namespace {

using viewer_registry_entries::Entry;

// Time from starting the process to its Ready event.
constexpr std::chrono::milliseconds kLaunchDeadline{4000};

void remove_quietly(const std::filesystem::path& path) {
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove(path, ignored);
}

// The host dies with the viewer, and a host whose viewer already ended does not start.
class HostProcess : public QProcess {
 public:
  explicit HostProcess(pid_t parent) {
    // Runs in the child between fork and exec, where only simple system calls are allowed. The
    // parent's id is taken before the fork, because the child can no longer ask for it if the
    // parent is already gone.
    setChildProcessModifier([parent] {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      // A parent that ended before the prctl call sends no signal, so its id is compared
      // afterwards.
      if (::getppid() != parent) ::_exit(1);
    });
  }
};

}  // namespace

// Signal handlers hold a plain pointer to this object, so it lives on the heap at a fixed address
// as long as the registry does.
struct MediaViewerRegistry::State {
  std::map<std::uint64_t, Entry> entries;
  std::vector<std::pair<std::uint64_t, std::string>> failures;
  std::optional<std::filesystem::path> folder;
  std::string socket_name;
  std::unique_ptr<QLocalServer> server;
  std::filesystem::path program;

  // Returns an error text, or nothing when the server listens. One server serves all hosts, and
  // its name goes into each launch record.
  std::optional<std::string> ensure_server() {
    if (server && server->isListening()) return std::nullopt;
    server = std::make_unique<QLocalServer>();
    // An abstract name leaves no file behind, whatever way the viewer ends; the launch key keeps
    // other local programs out.
    server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    socket_name = fmt::format("vorn-media-{}-{}", ::getpid(), random_launch_key());
    if (!server->listen(QString::fromStdString(socket_name))) return server->errorString().toStdString();
    QObject::connect(server.get(), &QLocalServer::newConnection, server.get(), [this] {
      while (QLocalSocket* socket = server->nextPendingConnection()) greet(socket);
    });
    return std::nullopt;
  }

  // Launch records lie in a private folder while hosts start; the folder goes once none is starting.
  std::optional<std::string> ensure_folder() {
    if (folder) return std::nullopt;
    auto made = make_private_launch_folder();
    if (!made) return made.error();
    folder = *made;
    return std::nullopt;
  }

  void tidy_folder() {
    for (const auto& [key, entry] : entries)
      if (!entry.ready) return;
    if (!folder) return;
    std::error_code ignored;
    std::filesystem::remove_all(*folder, ignored);
    folder.reset();
  }

  // A peer speaks for a host only after presenting the launch key of a host that is starting.
  void greet(QLocalSocket* socket) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
      // The property marks a connection that has been accepted and names its entry; until it is
      // set, only a greeting is considered.
      if (!socket->property("vorn_key").isValid()) {
        // The first line may come in pieces; the handler waits for the rest, but not beyond the
        // length limit.
        if (!socket->canReadLine()) {
          if (socket->bytesAvailable() > static_cast<qint64>(kMaxProtocolLine)) socket->abort();
          return;
        }
        const QByteArray line = socket->readLine(kMaxProtocolLine + 2);
        const auto hello = parse_host_event(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
        const auto* greeting = hello ? std::get_if<host_event::Hello>(&*hello) : nullptr;
        const auto it = greeting ? entries.find(greeting->key) : entries.end();
        // Refused are a first line that is no greeting, an unknown key, a host that already has a
        // connection, and a launch key that differs from the one in the record.
        if (it == entries.end() || it->second.socket || it->second.launch_key != greeting->launch_key) {
          socket->abort();
          return;
        }
        it->second.socket = socket;
        socket->setProperty("vorn_key", QVariant::fromValue<qulonglong>(greeting->key));
      }
      // An accepted greeting runs on into this loop, since Ready may have arrived in the same read
      // and would bring no further signal.
      const std::uint64_t key = socket->property("vorn_key").toULongLong();
      while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(kMaxProtocolLine + 2);
        const auto event = parse_host_event(std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
        if (event) on_event(key, *event);
      }
      if (socket->bytesAvailable() > static_cast<qint64>(kMaxProtocolLine)) socket->abort();
    });
  }

  void on_event(std::uint64_t key, const HostEvent& event) {
    const auto it = entries.find(key);
    if (it == entries.end()) return;
    Entry& entry = it->second;
    if (std::holds_alternative<host_event::Ready>(event)) {
      // Has to be set before tidy_folder, which keeps the folder while any entry is not ready.
      entry.ready = true;
      remove_quietly(entry.launch_file);
      if (entry.deadline) entry.deadline->stop();
      tidy_folder();
    } else if (const auto* rect = std::get_if<host_event::Rect>(&event)) {
      entry.reported = rect->rect;
      entry.reported_rev = rect->rev;
    } else if (const auto* interacting = std::get_if<host_event::Interacting>(&event)) {
      entry.interacting = interacting->on;
    }
  }

  // Drops the entry and notes the reason for take_launch_failures. A second report of the same end
  // finds no entry, so a launch fails at most once.
  void fail(std::uint64_t key, std::string text) {
    const auto it = entries.find(key);
    if (it == entries.end()) return;
    drop(it, true);
    failures.emplace_back(key, std::move(text));
  }

  // Invalidates the iterator and every reference to the entry. It can run inside a signal of the
  // very process or timer it removes, so these are deleted later rather than at once.
  void drop(std::map<std::uint64_t, Entry>::iterator it, bool terminate) {
    Entry& entry = it->second;
    remove_quietly(entry.launch_file);
    if (entry.deadline) entry.deadline->deleteLater();
    if (entry.socket) entry.socket->abort();
    if (QProcess* process = entry.process.data()) {
      // Without this, killing the process would emit finished and lead back into fail while the
      // entry is being removed.
      QObject::disconnect(process, nullptr, nullptr, nullptr);
      if (terminate && process->state() != QProcess::NotRunning) {
        process->kill();
        // Waits at most 100 ms, so closing a viewer does not block the caller for long.
        process->waitForFinished(100);
      }
      process->deleteLater();
    }
    // Erased before tidying, or an entry that never became ready would hold the folder.
    entries.erase(it);
    tidy_folder();
  }

  // True means that the line was given to the socket, not that the host has acted on it.
  bool send(std::uint64_t key, const ViewerCommand& command) {
    const auto it = entries.find(key);
    if (it == entries.end() || !it->second.socket) return false;
    it->second.socket->write(QByteArray::fromStdString(viewer_command_line(command)));
    it->second.socket->flush();
    return true;
  }

  // More than a query: an entry found dead is dropped, without a failure being noted. A starting
  // host counts as alive without a socket; a ready one needs a connected socket as well as a
  // running process.
  bool alive(std::uint64_t key) {
    const auto it = entries.find(key);
    if (it == entries.end()) return false;
    const Entry& entry = it->second;
    if (!entry.process || entry.process->state() == QProcess::NotRunning ||
        (entry.ready && (!entry.socket || entry.socket->state() != QLocalSocket::ConnectedState))) {
      drop(it, true);
      return false;
    }
    return true;
  }
};

// By default the host is this same executable, started with another argument. If the link cannot
// be read the path stays empty, and launch reports that.
MediaViewerRegistry::MediaViewerRegistry() : state_(std::make_unique<State>()) {
  std::error_code ec;
  state_->program = std::filesystem::read_symlink("/proc/self/exe", ec);
}

MediaViewerRegistry::~MediaViewerRegistry() {
  while (!state_->entries.empty()) state_->drop(state_->entries.begin(), true);
  // Connections belong to the server as its children, so the entries are dropped first, while
  // their sockets still exist.
  state_->server.reset();
  if (state_->folder) {
    std::error_code ignored;
    // Covers a folder that was made for a launch which never got an entry.
    std::filesystem::remove_all(*state_->folder, ignored);
  }
}

// One registry per thread, since the Qt objects in it belong to the thread that created them.
MediaViewerRegistry& MediaViewerRegistry::instance() {
  thread_local MediaViewerRegistry registry;
  return registry;
}

void MediaViewerRegistry::set_host_program(std::filesystem::path program) { state_->program = std::move(program); }

// An empty result means that the process was asked to start, not that it is up; later failures
// come through take_launch_failures.
std::optional<std::string> MediaViewerRegistry::launch(const LaunchRequest& request) {
  // Ends an earlier host of the same key, so the entry created below starts from its default
  // values.
  close(request.key);
  if (auto error = state_->ensure_server()) return fmt::format("无法写入 Viewer 启动参数：{}", *error);
  if (auto error = state_->ensure_folder()) return fmt::format("无法写入 Viewer 启动参数：{}", *error);
  ViewerHostConfig config;
  config.key = request.key;
  config.parent_pid = static_cast<std::uint32_t>(::getpid());
  config.owner_hwnd = request.owner;
  config.source = request.source;
  config.x = request.rect.x;
  config.y = request.rect.y;
  config.width = std::max(request.rect.width, kMinViewerWidth);
  config.height = std::max(request.rect.height, kMinViewerHeight);
  config.autoplay = request.autoplay;
  config.socket = state_->socket_name;
  config.launch_key = random_launch_key();
  auto text = serialize_viewer_host_config(config);
  if (!text) return text.error();
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const long long nanos = std::max<long long>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
  const std::filesystem::path file =
      *state_->folder / fmt::format("tvl-media-viewer-{}-{}-{}.json", ::getpid(), request.key, nanos);
  if (auto written = write_exclusive_file(file, *text); !written)
    return fmt::format("无法写入 Viewer 启动参数：{}", written.error());
  if (state_->program.empty()) {
    // The record has already been written here, and no entry exists that would clean it up.
    remove_quietly(file);
    return fmt::format("无法定位当前程序：{}", "/proc/self/exe");
  }

  // The entry must exist before the process starts, because the handlers look it up by key.
  Entry& entry = state_->entries[request.key];
  entry.launch_key = config.launch_key;
  entry.launch_file = file;
  auto* process = new HostProcess(::getpid());
  entry.process = process;
  const std::uint64_t key = request.key;
  State* state = state_.get();
  // After a clean end the entry stays, so the last rectangle can still be polled, until alive
  // finds the process not running.
  QObject::connect(process, &QProcess::finished, process, [state, key](int code, QProcess::ExitStatus status) {
    const auto it = state->entries.find(key);
    if (it == state->entries.end()) return;
    // A host whose window came up ends with 0 when the operator closes it; any other end (its web
    // engine did not start, or it broke down) is a failure too.
    if (it->second.ready && status == QProcess::NormalExit && code == 0) return;
    state->fail(key, fmt::format("媒体 Viewer 启动失败：{}", code));
  });
  QObject::connect(process, &QProcess::errorOccurred, process, [state, key, process](QProcess::ProcessError error) {
    // A process that fails to start emits no finished signal, while a crash does and is handled
    // above.
    if (error != QProcess::FailedToStart) return;
    state->fail(key, fmt::format("无法启动独立媒体 Viewer：{}", process->errorString().toStdString()));
  });
  auto* deadline = new QTimer(process);
  deadline->setSingleShot(true);
  QObject::connect(deadline, &QTimer::timeout, process, [state, key] {
    const auto it = state->entries.find(key);
    if (it != state->entries.end() && !it->second.ready) state->fail(key, "媒体 Viewer 启动超时");
  });
  entry.deadline = deadline;
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->start(QString::fromStdString(state_->program.string()),
                 {QStringLiteral("--media-viewer-host"), QString::fromStdString(file.string())});
  // start may report a failure at once, which drops the entry, so `entry` must not be used from
  // here on. Process and timer are still valid, as they are deleted only by the event loop.
  deadline->start(kLaunchDeadline);
  return std::nullopt;
}

std::vector<std::pair<std::uint64_t, std::string>> MediaViewerRegistry::take_launch_failures() {
  // Leaves the list empty, so each failure is handed out once.
  return std::exchange(state_->failures, {});
}

bool MediaViewerRegistry::set_target_rect(std::uint64_t key, ViewerRect rect) {
  // May erase the entry, so the lookup has to come after it.
  if (!is_alive(key)) return false;
  rect.width = std::max(rect.width, kMinViewerWidth);
  rect.height = std::max(rect.height, kMinViewerHeight);
  const auto it = state_->entries.find(key);
  // A host still starting keeps its launch rectangle; the request is repeated by the next pass.
  if (!it->second.socket) return false;
  return state_->send(key, viewer_command::Target{rect});
}

std::optional<ViewerRect> MediaViewerRegistry::poll_rect(std::uint64_t key) {
  const auto it = state_->entries.find(key);
  if (it == state_->entries.end()) return std::nullopt;
  Entry& entry = it->second;
  // Only news is returned: with revisions 4 and 5 arriving between two polls, the first poll gives
  // the rectangle of 5 and the next gives nothing.
  if (entry.reported_rev == 0 || entry.reported_rev == entry.last_rev) return std::nullopt;
  entry.last_rev = entry.reported_rev;
  return entry.reported;
}

bool MediaViewerRegistry::is_interacting(std::uint64_t key) const {
  const auto it = state_->entries.find(key);
  return it != state_->entries.end() && it->second.interacting;
}

// True says that the host is alive; one that is still starting has no connection, and the commands
// are then not sent.
bool MediaViewerRegistry::hide(std::uint64_t key, bool pause) {
  if (!is_alive(key)) return false;
  if (pause) state_->send(key, viewer_command::Pause{});
  state_->send(key, viewer_command::Hide{});
  return true;
}

void MediaViewerRegistry::play(std::uint64_t key) { state_->send(key, viewer_command::Play{}); }
void MediaViewerRegistry::pause(std::uint64_t key) { state_->send(key, viewer_command::Pause{}); }

void MediaViewerRegistry::close(std::uint64_t key) {
  const auto it = state_->entries.find(key);
  if (it != state_->entries.end()) state_->drop(it, true);
}

bool MediaViewerRegistry::is_alive(std::uint64_t key) { return state_->alive(key); }

bool MediaViewerRegistry::is_ready(std::uint64_t key) const {
  const auto it = state_->entries.find(key);
  return it != state_->entries.end() && it->second.ready;
}

std::optional<std::int64_t> MediaViewerRegistry::host_process_id(std::uint64_t key) const {
  const auto it = state_->entries.find(key);
  if (it == state_->entries.end() || !it->second.process || it->second.process->state() == QProcess::NotRunning)
    return std::nullopt;
  return static_cast<std::int64_t>(it->second.process->processId());
}

// Returns a copy in ascending order, so a caller may close viewers while walking through it.
std::vector<std::uint64_t> MediaViewerRegistry::keys() const {
  std::vector<std::uint64_t> out;
  for (const auto& [key, entry] : state_->entries) out.push_back(key);
  return out;
}

}  // namespace vorn::previewer::media

#include "previewer/qt/shell_runtime.hpp"

#include <cstdlib>
#include <string_view>
#include <utility>

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileDialog>
#include <QAbstractButton>
#include <QMessageBox>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <fmt/format.h>

#include "keyboard/qt/qt_key_events.hpp"
#include "io/last_directory.hpp"
#include "io/path_text.hpp"
#include "io/qt/file_dialogs.hpp"
#include "vorn_core/keyboard/key_events.hpp"
#include "previewer/media_viewer/qt/drawing_area_origin.hpp"
#include "previewer/circuit/qt/speech_announcer.hpp"
#include "previewer/panels/qt/window_icon.hpp"
#include "previewer/qt/main_area_layers.hpp"
#include "previewer/qt/notice_line.hpp"
#include "previewer/qt/toolbar_widget.hpp"
#include "previewer/qt/side_panel_widget.hpp"
#include "previewer/panels/qt/startup_splash.hpp"
#include "previewer/one_to_one_window.hpp"
#include "previewer/qt/dialog_script_fonts.hpp"
#include "previewer/qt/interface_cjk_face.hpp"
#include "previewer/qt/toolkit_translations.hpp"
#include "previewer/qt/main_window.hpp"
#include "previewer/serial/qt/serial_port_reader.hpp"
#include "scene/pipeline/gl/drawing_area.hpp"
#include "scene/view/frame_source/views_frame_source.hpp"

namespace vorn::previewer {
namespace {

// The text over the drawing area while an open runs or after it failed.
std::string status_line(const PreviewerApp& app) {
  if (const auto* loading = std::get_if<load_status::Loading>(&app.load_status)) {
    const unsigned permyriad = loading->progress ? loading->progress->progress.load() : 0;
    return fmt::format("{} {}%", io::path_text(loading->path.filename()), permyriad / 100);
  }
  if (const auto* failed = std::get_if<load_status::Failed>(&app.load_status)) return failed->message;
  return app.status_text.value_or(std::string());
}

// Hands a message made on a worker thread to the receiver, unless it is gone.
void post_to(const std::shared_ptr<Mailbox>& mailbox, PreviewerMessage message) {
  auto held = std::make_shared<PreviewerMessage>(std::move(message));
  std::lock_guard guard(mailbox->lock);
  if (!mailbox->receiver) return;
  auto* runtime = static_cast<ShellRuntime*>(mailbox->receiver);
  QMetaObject::invokeMethod(
      runtime, [runtime, held] { runtime->deliver(std::move(*held)); }, Qt::QueuedConnection);
}

}  // namespace

ShellRuntime::ShellRuntime(std::optional<std::filesystem::path> startup_path, std::optional<DisplayCalibration> settings,
                           std::optional<StartupRead> startup_read)
    : mailbox_(std::make_shared<Mailbox>()) {
  mailbox_->receiver = this;
  // The start-up drawing is always opened through a start-up read; the program begins it before the
  // toolkit is up, and one not begun yet begins here.
  if (startup_path && !startup_read) startup_read = start_startup_read(*startup_path);
  auto [app, boot_task] = settings ? PreviewerApp::boot_with(*settings, startup_path, std::move(startup_read))
                                   : PreviewerApp::boot(startup_path, std::move(startup_read));
  app_ = std::move(app);
  use_cjk_family_of_language(app_.ui_text.current_language);
  use_toolkit_translations_of_language(app_.ui_text);
  enlarge_tibetan_in_dialogs();
  window_ = std::make_unique<MainWindow>(app_.main_window, [this](PreviewerMessage m) { deliver(std::move(m)); });
  media::watch_drawing_area(window_->drawing_area());
  layers_ = new panels::MainAreaLayers(window_->drawing_area());
  toolbar_ = new panels::ToolbarWidget(window_->drawing_area(), [this](PreviewerMessage m) { deliver(std::move(m)); });
  notice_ = new panels::NoticeLine(window_.get());
  // The main area draws in mode 0; its ViewCube, when switched on, has light labels.
  const auto frame_settings = [this] {
    return scene::FrameSettings{0, app_.show_viewcube, {0.88f, 0.90f, 0.94f, 1.0f}};
  };
  pipeline::FrameSource frames = scene::views_frame_source(
      [this] { return app_.scene.get(); }, [this] { return &app_.views; }, frame_settings,
      [this] { return app_.views_await_layout; });
  // While the loading card waits for an opened drawing, a long first preparation and its draw are two
  // frames, and the card turns on in the one between.
  frames.draw_apart = [this] { return app_.card_until_drawn; };
  window_->drawing_area()->set_frame_source(std::move(frames));
  QObject::connect(window_->drawing_area(), &pipeline::DrawingArea::prepared_apart, this, [this] {
    if (deliveries_running_ == 0) deliver(message::StartupTick{});
  });
  // A frame's build notes when it saw the view change (and leaves hatches out for a moment); the
  // frame ticks that draw them back start from that note.
  QObject::connect(window_->drawing_area(), &pipeline::DrawingArea::frame_done, this, [this] { resubscribe(); });
  // The first paint of an opened drawing's laid-out views draws it whole: the loading card leaves the
  // same frame, so that nothing shows between the card and the drawing.
  QObject::connect(window_->drawing_area(), &pipeline::DrawingArea::painted, this, [this] {
    if (!app_.card_until_drawn || app_.views_await_layout) return;
    if (!std::holds_alternative<load_status::Loaded>(app_.load_status)) return;
    layers_->drop_loading_card();
    post(message::DrawingShown{app_.open_generation});
  });
  // Key presses of the application's two windows, with whether a text field took them and which
  // window they were pressed in. What is typed into a dialog, a box or a popup list belongs to it:
  // a path typed into the open dialog runs no commands.
  keys_ = std::make_unique<keyboard::KeyboardEventFilter>([this](const keyboard::KeyboardEvent& event) {
    const std::optional<keyboard::KeyboardMessage> converted = keyboard::shortcut_for_key_event(event);
    if (!converted) return;
    if (const auto* press = std::get_if<keyboard::KeyPressed>(&*converted)) {
      if (const std::optional<WindowId> window = window_of_key(keys_->event_window())) {
        post(message::KeyPressed{*press, *window});
      }
    } else if (const auto* mods = std::get_if<keyboard::ModifiersChanged>(&*converted)) {
      post(message::ModifiersChanged{mods->modifiers});
    }
  });
  qApp->installEventFilter(keys_.get());
  // The speech thread finds out only after an announcement was handed over that nothing can be
  // heard; it tells the application then, so the panel can say so at the first one.
  speech_ = std::make_unique<circuit::SpeechAnnouncer>([mailbox = mailbox_](const circuit::SpeechEvent& event) {
    if (event.kind == circuit::SpeechEvent::Kind::Unavailable)
      post_to(mailbox, message::Circuit{circuit_message::SpeechUnavailable{event.no_sound}});
  });
  circuit::install_speech_output([speech = speech_.get()](circuit::SpeechRequest request) { speech->speak(std::move(request)); },
                                 [speech = speech_.get()] { return speech->availability(); });
  run(std::move(boot_task));
  run(app_.start_up_continuation());
  sync_window();
  resubscribe();
}

ShellRuntime::~ShellRuntime() {
  {
    std::lock_guard guard(mailbox_->lock);
    mailbox_->receiver = nullptr;
  }
  if (keys_) qApp->removeEventFilter(keys_.get());
  if (pointer_filter_) qApp->removeEventFilter(pointer_filter_.get());
  if (panel_window_) {
    panel_window_->removeEventFilter(this);
    delete std::exchange(panel_window_, nullptr);
  }
  for (QTimer*& timer : timers_) {
    delete timer;
    timer = nullptr;
  }
  pool_.waitForDone();
  circuit::install_speech_output({});
  speech_.reset();
}

void ShellRuntime::post(PreviewerMessage message) {
  auto held = std::make_shared<PreviewerMessage>(std::move(message));
  QMetaObject::invokeMethod(
      this, [this, held] { deliver(std::move(*held)); }, Qt::QueuedConnection);
}

void ShellRuntime::deliver(PreviewerMessage message) {
  // A chain of queries that asks again and again must not hold the event loop: past a few answers
  // the rest wait for the next turn.
  constexpr int kAnswersInOneTurn = 8;
  ++deliveries_running_;
  update_and_run(std::move(message));
  for (int handled = 0; !answers_.empty(); ++handled) {
    PreviewerMessage answer = std::move(answers_.front());
    answers_.pop_front();
    if (handled < kAnswersInOneTurn) {
      update_and_run(std::move(answer));
    } else {
      post(std::move(answer));
    }
  }
  --deliveries_running_;
  sync_window();
  resubscribe();
}

void ShellRuntime::update_and_run(PreviewerMessage message) {
  if (observer_) observer_(message);
  const std::size_t index = message.index();
  const auto start = std::chrono::steady_clock::now();
  Task task = app_.update(std::move(message));
  if (timing_observer_) timing_observer_(index, std::chrono::steady_clock::now() - start);
  run(std::move(task));
}

task::WindowAnswer ShellRuntime::answer_for(WindowId window) const {
  task::WindowAnswer answer;
  const QWidget* target = window_of(window);
  if (!target) return answer;
  answer.size = target == window_.get()
                    ? window_->area_size()
                    : Size2{static_cast<float>(target->width()), static_cast<float>(target->height())};
  answer.scale_factor = static_cast<float>(target->devicePixelRatioF());
  answer.handle = static_cast<NativeHandle>(target->winId());
  return answer;
}

QWidget* ShellRuntime::window_of(WindowId window) const {
  if (window_ && window == app_.main_window) return window_.get();
  // Known by its fixed id: the state forgets the 1:1 window before the window is closed.
  if (panel_window_ && window == kOneToOneWindow) return panel_window_;
  return nullptr;
}

std::optional<WindowId> ShellRuntime::window_of_key(const QWindow* window) const {
  if (!window) return std::nullopt;
  if (window_ && window == window_->windowHandle()) return app_.main_window;
  if (panel_window_ && window == panel_window_->windowHandle()) return kOneToOneWindow;
  return std::nullopt;
}

QWidget* ShellRuntime::window_of_handle(NativeHandle handle) const {
  if (panel_window_ && static_cast<NativeHandle>(panel_window_->winId()) == handle) return panel_window_;
  return window_.get();
}

QWidget* ShellRuntime::dialog_owner() const {
  return app_.panels.dialog_owner ? window_of_handle(*app_.panels.dialog_owner) : window_.get();
}

void ShellRuntime::open_panel_window(const task::WindowAction& action) {
  if (!panel_window_) {
    panel_window_ = new panels::SidePanel([this](PreviewerMessage m) { deliver(std::move(m)); });
    panel_window_->resize(static_cast<int>(action.size[0]), static_cast<int>(action.size[1]));
    panel_window_->move(static_cast<int>(action.position[0]), static_cast<int>(action.position[1]));
    panel_window_->sync(app_);
    panel_window_->installEventFilter(this);
  }
  panel_window_->show();
  panel_window_->raise();
}

void ShellRuntime::close_panel_window() {
  if (!panel_window_) return;
  panels::SidePanel* closed = std::exchange(panel_window_, nullptr);
  if (std::exchange(panel_drag_, false)) post(message::OneToOneDragEnded{});
  if (pointer_move_ == closed) end_pointer_move();
  closed->removeEventFilter(this);
  closed->hide();
  // Its own close event or one of its buttons may be what runs this.
  closed->deleteLater();
  post(message::WindowEvent{previewer::WindowEvent{WindowEventKind::Closed, {}, {}, {}}, kOneToOneWindow});
}

void ShellRuntime::follow_pointer_with(QWidget* window) {
  if (!pointer_move_) {
    // Every object's mouse events pass the filter, one event of the window system as several (its
    // window's and each widget's it is offered to): they all carry the same screen position, and the
    // move depends on that alone.
    pointer_filter_ = std::make_unique<EventTap>([this](QEvent* event) {
      if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease) pointer_move_event(event);
    });
    qApp->installEventFilter(pointer_filter_.get());
  }
  pointer_move_ = window;
  pointer_move_anchor_.reset();
}

void ShellRuntime::pointer_move_event(QEvent* event) {
  const bool window_gone = pointer_move_ != window_.get() && pointer_move_ != static_cast<QWidget*>(panel_window_);
  if (event->type() == QEvent::MouseMove && !window_gone) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (!(mouse->buttons() & Qt::LeftButton)) return;
    if (!pointer_move_anchor_) {
      pointer_move_anchor_ = std::pair{mouse->globalPosition(), pointer_move_->pos()};
      return;
    }
    const QPointF travelled = mouse->globalPosition() - pointer_move_anchor_->first;
    pointer_move_->move(pointer_move_anchor_->second + travelled.toPoint());
    return;
  }
  const bool released = event->type() == QEvent::MouseButtonRelease &&
                        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
  if (!released && !window_gone) return;
  end_pointer_move();
}

void ShellRuntime::end_pointer_move() {
  pointer_move_ = nullptr;
  pointer_move_anchor_.reset();
  // The filter may be what runs this.
  if (pointer_filter_) {
    qApp->removeEventFilter(pointer_filter_.get());
    pointer_filter_.release()->deleteLater();
  }
}

bool ShellRuntime::eventFilter(QObject* watched, QEvent* event) {
  if (!panel_window_ || watched != panel_window_) return QObject::eventFilter(watched, event);
  const auto window_event = [this](WindowEventKind kind) {
    previewer::WindowEvent e{kind, {}, {}, {}};
    e.size = {static_cast<float>(panel_window_->width()), static_cast<float>(panel_window_->height())};
    e.position = {static_cast<float>(panel_window_->x()), static_cast<float>(panel_window_->y())};
    post(message::WindowEvent{std::move(e), kOneToOneWindow});
  };
  // A press on the panel's own surface (not taken by one of its controls) drags its content.
  const auto pointer = [this](QEvent* e) {
    const QPointF at = panel_window_->mapFromGlobal(static_cast<QMouseEvent*>(e)->globalPosition());
    return message::CursorMoved{kOneToOneWindow, {static_cast<float>(at.x()), static_cast<float>(at.y())}};
  };
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !panel_drag_) {
        panel_drag_ = true;
        post(message::OneToOneDragStarted{});
        post(pointer(event));
      }
      break;
    case QEvent::MouseMove:
      if (panel_drag_) post(pointer(event));
      break;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && panel_drag_) {
        panel_drag_ = false;
        post(message::OneToOneDragEnded{});
      }
      break;
    case QEvent::Show: window_event(WindowEventKind::Opened); break;
    case QEvent::ActivationChange:
      if (panel_window_->isActiveWindow()) window_event(WindowEventKind::Focused);
      break;
    case QEvent::Move: window_event(WindowEventKind::Moved); break;
    case QEvent::Close:
      // The application decides: the window goes when the state lets it go.
      event->ignore();
      window_event(WindowEventKind::CloseRequested);
      return true;
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

void ShellRuntime::run_window_action(task::WindowAction action) {
  using task::WindowOp;
  QWidget* target = window_of(action.window);
  switch (action.op) {
    case WindowOp::OpenMain:
      if (action.placement) {
        const auto& r = *action.placement;
        window_->setGeometry(r[0], r[1], r[2], r[3]);
      } else {
        window_->resize(static_cast<int>(action.size[0]), static_cast<int>(action.size[1]));
      }
      window_->show();
      break;
    case WindowOp::OpenPanel:
      open_panel_window(action);
      break;
    case WindowOp::Exit:
      QApplication::exit(0);
      break;
    case WindowOp::Close:
      if (target == window_.get()) {
        window_->hide();
        post(message::WindowEvent{previewer::WindowEvent{WindowEventKind::Closed, window_->area_size(), {}, {}},
                                  app_.main_window});
      } else if (target) {
        close_panel_window();
      }
      break;
    case WindowOp::SetHidden:
      if (target) target->hide();
      break;
    case WindowOp::SetWindowed:
      if (target) target->showNormal();
      break;
    case WindowOp::Drag:
      // Without a window manager that moves windows on request, the program moves it itself.
      if (target && target->windowHandle() && !target->windowHandle()->startSystemMove()) follow_pointer_with(target);
      break;
    case WindowOp::Resize:
      if (target) target->resize(static_cast<int>(action.size[0]), static_cast<int>(action.size[1]));
      break;
    case WindowOp::Move:
      if (target) target->move(static_cast<int>(action.position[0]), static_cast<int>(action.position[1]));
      break;
    case WindowOp::SizeQuery:
    case WindowOp::ScaleFactorQuery:
    case WindowOp::NativeHandle:
      break;
  }
  if (action.then) {
    // What a window answers to a query is known now; the answers to its other actions come with the
    // window's own events, at the next turn.
    const bool query = action.op == WindowOp::SizeQuery || action.op == WindowOp::ScaleFactorQuery;
    if (std::optional<PreviewerMessage> next = action.then(answer_for(action.window))) {
      if (query && deliveries_running_ > 0) {
        answers_.push_back(std::move(*next));
      } else {
        post(std::move(*next));
      }
    }
  }
}

void ShellRuntime::run_save_question(task::QuestionBox question) {
  auto answers = std::make_shared<std::array<std::unique_ptr<PreviewerMessage>, 3>>();
  (*answers)[0] = std::move(question.yes);
  (*answers)[1] = std::move(question.discard);
  (*answers)[2] = std::move(question.no);
  auto* box = new QMessageBox(QMessageBox::Warning, QString::fromStdString(question.caption),
                              QString::fromStdString(question.text),
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                              question.owner != 0 ? window_of_handle(question.owner) : dialog_owner());
  const std::array<QMessageBox::StandardButton, 3> kinds{QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel};
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (!question.labels[i].empty()) box->button(kinds[i])->setText(QString::fromStdString(question.labels[i]));
  }
  box->setDefaultButton(QMessageBox::Save);
  box->setEscapeButton(QMessageBox::Cancel);
  box->setWindowFlag(Qt::WindowStaysOnTopHint);
  box->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(box, &QMessageBox::finished, this, [this, box, answers, kinds](int) {
    // A box closed by its title bar counts as Cancel.
    std::size_t answer = 2;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      if (box->clickedButton() == box->button(kinds[i])) answer = i;
    }
    if ((*answers)[answer]) post(std::move(*(*answers)[answer]));
  });
  box->open();
}

void ShellRuntime::run(Task task) {
  std::visit(
      [this](auto& kind) {
        using Kind = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<Kind, task::None>) {
        } else if constexpr (std::is_same_v<Kind, task::Ready>) {
          post(std::move(*kind.message));
        } else if constexpr (std::is_same_v<Kind, task::Batch>) {
          for (Task& t : kind.tasks) run(std::move(t));
        } else if constexpr (std::is_same_v<Kind, task::Background>) {
          auto work = std::make_shared<task::Background>(std::move(kind));
          pool_.start([work, mailbox = mailbox_]() mutable {
            PreviewerMessage result = work->work();
            // What the work held (a stale drawing among it) is released here, off the GUI thread.
            work.reset();
            post_to(mailbox, std::move(result));
          });
        } else if constexpr (std::is_same_v<Kind, task::Release>) {
          auto work = std::make_shared<task::Release>(std::move(kind));
          pool_.start([work]() mutable {
            work->work();
            work.reset();
          });
        } else if constexpr (std::is_same_v<Kind, task::WindowAction>) {
          run_window_action(std::move(kind));
        } else if constexpr (std::is_same_v<Kind, task::FileDialog>) {
          // Made in the folder last picked from, owned by the window that owns dialogs now.
          io::set_dialog_owner_window(dialog_owner());
          QFileDialog* dialog = io::new_file_dialog().release();
          dialog->setWindowTitle(QString::fromStdString(kind.title));
          QStringList filters;
          for (const std::string& f : kind.filters) filters << QString::fromStdString(f);
          dialog->setNameFilters(filters);
          if (kind.save) {
            io::propose_save_target(*dialog, kind.proposed,
                                    io::ExistingDwgRefusal{std::move(kind.existing_dwg_caption),
                                                           std::move(kind.existing_dwg_text)});
          } else {
            dialog->setFileMode(QFileDialog::ExistingFile);
            dialog->setAcceptMode(QFileDialog::AcceptOpen);
            if (!kind.start_folder.empty()) dialog->setDirectory(QString::fromStdString(kind.start_folder.string()));
          }
          io::add_reason_line(*dialog, kind.reason);
          dialog->setAttribute(Qt::WA_DeleteOnClose);
          // Answered once: by the dialog, or with no file when its owner window takes it away unanswered.
          auto answer = std::make_shared<decltype(kind.answer)>(std::move(kind.answer));
          QObject::connect(dialog, &QFileDialog::finished, this, [this, dialog, answer, save = kind.save](int result) {
            if (!*answer) return;
            std::optional<std::filesystem::path> chosen;
            const QStringList files = dialog->selectedFiles();
            if (result == QDialog::Accepted && !files.isEmpty()) {
              chosen = std::filesystem::path(files.front().toLocal8Bit().toStdString());
              // The filter chosen decides the kind of file a save writes.
              if (save) chosen = io::save_target_for_filter(*chosen, dialog->selectedNameFilter());
              io::remember_last_dir(*chosen);
            }
            post(std::exchange(*answer, nullptr)(std::move(chosen)));
          });
          QObject::connect(dialog, &QObject::destroyed, this, [this, answer] {
            if (*answer) post(std::exchange(*answer, nullptr)(std::nullopt));
          });
          dialog->open();
        } else if constexpr (std::is_same_v<Kind, task::QuestionBox>) {
          if (kind.buttons == task::QuestionButtons::SaveDiscardCancel) return run_save_question(std::move(kind));
          auto yes = std::shared_ptr<PreviewerMessage>(std::move(kind.yes));
          auto no = std::shared_ptr<PreviewerMessage>(std::move(kind.no));
          const bool ok_cancel = kind.buttons == task::QuestionButtons::OkCancel;
          const QMessageBox::StandardButton accept = ok_cancel ? QMessageBox::Ok : QMessageBox::Yes;
          const QMessageBox::StandardButton refuse = ok_cancel ? QMessageBox::Cancel : QMessageBox::No;
          // An information box without an owner stands on its own; a question belongs to the window.
          auto* box = new QMessageBox(ok_cancel ? QMessageBox::Information : QMessageBox::Question,
                                      QString::fromStdString(kind.caption), QString::fromStdString(kind.text),
                                      accept | refuse, kind.owner != 0 ? window_of_handle(kind.owner)
                                                       : ok_cancel ? nullptr
                                                                   : dialog_owner());
          box->setDefaultButton(refuse);
          box->setWindowFlag(Qt::WindowStaysOnTopHint);
          box->setAttribute(Qt::WA_DeleteOnClose);
          QObject::connect(box, &QMessageBox::finished, this, [this, box, yes, no, accept](int) {
            const bool accepted = box->clickedButton() == box->button(accept);
            if (accepted && yes) post(std::move(*yes));
            if (!accepted && no) post(std::move(*no));
          });
          box->open();
        } else if constexpr (std::is_same_v<Kind, task::NoticeBox>) {
          auto* box = new QMessageBox(QMessageBox::Warning, QString::fromStdString(kind.caption),
                                      QString::fromStdString(kind.text), QMessageBox::Ok,
                                      kind.owner != 0 ? window_of_handle(kind.owner) : dialog_owner());
          box->setWindowFlag(Qt::WindowStaysOnTopHint);
          box->setAttribute(Qt::WA_DeleteOnClose);
          QObject::connect(box, &QMessageBox::finished, this, [this](int) { post(message::MessageDialogClosed{}); });
          box->open();
        } else if constexpr (std::is_same_v<Kind, task::OpenUrl>) {
          const QUrl url = kind.url.empty() ? QUrl::fromLocalFile(QString::fromStdString(kind.local_file.string()))
                                            : QUrl(QString::fromStdString(kind.url));
          if (!QDesktopServices::openUrl(url) && !kind.failure_text.empty()) {
            run(Task{task::NoticeBox{std::move(kind.failure_caption), std::move(kind.failure_text), 0}});
          }
        }
      },
      task.kind);
}

void ShellRuntime::resubscribe() {
  const Subscriptions wanted = subscription(app_, std::chrono::steady_clock::now());
  for (std::size_t i = 0; i < kSubscriptionCount; ++i) {
    const SubscriptionEntry& entry = wanted[i];
    if (running_[i].same_source(entry)) continue;
    delete timers_[i];
    timers_[i] = nullptr;
    if ((entry.kind == SourceKind::Frames || entry.kind == SourceKind::Timer) && entry.tick) {
      auto* timer = new QTimer();
      timer->setInterval(static_cast<int>(entry.period.count()));
      QObject::connect(timer, &QTimer::timeout, this, [this, tick = entry.tick] { deliver(tick()); });
      timer->start();
      timers_[i] = timer;
      // The frame source gives its first item with the next turn of the event loop, as the first
      // redraw after it started, not a period later: a busy main thread keeps a timer waiting, and a
      // load could end before the loading card saw a single frame tick.
      if (entry.kind == SourceKind::Frames) {
        QMetaObject::invokeMethod(
            this,
            [this, i, started = QPointer<QTimer>(timer), tick = entry.tick] {
              if (started && timers_[i] == started.data()) deliver(tick());
            },
            Qt::QueuedConnection);
      }
    }
    // The input and window listeners run for the whole life of the window.
    if (running_[i].kind == SourceKind::SerialStream) serial_reader_.reset();
    if (entry.kind == SourceKind::SerialStream)
      serial_reader_ = std::make_unique<serial::SerialPortReader>(
          entry.port, this, [this](serial::SerialMessage m) { deliver(message::Serial{std::move(m)}); });
    running_[i] = entry;
  }
}

void ShellRuntime::sync_window() {
  // Without a start in fullscreen nothing more is awaited at start-up: the splash may go.
  if (!app_.start_fullscreen) panels::allow_splash_close();
  if (!window_) return;
  use_cjk_family_of_language(app_.ui_text.current_language);
  use_toolkit_translations_of_language(app_.ui_text);
  const QString title = QString::fromStdString(window_title(app_));
  if (window_->windowTitle() != title) window_->setWindowTitle(title);
  const std::optional<QRect> panel_rect =
      panel_window_ && panel_window_->isVisible() ? std::optional(panel_window_->frameGeometry()) : std::nullopt;
  window_->set_status_line(status_line(app_), panel_rect);
  if (layers_) layers_->sync(app_);
  if (toolbar_) toolbar_->sync(app_);
  if (notice_) notice_->sync(app_);
  if (panel_window_) {
    const QString panel_title = QString::fromStdString(app_.ui_text.get("panel.title"));
    if (panel_window_->windowTitle() != panel_title) panel_window_->setWindowTitle(panel_title);
    panel_window_->sync(app_);
  }
  window_->drawing_area()->update();
}

std::string run_previewer(const std::optional<std::string>& file) {
  // Windows are placed by the program (fullscreen over chosen monitors): that needs X11.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || std::string_view(platform).starts_with("wayland")) setenv("QT_QPA_PLATFORM", "xcb", 1);
  if (std::string_view(std::getenv("QT_QPA_PLATFORM")) == "xcb") {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return "the interactive viewer needs an X display (DISPLAY is not set)";
  }
  // The drawing is read while the toolkit, the window and its GL context set up.
  std::optional<std::filesystem::path> startup;
  if (file) startup = std::filesystem::path(*file);
  std::optional<StartupRead> startup_read = startup ? start_startup_read(*startup) : std::nullopt;
  pipeline::prepare_gl_application();
  static int argc = 1;
  static char name[] = "vorn";
  static char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  install_application_icon();
  panels::spawn_splash_once();
  int code = 0;
  {
    ShellRuntime runtime(std::move(startup), std::nullopt, std::move(startup_read));
    code = QApplication::exec();
  }
  return code == 0 ? std::string() : fmt::format("the viewer ended with code {}", code);
}

}  // namespace vorn::previewer

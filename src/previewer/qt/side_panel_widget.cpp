/*
 * Shows the application state as a column of Qt widgets and turns what the user does there into
 * messages for a sink. sync compares a text of all that shapes the layout with the last one; a
 * difference throws the column away and builds the active tab anew, and otherwise only changed
 * values are written into the standing widgets. Widgets are found again by object name, so the
 * names given while building and those looked up later must agree. An event filter on the column
 * measures it after layout and reports its size, tagged with the generation and tab it belongs to.
 */
#include "previewer/qt/side_panel_widget.hpp"

#include <algorithm>
#include <cmath>
#include <array>
#include <chrono>
#include <string_view>

#include <QAbstractItemDelegate>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <fmt/format.h>

#include "previewer/circuit/table_view.hpp"
#include "previewer/qt/main_area_layers.hpp"
#include "previewer/panels/qt/fitted_text.hpp"
#include "previewer/panels/qt/script_fonts.hpp"
#include "previewer/panel_geometry.hpp"
#include "previewer/panel_tabs.hpp"
#include "previewer/panels/styles/panel_styles.hpp"
#include "previewer/serial/qt/serial_panel_view.hpp"
#include "previewer/serial_shell.hpp"
#include "zaruziru/trace/perf_trace.hpp"

namespace vorn::previewer::panels {
namespace {

// A list's rows as the style draws them, each at least as tall as its entry asks
// (Qt::SizeHintRole): the style gives a row the height of the Latin line alone.
class EntryHeightDelegate final : public QAbstractItemDelegate {
 public:
  // The wrapped delegate is held as a bare pointer and not owned, so it has to stay alive as long
  // as this one paints or measures.
  EntryHeightDelegate(QAbstractItemDelegate* drawn, QObject* parent) : QAbstractItemDelegate(parent), drawn_(drawn) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    drawn_->paint(painter, option, index);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // An entry without a size of its own yields an invalid QSize of height -1, so the style's
    // height stands. With a style height of 20, an entry asking for 28 gets 28 and one asking for
    // 16 keeps 20. The width comes from the style in either case.
    QSize size = drawn_->sizeHint(option, index);
    size.setHeight(std::max(size.height(), index.data(Qt::SizeHintRole).toSize().height()));
    return size;
  }

 private:
  QAbstractItemDelegate* drawn_;
};

// The length is passed along, so the text need not end in a null byte and one inside it does not
// cut it short.
QString panel_text(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string stext(const QString& s) { return s.toUtf8().toStdString(); }

QString css_colour(const Rgba& c) {
  return QString::fromStdString(fmt::format("rgba({},{},{},{:.3f})", static_cast<int>(c.r * 255.0f + 0.5f),
                                            static_cast<int>(c.g * 255.0f + 0.5f),
                                            static_cast<int>(c.b * 255.0f + 0.5f), c.a));
}

// A style record as a style sheet for one kind of widget.
QString css(const char* selector, const WidgetStyle& s) {
  // Yields one complete rule, so several results can be joined into a sheet. A missing background
  // is written out as transparent and a zero border as none, while a missing text colour writes
  // nothing and leaves the widget the colour it would have anyway. The doubled brace in the last
  // format string is fmt's way of writing the closing one.
  QString out = QString::fromLatin1(selector) + " {";
  out += s.background ? " background: " + css_colour(*s.background) + ";" : QString(" background: transparent;");
  if (s.text) out += " color: " + css_colour(*s.text) + ";";
  if (s.border_width > 0.0f) {
    out += QString::fromStdString(fmt::format(" border: {}px solid ", s.border_width)) + css_colour(s.border) + ";";
  } else {
    out += " border: none;";
  }
  out += QString::fromStdString(fmt::format(" border-radius: {}px; }}", s.radius));
  return out;
}

// The order of the rules counts: hover, pressed and disabled weigh the same in a style sheet, so
// the later one wins, and a button held down under the pointer takes the pressed look. The padding
// stands last in a rule of its own, which lets a caller append another QPushButton rule to replace
// it, as the arrows and the menu entries do.
QString button_css(const ThemeRoles& t, WidgetStyle (*style)(const ThemeRoles&, ButtonStatus)) {
  return css("QPushButton", style(t, ButtonStatus::Active)) +
         css("QPushButton:hover", style(t, ButtonStatus::Hovered)) +
         css("QPushButton:pressed", style(t, ButtonStatus::Pressed)) +
         css("QPushButton:disabled", style(t, ButtonStatus::Disabled)) + " QPushButton { padding: 5px 10px; }";
}

QFont font_of_size(const QFont& base, int pixels) {
  QFont f(base);
  f.setPixelSize(pixels);
  return f;
}

// A tab's status line in its box (`card_style`), in the font its script needs.
QLabel* make_status_box(const QString& text, const QFont& base, const ThemeRoles& theme) {
  // Made without a parent; the layout it is put into takes it over. The object name is how
  // show_status recognises the box in the column later, so it must not differ between the two.
  auto* box = new QLabel(text);
  box->setFont(font_for_text(base, 10, text));
  box->setWordWrap(true);
  box->setObjectName(QStringLiteral("panel.status"));
  box->setStyleSheet(css("QLabel", card_style(theme)) + " QLabel { padding: 4px 8px; }");
  return box;
}

// What the circuit tab says in place of a status line while it has none.
QLabel* make_circuit_empty_note(const i18n::UiText& t, const QFont& base) {
  // Stands in the same slot as the status box but under another name, which lets show_status tell
  // a note to be replaced from a box whose text can simply be changed.
  const QString text = panel_text(t.get("circuit.empty"));
  auto* note = new QLabel(text);
  note->setFont(font_for_text(base, 10, text));
  note->setWordWrap(true);
  note->setObjectName(QStringLiteral("circuit.empty"));
  return note;
}

// Takes a widget out of the panel at once (a control of it may be sending this very update) and
// frees it later.
void drop_widget(QWidget* widget) {
  // Losing its parent also takes the widget out of its layout, and the items below it move up one
  // place. show_status counts on that when it inserts the successor at the same index. A plain
  // delete could destroy a control whose signal handler is still running further up the stack.
  widget->hide();
  widget->setParent(nullptr);
  widget->deleteLater();
}

// A tab of the tab bar. A press of the left button and its release report the tab; the pointer's
// moves in between report where it is in the panel's window, so that a press that travels drags the
// window instead of choosing the tab.
class TabLabel : public FittedLabel {
 public:
  using Sink = std::function<void(PreviewerMessage)>;
  TabLabel(const QString& text, std::size_t tab, std::optional<WindowId> window, Sink sink)
      : FittedLabel(text), tab_(tab), window_(window), sink_(std::move(sink)) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Accepting the press makes Qt send this label the moves and the release that follow, even
    // when the pointer leaves it. The position goes out ahead of TabPressed, so the application
    // knows where the pointer is when the press begins.
    if (event->button() != Qt::LeftButton) return QLabel::mousePressEvent(event);
    event->accept();
    report_pointer(event);
    sink_(message::TabPressed{tab_});
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // The state of the held buttons is asked here, not the button of the event, because a move
    // event carries none. Moves without the left button go to the base class and report nothing.
    if (!(event->buttons() & Qt::LeftButton)) return QLabel::mouseMoveEvent(event);
    event->accept();
    report_pointer(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Just the left button's release ends a tab press; letting go of another button while the left
    // one is held sends no TabReleased.
    if (event->button() != Qt::LeftButton) return QLabel::mouseReleaseEvent(event);
    event->accept();
    // Let go beside the tab, the press ends without choosing it.
    sink_(message::TabReleased{rect().contains(event->position().toPoint()) ? tab_ : kNoTab});
  }

 private:
  // The largest std::size_t, sent as the tab number of a release that happened outside the label.
  static constexpr std::size_t kNoTab = ~std::size_t{0};

  void report_pointer(QMouseEvent* event) {
    // Without a window id there is nobody to attribute the position to, so nothing is sent. The
    // position is taken from the screen and mapped into the top-level window: a label starting at
    // x 100, pressed 12 pixels in, reports 112. Note that window() is the Qt widget and window_
    // the application's id for it.
    if (!window_) return;
    const QPointF at = window()->mapFromGlobal(event->globalPosition());
    sink_(message::CursorMoved{*window_, {static_cast<float>(at.x()), static_cast<float>(at.y())}});
  }

  std::size_t tab_;
  std::optional<WindowId> window_;
  Sink sink_;
};

// A table row: a button that also reports a right press.
// A row of a table; a press of the right button reports where it was, in the row's coordinates.
class RowButton : public QPushButton {
 public:
  // May be left unset; a right press then does nothing.
  void set_right_pressed(std::function<void(QPoint)> right_pressed) { right_pressed_ = std::move(right_pressed); }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // A right press ends here whether or not a function is set: the base class does not see it, so
    // the row neither goes down nor sends a click.
    if (event->button() == Qt::RightButton) {
      if (right_pressed_) right_pressed_(event->position().toPoint());
      return;
    }
    QPushButton::mousePressEvent(event);
  }

 private:
  std::function<void(QPoint)> right_pressed_;
};

// The status line the active tab shows in its status box, or none when it shows no box. The circuit
// tab shows its empty-list note instead of an empty status.
const std::string* tab_status(const PreviewerApp& app) {
  // Returns a pointer into the application state, valid until that state changes, so callers copy
  // the text at once. A status that is set but empty still gives a pointer, and with it an empty
  // box, on the 1:1, path and media tabs. On the circuit tab it counts as none.
  const auto shown = [](const std::optional<std::string>& status) { return status ? &*status : nullptr; };
  switch (app.active_tab) {
    case PanelTab::OneToOne:
      return shown(app.status_text);
    case PanelTab::Path:
      return shown(app.path_panel.status_text);
    case PanelTab::Media:
      return shown(app.media.status);
    case PanelTab::Circuit:
      return app.circuit_panel.status && !app.circuit_panel.status->empty() ? &*app.circuit_panel.status : nullptr;
    case PanelTab::Settings:
    case PanelTab::Serial:
      return nullptr;
  }
  // Reached only by a value outside the listed tabs; no default case is given, so a compiler can
  // warn when a new tab is missing above.
  return nullptr;
}

// The speech rate's line below its slider.
QString speech_rate_text(const PreviewerApp& app) {
  // The argument list holds views, so the number's text needs a variable that lives until format
  // has returned.
  const std::string value = fmt::format("{}", app.speech_rate);
  const std::array<std::pair<std::string_view, std::string_view>, 1> args{{{"value", value}}};
  return panel_text(app.ui_text.format("settings.speechCurrent", args));
}

// A fingerprint of the rows the path and circuit tabs list, so that a change of any rebuilds them.
std::uint64_t tab_texts_fingerprint(const PreviewerApp& app) {
  // A 64-bit FNV-1a hash over the texts, kept as one number so that panel_shape stays short
  // however long the lists are. On tabs other than path and circuit nothing is added and the
  // starting value is returned.
  std::uint64_t h = 14695981039346656037ull;
  const auto add = [&h](std::string_view text) {
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // Closes each text with a byte that does not occur in UTF-8. Without it the cells "ab", "c"
    // and "a", "bc" would run together into the same bytes and a change from one to the other
    // would go unseen.
    h = (h ^ 0xFFu) * 1099511628211ull;
  };
  const auto add_number = [&](std::uint64_t n) { add(fmt::format("{}", n)); };
  if (app.active_tab == PanelTab::Path) {
    for (const path::TableRow& row : app.path_panel.circuit_table.rows) {
      for (const std::string& cell : row) add(cell);
      // Marks the end of a row, so a cell that moves from the end of one row to the start of the
      // next changes the result although the cells keep their order.
      add("\n");
    }
  } else if (app.active_tab == PanelTab::Circuit) {
    const circuit::CircuitPanelState& panel = app.circuit_panel;
    for (const circuit::LineNumberRecord& r : panel.rows) {
      add_number(r.seq);
      for (const std::string* text : {&r.line_number, &r.circuit_number, &r.remark, &r.completion}) add(*text);
    }
    // The selection and the sort order belong here because they are built into the widgets as row
    // styles and header texts, not set on them afterwards.
    for (const std::uint64_t row : panel.selected_rows) add_number(row);
    add_number(panel.sort_column);
    add_number(panel.sort_ascending);
    add_number(circuit::component_count(panel.graph));
    // No chosen component is hashed as the largest number, which keeps it apart from component 0.
    add_number(panel.component.value_or(~std::uint64_t{0}));
    add_number(panel.menu_open);
    // The position shapes the panel just while the menu is open; counted at other times, it could
    // cause rebuilds that change nothing on screen.
    if (panel.menu_open) {
      add(fmt::format("{},{}", panel.menu_position[0], panel.menu_position[1]));
    }
  }
  return h;
}

// What the panel's widgets are built from. The values they show without a change of layout (the
// texts typed into its inputs, the status line and whether there is one, the check boxes, the speech
// rate) are not part of it: those the widgets take over as they are (SidePanel::show_values).
std::string panel_shape(const PreviewerApp& app) {
  // Whatever rebuild reads to decide which widgets exist, how they are styled or whether they are
  // enabled belongs in this text, or the panel keeps showing the old form. The interactive mode,
  // the grip drag and the number of viewports are here because they enable the grid buttons. The
  // quit label depends on the clock too, so an unchanged state can give another shape a little
  // later.
  std::string s = fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|", static_cast<int>(app.active_tab),
                              app.ui_text.current_language, app.visible_panel_mask, app.show_serial_panel,
                              app.independent_viewports, app.panels.expanded_mosaic.has_value(),
                              app.views.view.model_viewports.size(), app.in_interactive_mode(),
                              app.grip_drag.has_value(),
                              quit_label_key(app.exit_pressed_at, std::chrono::steady_clock::now()));
  // Both key and label count, since the label is shown and the key is sent back. The target's key
  // follows because it decides which entry the preset list shows as chosen.
  for (const MonitorPreset& p : app.monitor_presets) s += p.key + "=" + p.label + ";";
  s += "|" + app.fullscreen_target.key;
  s += fmt::format("|{}", tab_texts_fingerprint(app));
  return s;
}

}  // namespace

// The nesting is panel, scroll area, body_, and inside the body's layout the content that rebuild
// puts in. No content exists until the first sync. A sink may be missing, in which case send drops
// the messages.
SidePanel::SidePanel(Sink sink, QWidget* parent) : QWidget(parent), sink_(std::move(sink)) {
  // The window keeps its width and at most its greatest height: content taller than that scrolls
  // instead of being cut at the window's bottom.
  auto* window_column = new QVBoxLayout(this);
  window_column->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea;
  QScrollArea* scroll = scroll_;
  scroll->setObjectName(QStringLiteral("panel.scroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the body follow the width of the visible area, so texts wrap to the panel instead of
  // running out to the side, where no scroll bar is offered.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Shown or not by the measured content (see eventFilter), never by the area itself: the bar's
  // width changes where wrapped texts break, and the area would switch it on and off for ever.
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollBar:vertical { width: 10px; }"));
  body_ = new QWidget;
  body_->setAutoFillBackground(false);
  auto* outer = new QVBoxLayout(body_);
  outer->setContentsMargins(8, 8, 8, 8);
  outer->setSpacing(0);
  // Takes up the room left below the content. rebuild inserts the content at index 0, above this
  // stretch, and so a short tab stays at the top at its own height.
  outer->addStretch(1);
  scroll->setWidget(body_);
  window_column->addWidget(scroll);
}

// The sink may run the update and sync this panel before it returns. The control that called can
// then already be out of the panel, which is why removed widgets are freed with deleteLater and
// not at once.
void SidePanel::send(PreviewerMessage message) const {
  if (sink_) sink_(std::move(message));
}

// The order matters. The generation and the window id are taken over first, because rebuild hands
// the id to the tab labels and the event filter sends the generation. The values follow after a
// possible rebuild, since they are written into widgets looked up below content_.
void SidePanel::sync(const PreviewerApp& app) {
  const zaruziru::PerfTimer timer;
  const bool new_generation = app.one_to_one_measure_count != generation_;
  generation_ = app.one_to_one_measure_count;
  window_ = app.one_to_one_window;
  const std::string shape = panel_shape(app);
  // The missing content covers the first call, when there is nothing yet to write values into.
  const bool rebuilt = shape != shape_ || !content_;
  if (rebuilt) {
    shape_ = shape;
    rebuild(app);
  } else if (new_generation) {
    // The application opened the window out to measure the same content again (after a status
    // line that may wrap differently): the next layout reports its size, as a new content's would.
    reported_ = QSize();
    // Posted and not sent, so it reaches eventFilter after this sync has written the values below,
    // and a status line that changed in the same update is measured with its new text. Since
    // reported_ was cleared, a size equal to the last one is reported again under the new
    // generation.
    QCoreApplication::postEvent(content_, new QEvent(QEvent::LayoutRequest));
  }
  show_values(app);
  // The inputs follow the state unless they are being typed into.
  const std::array<std::pair<const char*, const std::string*>, 14> fields{{
      {"scale.height", &app.monitor_height_text},
      {"scale.pixels", &app.vertical_pixels_text},
      {"scale.factor", &app.correction_text},
      {"position.nudge", &app.offset_step_text},
      {"viewport.rows", &app.grid_rows_text},
      {"viewport.cols", &app.grid_cols_text},
      {"viewport.rowFrame", &app.row_frame_text},
      {"viewport.colFrame", &app.col_frame_text},
      {"settings.lineWeight", &app.line_weight_text},
      {"settings.highlightWeight", &app.highlight_weight_text},
      {"viewer.width", &app.media_viewer_width_text},
      {"viewer.height", &app.media_viewer_height_text},
      {"viewer.offsetX", &app.media_viewer_offset_x_text},
      {"viewer.offsetY", &app.media_viewer_offset_y_text},
  }};
  // Inputs of tabs that are not built are not found and are passed over, so one table serves the
  // whole panel. An unchanged text is left alone, which keeps the cursor and the undo history.
  // setText does not raise textEdited, the signal the inputs are connected to, so nothing is sent
  // back to the application.
  for (const auto& [name, text] : fields) {
    auto* input = content_->findChild<QLineEdit*>(QString::fromLatin1(name));
    if (input && !input->hasFocus() && input->text() != panel_text(*text)) input->setText(panel_text(*text));
  }
  if (auto* url = content_->findChild<QLineEdit*>(QStringLiteral("viewer.url"));
      url && !url->hasFocus() && url->text() != panel_text(app.media.url_text)) {
    url->setText(panel_text(app.media.url_text));
  }
  // Set only while the serial tab is built; rebuild clears it for the others.
  if (serial_view_) serial_view_->show_state(serial::shown_serial_state(app), app.ui_text);
  // When it ended (steady clock), to place it between an open's steps and its frames.
  timer.trace("[perf] side-panel-sync {:.1f}ms rebuilt={} at={:.1f}ms", rebuilt,
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

void SidePanel::show_values(const PreviewerApp& app) {
  // Compares before writing, so a sync that changes no value causes no new layout and no new
  // measurement. Called right after a rebuild, it finds the values already in place.
  const QFont base = font();
  // A text in the font its script needs, as the panel's build gives it.
  const auto show_text = [&](QLabel* label, const QString& text, int pixels) {
    // A label that the active tab does not have arrives here as null. The font is chosen again
    // with the text, because a new text may need another script's font.
    if (!label || label->text() == text) return;
    label->setFont(font_for_text(base, pixels, text));
    label->setText(text);
  };
  show_status(app);
  const std::array<std::pair<const char*, bool>, 3> boxes{{
      {"display.start", app.start_fullscreen},
      {"settings.highlightBlink", app.highlight_blink},
      {"viewer.autoplay", app.media_viewer_autoplay},
  }};
  for (const auto& [name, on] : boxes) {
    // Only a click on the box tells the application; setting it here sends nothing.
    if (auto* box = content_->findChild<QCheckBox*>(QString::fromLatin1(name)); box && box->isChecked() != on)
      box->setChecked(on);
  }
  if (auto* slider = content_->findChild<QSlider*>(QStringLiteral("settings.speechSlider"))) {
    // The state may hold a rate beyond the slider's range: 14 puts the slider at 10 while the line
    // below still reads 14. The comparison uses the limited value, as the slider could never equal
    // 14. Signals are blocked because valueChanged, unlike a check box's clicked, also fires for
    // changes made by the program.
    const int rate = std::clamp(app.speech_rate, -10, 10);
    if (slider->value() != rate) {
      // The slider's moves are the user's edits; showing the state's rate is none.
      const QSignalBlocker quiet(slider);
      slider->setValue(rate);
    }
    show_text(content_->findChild<QLabel*>(QStringLiteral("settings.speechCurrent")), speech_rate_text(app), 10);
  }
}

void SidePanel::show_status(const PreviewerApp& app) {
  // The slot is -1 on the settings and serial tabs, which have no place for a status line.
  if (status_slot_ < 0) return;
  const std::string* status = tab_status(app);
  // The slot may hold the box, the note, whatever follows when neither is there, or nothing at
  // all. itemAt gives null past the end, widget() gives null for a nested layout such as the
  // component row, and the object names sort out the rest, for example a table.
  QLayoutItem* item = column_->itemAt(status_slot_);
  QWidget* shown = item ? item->widget() : nullptr;
  const bool box_shown = shown && shown->objectName() == QStringLiteral("panel.status");
  const bool note_shown = shown && shown->objectName() == QStringLiteral("circuit.empty");
  if (status && box_shown) {
    auto* box = static_cast<QLabel*>(shown);
    const QString text = panel_text(*status);
    if (box->text() == text) return;
    box->setFont(font_for_text(font(), 10, text));
    box->setText(text);
    return;
  }
  // Nothing to show and no box to remove. An empty note on the circuit tab stays as it is.
  if (!status && !box_shown) return;
  // The line comes or goes: the widgets around it stay.
  if (box_shown || note_shown) drop_widget(shown);
  if (status) {
    // Inserting pushes the rest down. On the path tab the slot is 5, after header, tab bar, badge
    // and two button rows: a new status takes index 5 and the sheet moves to 6, and when the
    // status goes the sheet falls back to 5. The slot number therefore holds for the life of the
    // content.
    column_->insertWidget(status_slot_, make_status_box(panel_text(*status), font(), theme_roles(palette())));
  } else if (app.active_tab == PanelTab::Circuit) {
    column_->insertWidget(status_slot_, make_circuit_empty_note(app.ui_text, font()));
  }
}

// The entries are buttons and take their own presses, so what arrives here fell beside them.
// Presses of other buttons end here without effect and do not reach the rows underneath.
void MenuLayer::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && pressed_) pressed_();
}

void SidePanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The menu layer is in no layout, so it has to be fitted to the panel by hand to go on covering
  // it.
  if (menu_layer_) menu_layer_->setGeometry(rect());
}

// Watches the content for the two events after which its size may have changed, measures it, and
// passes the event on, so the content still handles it as usual.
bool SidePanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == content_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
    // Wrapped labels need more lines at the width they are given than their size hint counts.
    QSize size = content_->sizeHint().expandedTo(QSize(content_->width(), 0));
    // With a content width of 300, a size hint of 280 by 400 and a height of 430 at that width,
    // the size reported is 300 by 430. The hint alone would cut off the last lines of wrapped
    // text.
    if (content_->hasHeightForWidth()) size.setHeight(std::max(size.height(), content_->heightForWidth(content_->width())));
    // Ends the circle in which a report changes the window, the window resizes the content, and
    // the content comes here again: once the size repeats, nothing more is sent. A height of zero
    // is not a finished layout and is passed over.
    if (size != reported_ && size.height() > 0) {
      const bool taller_than_window =
          static_cast<float>(size.height()) + 2.0f * kPanelPadding > kPanelWindowFullHeight;
      scroll_->setVerticalScrollBarPolicy(taller_than_window ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
      // Recorded ahead of the message, because the answer to it may resize the content and enter
      // this filter again before send returns.
      reported_ = size;
      measured_height_ = size.height();
      // The generation and the tab travel with the size, so the receiver can tell which
      // measurement this answers. measured_height_ keeps the height for placing the row menu at
      // the next build.
      send(message::OneToOneResize{generation_,
                                   {static_cast<float>(size.width()), static_cast<float>(size.height())},
                                   static_cast<std::size_t>(tab_)});
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Replaces the whole content below the scroll area with one made for the active tab. Pointers into
// the old content are cleared on the way, and the new content is filled before it is put into the
// body and watched.
void SidePanel::rebuild(const PreviewerApp& app) {
  auto* outer = static_cast<QVBoxLayout*>(body_->layout());
  if (content_) {
    // Comes first, so that hiding and detaching the old content cannot report its size as that of
    // the new tab.
    content_->removeEventFilter(this);
    // Out of the tree at once (a control of it may be sending this very update); freed later.
    content_->hide();
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  // The menu layer is a child of the panel and not of the content, so it does not go with the
  // content and is taken out separately.
  if (menu_layer_) {
    menu_layer_->hide();
    menu_layer_->setParent(nullptr);
    menu_layer_->deleteLater();
    menu_layer_ = nullptr;
  }
  tab_ = app.active_tab;
  // The old view was part of the content now waiting to be freed; a pointer kept here would let
  // the next sync write into it.
  serial_view_ = nullptr;
  // Makes the new content report its size even when it measures exactly what the old one did.
  reported_ = QSize();
  const ThemeRoles theme = theme_roles(palette());
  const i18n::UiText& t = app.ui_text;
  const auto tr = [&](std::string_view key) { return panel_text(t.get(key)); };
  const QFont base = font();
  // Both conditions are part of panel_shape, so starting or ending a drag rebuilds the panel and
  // brings the buttons up to date.
  const bool grid_buttons_enabled = !app.in_interactive_mode() && !app.grip_drag;

  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("panel.content"));
  auto* column = new QVBoxLayout(content_);
  column_ = column;
  // Stays -1 unless the tab built below calls status_slot.
  status_slot_ = -1;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(5);

  // The key serves both as the label's translation key and as the object name. The message is made
  // once, when the button is built, and each click sends a copy; moving it out would leave nothing
  // for a second click.
  const auto button = [&](std::string_view key, PreviewerMessage message, auto style, int width = 0) {
    auto* b = new FittedButton(tr(key));
    b->setObjectName(panel_text(std::string(key)));
    b->setFont(font_for_text(base, 11, b->text()));
    b->setStyleSheet(button_css(theme, style));
    if (width > 0) b->setMinimumWidth(width);
    auto held = std::make_shared<PreviewerMessage>(std::move(message));
    QObject::connect(b, &QPushButton::clicked, this, [this, held] { send(*held); });
    return b;
  };
  const auto label = [&](const QString& text, int size) {
    auto* l = new QLabel(text);
    l->setFont(font_for_text(base, size, text));
    l->setWordWrap(true);
    return l;
  };
  // A one-line label, cut with its whole text as a tooltip where the room is short.
  const auto line_label = [&](const QString& text, int size) {
    auto* l = new FittedLabel(text);
    l->setFont(font_for_text(base, size, text));
    return l;
  };
  // The stretch behind the badge keeps it as wide as its text instead of the whole row.
  const auto badge = [&](std::string_view key) {
    auto* l = line_label(tr(key), 11);
    l->setStyleSheet(css("QLabel", badge_style(theme)) + " QLabel { padding: 3px 8px; }");
    auto* row = new QHBoxLayout;
    row->addWidget(l);
    row->addStretch(1);
    return row;
  };
  // The key is also the input's object name, and sync finds it by that name. A new field needs an
  // entry in the table there, or it will not follow the state after it is built.
  const auto field = [&](std::string_view key, const char* placeholder, const std::string& value,
                         std::function<PreviewerMessage(std::string)> make, int input_width = 0) {
    auto* box = new QVBoxLayout;
    box->setSpacing(3);
    box->addWidget(label(tr(key), 11));
    auto* input = new QLineEdit(panel_text(value));
    input->setObjectName(panel_text(std::string(key)));
    input->setPlaceholderText(QString::fromUtf8(placeholder));
    input->setFont(font_of_size(base, 11));
    input->setTextMargins(5, 5, 5, 5);
    if (input_width > 0) input->setFixedWidth(input_width);
    // textEdited fires for the user's typing and not for setText, so a text written by sync is not
    // sent back as an edit.
    QObject::connect(input, &QLineEdit::textEdited, this,
                     [this, make](const QString& text) { send(make(stext(text))); });
    box->addWidget(input);
    return box;
  };
  const auto card = [&](QLayout* body) {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("card"));
    // The name in the selector keeps the rule to this one frame. QLabel is a QFrame too, and a
    // plain QFrame selector would put the card's border and background around each label inside
    // it.
    frame->setStyleSheet(css("QFrame#card", card_style(theme)));
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(8, 8, 8, 8);
    inner->setSpacing(5);
    inner->addLayout(body);
    return frame;
  };
  // The place of the status line (or the circuit tab's note) in the column.
  const auto status_slot = [&] {
    // The index is read before anything is added, so it names the place itself, whether or not a
    // box stands there. Call it once the items above are in the column; adding one above it later
    // would shift the place away from the stored index.
    status_slot_ = column->count();
    if (const std::string* status = tab_status(app)) {
      column->addWidget(make_status_box(panel_text(*status), base, theme));
    } else if (app.active_tab == PanelTab::Circuit) {
      column->addWidget(make_circuit_empty_note(t, base));
    }
  };
  // Like button_css, but takes any callable, so a style can depend on captured values such as
  // whether a row is selected. The temporary Latin-1 arrays live until the end of the whole
  // expression, which is long enough because css copies the selector.
  const auto status_css = [](const char* selector, auto style) {
    const QString s = QString::fromLatin1(selector);
    return css(selector, style(ButtonStatus::Active)) + css((s + ":hover").toLatin1().constData(), style(ButtonStatus::Hovered)) +
           css((s + ":pressed").toLatin1().constData(), style(ButtonStatus::Pressed)) +
           css((s + ":disabled").toLatin1().constData(), style(ButtonStatus::Disabled));
  };
  const auto scroll_area = [](QWidget* body, float height) {
    auto* area = new QScrollArea;
    area->setWidget(body);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFixedHeight(static_cast<int>(height));
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollBar:vertical { width: 10px; }"));
    // setWidget turns the body's background filling on, so this has to come after it; the list
    // then shows the panel's background instead of a block of its own.
    body->setAutoFillBackground(false);
    return area;
  };
  const auto pair_row = [](QLayout* a, QLayout* b, int spacing = 6) {
    auto* row = new QHBoxLayout;
    row->setSpacing(spacing);
    row->addLayout(a, 1);
    row->addLayout(b, 1);
    return row;
  };
  const auto buttons_row = [](std::initializer_list<QWidget*> items, int spacing = 5) {
    auto* row = new QHBoxLayout;
    row->setSpacing(spacing);
    for (QWidget* w : items) row->addWidget(w, 1);
    return row;
  };

  // Header: title, language list, open, quit.
  {
    auto* header = new QHBoxLayout;
    header->setSpacing(5);
    auto* title = line_label(tr("panel.title"), 13);
    title->setObjectName(QStringLiteral("panel.title"));
    header->addWidget(title, 1);
    auto* languages = new QComboBox;
    languages->setObjectName(QStringLiteral("panel.language"));
    // 76 px at the least, and wider where a language's own name needs it ("Português").
    languages->setMinimumWidth(76);
    languages->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const std::vector<LanguageOption> options = language_options(t);
    const LanguageOption current = current_language_option(t);
    languages->setFont(font_for_text(base, 11, panel_text(current.name)));
    bool listed = false;
    for (const LanguageOption& o : options) {
      languages->addItem(panel_text(o.name), panel_text(o.code));
      // Each entry of the open list in its own script's font: a Tibetan name in the list's Latin
      // size and line height loses the tops of its stacked letters.
      const QFont entry_font = font_for_text(base, 11, panel_text(o.name));
      languages->setItemData(languages->count() - 1, entry_font, Qt::FontRole);
      // The delegate set below reads just the height, so the width is left at 0.
      languages->setItemData(languages->count() - 1, QSize(0, row_height_for_ink(entry_font, panel_text(o.name))),
                             Qt::SizeHintRole);
      if (o.code == current.code) {
        languages->setCurrentIndex(languages->count() - 1);
        listed = true;
      }
    }
    // The box's present delegate is fetched before it is replaced and goes on drawing the rows;
    // the new one only changes their height. The box is its parent and frees it.
    languages->setItemDelegate(new EntryHeightDelegate(languages->itemDelegate(), languages));
    // The language in use may be missing from the options. It is then added at the end, so the box
    // does not show some other language as chosen. This entry carries no size of its own and gets
    // the style's row height.
    if (!listed) {
      languages->addItem(panel_text(current.name), panel_text(current.code));
      languages->setCurrentIndex(languages->count() - 1);
    }
    // activated reports a choice made by the user and stays silent when the program sets the
    // index. The code is read from the entry's data and the name from its text.
    QObject::connect(languages, &QComboBox::activated, this, [this, languages](int index) {
      send(message::LanguageSelected{
          LanguageChoice{stext(languages->itemData(index).toString()), stext(languages->itemText(index))}});
    });
    header->addWidget(languages);
    header->addWidget(button("toolbar.open", message::Open{}, primary_button_style, 64));
    QPushButton* quit = button(quit_label_key(app.exit_pressed_at, std::chrono::steady_clock::now()),
                               message::ExitPressed{}, danger_button_style, 64);
    // The key of the quit label changes with the state, so the name that button() derived from it
    // is replaced by one that stays the same.
    quit->setObjectName(QStringLiteral("panel.quit"));
    header->addWidget(quit);
    column->addLayout(header);
  }

  // The tab bar: the tabs the mask shows, each taking an equal share.
  {
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("tabBar"));
    bar->setStyleSheet(css("QFrame#tabBar", tab_bar_style(theme)));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(2);
    // The number given to the label is the tab's enum value and not its place in the bar, so
    // hiding tabs through the mask does not change what a press reports.
    for (const PanelTab tab : visible_tabs(app.visible_panel_mask, app.show_serial_panel)) {
      auto* item = new TabLabel(tr(tab_label_key(tab)), static_cast<std::size_t>(tab), window_,
                                [this](PreviewerMessage m) { send(std::move(m)); });
      item->setObjectName(panel_text(std::string(tab_label_key(tab))));
      item->setAlignment(Qt::AlignCenter);
      item->setFont(font_for_text(base, 11, item->text()));
      // A taller script's line keeps its four pixels above and below.
      item->setFixedHeight(std::max(24, item->fontMetrics().height() + 8));
      item->setStyleSheet(css("QLabel", tab_style(theme, tab == app.active_tab)) + " QLabel { padding: 4px 0px; }");
      row->addWidget(item, 1);
    }
    column->addWidget(bar);
  }

  const Size2 area = app.canvas_size;
  switch (app.active_tab) {
    case PanelTab::OneToOne: {
      // 01 display and scale.
      auto* scale = new QVBoxLayout;
      scale->setSpacing(5);
      scale->addLayout(badge("scale.title"));
      scale->addLayout(pair_row(
          field("scale.height", "800", app.monitor_height_text,
                [](std::string s) { return message::MonitorHeightChanged{std::move(s)}; }),
          field("scale.pixels", "2160", app.vertical_pixels_text,
                [](std::string s) { return message::VerticalPixelsChanged{std::move(s)}; })));
      {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addLayout(field("scale.factor", "1.0", app.correction_text,
                             [](std::string s) { return message::CorrectionChanged{std::move(s)}; }),
                       1);
        // A field has its caption above the input, so the button is aligned to the bottom to stand
        // beside the input and not beside the caption.
        row->addWidget(button("scale.correct", message::CorrectScale{}, primary_button_style), 1, Qt::AlignBottom);
        scale->addLayout(row);
      }
      column->addWidget(card(scale));

      // 02 anchor and position.
      auto* position = new QVBoxLayout;
      position->setSpacing(5);
      position->addLayout(badge("position.title"));
      position->addLayout(buttons_row({button("position.origin", message::PositionRequested{area, false}, primary_button_style),
                                       button("position.pick", message::PositionRequested{area, true}, primary_button_style)}));
      {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addLayout(field("position.nudge", "10", app.offset_step_text,
                             [](std::string s) { return message::OffsetStepChanged{std::move(s)}; }, 110));
        auto* pad = new QVBoxLayout;
        pad->setSpacing(3);
        // The step is one unit in the given direction; the distance typed into the field travels
        // in a message of its own.
        const auto arrow = [&](const char* text, const char* name, double dx, double dy) {
          auto* b = new QPushButton(QString::fromUtf8(text));
          b->setObjectName(QString::fromLatin1(name));
          b->setFont(font_of_size(base, 11));
          b->setFixedSize(28, 26);
          // The appended rule overrides the padding from button_css, whose 10 pixels on either
          // side would leave 8 of the 28 pixels for the arrow.
          b->setStyleSheet(button_css(theme, primary_button_style) + " QPushButton { padding: 0px; }");
          QObject::connect(b, &QPushButton::clicked, this, [this, dx, dy] { send(message::Nudge{{dx, dy}}); });
          return b;
        };
        auto* up = new QHBoxLayout;
        up->setSpacing(3);
        // A gap of a button's width on each side sets the up arrow over the down arrow in the row
        // below.
        up->addSpacing(28);
        up->addWidget(arrow("↑", "nudge.up", 0.0, -1.0));
        up->addSpacing(28);
        auto* down = new QHBoxLayout;
        down->setSpacing(3);
        // The signs do not follow the arrows on the horizontal axis: left sends 1 and right sends
        // -1, while up sends -1 and down sends 1.
        down->addWidget(arrow("←", "nudge.left", 1.0, 0.0));
        down->addWidget(arrow("↓", "nudge.down", 0.0, 1.0));
        down->addWidget(arrow("→", "nudge.right", -1.0, 0.0));
        pad->addLayout(up);
        pad->addLayout(down);
        row->addLayout(pad);
        row->addStretch(1);
        position->addLayout(row);
      }
      column->addWidget(card(position));

      // 03 fullscreen and displays.
      auto* display = new QVBoxLayout;
      display->setSpacing(5);
      display->addLayout(badge("display.title"));
      auto* presets = new QComboBox;
      presets->setObjectName(QStringLiteral("display.preset"));
      // One font has to serve the whole list, so it is chosen for the labels joined together;
      // choosing it by the first name could miss the script of another.
      QString preset_labels;
      for (const MonitorPreset& p : app.monitor_presets) preset_labels += panel_text(p.label);
      presets->setFont(font_for_text(base, 11, preset_labels));
      // A long display name is cut in the box rather than widening the window.
      presets->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      presets->setMinimumContentsLength(12);
      for (const MonitorPreset& p : app.monitor_presets) {
        presets->addItem(panel_text(p.label), panel_text(p.key));
        // When no preset has the target's key, the box stays on its first entry, which Qt makes
        // current as it is added.
        if (p.key == app.fullscreen_target.key) presets->setCurrentIndex(presets->count() - 1);
      }
      QObject::connect(presets, &QComboBox::activated, this, [this, presets](int index) {
        send(message::FullscreenPresetSelected{
            MonitorPreset{stext(presets->itemData(index).toString()), stext(presets->itemText(index))}});
      });
      display->addWidget(presets);
      auto* start = new FittedCheckBox(tr("display.start"));
      start->setObjectName(QStringLiteral("display.start"));
      start->setFont(font_for_text(base, 11, start->text()));
      start->setChecked(app.start_fullscreen);
      QObject::connect(start, &QCheckBox::clicked, this,
                       [this](bool on) { send(message::StartFullscreenToggled{on}); });
      display->addWidget(start);
      display->addLayout(buttons_row({button("display.apply", message::EnterFullscreen{}, primary_button_style),
                                      button("display.next", message::NextDisplay{}, primary_button_style),
                                      button("display.restore", message::RestoreWindow{}, primary_button_style)}));
      column->addWidget(card(display));

      // 04 viewports.
      auto* viewports = new QVBoxLayout;
      viewports->setSpacing(5);
      viewports->addLayout(badge("viewport.title"));
      viewports->addWidget(label(tr("viewport.navigationHint"), 11));
      viewports->addLayout(pair_row(
          field("viewport.rows", "1", app.grid_rows_text, [](std::string s) { return message::GridRowsChanged{std::move(s)}; }),
          field("viewport.cols", "1", app.grid_cols_text, [](std::string s) { return message::GridColsChanged{std::move(s)}; })));
      viewports->addLayout(pair_row(
          field("viewport.rowFrame", "0", app.row_frame_text, [](std::string s) { return message::RowFrameChanged{std::move(s)}; }),
          field("viewport.colFrame", "0", app.col_frame_text, [](std::string s) { return message::ColFrameChanged{std::move(s)}; })));
      QPushButton* apply = button("viewport.apply", message::ApplyViewportGrid{area}, primary_button_style);
      QPushButton* single = button("viewport.restore", message::RestoreViewports{}, primary_button_style);
      // Works as a toggle: the style shows whether the mode is on, and the message says only that
      // it was pressed.
      QPushButton* independent = button("viewport.independent", message::IndependentViewportsToggled{area},
                                        app.independent_viewports ? primary_button_style : plain_button_style);
      const bool expanded = app.panels.expanded_mosaic.has_value();
      QPushButton* focus = button(expanded ? "viewport.restoreLayout" : "viewport.focus", message::FocusViewport{},
                                  primary_button_style);
      // The button's key differs between its two states, so it gets one name that holds for both.
      focus->setObjectName(QStringLiteral("viewport.focusButton"));
      for (QPushButton* b : {apply, single, independent}) b->setEnabled(grid_buttons_enabled);
      // With a single viewport and nothing expanded there is nothing to focus, and the button is
      // off. While one is expanded it stays on whatever the count, as it is then the way back to
      // the layout.
      focus->setEnabled(grid_buttons_enabled && (expanded || app.views.view.model_viewports.size() >= 2));
      viewports->addLayout(buttons_row({apply, single}));
      viewports->addLayout(buttons_row({independent, focus}));
      column->addWidget(card(viewports));
      // The results of this tab's buttons. The same line over the drawing area lies under this window
      // while it is open.
      status_slot();
      break;
    }
    case PanelTab::Settings: {
      column->addLayout(badge("settings.title"));
      // A setting travels as name, text and switch. The two weights fill the text and leave the
      // switch false; the blink box below does the reverse.
      column->addLayout(pair_row(
          field("settings.lineWeight", "10", app.line_weight_text,
                [](std::string s) { return message::DisplaySettingChanged{DisplaySetting{"line_weight", std::move(s), false}}; }),
          field("settings.highlightWeight", "10", app.highlight_weight_text,
                [](std::string s) { return message::DisplaySettingChanged{DisplaySetting{"highlight_weight", std::move(s), false}}; })));
      auto* blink = new FittedCheckBox(tr("settings.highlightBlink"));
      blink->setObjectName(QStringLiteral("settings.highlightBlink"));
      blink->setFont(font_for_text(base, 11, blink->text()));
      blink->setChecked(app.highlight_blink);
      QObject::connect(blink, &QCheckBox::clicked, this, [this](bool on) {
        send(message::DisplaySettingChanged{DisplaySetting{"highlight_blink", {}, on}});
      });
      column->addWidget(blink);
      column->addWidget(label(tr("settings.speechSeed"), 11));
      auto* row = new QHBoxLayout;
      row->setSpacing(6);
      row->addWidget(label(tr("settings.speechSlow"), 10));
      auto* slider = new QSlider(Qt::Horizontal);
      slider->setObjectName(QStringLiteral("settings.speechSlider"));
      slider->setRange(-10, 10);
      slider->setSingleStep(1);
      slider->setFixedHeight(16);
      // Set before the signal is connected, so building the tab does not send the rate back as a
      // user's change.
      slider->setValue(std::clamp(app.speech_rate, -10, 10));
      QObject::connect(slider, &QSlider::valueChanged, this, [this](int value) {
        send(message::DisplaySettingChanged{DisplaySetting{"speech_seed", fmt::format("{}", value), false}});
      });
      row->addWidget(slider, 1);
      row->addWidget(label(tr("settings.speechFast"), 10));
      column->addLayout(row);
      auto* current = label(speech_rate_text(app), 10);
      current->setObjectName(QStringLiteral("settings.speechCurrent"));
      column->addWidget(current);
      break;
    }
    case PanelTab::Media: {
      column->addLayout(badge("viewer.title"));
      auto* row = new QHBoxLayout;
      row->setSpacing(5);
      auto* url = new QLineEdit(panel_text(app.media.url_text));
      url->setObjectName(QStringLiteral("viewer.url"));
      url->setPlaceholderText(tr("viewer.urlPlaceholder"));
      // The font follows the translated placeholder, whose script depends on the language, and not
      // the address typed into the field.
      url->setFont(font_for_text(base, 11, url->placeholderText()));
      QObject::connect(url, &QLineEdit::textEdited, this, [this](const QString& text) {
        send(message::Media{media::media_message::UrlChanged{stext(text)}});
      });
      row->addWidget(url, 1);
      for (auto [key, m] : std::array<std::pair<std::string_view, MediaMessage>, 3>{
               {{"viewer.browse", media::media_message::Browse{}},
                {"viewer.updateUrl", media::media_message::UpdateUrl{}},
                {"viewer.insertAttachment", media::media_message::InsertAttachment{}}}}) {
        QPushButton* b = button(key, message::Media{m}, primary_button_style);
        b->setFont(font_for_text(base, 10, b->text()));
        row->addWidget(b);
      }
      column->addLayout(row);
      auto* autoplay = new FittedCheckBox(tr("viewer.autoplay"));
      autoplay->setObjectName(QStringLiteral("viewer.autoplay"));
      autoplay->setFont(font_for_text(base, 10, autoplay->text()));
      autoplay->setChecked(app.media_viewer_autoplay);
      QObject::connect(autoplay, &QCheckBox::clicked, this, [this](bool on) {
        send(message::Media{media::media_message::AutoplayToggled{on}});
      });
      column->addWidget(autoplay);
      auto* sizes = new QHBoxLayout;
      sizes->setSpacing(5);
      // Adds the field to the row itself and gives it an equal share of the width, so the four
      // inputs stay the same size.
      const auto media_field = [&](std::string_view key, const char* placeholder, const std::string& value,
                                   std::function<PreviewerMessage(std::string)> make) {
        auto* box = field(key, placeholder, value, std::move(make));
        box->setSpacing(2);
        sizes->addLayout(box, 1);
      };
      media_field("viewer.width", "640", app.media_viewer_width_text,
                  [](std::string s) { return message::Media{media::media_message::WidthChanged{std::move(s)}}; });
      media_field("viewer.height", "400", app.media_viewer_height_text,
                  [](std::string s) { return message::Media{media::media_message::HeightChanged{std::move(s)}}; });
      media_field("viewer.offsetX", "24", app.media_viewer_offset_x_text,
                  [](std::string s) { return message::Media{media::media_message::OffsetXChanged{std::move(s)}}; });
      media_field("viewer.offsetY", "24", app.media_viewer_offset_y_text,
                  [](std::string s) { return message::Media{media::media_message::OffsetYChanged{std::move(s)}}; });
      column->addLayout(sizes);
      QPushButton* show = button("viewer.showAll", message::Media{media::media_message::ShowAll{}}, primary_button_style);
      QPushButton* hide = button("viewer.hideAll", message::Media{media::media_message::HideAll{}}, primary_button_style);
      show->setFont(font_for_text(base, 10, show->text()));
      hide->setFont(font_for_text(base, 10, hide->text()));
      column->addLayout(buttons_row({show, hide}, 6));
      column->addWidget(label(tr("viewer.middlePan"), 10));
      status_slot();
      break;
    }
    case PanelTab::Path: {
      column->addLayout(badge("path.title"));
      const auto path_button = [&](std::string_view key, PathMessage m) {
        return button(key, message::Path{std::move(m)}, primary_button_style);
      };
      column->addLayout(buttons_row({path_button("path.drawStart", path_message::DrawStart{}),
                                     path_button("path.lineConvert", path_message::PickTextStart{}),
                                     path_button("path.readExcel", path_message::ImportCircuitTable{})},
                                    6));
      column->addLayout(buttons_row({path_button("path.batchLineNo", path_message::BatchStart{}),
                                     path_button("path.assignStart", path_message::BranchStart{}),
                                     path_button("path.deleteTemp", path_message::DeleteTemp{})},
                                    6));
      status_slot();
      const path::TableRows& sheet = app.path_panel.circuit_table.rows;
      // An imported table without rows builds no list at all, which also keeps the row count below
      // from falling under one.
      if (!sheet.empty()) {
        // The header's texts, then every data row cut or filled to the header's width.
        const std::size_t columns = circuit::sheet_column_count(sheet);
        path::TableRows shown = circuit::sheet_rows(sheet, 0, columns);
        auto* table = new QWidget;
        auto* rows = new QVBoxLayout(table);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(2);
        for (const path::TableRow& cells : shown) {
          auto* row = new QHBoxLayout;
          row->setSpacing(2);
          for (const std::string& cell : cells) {
            QLabel* text = label(panel_text(cell), 10);
            text->setWordWrap(false);
            text->setMinimumWidth(0);
            // The cell's own text width is ignored, so the columns share the row equally and line
            // up from row to row. A long cell is cut instead of widening the panel.
            text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            row->addWidget(text, 1);
          }
          rows->addLayout(row);
        }
        rows->addStretch(1);
        // The first row is the header and is not counted: 13 rows shown ask for the height of 12.
        // Inside this block the name area means the scroll area and hides the canvas size declared
        // above.
        QScrollArea* area = scroll_area(table, circuit::list_area_height(shown.size() - 1));
        area->setObjectName(QStringLiteral("path.sheet"));
        column->addWidget(area);
      }
      break;
    }
    case PanelTab::Circuit: {
      const circuit::CircuitPanelState& panel = app.circuit_panel;
      column->addLayout(badge("circuit.title"));
      const auto circuit_button = [&](std::string_view key, CircuitMessage m) {
        return button(key, message::Circuit{std::move(m)}, primary_button_style);
      };
      column->addLayout(buttons_row({circuit_button("circuit.fetchInfo", circuit_message::FetchInfo{})}, 6));
      column->addLayout(buttons_row({circuit_button("circuit.next", circuit_message::Next{}),
                                     circuit_button("circuit.restore", circuit_message::Restore{})},
                                    6));
      status_slot();
      if (!panel.rows.empty()) {
        auto* table = new QWidget;
        auto* rows = new QVBoxLayout(table);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(2);
        auto* header = new QHBoxLayout;
        header->setSpacing(2);
        // The order of the titles is the column number sent when sorting and compared with
        // sort_column. The cell texts further down must keep the same order.
        static constexpr std::array<std::string_view, 5> kTitles{"circuit.colSeq", "circuit.colLineNo",
                                                                 "circuit.colCircuitNo", "circuit.colRemark",
                                                                 "circuit.colCompletion"};
        for (std::uint8_t c = 0; c < kTitles.size(); ++c) {
          const bool sorted = panel.sort_column == c;
          auto* b = new QPushButton(panel_text(circuit::circuit_header_label(t.get(kTitles[c]), sorted, panel.sort_ascending)));
          b->setObjectName(panel_text(std::string(kTitles[c])));
          b->setFont(font_for_text(base, 10, b->text()));
          b->setStyleSheet(status_css("QPushButton", [&](ButtonStatus st) { return header_button_style(theme, st, sorted); }) +
                           " QPushButton { padding: 2px; }");
          QObject::connect(b, &QPushButton::clicked, this,
                           [this, c] { send(message::Circuit{circuit_message::SortBy{c}}); });
          // The number column has a fixed 30 pixels here and in the rows, and the others share
          // what is left equally, which keeps headers and cells in line without a common grid.
          if (c == 0) {
            b->setFixedWidth(30);
            header->addWidget(b);
          } else {
            b->setMinimumWidth(0);
            b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            header->addWidget(b, 1);
          }
        }
        rows->addLayout(header);
        for (std::size_t r = 0; r < panel.rows.size(); ++r) {
          const circuit::LineNumberRecord& record = panel.rows[r];
          const bool selected = panel.selected_rows.contains(r);
          auto* row = new RowButton;
          // The row is identified by its index in panel.rows, not by the sequence number shown.
          // The indices held by these functions stay right because a change in the order or the
          // texts of the rows changes the fingerprint and rebuilds the table.
          row->set_right_pressed([this, row, r](QPoint at) {
            // The pointer over the 1:1 window first: the menu opens where the row was pressed.
            if (window_) {
              const QPoint in_panel = row->mapTo(this, at);
              send(message::CursorMoved{*window_, {static_cast<float>(in_panel.x()), static_cast<float>(in_panel.y())}});
            }
            send(message::Circuit{circuit_message::RowMenu{r}});
          });
          row->setObjectName(QStringLiteral("circuit.row"));
          row->setStyleSheet(status_css("QPushButton", [&](ButtonStatus st) { return row_button_style(theme, st, selected); }));
          auto* cells = new QHBoxLayout(row);
          cells->setContentsMargins(2, 2, 2, 2);
          cells->setSpacing(2);
          const std::array<std::string, 5> texts{fmt::format("{}", record.seq), record.line_number,
                                                 record.circuit_number, record.remark, record.completion};
          for (std::size_t c = 0; c < texts.size(); ++c) {
            QLabel* text = label(panel_text(texts[c]), 10);
            text->setWordWrap(false);
            // The labels lie over the button. With the pointer passing through them, the row
            // itself gets the presses, the releases and the hover that its style shows.
            text->setAttribute(Qt::WA_TransparentForMouseEvents);
            if (c == 0) {
              text->setFixedWidth(30);
              cells->addWidget(text);
            } else {
              text->setMinimumWidth(0);
              text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
              cells->addWidget(text, 1);
            }
          }
          // A push button measures its own text and icon and not a layout placed inside it. This
          // one has neither, so the height has to come from the cells.
          row->setMinimumHeight(cells->sizeHint().height());
          QObject::connect(row, &QPushButton::clicked, this,
                           [this, r] { send(message::Circuit{circuit_message::RowPressed{r}}); });
          rows->addWidget(row);
        }
        rows->addStretch(1);
        QScrollArea* area = scroll_area(table, circuit::list_area_height(panel.rows.size()));
        area->setObjectName(QStringLiteral("circuit.table"));
        column->addWidget(area);
      }
      if (const std::uint64_t count = circuit::component_count(panel.graph); count > 0) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        QLabel* caption = label(tr("circuit.componentSelect"), 11);
        caption->setWordWrap(false);
        row->addWidget(caption, 0, Qt::AlignVCenter);
        auto* chooser = new QComboBox;
        chooser->setObjectName(QStringLiteral("circuit.component"));
        for (const std::string& entry : circuit::component_labels(0, count, t)) chooser->addItem(panel_text(entry));
        chooser->setFont(font_for_text(base, 11, chooser->itemText(0)));
        // With no component chosen, or a number past the end such as 5 among 3, the index is -1
        // and the box shows no choice. The check for a value comes first, as the comparison reads
        // it.
        chooser->setCurrentIndex(panel.component && *panel.component < count ? static_cast<int>(*panel.component) : -1);
        QObject::connect(chooser, &QComboBox::activated, this, [this, chooser](int index) {
          // The first entry that reads the same (the entries are distinct, so the chosen one).
          const int first = chooser->findText(chooser->itemText(index));
          send(message::Circuit{circuit_message::SelectComponent{static_cast<std::uint64_t>(std::max(first, 0))}});
        });
        row->addWidget(chooser, 1);
        column->addLayout(row);
      }
      // The layer is a child of the panel and not of the content, so it covers header and tab bar
      // as well, does not scroll, and adds nothing to the measured height.
      if (panel.menu_open) {
        // Above the whole panel: a press anywhere closes the menu, a press on an entry runs it.
        menu_layer_ = new MenuLayer([this] { send(message::Circuit{circuit_message::CloseMenu{}}); }, this);
        menu_layer_->setObjectName(QStringLiteral("circuit.menuLayer"));
        menu_layer_->setGeometry(rect());
        auto* menu = new QFrame(menu_layer_);
        menu->setObjectName(QStringLiteral("circuit.menu"));
        menu->setStyleSheet(css("QFrame", card_style(theme)));
        menu->setFixedWidth(static_cast<int>(kRowMenuWidth));
        auto* entries = new QVBoxLayout(menu);
        entries->setContentsMargins(4, 4, 4, 4);
        entries->setSpacing(2);
        const std::array<std::pair<std::string_view, CircuitMessage>, 4> items{{
            {"circuit.menuBright", circuit_message::MenuHighlight{}},
            {"circuit.menuProcessBaseline", circuit_message::MenuAnalyseNumber{}},
            {"circuit.menuMark", circuit_message::MenuAddMarker{}},
            {"circuit.menuSetCircuitNumber", circuit_message::MenuSetNumber{}},
        }};
        for (const auto& [key, m] : items) {
          QPushButton* entry = button(key, message::Circuit{m}, plain_button_style);
          entry->setFont(font_for_text(base, 10, entry->text()));
          // Replaces the sheet that button() has set, and the rule at the end takes the place of
          // the common padding.
          entry->setStyleSheet(button_css(theme, plain_button_style) + " QPushButton { padding: 4px; text-align: left; }");
          entries->addWidget(entry);
        }
        // The new content has not been laid out yet, so the height is that of the last
        // measurement. The position is in panel coordinates, which are also those of the layer
        // because it covers the panel from its corner.
        const Size2 at = row_menu_position(panel.menu_position, static_cast<float>(measured_height_));
        menu->move(static_cast<int>(at[0]), static_cast<int>(at[1]));
        // A child added to a window that is already visible stays hidden until it is shown, and
        // raising puts it above the scroll area.
        menu_layer_->show();
        menu_layer_->raise();
      }
      break;
    }
    case PanelTab::Serial:
      // The serial panel's own column, directly below the tab bar.
      serial_view_ = new serial::SerialPanelView([this](SerialMessage m) { send(message::Serial{std::move(m)}); });
      serial_view_->setObjectName(QStringLiteral("serial.panel"));
      // Filled here so that the view has its state before the column is measured; sync repeats the
      // call after each update for as long as the tab stands.
      serial_view_->show_state(serial::shown_serial_state(app), t);
      column->addWidget(serial_view_);
      break;
  }

  // Installed once the tab is complete, so the steps of building it are not measured. The layout
  // events that follow the insertion bring the first report.
  content_->installEventFilter(this);
  // The layout moves the content from the panel into body_, above the stretch that has been there
  // since construction.
  outer->insertWidget(0, content_);
}

}  // namespace vorn::previewer::panels

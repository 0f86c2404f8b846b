/*
 * Builds the serial panel's widgets once and then carries data both ways between them and the
 * application. The constructor lays out the boxes and turns the operator's acts into SerialMessage
 * values handed to `send_`; show_state writes a whole SerialPanelState and the texts of the
 * current language into the same widgets. `shown_ports_` and `shown_selected_` link the two
 * directions: they hold the ports now in the list and the selection last shown or sent, so that an
 * index can be turned back into a path and a repeated choice is not sent twice.
 */
#include "previewer/serial/qt/serial_panel_view.hpp"

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSizePolicy>
#include <QVBoxLayout>
#include <QVariant>

#include "previewer/panels/qt/script_fonts.hpp"
#include "previewer/serial/serial_port_names.hpp"

namespace vorn::previewer::serial {
namespace {

namespace sm = serial_message;

// The length is passed along, so zero bytes inside the text do not cut it short; bytes that are
// not valid UTF-8 come out as replacement characters.
QString qt_text(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The text size a widget was made with, kept for the script rule below.
constexpr char kTextSizeProperty[] = "vorn_text_size";

// Changes the size alone and keeps the rest of the widget's font. The size is in pixels, so it
// does not follow the screen's resolution setting as a point size would.
void set_text_size(QWidget* widget, int size) {
  QFont font = widget->font();
  font.setPixelSize(size);
  widget->setFont(font);
}

// Hands the widget back in its own type, so that it can be created and stored in one expression.
// The size goes into a property as well as into the font, because fit_script_sizes may change the
// font later and needs the first size to start from.
template <class Widget>
Widget* named(Widget* widget, const char* key, int text_size) {
  widget->setObjectName(QString::fromLatin1(key));
  widget->setProperty(kTextSizeProperty, text_size);
  set_text_size(widget, text_size);
  return widget;
}

// The text a widget shows: a label's, a button's or a box's title.
QString shown_text(const QWidget* widget) {
  // A line edit or the combo box matches none of these casts and gives an empty text.
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  // Push buttons and the check box both derive from QAbstractButton, so one cast covers them.
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (const auto* box = qobject_cast<const QGroupBox*>(widget)) return box->title();
  return {};
}

// Each text in the font of its script, as the side panel's texts are (Tibetan larger, in its face).
void fit_script_sizes(QWidget* view) {
  for (QWidget* widget : view->findChildren<QWidget*>()) {
    const QVariant made = widget->property(kTextSizeProperty);
    // The search is recursive and also finds widgets Qt makes itself, such as the line edit inside
    // the combo box; they lack the property and keep their font.
    if (!made.isValid()) continue;
    // Starts from the size the widget was made with, not from its current one: otherwise a larger
    // script size would be taken as the base again on the next refresh.
    const QFont font = panels::font_for_text(widget->font(), made.toInt(), shown_text(widget));
    // Setting a font makes Qt lay the widget out again, so an unchanged one is left alone.
    if (widget->font() != font) widget->setFont(font);
  }
}

// The column owns the new row; callers only fill it.
QHBoxLayout* row(QVBoxLayout* column) {
  auto* layout = new QHBoxLayout;
  layout->setSpacing(kSerialRowSpacing);
  column->addLayout(layout);
  return layout;
}

// The alpha comes first in the colour's name, a form Qt style sheets accept: opaque red (1, 0, 0,
// 1) gives "color: #ffff0000".
QString colour_style(const StatusColour& colour) {
  const QColor qt_colour = QColor::fromRgbF(static_cast<float>(colour.red), static_cast<float>(colour.green),
                                            static_cast<float>(colour.blue), static_cast<float>(colour.alpha));
  return QStringLiteral("color: %1").arg(qt_colour.name(QColor::HexArgb));
}

// Refreshes leave a field alone when it already holds the text, so the operator's cursor stays.
void show_field(QLineEdit* field, const std::string& text) {
  const QString wanted = qt_text(text);
  // setText would also drop the selection and the undo history.
  if (field->text() != wanted) field->setText(wanted);
}

}  // namespace

// `send` must hold a function, since the slots call it without a check. The widgets are made
// without a parent and become owned by the view through the layouts they are added to. Most of
// them have no text until the first show_state.
SerialPanelView::SerialPanelView(std::function<void(SerialMessage)> send, QWidget* parent)
    : QWidget(parent), send_(std::move(send)) {
  auto* column = new QVBoxLayout(this);
  caption_ = named(new QLabel, "serial.title", kSerialControlTextSize);
  column->addWidget(caption_);

  // Port settings.
  parameters_ = named(new QGroupBox, "serial.parameters", kSerialControlTextSize);
  auto* parameters = new QVBoxLayout(parameters_);
  QHBoxLayout* port_row = row(parameters);
  port_label_ = named(new QLabel, "serial.port", kSerialControlTextSize);
  ports_ = named(new QComboBox, "serial.ports", kSerialControlTextSize);
  // What the operator types is never added to the list by Qt, so the list's indexes keep matching
  // `shown_ports_`.
  ports_->setEditable(true);
  ports_->setInsertPolicy(QComboBox::NoInsert);
  refresh_ = named(new QPushButton, "serial.refresh", kSerialControlTextSize);
  port_row->addWidget(port_label_);
  // The stretch of 1 gives the field the spare width, while the label and the button keep their
  // own.
  port_row->addWidget(ports_, 1);
  port_row->addWidget(refresh_);
  QHBoxLayout* open_row = row(parameters);
  open_ = named(new QPushButton, "serial.open", kSerialControlTextSize);
  close_ = named(new QPushButton, "serial.close", kSerialControlTextSize);
  open_row->addWidget(open_);
  open_row->addWidget(close_);
  default_open_ = named(new QCheckBox, "serial.defaultOpen", kSerialControlTextSize);
  parameters->addWidget(default_open_);
  column->addWidget(parameters_);

  // Device status.
  device_ = named(new QGroupBox, "serial.device", kSerialControlTextSize);
  auto* device = new QVBoxLayout(device_);
  QHBoxLayout* sn_row = row(device);
  sn_label_ = named(new QLabel, "serial.sn", kSerialControlTextSize);
  sn_ = named(new QLineEdit, "serial.snField", kSerialControlTextSize);
  sn_row->addWidget(sn_label_);
  sn_row->addWidget(sn_, 1);
  QHBoxLayout* status_row = row(device);
  status_label_ = named(new QLabel, "serial.status", kSerialControlTextSize);
  dot_ = named(new QLabel(QStringLiteral("●")), "serial.dot", kSerialDotTextSize);
  on_off_ = named(new QLabel, "serial.onOff", kSerialControlTextSize);
  status_row->addWidget(status_label_);
  status_row->addWidget(dot_);
  status_row->addWidget(on_off_);
  status_row->addStretch(1);
  raw_heading_ = named(new QLabel, "serial.rawData", kSerialStatusTextSize);
  raw_data_ = named(new QLabel, "serial.rawDataText", kSerialRawTextSize);
  raw_data_->setWordWrap(true);
  raw_data_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A chunk's hex digits have no place to wrap: without this, a long chunk would widen the label, and
  // with it the panel window, to the whole chunk's width. The line is cut at the panel's edge instead;
  // the full chunk stays selectable and in the tooltip.
  raw_data_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  status_line_ = named(new QLabel, "serial.statusLine", kSerialStatusTextSize);
  status_line_->setWordWrap(true);
  // A long status text without spaces must not widen the panel either.
  status_line_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  device->addWidget(raw_heading_);
  device->addWidget(raw_data_);
  device->addWidget(status_line_);
  column->addWidget(device_);

  // Marker.
  marker_ = named(new QGroupBox, "serial.marker", kSerialControlTextSize);
  auto* marker = new QVBoxLayout(marker_);
  QHBoxLayout* scale_row = row(marker);
  scale_label_ = named(new QLabel, "serial.scale", kSerialControlTextSize);
  scale_ = named(new QLineEdit, "serial.scaleField", kSerialControlTextSize);
  scale_->setPlaceholderText(QStringLiteral("1"));
  scale_row->addWidget(scale_label_);
  scale_row->addWidget(scale_, 1);
  QHBoxLayout* marker_buttons = row(marker);
  scale_markers_ = named(new QPushButton, "serial.scaleMarkers", kSerialControlTextSize);
  draw_marker_ = named(new QPushButton, "serial.drawMarker", kSerialControlTextSize);
  marker_buttons->addWidget(scale_markers_);
  marker_buttons->addWidget(draw_marker_);
  column->addWidget(marker_);

  // Count.
  count_ = named(new QGroupBox, "serial.count", kSerialControlTextSize);
  auto* count = new QVBoxLayout(count_);
  QHBoxLayout* count_buttons = row(count);
  place_counter_ = named(new QPushButton, "serial.placeCounter", kSerialControlTextSize);
  reset_counter_ = named(new QPushButton, "serial.resetCounter", kSerialControlTextSize);
  count_buttons->addWidget(place_counter_);
  count_buttons->addWidget(reset_counter_);
  column->addWidget(count_);
  // Takes the spare height, so that the boxes stay together at the top of a tall panel.
  column->addStretch(1);

  // Only the operator's acts: `activated`, `clicked` and `textEdited` stay quiet while a refresh
  // sets the widgets.
  auto sends = [this](auto message) { return [this, message] { send_(message); }; };
  QObject::connect(ports_, &QComboBox::activated, this, [this](int index) {
    // The index is looked up in the list as last shown; -1 or an index past its end sends nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= shown_ports_.size()) return;
    // Noted before sending, because the field's editingFinished compares with it and would
    // otherwise report the same choice a second time.
    shown_selected_ = shown_ports_[static_cast<std::size_t>(index)];
    send_(sm::PortSelected{shown_selected_});
  });
  // A device path typed into the field: pseudo-terminals and other devices are never listed.
  QObject::connect(ports_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    const std::string typed = typed_port_path(ports_->lineEdit()->text().toStdString());
    // editingFinished comes on Return and again when the field loses focus, so a path already sent
    // on Return is dropped the second time. An emptied field sends nothing either: clearing it
    // does not deselect the port.
    if (typed.empty() || typed == shown_selected_) return;
    shown_selected_ = typed;
    send_(sm::PortSelected{typed});
  });
  QObject::connect(refresh_, &QPushButton::clicked, this, sends(sm::RefreshPorts{}));
  QObject::connect(open_, &QPushButton::clicked, this, sends(sm::Open{}));
  QObject::connect(close_, &QPushButton::clicked, this, sends(sm::Close{}));
  QObject::connect(default_open_, &QCheckBox::clicked, this, [this](bool on) { send_(sm::DefaultOpenToggled{on}); });
  QObject::connect(sn_, &QLineEdit::textEdited, this,
                   [this](const QString& text) { send_(sm::SnEdited{text.toStdString()}); });
  // The scale goes out as text at each keystroke, so the receiver also gets unfinished input such
  // as "0." or an empty string.
  QObject::connect(scale_, &QLineEdit::textEdited, this,
                   [this](const QString& text) { send_(sm::ScaleEdited{text.toStdString()}); });
  QObject::connect(scale_markers_, &QPushButton::clicked, this, sends(sm::ScaleSelected{}));
  QObject::connect(draw_marker_, &QPushButton::clicked, this, sends(sm::PlaceMarker{}));
  QObject::connect(place_counter_, &QPushButton::clicked, this, sends(sm::PlaceCounter{}));
  QObject::connect(reset_counter_, &QPushButton::clicked, this, sends(sm::ResetCounter{}));
}

// Can be called at any time with the full state. The texts are set anew on each call, so a change
// of language needs no other step.
void SerialPanelView::show_state(const SerialPanelState& state, const i18n::UiText& texts) {
  auto text = [&texts](const char* key) { return qt_text(texts.get(key)); };
  caption_->setText(text("serial.title"));

  parameters_->setTitle(text("serial.parameters"));
  port_label_->setText(text("serial.port"));
  // The combo box has a line edit only because the constructor made it editable.
  ports_->lineEdit()->setPlaceholderText(text("serial.selectPort"));
  // While the operator types a path the field is left alone.
  const bool typing = ports_->lineEdit()->hasFocus();
  // The list is rebuilt only when the ports differ, so an ordinary refresh does not disturb it.
  if (shown_ports_ != state.ports) {
    // Clearing and refilling the list rewrites the field, so a half-typed path is kept here and
    // put back afterwards.
    const QString kept = ports_->lineEdit()->text();
    ports_->clear();
    for (const std::string& port : state.ports) ports_->addItem(qt_text(port));
    // Must stay equal to the items just added, entry for entry, as the `activated` slot reads
    // paths from it by index.
    shown_ports_ = state.ports;
    if (typing) ports_->setEditText(kept);
  }
  if (!typing) {
    const auto selected = std::find(state.ports.begin(), state.ports.end(), state.selected_port);
    // The index goes before the text, because changing it rewrites the field. With ports COM3 and
    // COM7, a selected COM7 gives index 1; a path that is not listed gives -1, which leaves no
    // item current.
    ports_->setCurrentIndex(selected == state.ports.end() ? -1 : static_cast<int>(selected - state.ports.begin()));
    // A typed path that is not in the list stays in the field.
    ports_->setEditText(qt_text(state.selected_port));
    // Skipped while the operator types: the finished text is then compared with the selection
    // shown or sent before.
    shown_selected_ = state.selected_port;
  }
  refresh_->setText(text("serial.refresh"));
  open_->setText(text("serial.open"));
  open_->setEnabled(!state.port_open);
  close_->setText(text("serial.close"));
  close_->setEnabled(state.port_open);
  default_open_->setText(text("serial.defaultOpen"));
  // setChecked emits `toggled` but not `clicked`, so showing the state does not send
  // DefaultOpenToggled back.
  default_open_->setChecked(state.default_open);

  device_->setTitle(text("serial.device"));
  sn_label_->setText(text("serial.sn"));
  show_field(sn_, state.device_sn);
  status_label_->setText(text("serial.status"));
  // One colour serves both the dot and the word beside it, so the two cannot disagree.
  const QString colour = colour_style(state.device_on ? kSerialOnColour : kSerialOffColour);
  dot_->setStyleSheet(colour);
  on_off_->setStyleSheet(colour);
  on_off_->setText(text(state.device_on ? "serial.on" : "serial.off"));
  raw_heading_->setText(text("serial.rawData"));
  raw_data_->setText(qt_text(state.raw_data.empty() ? std::string(kNoRawData) : state.raw_data));
  // The tooltip takes the raw data itself, not the placeholder: with no data it is empty and Qt
  // shows none.
  raw_data_->setToolTip(qt_text(state.raw_data));
  // Without a status the line is emptied, so an earlier message does not linger.
  status_line_->setText(qt_text(state.status.value_or(std::string())));

  marker_->setTitle(text("serial.marker"));
  scale_label_->setText(text("serial.scale"));
  show_field(scale_, state.scale_text);
  scale_markers_->setText(text("serial.scaleMarkers"));
  draw_marker_->setText(text("serial.drawMarker"));

  count_->setTitle(text("serial.count"));
  place_counter_->setText(text("serial.placeCounter"));
  reset_counter_->setText(text("serial.resetCounter"));
  // Has to come last: the font is chosen from the text each widget shows, so all texts must be in
  // place.
  fit_script_sizes(this);
}

}  // namespace vorn::previewer::serial

#pragma once

// The widgets of the serial tab: port settings, device status, marker and count sections. The view
// shows a `SerialPanelState` and sends the operator's actions as `SerialMessage`s; it changes no
// state itself. Texts are looked up at every refresh, so a language change shows at once.

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "i18n/ui_text.hpp"
#include "previewer/serial/serial_panel.hpp"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorn::previewer::serial {

// Text sizes (toolkit pixels) and status colours of the panel.
inline constexpr int kSerialControlTextSize = 11;
inline constexpr int kSerialDotTextSize = 12;
inline constexpr int kSerialStatusTextSize = 10;
inline constexpr int kSerialRawTextSize = 9;
inline constexpr int kSerialRowSpacing = 5;

struct StatusColour {
  double red, green, blue, alpha;
};
inline constexpr StatusColour kSerialOnColour{0.16, 0.67, 0.36, 1.0};
inline constexpr StatusColour kSerialOffColour{0.78, 0.28, 0.28, 1.0};

// Shown for raw data before the first report.
inline constexpr char kNoRawData[] = "—";

class SerialPanelView : public QWidget {
 public:
  explicit SerialPanelView(std::function<void(SerialMessage)> send, QWidget* parent = nullptr);

  // Shows the state. Only the operator's own edits and clicks send messages, never a refresh.
  void show_state(const SerialPanelState& state, const i18n::UiText& texts);

 private:
  std::function<void(SerialMessage)> send_;
  // The ports in the list as last shown; a choice sends the name at its row.
  std::vector<std::string> shown_ports_;
  // The port the field shows (listed or typed); a typed path is sent once when it differs.
  std::string shown_selected_;

  QLabel* caption_ = nullptr;
  QGroupBox* parameters_ = nullptr;
  QLabel* port_label_ = nullptr;
  QComboBox* ports_ = nullptr;
  QPushButton* refresh_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* close_ = nullptr;
  QCheckBox* default_open_ = nullptr;
  QGroupBox* device_ = nullptr;
  QLabel* sn_label_ = nullptr;
  QLineEdit* sn_ = nullptr;
  QLabel* status_label_ = nullptr;
  QLabel* dot_ = nullptr;
  QLabel* on_off_ = nullptr;
  QLabel* raw_heading_ = nullptr;
  QLabel* raw_data_ = nullptr;
  QLabel* status_line_ = nullptr;
  QGroupBox* marker_ = nullptr;
  QLabel* scale_label_ = nullptr;
  QLineEdit* scale_ = nullptr;
  QPushButton* scale_markers_ = nullptr;
  QPushButton* draw_marker_ = nullptr;
  QGroupBox* count_ = nullptr;
  QPushButton* place_counter_ = nullptr;
  QPushButton* reset_counter_ = nullptr;
};

}  // namespace vorn::previewer::serial

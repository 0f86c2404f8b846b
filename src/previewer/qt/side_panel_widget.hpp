#pragma once

// The side panel: the whole content of the 1:1 window. A header (title, language list, open and
// quit buttons), the tab bar of the tabs the settings show, and the active tab's content. It is
// built again from the state whenever its structure changes; a value that keeps the rest of the
// layout (a tab's status line coming, changing or going, a check box, the speech rate) is shown by
// the widgets it has. Every action leaves it as a message.
// After each layout it reports the size of its content so that the window can fit it.

#include <functional>
#include <optional>
#include <string>

#include <QWidget>

#include "previewer/previewer_app.hpp"

class QScrollArea;
class QVBoxLayout;

namespace vorn::previewer::serial {
class SerialPanelView;
}

namespace vorn::previewer::panels {

class SidePanel : public QWidget {
 public:
  using Sink = std::function<void(PreviewerMessage)>;

  explicit SidePanel(Sink sink, QWidget* parent = nullptr);

  // Brings the panel up to date with the state: rebuilt when its structure changed, else only the
  // values its widgets show (inputs only while they are not being typed into).
  void sync(const PreviewerApp& app);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild(const PreviewerApp& app);
  // The state's values that leave the layout as it is, into the widgets that show them.
  void show_values(const PreviewerApp& app);
  // The active tab's status line: its text, or the line put in or taken out at its place.
  void show_status(const PreviewerApp& app);
  void send(PreviewerMessage message) const;

  Sink sink_;
  // The scrolled column the content is shown in.
  QScrollArea* scroll_ = nullptr;
  QWidget* body_ = nullptr;
  QWidget* content_ = nullptr;
  // The content's column, and the place in it of the active tab's status line (-1: the tab has none).
  QVBoxLayout* column_ = nullptr;
  int status_slot_ = -1;
  std::string shape_;
  std::uint64_t generation_ = 0;
  // The 1:1 window the panel is shown in, whose pointer positions the panel reports.
  std::optional<WindowId> window_;
  PanelTab tab_ = PanelTab::OneToOne;
  QSize reported_;
  // The content's last measured height, where the circuit row menu is placed from.
  int measured_height_ = 0;
  // Over the whole panel while the circuit row menu is open.
  QWidget* menu_layer_ = nullptr;
  // The serial tab's widgets while that tab is shown; they follow the state at every sync.
  serial::SerialPanelView* serial_view_ = nullptr;
};

// A transparent layer that reports a press of the left button on itself (not on its children).
class MenuLayer : public QWidget {
 public:
  MenuLayer(std::function<void()> pressed, QWidget* parent) : QWidget(parent), pressed_(std::move(pressed)) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::function<void()> pressed_;
};

}  // namespace vorn::previewer::panels

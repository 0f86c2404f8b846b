#pragma once

// The side panel: the whole content of the 1:1 window. A header (title, language list, open and
// quit buttons), the tab bar of the tabs the settings show, and the active tab's content. It is
// built again from the state whenever what it shows changes; every action leaves it as a message.
// After each layout it reports the size of its content so that the window can fit it.

#include <functional>
#include <string>

#include <QWidget>

#include "previewer/previewer_app.hpp"

class QVBoxLayout;

namespace vorn::previewer::panels {

class SidePanel : public QWidget {
 public:
  using Sink = std::function<void(PreviewerMessage)>;

  explicit SidePanel(Sink sink, QWidget* parent = nullptr);

  // Brings the panel up to date with the state: rebuilt when its structure changed, else only the
  // values of its inputs that are not being typed into.
  void sync(const PreviewerApp& app);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild(const PreviewerApp& app);
  void send(PreviewerMessage message) const;

  Sink sink_;
  QWidget* content_ = nullptr;
  std::string shape_;
  std::uint64_t generation_ = 0;
  PanelTab tab_ = PanelTab::OneToOne;
  QSize reported_;
};

}  // namespace vorn::previewer::panels

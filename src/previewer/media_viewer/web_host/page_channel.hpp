#pragma once

// The host's object on the page's web channel: `window.ipc.postMessage(text)` ends in `post`.

#include <functional>

#include <QObject>
#include <QString>

namespace vorn::previewer::media {

class PageChannel : public QObject {
  Q_OBJECT
 public:
  explicit PageChannel(std::function<void(const QString&)> receive, QObject* parent = nullptr)
      : QObject(parent), receive_(std::move(receive)) {}

 public Q_SLOTS:
  void post(const QString& text) {
    if (receive_) receive_(text);
  }

 private:
  std::function<void(const QString&)> receive_;
};

}  // namespace vorn::previewer::media

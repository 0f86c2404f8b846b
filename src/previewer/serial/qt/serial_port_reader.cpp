#include "previewer/serial/qt/serial_port_reader.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <pthread.h>
#include <thread>

#include <QMetaObject>
#include <QPointer>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QThread>

#include "previewer/serial/serial_port_names.hpp"

namespace vorn::previewer::serial {

struct ReaderChannel {
  std::mutex mutex;
  std::condition_variable space;
  std::deque<SerialMessage> queue;
  std::atomic<bool> stop{false};
  bool drain_posted = false;
  QPointer<QObject> context;
  std::function<void(SerialMessage)> deliver;

  // Reader side: waits for room (or the stop), then queues the message and asks the GUI thread to
  // take what is queued. False when the reader is to end.
  bool send(SerialMessage message, const std::shared_ptr<ReaderChannel>& self) {
    std::unique_lock lock(mutex);
    while (queue.size() >= kReaderQueueLength && !stop)
      space.wait_for(lock, std::chrono::milliseconds(50));
    if (stop) return false;
    queue.push_back(std::move(message));
    if (drain_posted) return true;
    drain_posted = true;
    lock.unlock();
    QObject* target = context.data();
    if (!target) return false;
    QMetaObject::invokeMethod(target, [self] { self->drain(); }, Qt::QueuedConnection);
    return true;
  }

  // GUI side: delivers everything queued, in order.
  void drain() {
    std::deque<SerialMessage> taken;
    {
      std::lock_guard lock(mutex);
      taken.swap(queue);
      drain_posted = false;
    }
    space.notify_all();
    // A delivered message may end the reader (the port closes): the sink is held by a copy, and
    // nothing more is delivered once the reader was dropped.
    for (auto& message : taken) {
      if (stop) return;
      const std::function<void(SerialMessage)> sink = deliver;
      if (sink) sink(std::move(message));
    }
  }
};

namespace {

void name_this_thread(const std::string& name) {
  ::pthread_setname_np(::pthread_self(), name.substr(0, 15).c_str());
}

void read_port(const std::string port_name, const std::shared_ptr<ReaderChannel> channel) {
  name_this_thread(reader_thread_name(port_name));
  namespace m = serial_message;
  QSerialPort port;
  port.setPortName(QString::fromStdString(port_name));
  const bool opened = port.open(QIODevice::ReadWrite) && port.setBaudRate(57600) &&
                      port.setDataBits(QSerialPort::Data8) && port.setParity(QSerialPort::NoParity) &&
                      port.setStopBits(QSerialPort::OneStop) && port.setFlowControl(QSerialPort::NoFlowControl);
  if (!opened) {
    const std::string error = port.errorString().toStdString();
    if (!channel->stop) channel->send(m::OpenFailed{port_name, error}, channel);
    return;
  }
  if (channel->stop || !channel->send(m::Opened{port_name}, channel)) return;
  char buffer[512];
  while (!channel->stop) {
    if (port.bytesAvailable() == 0 && !port.waitForReadyRead(50)) {
      const QSerialPort::SerialPortError error = port.error();
      if (error == QSerialPort::TimeoutError || error == QSerialPort::NoError) {
        port.clearError();
        continue;
      }
      if (!channel->stop) channel->send(m::Disconnected{port_name, port.errorString().toStdString()}, channel);
      break;
    }
    const qint64 n = port.read(buffer, sizeof buffer);
    if (n > 0) {
      if (!channel->send(m::Data{port_name, std::vector<std::uint8_t>(buffer, buffer + n)}, channel)) break;
    } else if (n == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } else {
      if (!channel->stop) channel->send(m::Disconnected{port_name, port.errorString().toStdString()}, channel);
      break;
    }
  }
  port.close();
}

}  // namespace

std::string reader_thread_name(std::string_view port) {
  const std::size_t slash = port.rfind('/');
  std::string_view base = slash == std::string_view::npos ? port : port.substr(slash + 1);
  if (base.size() > 8) base = base.substr(base.size() - 8);
  return "serial-" + std::string(base);
}

std::vector<std::string> serial_port_names() {
  std::vector<std::string> names;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    names.push_back(info.systemLocation().toStdString());
  return serial_port_names_from(std::move(names));
}

SerialPortReader::SerialPortReader(std::string port, QObject* context, std::function<void(SerialMessage)> deliver)
    : port_(std::move(port)), channel_(std::make_shared<ReaderChannel>()) {
  channel_->context = context;
  channel_->deliver = std::move(deliver);
  // A thread of the toolkit's own: the port sets up its read notifier in the thread that opens it,
  // and the toolkit refuses one in a thread it did not start. The reads themselves wait on the port
  // directly, so the thread needs no event loop. It ends by itself once stopped and is then deleted.
  QThread* thread = QThread::create(read_port, port_, channel_);
  if (!thread) {
    channel_->send(serial_message::OpenFailed{port_, "no thread"}, channel_);
    return;
  }
  thread->setObjectName(QString::fromStdString(reader_thread_name(port_)));
  QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->start();
}

SerialPortReader::~SerialPortReader() {
  channel_->stop = true;
  channel_->space.notify_all();
  std::lock_guard lock(channel_->mutex);
  channel_->deliver = nullptr;
}

std::vector<std::string> serial_port_names_from_detect_thread() {
  std::promise<std::vector<std::string>> list;
  std::future<std::vector<std::string>> received = list.get_future();
  try {
    std::thread([list = std::move(list)]() mutable {
      name_this_thread("serial-detect");
      list.set_value(serial_port_names());
    }).detach();
    return received.get();
  } catch (const std::exception&) {
    // No thread, or one that ended without its list.
    return {};
  }
}

}  // namespace vorn::previewer::serial

#include <chrono>
#include <fcntl.h>
#include <pthread.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include <QCoreApplication>
#include <QObject>
#include <QSerialPort>

#include <gtest/gtest.h>

#include "previewer/serial/qt/serial_port_reader.hpp"

namespace vorn::previewer::serial {
namespace {

using Clock = std::chrono::steady_clock;

QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "serial_port_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// A scripted device on the master side of a pseudo-terminal; the slave path is what an operator
// would type.
class Device {
 public:
  Device() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    EXPECT_EQ(::grantpt(master_), 0);
    EXPECT_EQ(::unlockpt(master_), 0);
    termios raw{};
    ::tcgetattr(master_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(master_, TCSANOW, &raw);
    path_ = ::ptsname(master_);
  }
  ~Device() { close(); }
  void write(std::vector<std::uint8_t> bytes) { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  void close() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }
  const std::string& path() const { return path_; }

 private:
  int master_ = -1;
  std::string path_;
};

struct Received {
  std::vector<SerialMessage> messages;
  template <class M>
  std::vector<const M*> of() const {
    std::vector<const M*> out;
    for (const auto& m : messages)
      if (const auto* p = std::get_if<M>(&m)) out.push_back(p);
    return out;
  }
  // The bytes of every Data message, in order.
  std::vector<std::uint8_t> data_bytes() const {
    std::vector<std::uint8_t> all;
    for (const auto* d : of<serial_message::Data>()) all.insert(all.end(), d->bytes.begin(), d->bytes.end());
    return all;
  }
};

template <class Done>
bool run_until(Done done, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (done()) return true;
  }
  return done();
}

// A reader that opened its port on a fresh device. A test program running beside this one may still
// hold the toolkit's lock file of a pseudo-terminal number that was just handed out again here: a
// failed open is tried again on a new pair, the old pairs kept so that their numbers stay taken.
struct OpenDevice {
  std::vector<std::unique_ptr<Device>> devices;
  std::unique_ptr<SerialPortReader> reader;
  Device& device() { return *devices.back(); }
};

bool open_device(OpenDevice& out, QObject& context, Received& received) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    out.reader.reset();
    received.messages.clear();
    out.devices.push_back(std::make_unique<Device>());
    out.reader = std::make_unique<SerialPortReader>(
        out.device().path(), &context, [&received](SerialMessage m) { received.messages.push_back(std::move(m)); });
    if (!run_until([&] {
          return !received.of<serial_message::Opened>().empty() || !received.of<serial_message::OpenFailed>().empty();
        }))
      return false;
    if (!received.of<serial_message::Opened>().empty()) return true;
  }
  return false;
}

TEST(SerialPortReader, ReportsFromAScriptedDeviceThenDisconnected) {
  application();
  QObject context;
  Received received;
  OpenDevice opened;
  ASSERT_TRUE(open_device(opened, context, received));
  Device& device = opened.device();
  EXPECT_EQ(received.of<serial_message::Opened>()[0]->port, device.path());

  // Garbage, then a report split 7 + 3.
  device.write({0xFF, 0x12, 0x07, 0x01, 0x7A, 0x00, 0x00, 0xA1, 0xB2});
  device.write({0xC3, 0x00, 0x20});
  ASSERT_TRUE(run_until([&] { return received.data_bytes().size() >= 12; }));
  EXPECT_EQ(received.data_bytes(), (std::vector<std::uint8_t>{0xFF, 0x12, 0x07, 0x01, 0x7A, 0x00, 0x00, 0xA1, 0xB2, 0xC3, 0x00, 0x20}));

  device.close();
  ASSERT_TRUE(run_until([&] { return !received.of<serial_message::Disconnected>().empty(); }));
  EXPECT_FALSE(received.of<serial_message::Disconnected>()[0]->error.empty());
}

TEST(SerialPortReader, AGuiThreadThatLagsBehindLosesNothing) {
  application();
  QObject context;
  Received received;
  OpenDevice opened;
  ASSERT_TRUE(open_device(opened, context, received));
  Device& device = opened.device();
  // The GUI thread takes nothing for a while: the reader stops at its queue's limit and the port's
  // own buffer keeps the rest, which arrives whole and in order once the GUI thread goes on.
  std::vector<std::uint8_t> sent;
  for (std::uint8_t i = 0; i < 3 * kReaderQueueLength; ++i) {
    device.write({i, static_cast<std::uint8_t>(i ^ 0x5A)});
    sent.insert(sent.end(), {i, static_cast<std::uint8_t>(i ^ 0x5A)});
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(run_until([&] { return received.data_bytes().size() >= sent.size(); }));
  EXPECT_EQ(received.data_bytes(), sent);
}

TEST(SerialPortReader, DroppingTheReaderFreesThePortQuickly) {
  application();
  QObject context;
  Received received;
  OpenDevice opened;
  ASSERT_TRUE(open_device(opened, context, received));
  Device& device = opened.device();
  auto& reader = opened.reader;
  reader.reset();
  // The port is exclusive while open: a second open succeeds once the reader let it go.
  const auto start = Clock::now();
  bool reopened = false;
  while (!reopened && Clock::now() - start < std::chrono::milliseconds(1000)) {
    QSerialPort port;
    port.setPortName(QString::fromStdString(device.path()));
    reopened = port.open(QIODevice::ReadWrite);
    if (!reopened) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(reopened);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(200));
  QCoreApplication::processEvents();
  EXPECT_TRUE(received.of<serial_message::Disconnected>().empty());
}

TEST(SerialPortReader, AMissingPortFailsToOpen) {
  application();
  QObject context;
  Received received;
  SerialPortReader reader("/dev/vorn-no-such-port", &context, [&](SerialMessage m) { received.messages.push_back(std::move(m)); });
  ASSERT_TRUE(run_until([&] { return !received.of<serial_message::OpenFailed>().empty(); }));
  EXPECT_FALSE(received.of<serial_message::OpenFailed>()[0]->error.empty());
}

TEST(SerialPortReader, ThreadNamesFitTheSystemLimit) {
  EXPECT_EQ(reader_thread_name("/dev/ttyUSB0"), "serial-ttyUSB0");
  EXPECT_LE(reader_thread_name("/dev/serial/by-id/usb-FTDI_long_name-port0").size(), 15u);
  EXPECT_LE(reader_thread_name("/dev/pts/12").size(), 15u);
  // The start-up listing runs on its own thread and hands back the list this thread sees.
  EXPECT_EQ(serial_port_names_from_detect_thread(), serial_port_names());
}

}  // namespace
}  // namespace vorn::previewer::serial

#pragma once

// The serial port over Qt SerialPort: listing the ports present, and reading one open port on a
// thread of its own. The reader hands its messages to the GUI thread through a queue of at most 16
// messages; while the GUI thread has not taken them, the reader reads no further (the port's own
// buffer keeps the bytes).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "previewer/serial/serial_panel.hpp"

class QObject;

namespace vorn::previewer::serial {

// The serial ports present, by device path, sorted.
std::vector<std::string> serial_port_names();

// Thread names fit the system's 15 bytes: "serial-" and the end of the port's name.
std::string reader_thread_name(std::string_view port);

inline constexpr std::size_t kReaderQueueLength = 16;

struct ReaderChannel;

// One port read while the object lives. Messages reach `deliver` on the thread of `context` (the
// GUI thread), in order. Dropping the object stops the reader within one read time-out (50 ms) and
// closes the port; the thread ends by itself.
class SerialPortReader {
 public:
  SerialPortReader(std::string port, QObject* context, std::function<void(SerialMessage)> deliver);
  ~SerialPortReader();
  SerialPortReader(const SerialPortReader&) = delete;
  SerialPortReader& operator=(const SerialPortReader&) = delete;
  const std::string& port() const { return port_; }

 private:
  std::string port_;
  std::shared_ptr<ReaderChannel> channel_;
};

// The listing at start-up: made on a thread of its own ("serial-detect"), which sends its one list
// and ends; the calling worker waits for that list (empty when the thread could not start or sent
// none). The GUI thread never calls this.
std::vector<std::string> serial_port_names_from_detect_thread();

}  // namespace vorn::previewer::serial

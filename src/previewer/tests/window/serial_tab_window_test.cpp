// The serial tab in the real window: a port path typed and opened, device reports written into the
// other end of a pseudo-terminal pair, a marker placed in the drawing and recoloured by them, and a
// flood of random bytes that leaves the window working.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "previewer/qt/side_panel_widget.hpp"
#include "previewer/qt/main_window.hpp"
#include "previewer/qt/shell_runtime.hpp"
#include "scene/pipeline/gl/drawing_area.hpp"
#include "shell_window_fixture.hpp"

namespace vorn::previewer {
namespace {

using namespace window_tests;

// The device's end of a pseudo-terminal pair; the other end's path is what the operator types.
class DeviceEnd {
 public:
  DeviceEnd() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    termios raw{};
    ::tcgetattr(master_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(master_, TCSANOW, &raw);
    path_ = ::ptsname(master_);
  }
  ~DeviceEnd() {
    if (master_ >= 0) ::close(master_);
  }
  DeviceEnd(const DeviceEnd&) = delete;
  DeviceEnd& operator=(const DeviceEnd&) = delete;
  const std::string& path() const { return path_; }
  // Writes everything, waiting while the terminal's buffer is full (the window reads it meanwhile on
  // its reader thread); false when the end went.
  bool write_all(const std::vector<std::uint8_t>& bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
      pollfd p{master_, POLLOUT, 0};
      if (::poll(&p, 1, 10000) <= 0) return false;
      const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
      if (n > 0) done += static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int master_ = -1;
  std::string path_;
};

// The report of one unit: SN bytes 00 A1 B2 C3, switched on or off.
std::vector<std::uint8_t> report(bool on) {
  return {0x07, 0x01, 0x7A, 0x00, 0x00, 0xA1, 0xB2, 0xC3, 0x00, static_cast<std::uint8_t>(on ? 0x20 : 0x21)};
}

// Writes on a thread of its own, so that the event loop keeps running while the bytes flow.
bool write_while_running(const DeviceEnd& device, const std::vector<std::uint8_t>& bytes) {
  std::atomic<int> outcome{0};
  std::thread writer([&] { outcome = device.write_all(bytes) ? 1 : -1; });
  const bool finished = wait_for([&] { return outcome.load() != 0; }, 60s);
  writer.join();
  return finished && outcome.load() == 1;
}

// Pixels of the drawing area as drawn now that are pure red or pure green (the marker's colours).
struct ColourCounts {
  int red = 0, green = 0;
};
ColourCounts marker_colours(MainWindow* window) {
  window->drawing_area()->update();
  QTest::qWait(100);
  const QImage image = window->drawing_area()->grabFramebuffer();
  ColourCounts counts;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) > 200 && qGreen(p) < 40 && qBlue(p) < 40) ++counts.red;
      if (qGreen(p) > 200 && qRed(p) < 40 && qBlue(p) < 40) ++counts.green;
    }
  }
  return counts;
}

template <class Widget>
Widget* panel_child(ShellRuntime& runtime, const char* name) {
  QWidget* panel = runtime.one_to_one_window();
  return panel ? panel->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
}

std::string status_line(ShellRuntime& runtime) {
  auto* line = panel_child<QLabel>(runtime, "serial.statusLine");
  return line ? line->text().toStdString() : std::string("<no status line>");
}

std::uint8_t colour_of(ShellRuntime& runtime, zaruziru::Handle h) {
  const auto* entity = runtime.state().scene->document.get_entity(h);
  return entity ? entity->color().index_value() : 0;
}

// The toolkit's warnings while the port is open (a reader the toolkit refuses to serve says so).
std::vector<std::string> toolkit_warnings;
void keep_warning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type != QtDebugMsg && type != QtInfoMsg) toolkit_warnings.push_back(text.toStdString());
}

TEST_F(ShellWindow, TheSerialTabOpensATypedPortAndDeviceReportsColourItsMarker) {
  toolkit_warnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(keep_warning);
  struct Restore {
    QtMessageHandler handler;
    ~Restore() { qInstallMessageHandler(handler); }
  } restore{previous};
  DeviceEnd device;
  ASSERT_FALSE(device.path().empty()) << "no pseudo-terminal pair";
  DisplayCalibration settings = windowed_settings();
  settings.language = "en";
  ShellRuntime runtime(kExample, settings);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(runtime.window()));
  ASSERT_TRUE(wait_for([&] { return std::holds_alternative<load_status::Loaded>(runtime.state().load_status); }, 120s));
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));

  // The tab row's serial tab shows the serial panel below the tab bar.
  auto* tab = panel_child<QLabel>(runtime, "tab.serial");
  ASSERT_NE(tab, nullptr) << "no serial tab in the tab row";
  QTest::mouseClick(tab, Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return panel_child<QWidget>(runtime, "serial.panel") != nullptr; }, 5s));
  auto* ports = panel_child<QComboBox>(runtime, "serial.ports");
  ASSERT_NE(ports, nullptr);
  EXPECT_EQ(panel_child<QLabel>(runtime, "serial.rawDataText")->text().toStdString(), "—");
  EXPECT_EQ(panel_child<QLabel>(runtime, "serial.onOff")->text().toStdString(), "OFF");

  // The pty's path typed into the port field, then Open.
  ports->lineEdit()->setFocus();
  ports->lineEdit()->selectAll();
  QTest::keyClicks(ports->lineEdit(), QString::fromStdString(device.path()));
  QTest::keyClick(ports->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(wait_for([&] { return runtime.state().serial_port_name == device.path(); }, 5s));
  QTest::mouseClick(panel_child<QPushButton>(runtime, "serial.open"), Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return status_line(runtime) == "Port " + device.path() + " opened."; }, 10s))
      << status_line(runtime);
  EXPECT_FALSE(panel_child<QPushButton>(runtime, "serial.open")->isEnabled());
  EXPECT_TRUE(panel_child<QPushButton>(runtime, "serial.close")->isEnabled());

  // A report names the unit: its SN shows in the field, OFF in red.
  ASSERT_TRUE(write_while_running(device, report(false)));
  ASSERT_TRUE(wait_for([&] { return panel_child<QLineEdit>(runtime, "serial.snField")->text() == "00A1B2C3"; }, 10s));
  EXPECT_EQ(panel_child<QLabel>(runtime, "serial.rawDataText")->text().toStdString(), "07017A0000A1B2C30021");

  // A marker large enough to see, placed at a press in the middle of the drawing area.
  const ColourCounts before = marker_colours(runtime.window());
  auto* scale = panel_child<QLineEdit>(runtime, "serial.scaleField");
  scale->setFocus();
  scale->selectAll();
  QTest::keyClicks(scale, QStringLiteral("2000"));
  ASSERT_TRUE(wait_for([&] { return runtime.state().serial_marker_scale_text == "2000"; }, 5s));
  QTest::mouseClick(panel_child<QPushButton>(runtime, "serial.drawMarker"), Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return runtime.state().serial_placement.has_value(); }, 5s)) << status_line(runtime);
  // The side panel steps aside for the pick; the pointer then moves into the drawing area.
  ASSERT_TRUE(wait_for([&] { return !runtime.one_to_one_window() || !runtime.one_to_one_window()->isVisible(); }, 10s));
  ASSERT_TRUE(click_drawing_area_middle(runtime));
  ASSERT_TRUE(wait_for([&] { return !runtime.state().serial_placement.has_value(); }, 5s));
  ASSERT_TRUE(wait_for([&] { return runtime.one_to_one_window() && runtime.one_to_one_window()->isVisible(); }, 10s));
  ASSERT_TRUE(wait_for([&] { return status_line(runtime) == "SN marker placed."; }, 5s)) << status_line(runtime);
  ASSERT_EQ(runtime.state().scene->selected_handles.size(), 1u);
  const zaruziru::Handle marker = *runtime.state().scene->selected_handles.begin();
  EXPECT_EQ(colour_of(runtime, marker), 1);
  // The selection colour is drawn over the marker: unselected, it shows in its own.
  runtime.deliver(message::Cancel{});
  ASSERT_TRUE(runtime.state().scene->selected_handles.empty());
  const ColourCounts placed = marker_colours(runtime.window());
  EXPECT_GT(placed.red, before.red + 50) << "the red marker does not show";

  // ON: the marker turns green in the drawing.
  ASSERT_TRUE(write_while_running(device, report(true)));
  ASSERT_TRUE(wait_for([&] { return colour_of(runtime, marker) == 3; }, 10s));
  EXPECT_EQ(panel_child<QLabel>(runtime, "serial.onOff")->text().toStdString(), "ON");
  runtime.deliver(message::Cancel{});
  const ColourCounts on = marker_colours(runtime.window());
  EXPECT_GT(on.green, placed.green + 50) << "the green marker does not show";
  EXPECT_LT(on.red, placed.red - 50);

  // A mebibyte of noise: the window keeps reading and answering, and the next report still counts.
  // The long chunks of hex digits shown as raw data leave the panel window as wide as it was.
  const int panel_width = runtime.one_to_one_window()->width();
  std::mt19937 random(20261229);
  std::vector<std::uint8_t> noise(1 << 20);
  for (std::uint8_t& b : noise) b = static_cast<std::uint8_t>(random() & 0xFF);
  ASSERT_TRUE(write_while_running(device, noise));
  ASSERT_TRUE(write_while_running(device, report(false)));
  ASSERT_TRUE(wait_for([&] { return colour_of(runtime, marker) == 1; }, 60s));
  EXPECT_TRUE(runtime.state().serial_open);
  EXPECT_EQ(panel_child<QLabel>(runtime, "serial.onOff")->text().toStdString(), "OFF");
  QTest::qWait(200);
  EXPECT_EQ(runtime.one_to_one_window()->width(), panel_width);

  QTest::mouseClick(panel_child<QPushButton>(runtime, "serial.close"), Qt::LeftButton);
  ASSERT_TRUE(wait_for([&] { return status_line(runtime) == "Port closed."; }, 5s)) << status_line(runtime);
  EXPECT_TRUE(panel_child<QPushButton>(runtime, "serial.open")->isEnabled());
  EXPECT_FALSE(runtime.state().serial_open);
  for (const std::string& warning : toolkit_warnings) EXPECT_EQ(warning.find("QSocketNotifier"), std::string::npos) << warning;
}

}  // namespace
}  // namespace vorn::previewer

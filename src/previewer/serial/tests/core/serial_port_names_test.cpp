#include <gtest/gtest.h>

#include "previewer/serial/serial_port_names.hpp"

namespace vorn::previewer::serial {
namespace {

TEST(SerialPortNames, ListsSerialDevicesInPortNumberOrder) {
  EXPECT_EQ(serial_port_names_from({"/dev/ttyUSB10", "/dev/ttyS0", "/dev/ttyUSB2", "/dev/ttyACM0", "/dev/tty5",
                                    "/dev/pts/3", "/dev/ttyprintk", "/dev/lp0"}),
            (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyUSB2", "/dev/ttyUSB10"}));
  EXPECT_EQ(serial_port_names_from({"com3", "COM10", "COM2", "LPT1", "COM"}),
            (std::vector<std::string>{"COM2", "com3", "COM10", "COM"}));
}

TEST(SerialPortNames, NamesWithoutANumberSortLast) {
  EXPECT_TRUE(compare_names_by_chars("COM2", "COM10"));
  EXPECT_TRUE(compare_names_by_chars("COM99", "COM"));
  EXPECT_TRUE(compare_names_by_chars("COM1", "COM1x"));  // "1x" is no number
  EXPECT_FALSE(compare_names_by_chars("COM", "COM"));
}

TEST(TypedPortPath, OnlyDevicePathsAreTaken) {
  EXPECT_EQ(typed_port_path("  /dev/pts/7 "), "/dev/pts/7");
  EXPECT_EQ(typed_port_path("/dev/"), "");
  EXPECT_EQ(typed_port_path("/dev/../etc/passwd"), "");
  EXPECT_EQ(typed_port_path("/tmp/x"), "");
  EXPECT_EQ(typed_port_path(""), "");
}

}  // namespace
}  // namespace vorn::previewer::serial

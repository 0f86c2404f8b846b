/*
 * Checks on plain strings, with no device needed, how port names are filtered and sorted and how a
 * typed path is trimmed and accepted.
 */
#include <gtest/gtest.h>

#include "previewer/serial/serial_port_names.hpp"

namespace vorn::previewer::serial {
namespace {

TEST(SerialPortNames, ListsSerialDevicesInPortNumberOrder) {
  EXPECT_EQ(serial_port_names_from({"/dev/ttyUSB10", "/dev/ttyS0", "/dev/ttyUSB2", "/dev/ttyACM0", "/dev/tty5",
                                    "/dev/pts/3", "/dev/ttyprintk", "/dev/lp0"}),
            (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyUSB2", "/dev/ttyUSB10"}));
  // Numbers compare by value, so 3 comes before 10, and the lower-case com3 takes its place among
  // the others with its spelling kept.
  EXPECT_EQ(serial_port_names_from({"com3", "COM10", "COM2", "LPT1", "COM"}),
            (std::vector<std::string>{"COM2", "com3", "COM10", "COM"}));
}

TEST(SerialPortNames, NamesWithoutANumberSortLast) {
  // "1x" is no number.
  EXPECT_EQ(serial_port_names_from({"COM1x", "COM", "COM99", "COM10", "COM2", "COM1"}),
            (std::vector<std::string>{"COM1", "COM2", "COM10", "COM99", "COM", "COM1x"}));
}

TEST(TypedPortPath, OnlyDevicePathsAreTaken) {
  EXPECT_EQ(typed_port_path("  /dev/pts/7 "), "/dev/pts/7");
  EXPECT_EQ(typed_port_path("/dev/"), "");
  // Starting with /dev/ is not enough: a path that climbs out again gives the empty string.
  EXPECT_EQ(typed_port_path("/dev/../etc/passwd"), "");
  EXPECT_EQ(typed_port_path("/tmp/x"), "");
  EXPECT_EQ(typed_port_path(""), "");
}

}  // namespace
}  // namespace vorn::previewer::serial

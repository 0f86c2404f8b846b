#include <gtest/gtest.h>

#include "previewer/path/mtext_plain_text.hpp"

namespace vorn::previewer::path {
namespace {

TEST(MtextPlainText, FormatCodesAndTheirArguments) {
  struct Case {
    const char* contents;
    const char* plain;
  };
  for (const Case& c : {
           Case{"{\\fArial|b1;Hello}\\PWorld", "Hello\nWorld"},
           Case{"50\\%\\%d", "50\\%\\%d"},
           Case{"\\H;A", "\\H;A"},
           Case{"A\\~B", "AB"},
           Case{"end\\", "end\\"},
           Case{"\\S1#2;", "12"},
           Case{"\\S1^2;", "12"},
           Case{"\\S1\\2;", "12"},
           Case{"\\S1/2;", "\\S1/2;"},
           Case{"\\S#2;x", "\\S#2;x"},
           Case{"\\S12", "\\S12"},
           Case{"\\pi-3;Text", "Text"},
           Case{"\\Pitem;x", "x"},
           Case{"\\Pitem", "\nitem"},
           Case{"\\H2.5;\\C1;\\W0.8;\\Q15;\\T1.1;\\A1;线号", "线号"},
           Case{"\\LUnder\\l\\OOver\\o", "UnderOver"},
           Case{"a\\\\b", "a\\b"},
           Case{"\\{x\\}", "\\{x\\}"},
           Case{"\\回路", "\\回路"},
           Case{"\\px;", "\nx;"},
       })
    EXPECT_EQ(mtext_plain_text(c.contents), c.plain) << c.contents;
}

}  // namespace
}  // namespace vorn::previewer::path

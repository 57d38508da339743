/*
 * Checks that DisplayedText leaves readable text as it is and turns each byte of a control
 * character or of ill-formed UTF-8 into a backslash and three octal digits. A table pairs raw
 * texts with what is shown, and one body compares them. The last test sends such a name through
 * FailureMessage, to see that messages use the same form.
 */
#include "workspace/path_display.h"

#include <gtest/gtest.h>

#include <string>

#include "trackfiles/failure.h"
#include "workspace/failure_message.h"

namespace kerbwise {
namespace {

struct DisplayCase {
  std::string text;
  std::string shown;
};

class Displayed : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(Displayed, ShowsControlsAndBytesOutsideUtf8AsOctalCodes) {
  EXPECT_EQ(DisplayedText(GetParam().text), GetParam().shown);
}

// A C1 control is well-formed UTF-8, yet both its bytes are written out: C2 as \302, 9B as \233.
// Its literal is split because a hex escape takes in all hex digits that follow, here the 31.
INSTANTIATE_TEST_SUITE_P(
    Texts, Displayed,
    ::testing::Values(DisplayCase{"track 1.3do", "track 1.3do"},
                      DisplayCase{"evil\033]0;title\007.3do", "evil\\033]0;title\\007.3do"},
                      DisplayCase{"a\tb\nc\rd\x7f", "a\\011b\\012c\\015d\\177"},
                      // C1 controls in UTF-8, the CSI among them.
                      DisplayCase{"x\xC2\x9B"
                                  "31m",
                                  "x\\302\\23331m"},
                      DisplayCase{"\xC3\xA9t\xC3\xA9 \xE2\x84\x96 \xF0\x9F\x8F\x81",
                                  "\xC3\xA9t\xC3\xA9 \xE2\x84\x96 \xF0\x9F\x8F\x81"},
                      DisplayCase{"N\xFCrburg", "N\\374rburg"},
                      // Overlong, a surrogate, beyond U+10FFFF, cut short, a stray continuation.
                      DisplayCase{"\xC0\xAF", "\\300\\257"},
                      DisplayCase{"\xED\xA0\x80", "\\355\\240\\200"},
                      DisplayCase{"\xF4\x90\x80\x80", "\\364\\220\\200\\200"},
                      DisplayCase{"\xE2\x84", "\\342\\204"}, DisplayCase{"\x80z", "\\200z"}));

// The window's boxes and the command line's messages name a file so too.
TEST(Displayed, NamesOfFilesInFailureMessages) {
  const std::string message =
      FailureMessage({.kind = FailureKind::CannotOpen,
                      .path = "evil\033[2J.3do",
                      .systemError = std::make_error_code(std::errc::no_such_file_or_directory)});
  EXPECT_NE(message.find("\"evil\\033[2J.3do\""), std::string::npos) << message;
  // A raw ESC left in the message would let a terminal act on it.
  EXPECT_EQ(message.find('\033'), std::string::npos) << message;
}

}  // namespace
}  // namespace kerbwise

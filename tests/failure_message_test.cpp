#include "workspace/failure_message.h"

#include <gtest/gtest.h>

namespace kerbwise {
namespace {

TEST(FailureMessage, WrongKindsUseTheProgramsOwnWords) {
  EXPECT_EQ(FailureMessage({FailureKind::NotTrackFile, "a.fb"}), "This is not a .trk file!");
  EXPECT_EQ(FailureMessage({FailureKind::NotTrackObjectFile, "a.fb"}),
            "This is not a Track .3do file!");
  EXPECT_TRUE(IsWrongFileKind({FailureKind::NotTrackFile, "a"}));
  EXPECT_TRUE(IsWrongFileKind({FailureKind::NotTrackObjectFile, "a"}));
  EXPECT_FALSE(IsWrongFileKind({FailureKind::CannotOpen, "a"}));
}

TEST(FailureMessage, OtherFailuresNameTheFileTheCauseAndWhatToDo) {
  const auto noSpace = std::make_error_code(std::errc::no_space_on_device);
  const struct {
    Failure failure;
    std::vector<std::string> phrases;
  } cases[] = {
      {{FailureKind::CannotOpen, "/x/t.3do", std::make_error_code(std::errc::permission_denied)},
       {"\"/x/t.3do\"", "could not be opened", "ermission denied", "not changed"}},
      {{FailureKind::CannotRead, "/x/t.3do", std::make_error_code(std::errc::io_error)},
       {"\"/x/t.3do\"", "could not be read", "not changed"}},
      {{FailureKind::TrackLengthMissing, "/x/t.trk"}, {"\"/x/t.trk\"", "track length"}},
      {{FailureKind::NoFbBlock, "/x/t.3do"}, {"\"/x/t.3do\"", "no FB block", "not changed"}},
      {{FailureKind::BlockChanged, "/x/t.3do"},
       {"\"/x/t.3do\"", "changed by another program", "Read the file again", "not changed"}},
      {{FailureKind::ValueOutOfRange, "/x/t.3do", {}, 7, 4, "1e99"},
       {"\"1e99\"", "row 7, column Forward2", "\"/x/t.3do\"", "not changed"}},
      {{FailureKind::CellNotANumber, "/x/t.fb", {}, 2, 3, "abc"},
       {"\"abc\"", "row 2, column Back1", "not a number", "\"/x/t.fb\""}},
      {{FailureKind::CannotWrite, "/x/t.3do", noSpace},
       {"\"/x/t.3do\"", "could not be written", "pace", "Read the file again"}},
      {{FailureKind::CannotExport, "/x/t.fb", noSpace},
       {"\"/x/t.fb\"", "could not be exported", "pace", "left as it was"}},
  };
  for (const auto& c : cases) {
    const std::string message = FailureMessage(c.failure);
    for (const auto& phrase : c.phrases) {
      EXPECT_NE(message.find(phrase), std::string::npos) << message << "\nlacks: " << phrase;
    }
  }
}

}  // namespace
}  // namespace kerbwise

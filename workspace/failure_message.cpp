#include "workspace/failure_message.h"

#include "workspace/fb_table.h"

namespace kerbwise {
namespace {

std::string Quoted(const std::filesystem::path& path) { return "\"" + PathText(path) + "\""; }

std::string Reason(const Failure& failure) {
  return failure.error ? ": " + failure.error.message() + "." : ".";
}

std::string CellName(const Failure& failure) {
  return "row " + std::to_string(failure.row) + ", column " +
         std::string(kFbHeaders[static_cast<std::size_t>(failure.column)]);
}

}  // namespace

bool IsWrongFileKind(const Failure& failure) {
  return failure.kind == FailureKind::NotTrackFile ||
         failure.kind == FailureKind::NotTrackObjectFile;
}

std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

std::string FailureMessage(const Failure& failure) {
  const std::string file = Quoted(failure.path);
  switch (failure.kind) {
    case FailureKind::NotTrackFile:
      return "This is not a .trk file!";
    case FailureKind::NotTrackObjectFile:
      return "This is not a Track .3do file!";
    case FailureKind::CannotOpen:
      return "The file " + file + " could not be opened" + Reason(failure) +
             "\n\nThe file was not changed. Check that it is a file that exists and that you "
             "may use it, then try again.";
    case FailureKind::CannotRead:
      return "The file " + file + " could not be read" + Reason(failure) +
             "\n\nThe file was not changed and nothing was taken from it. Check the file, then "
             "try again.";
    case FailureKind::TrackLengthMissing:
      return "The track file " + file +
             " ends before its track length.\n\nThe file was not changed and the track length "
             "stays as it was. Choose a complete .trk file.";
    case FailureKind::NoFbBlock:
      return "The track object file " + file +
             " holds no FB block that can be edited.\n\nThe file was not changed and the grid "
             "stays as it was. Choose another .3do file.";
    case FailureKind::BlockChanged:
      return "The file " + file +
             " was changed by another program since it was read, or is not the file that was "
             "read: it no longer holds the FB block that was read.\n\nNothing was written and "
             "the file was not changed; your edits are still in the grid. Read the file again "
             "before writing to it.";
    case FailureKind::ValueOutOfRange:
      return "The value \"" + failure.cellText + "\" in " + CellName(failure) +
             " cannot be stored in a track file: it is too large (a track file holds at most "
             "about 109092 metres either way).\n\n"
             "Nothing was written and the file " + file +
             " was not changed. Correct the value, then write again.";
    case FailureKind::CellNotANumber:
      return "The value \"" + failure.cellText + "\" in " + CellName(failure) +
             " is not a number, so the FB values cannot be exported.\n\nNo file was written to " +
             file + ". Correct the value, then export again.";
    case FailureKind::CannotWrite:
      return "The FB values could not be written to " + file + Reason(failure) +
             "\n\nSome of the FB values may not have been written. Read the file again to see "
             "what it holds, then write again.";
    case FailureKind::CannotExport:
      return "The FB values could not be exported to " + file + Reason(failure) +
             "\n\nNo file was written there and any earlier file at that place was left as it "
             "was. Choose another place or free some space, then export again.";
  }
  return "The operation on " + file + " failed" + Reason(failure);
}

}  // namespace kerbwise

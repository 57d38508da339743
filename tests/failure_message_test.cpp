/*
 * Checks the text that a failed or completed file operation is reported with, by building failures
 * by hand and looking at the sentences made from them, so no file is read or written here. The two
 * wrong-kind messages are compared whole; the others are searched for phrases, which leaves the
 * wording between the phrases free to change. One parameterised test body does that search over a
 * table of cases, each pairing a failure with the phrases its message must hold. Expected paths
 * are written with forward slashes and turned into the system's own form before the search, so the
 * same table serves systems with either separator.
 */
#include "workspace/failure_message.h"

#include <gtest/gtest.h>

#include "filesystem/file_access.h"
#include "trackfiles/failure.h"
#include "trackfiles/fb_format.h"

namespace kerbwise {
namespace {

// These two messages are fixed sentences, so whole texts are compared and a change of even one
// character fails the test.
TEST(FailureMessage, WrongKindsUseTheProgramsOwnWords) {
  // The failure carries a path, yet the expected sentence does not name it. That is why these two
  // kinds are tested here and would not pass in the table below, where the path must appear in
  // quotes.
  EXPECT_EQ(FailureMessage({.kind = FailureKind::NotTrackFile, .path = "a.fb"}),
            "This is not a .trk file!");
  EXPECT_EQ(FailureMessage({.kind = FailureKind::NotTrackObjectFile, .path = "a.fb"}),
            "This is not a Track .3do file!");
  // The two kinds with fixed sentences are the ones that count as a wrong kind of file. The path
  // plays no part in the answer expected here.
  EXPECT_TRUE(IsWrongFileKind({.kind = FailureKind::NotTrackFile, .path = "a"}));
  EXPECT_TRUE(IsWrongFileKind({.kind = FailureKind::NotTrackObjectFile, .path = "a"}));
  // The counterexample: a file that cannot be opened says nothing about its kind. Without this
  // line a function that returned true for everything would pass.
  EXPECT_FALSE(IsWrongFileKind({.kind = FailureKind::CannotOpen, .path = "a"}));
}

// Needed because std::errc names portable error conditions and does not convert to std::error_code
// by itself. The result is in the generic category. FileAccessError values are assigned to
// systemError directly in the table, so they need no such helper.
std::error_code Error(std::errc error) { return std::make_error_code(error); }

// Windows users know K:\tracks\t.3do, whatever separator the path was made with.
TEST(FailureMessage, NamesPathsWithTheSystemsSeparator) {
  // A missing folder on export is used because its message names two paths, the file and the
  // folder that should hold it, so one message shows the form of both. The path is given with
  // forward slashes on purpose: on Windows the text must come out as K:\tracks\t.fb, while
  // elsewhere it stays as given.
  const std::string message =
      FailureMessage({.kind = FailureKind::CannotExport,
                      .path = "K:/tracks/t.fb",
                      .systemError = Error(std::errc::no_such_file_or_directory)});
  // The separator is a wchar_t on Windows and a char on POSIX systems, hence the cast. Both
  // possible values, the slash and the backslash, fit in a char.
  const std::string separator(1, static_cast<char>(std::filesystem::path::preferred_separator));
  // Built from the separator instead of written out, so the expectation holds on either kind of
  // system.
  const std::string folder = "K:" + separator + "tracks";
  // The quotes are part of what is searched for. Without the closing quote the folder would also
  // be found at the start of the file's path, and the second check could pass though the folder
  // was never named by itself.
  for (const std::string& path :
       {"\"" + folder + separator + "t.fb\"", "folder \"" + folder + "\""}) {
    // A failed check prints the whole message and the missing path, and the loop goes on, so one
    // run shows both if both are missing.
    EXPECT_NE(message.find(path), std::string::npos) << message << "\nlacks: " << path;
  }
}

// One row of the table below. It is an aggregate filled by position, with designated initialisers
// for the failure inside it; those designators must follow the order in which Failure declares its
// fields, or the table does not compile.
struct MessageCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits or underscores, as GoogleTest requires.
  const char* name;
  // Fields left out keep their defaults, and the kind decides which ones matter: systemError for a
  // call that failed, nearestRejected for a file without a usable block, and row, column and
  // cellText for a cell. Rows count from 1. Columns 2 to 5 are Forward1, Back1, Forward2 and
  // Back2, so column 3 with row 5 must read as "Back1 of record 5".
  Failure failure;
  // Phrases must match character for character, but neither their order nor what stands between
  // them is checked. Numbers in them follow from the failure: a count of 12000 words at 4 words a
  // record gives 3000 records, and the limit of 8192 words gives 2048. A count of 1 must read "1
  // word", and 1 other bad cell "is", where 3 "are".
  std::vector<std::string> phrases;  // what happened, whether the file changed, what to do
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MessageCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const MessageCase& c, std::ostream* out) { *out << c.name; }

// A phrase with its quoted paths as messages give them, in the system's own form.
std::string WithSystemPaths(std::string phrase) {
  // A quote followed by a slash marks the start of a path. Other quoted text, such as "1e99" or
  // the journal's name, which starts with a dot, does not match and is left alone; a phrase
  // without such a path comes back unchanged.
  for (std::size_t open = phrase.find("\"/"); open != std::string::npos;
       open = phrase.find("\"/", open + 1)) {
    // The search starts past the opening quote, or it would find that one again. In "/x/t.3do" the
    // quotes are at 0 and 9, so the 8 characters from index 1 are the path. If a closing quote
    // were lacking, the rest of the phrase would be taken as the path.
    const std::size_t close = phrase.find('"', open + 1);
    // Only the text between the quotes is replaced. The opening quote therefore stays at the same
    // index even if the length changes, and the loop can go on from the character after it. Where
    // the system's form keeps the slash, starting again at the same index would find the same path
    // without end.
    phrase.replace(open + 1, close - open - 1, PathText(phrase.substr(open + 1, close - open - 1)));
  }
  return phrase;
}

// Holds no state; it only gives TEST_P its parameter type. The table is tied to it by its name,
// which the instantiation below repeats.
class FailureMessageTest : public ::testing::TestWithParam<MessageCase> {};

// Runs once for each row of the table, as a separate test, so a wrong message in one case does not
// hide the others.
TEST_P(FailureMessageTest, NamesTheFileWhatHappenedWhatBecameOfItAndWhatToDo) {
  const std::string message = FailureMessage(GetParam().failure);
  // Required in each case, whether or not its phrases mention the path, so a kind whose message
  // leaves out the path cannot join this table. The quotes keep "/x" from being met by a longer
  // path such as "/x/t.3do".
  EXPECT_NE(message.find("\"" + PathText(GetParam().failure.path) + "\""), std::string::npos)
      << message;
  // The phrases are checked independently and the loop does not stop at a failure, so one run
  // lists each phrase that the message lacks.
  for (const auto& given : GetParam().phrases) {
    // Converted here and not in the table, so that cases can be written with plain forward
    // slashes.
    const std::string phrase = WithSystemPaths(given);
    EXPECT_NE(message.find(phrase), std::string::npos) << message << "\nlacks: " << phrase;
  }
}

// The same system error appears under several kinds because the wording depends on both:
// no_such_file_or_directory means a missing file on opening but a missing folder on export. Some
// cases differ by one detail: "1,5" earns advice about the comma, "a,5" does not, and a lone space
// counts as empty. Metres are stored times 19685 and rounded, so 0.0008 gives 15.7, stored as 16,
// the marker. After the 16 that counts four records, 0.0004 gives 7.9, stored as 8, which would
// pass as a count; 0 or 1 metre would not.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailureMessageTest,
    ::testing::Values(
        MessageCase{"OpenNoSuchFile",
                    {.kind = FailureKind::CannotOpen,
                     .path = "/x/t.3do",
                     .systemError = Error(std::errc::no_such_file_or_directory)},
                    {"could not be opened: there is no file of that name", "was not changed",
                     "Choose the file again"}},
        MessageCase{"OpenReadOnly",
                    {.kind = FailureKind::CannotOpen,
                     .path = "/x/t.3do",
                     .systemError = Error(std::errc::permission_denied)},
                    {"could not be opened: you do not have permission", "it may be read-only",
                     "was not changed", "may read and change the file"}},
        MessageCase{"OpenFolderForWriting",
                    {.kind = FailureKind::CannotOpen,
                     .path = "/x",
                     .systemError = Error(std::errc::is_a_directory)},
                    {"could not be opened: it is a folder, not a file", "Choose a file"}},
        MessageCase{"OpenNotARegularFile",
                    {.kind = FailureKind::CannotOpen,
                     .path = "/x/p",
                     .systemError = FileAccessError::NotRegularFile},
                    {"not a regular file but a folder, a named pipe or a device", "Choose a file"}},
        MessageCase{"OpenOnReadOnlyDisk",
                    {.kind = FailureKind::CannotOpen,
                     .path = "/x/t.3do",
                     .systemError = Error(std::errc::read_only_file_system)},
                    {"a disk that cannot be written to", "Copy the file"}},
        MessageCase{"OpenOtherReason",
                    {.kind = FailureKind::CannotOpen,
                     .path = "/x/t.3do",
                     .systemError = Error(std::errc::too_many_files_open)},
                    {Error(std::errc::too_many_files_open).message(), "Check the file"}},
        MessageCase{"ReadInputOutputError",
                    {.kind = FailureKind::CannotRead,
                     .path = "/x/t.3do",
                     .systemError = Error(std::errc::io_error)},
                    {"could not be read: the disk reported an input/output error",
                     "nothing was taken from it", "Check the file and its disk"}},
        MessageCase{"ReadEndsTooSoon",
                    {.kind = FailureKind::CannotRead,
                     .path = "/x/t.3do",
                     .systemError = FileAccessError::EndOfFile},
                    {"could not be read: the file ends too soon", "was not changed"}},
        MessageCase{"TrackLengthMissing",
                    {.kind = FailureKind::TrackLengthMissing, .path = "/x/t.trk"},
                    {"ends before its track length", "was not changed", "complete .trk file"}},
        MessageCase{
            "NoFbBlock",
            {.kind = FailureKind::NoFbBlock, .path = "/x/t.3do"},
            {"holds no FB block that can be edited", "positive multiple of 4", "at most 8192",
             "records inside the file", "was not changed", "Choose another .3do file"}},
        MessageCase{"NoFbBlockCountTooLarge",
                    {.kind = FailureKind::NoFbBlock,
                     .path = "/x/t.3do",
                     .nearestRejected = FbRejectedMarker{.count = 12000,
                                                         .error = FbCountError::CountTooLarge}},
                    {"holds no FB block that can be edited", "positive multiple of 4",
                     "word 16 nearest the end of the file would start holds a count of 12000 "
                     "words (3000 records); at most 8192 words, 2048 records, can be edited.",
                     "was not changed", "Choose another .3do file"}},
        MessageCase{"NoFbBlockCountNotPositive",
                    {.kind = FailureKind::NoFbBlock,
                     .path = "/x/t.3do",
                     .nearestRejected = FbRejectedMarker{.count = -4,
                                                         .error = FbCountError::CountNotPositive}},
                    {"holds a count of -4 words; a block holds at least one record of 4 words."}},
        MessageCase{"NoFbBlockCountNotWholeRecords",
                    {.kind = FailureKind::NoFbBlock,
                     .path = "/x/t.3do",
                     .nearestRejected =
                         FbRejectedMarker{.count = 6, .error = FbCountError::CountNotWholeRecords}},
                    {"holds a count of 6 words; a block holds whole records of 4 words each."}},
        MessageCase{"NoFbBlockCountOfOne",
                    {.kind = FailureKind::NoFbBlock,
                     .path = "/x/t.3do",
                     .nearestRejected =
                         FbRejectedMarker{.count = 1, .error = FbCountError::CountNotWholeRecords}},
                    {"holds a count of 1 word; a block holds whole records of 4 words each."}},
        MessageCase{
            "NoFbBlockAreaPastEnd",
            {.kind = FailureKind::NoFbBlock,
             .path = "/x/t.3do",
             .nearestRejected = FbRejectedMarker{.count = 4, .error = FbCountError::AreaPastEnd}},
            {"holds a count of 4 words (1 record); its records would run past the end "
             "of the file."}},
        MessageCase{"NoFbBlockCountMissing",
                    {.kind = FailureKind::NoFbBlock,
                     .path = "/x/t.3do",
                     .nearestRejected = FbRejectedMarker{.error = FbCountError::CountMissing}},
                    {"holds no FB block that can be edited",
                     "The word 16 nearest the end of the file is its last word, so no count "
                     "follows it."}},
        MessageCase{"BlockChanged",
                    {.kind = FailureKind::BlockChanged, .path = "/x/t.3do"},
                    {"was changed by another program since it was read", "not changed",
                     "your edits are still in the grid", "Read the file again"}},
        MessageCase{"WriteUnfinished",
                    {.kind = FailureKind::WriteUnfinished, .path = "/x/t.3do"},
                    {"\"/x/t.3do\" did not finish", "not known", "was not changed",
                     "your edits are still in the grid", "Read the file again"}},
        MessageCase{"ValueOutOfRange",
                    {.kind = FailureKind::ValueOutOfRange,
                     .path = "/x/t.3do",
                     .row = 7,
                     .column = 4,
                     .cellText = "1e99"},
                    {"\"1e99\" in row 7, column Forward2", "too large", "was not changed",
                     "Correct the value"}},
        MessageCase{"FalseFbMarker",
                    {.kind = FailureKind::FalseFbMarker,
                     .path = "/x/t.3do",
                     .row = 3,
                     .column = 3,
                     .cellText = "0.0008",
                     .otherBlockCount = 4},
                    {"The value \"0.0008\" in Back1 of record 3 cannot be written: it would be "
                     "stored as 16, the number that marks an FB block, so the next read of the "
                     "file would find the wrong block.",
                     "Nothing was written and the file \"/x/t.3do\" was not changed.",
                     "Change the value, for example to one a little larger such as 0.001"}},
        MessageCase{"FalseFbCount",
                    {.kind = FailureKind::FalseFbCount,
                     .path = "/x/t.3do",
                     .row = 1,
                     .column = 2,
                     .cellText = "0.0004",
                     .otherBlockCount = 8},
                    {"The value \"0.0004\" in Forward1 of record 1 cannot be written: the block "
                     "holds four records, so the number just before this value is 16, the number "
                     "that marks an FB block, and with this value after it the next read of the "
                     "file would find the wrong block.",
                     "Nothing was written and the file \"/x/t.3do\" was not changed.",
                     "Change the value, for example to 0 or to 1 or more"}},
        MessageCase{"DecimalCommaToWrite",
                    {.kind = FailureKind::ValueNotANumber,
                     .path = "/x/t.3do",
                     .row = 5,
                     .column = 3,
                     .cellText = "1,5"},
                    {"The value \"1,5\" in Back1 of record 5 is not a number, so the FB values "
                     "cannot be written.",
                     "Nothing was written and the file \"/x/t.3do\" was not changed",
                     "Type a point instead of the comma, as in 1.5"}},
        MessageCase{"LettersToWriteAmongOthers",
                    {.kind = FailureKind::ValueNotANumber,
                     .path = "/x/t.3do",
                     .row = 2,
                     .column = 4,
                     .cellText = "12abc",
                     .otherCellsNotNumbers = 3},
                    {"The value \"12abc\" in Forward2 of record 2 is not a number, so the FB "
                     "values cannot be written; 3 other cells are not numbers either.",
                     "Nothing was written", "Correct the value to a number"}},
        MessageCase{"CommaAfterLettersToWriteBesideOneOther",
                    {.kind = FailureKind::ValueNotANumber,
                     .path = "/x/t.3do",
                     .row = 1,
                     .column = 2,
                     .cellText = "a,5",
                     .otherCellsNotNumbers = 1},
                    {"; 1 other cell is not a number either.", "Correct the value to a number"}},
        MessageCase{"EmptyCellToWrite",
                    {.kind = FailureKind::ValueNotANumber,
                     .path = "/x/t.3do",
                     .row = 9,
                     .column = 5,
                     .cellText = " "},
                    {"Back2 of record 9 is empty, not a number, so the FB values cannot be "
                     "written.",
                     "Nothing was written", "Type a number into the cell"}},
        MessageCase{"CellNotANumber",
                    {.kind = FailureKind::CellNotANumber,
                     .path = "/x/t.fb",
                     .row = 2,
                     .column = 3,
                     .cellText = "abc"},
                    {"\"abc\" in row 2, column Back1 is not a number",
                     "earlier file there was left as it was", "Correct the value"}},
        MessageCase{"WriteNoSpace",
                    {.kind = FailureKind::CannotWrite,
                     .path = "/x/t.3do",
                     .systemError = Error(std::errc::no_space_on_device)},
                    {"could not be written to", "no space left on the disk",
                     "Nothing outside the FB block was changed", "Free some space",
                     "Read the file again first"}},
        MessageCase{
            "WriteInputOutputError",
            {.kind = FailureKind::CannotWrite,
             .path = "/x/t.3do",
             .systemError = Error(std::errc::io_error)},
            {"input/output error", "Check the file and its disk", "Read the file again first"}},
        MessageCase{"ExportNoSpace",
                    {.kind = FailureKind::CannotExport,
                     .path = "/dev/full",
                     .systemError = Error(std::errc::no_space_on_device)},
                    {"could not be exported to", "no space left on the disk",
                     "earlier file at that place was left as it was", "Free some space"}},
        MessageCase{"ExportIntoMissingFolder",
                    {.kind = FailureKind::CannotExport,
                     .path = "/x/none/t.fb",
                     .systemError = Error(std::errc::no_such_file_or_directory)},
                    {"the folder \"/x/none\" does not exist", "Choose a folder that exists"}},
        MessageCase{"ExportOverAFolder",
                    {.kind = FailureKind::CannotExport,
                     .path = "/x",
                     .systemError = Error(std::errc::is_a_directory)},
                    {"it is a folder, not a file", "Choose a file"}},
        MessageCase{"ExportWhereNotAllowed",
                    {.kind = FailureKind::CannotExport,
                     .path = "/x/t.fb",
                     .systemError = Error(std::errc::permission_denied)},
                    {"not allowed to write there", "Choose a place where you may write"}},
        MessageCase{"ExportToAPipeNobodyReads",
                    {.kind = FailureKind::CannotExport,
                     .path = "/x/p",
                     .systemError = Error(std::errc::no_such_device_or_address)},
                    {"nothing is taking data from it", "named pipe", "Choose a file"}},
        MessageCase{"ExportToAPipeWhoseReaderStopped",
                    {.kind = FailureKind::CannotExport,
                     .path = "/x/p",
                     .systemError = Error(std::errc::broken_pipe)},
                    {"the program reading from it stopped before it had taken everything",
                     "takes all of it"}},
        MessageCase{"ExportOnReadOnlyDisk",
                    {.kind = FailureKind::CannotExport,
                     .path = "/x/t.fb",
                     .systemError = Error(std::errc::read_only_file_system)},
                    {"a disk that cannot be written to",
                     "Choose a folder on a disk that can be written to, then export again"}},
        MessageCase{"ExportNotDurable",
                    {.kind = FailureKind::ExportNotDurable,
                     .path = "/x/t.fb",
                     .systemError = Error(std::errc::io_error)},
                    {"were exported to", "could not confirm that it has stored the file's new name",
                     "input/output error", "holds the new values", "power failure",
                     "Check the disk, then export again"}},
        MessageCase{"JournalMismatch",
                    {.kind = FailureKind::JournalMismatch, .path = "/x/t.3do"},
                    {"has a write journal beside it, \".t.3do.kerbwise-journal\", that does not "
                     "fit the file as it is now",
                     "another file of this name", "neither the file nor the journal was changed",
                     "delete the journal, then read the file again"}},
        MessageCase{
            "JournalInTheWay",
            {.kind = FailureKind::JournalInTheWay, .path = "/x/t.3do"},
            {"were not written to \"/x/t.3do\": the write journal "
             "\".t.3do.kerbwise-journal\" of an earlier write to it is still there.",
             "Nothing was written and the file was not changed", "your edits are still in the grid",
             "Read the file again, which completes or clears that earlier write"}},
        MessageCase{"JournalInTheWayThatCannotBeRemoved",
                    {.kind = FailureKind::JournalInTheWay,
                     .path = "/x/t.3do",
                     .systemError = Error(std::errc::permission_denied)},
                    {"is still there, and it could not be removed: you do not have permission",
                     "Nothing was written", "may read and change the file and the folder"}},
        MessageCase{"CannotFinishWriteReadOnly",
                    {.kind = FailureKind::CannotFinishWrite,
                     .path = "/x/t.3do",
                     .systemError = Error(std::errc::permission_denied)},
                    {"An earlier write to \"/x/t.3do\" was cut short",
                     "could not be completed now: you do not have permission",
                     "may hold new FB values next to old ones",
                     "\".t.3do.kerbwise-journal\" was kept, so that the next read tries again",
                     "may read and change the file"}},
        MessageCase{
            "CannotFinishWriteInputOutputError",
            {.kind = FailureKind::CannotFinishWrite,
             .path = "/x/t.3do",
             .systemError = Error(std::errc::io_error)},
            {"input/output error", "was kept", "Check the file and its disk, then read it again"}}),
    [](const auto& test) { return std::string(test.param.name); });

// Kept apart from the table because it reports a success: there is no Failure to describe, only
// the path of the file whose earlier write was completed.
TEST(FailureMessage, ACompletedWriteNamesTheFileWhatHappenedWhatChangedAndWhatToDo) {
  const std::string message = CompletedWriteMessage("/x/t.3do");
  // The phrases cover in turn what happened, that it is now finished, what the file holds and what
  // to do next. Adjacent literals are joined by the compiler, so a missing comma would silently
  // merge two phrases into one.
  for (const char* phrase :
       {"An earlier write to \"/x/t.3do\" was cut short, by a crash, a power loss or a disk error",
        "has now been completed", "holds all the values of that write",
        "Check them before you write again"}) {
    // Only the first phrase holds a quoted path; the others pass through the conversion unchanged,
    // so the loop can treat them alike.
    EXPECT_NE(message.find(WithSystemPaths(phrase)), std::string::npos)
        << message << "\nlacks: " << phrase;
  }
}

}  // namespace
}  // namespace kerbwise

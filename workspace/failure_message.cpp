/*
 * Turns a failed operation, described by a Failure, into the text shown to the user: what
 * happened, why, what state the file is in and what to do next. FailureMessage chooses by the
 * failure's kind. Kinds that may carry a system error pass it to Explain for a reason and advice,
 * and Compose joins these with the kind's own words; the others have whole texts of their own,
 * some built by helpers for cells and blocks. Further functions word standard output errors, risks
 * taken by a write that succeeded, and a write completed from its journal. Nothing here keeps
 * state or touches the files' contents.
 */
#include "workspace/failure_message.h"

#include "common/decimal_text.h"
#include "common/trimmed.h"
#include "filesystem/file_access.h"
#include "trackfiles/fb_format.h"
#include "trackfiles/write_journal.h"
#include "workspace/fb_table.h"
#include "workspace/path_display.h"
#include "workspace/system_error_words.h"

namespace kerbwise {
namespace {

// The messages below put their paths through here, so that they show a path in its displayed form;
// PathText is the one function that gives a path as plain text.
std::string Quoted(const std::filesystem::path& path) { return "\"" + DisplayedPath(path) + "\""; }

// The system's reasons that a user can act on get our own words; any other keeps the system's
// words and the advice of the operation that failed.
Explanation Explain(const Failure& failure, std::string advice) {
  // Asked first, so its words win over all the cases below, and the caller's advice is then
  // dropped.
  if (auto words = ExplainSystemError(failure)) return *std::move(words);
  // Comparing with a std::errc value matches by meaning, so a code of the platform's own category
  // that maps to that condition takes the same branch.
  const std::error_code& error = failure.systemError;
  if (error == FileAccessError::InUse) {
    return {"another program is using it, such as the game or an editor",
            std::string("Close the file in that program, close the program, or wait until it is "
                        "done with the file, then ") +
                (failure.kind == FailureKind::CannotExport ? "export again." : "try again.")};
  }
  // This case needs failure.link and failure.linkOwner as well as the error; the folder named is
  // the one that holds the link, not the one that holds the file it leads to.
  if (error == FileAccessError::UntrustedLink) {
    return {"the symbolic link " + Quoted(failure.link) + " on the way to it belongs to the user " +
                failure.linkOwner + ", and it lies in the folder " +
                Quoted(failure.link.parent_path()) +
                ", which anyone may write into; a link there is followed only when it is yours or "
                "the folder owner's, since another user could have made it to have you change a "
                "file of yours",
            "If the link leads where you mean, choose the file it leads to by its own name, then "
            "try again."};
  }
  if (error == FileAccessError::NotRegularFile) {
    return {"it is not a regular file but a folder, a named pipe or a device",
            "Choose a file, then try again."};
  }
  if (error == std::errc::is_a_directory) {
    return {"it is a folder, not a file", "Choose a file, then try again."};
  }
  if (error == std::errc::no_such_file_or_directory) {
    // An export makes its file, so a missing file is no fault there: what does not exist is the
    // folder it was to go into.
    if (failure.kind == FailureKind::CannotExport) {
      // parent_path() returns a temporary, so the conditional yields a path of its own whichever
      // side is taken, and the reference keeps it alive until the return. With no folder given, an
      // export to out/a.txt names "out".
      const auto& folder = failure.folder.empty() ? failure.path.parent_path() : failure.folder;
      return {"the folder " + Quoted(folder) + " does not exist",
              "Choose a folder that exists, then export again."};
    }
    return {"there is no file of that name; it may have been moved, renamed or deleted",
            "Choose the file again, then try again."};
  }
  // Systems report a refusal with either code, one for access rights and one for an operation not
  // permitted, and the user can do the same about both.
  if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
    if (failure.kind == FailureKind::CannotExport) {
      return {"you are not allowed to write there: the file or its folder may be read-only",
              "Choose a place where you may write, then export again."};
    }
    return {"you do not have permission: it may be read-only, or not yours to read",
            "Check that you may read and change the file and the folder it is in, then try again."};
  }
  if (error == std::errc::read_only_file_system) {
    // An export has no file to copy: its place is what has to change.
    if (failure.kind == FailureKind::CannotExport) {
      return {"it lies on a disk that cannot be written to",
              "Choose a folder on a disk that can be written to, then export again."};
    }
    return {"it lies on a disk that cannot be written to",
            "Copy the file to a disk that can be written to, then try again."};
  }
  if (error == std::errc::no_space_on_device) {
    return {"there is no space left on the disk", "Free some space on the disk, then try again."};
  }
  // On POSIX systems, opening a named pipe for writing without waiting gives this error while no
  // program has it open for reading.
  if (error == std::errc::no_such_device_or_address) {
    return {"nothing is taking data from it; it is a named pipe or a device",
            "Choose a file, then try again."};
  }
  // Typical of standard output piped into a program that ends early, which StandardOutputMessage
  // reports through here.
  if (error == std::errc::broken_pipe) {
    return {"the program reading from it stopped before it had taken everything",
            "Make sure that the program reading from it takes all of it, then try again."};
  }
  // Only the reason is reworded: what to do about a disk error depends on the operation, so the
  // caller's advice stays.
  if (error == std::errc::io_error) {
    return {"the disk reported an input/output error", std::move(advice)};
  }
  // A code of zero still has a message, such as "Success", which would be a false reason; the
  // empty reason makes Compose leave out the colon as well.
  return {error ? error.message() : "", std::move(advice)};
}

// "<what happened>: <reason>.\n\n<consequence> <advice>"
std::string Compose(const std::string& what, const Explanation& explanation,
                    const std::string& consequence) {
  // For a folder opened as a file: "The file "a.3do" could not be opened: it is a folder, not a
  // file.", then after a blank line "The file was not changed. Choose a file, then try again." The
  // full stop is added here, so neither `what` nor a reason should end with one.
  const std::string reason = explanation.reason.empty() ? "" : ": " + explanation.reason;
  return what + reason + ".\n\n" + consequence + " " + explanation.advice;
}

// The journal beside a track object file, by its name alone: it lies in the folder of the
// file, or of the file that a link to it leads to.
std::string JournalName(const std::filesystem::path& path) {
  return Quoted(WriteJournalPath(path).filename());
}
// The journal that the failure names comes first, as it may lie beside the target of a link; only
// without one is the name worked out from the path.
std::string JournalName(const Failure& failure) {
  return failure.journal.empty() ? JournalName(failure.path) : Quoted(failure.journal.filename());
}

// The row is printed as it is, so it must already be counted as the user counts. The column
// indexes kFbHeaders unchecked, so callers must set it to one of that table's columns.
std::string CellName(const Failure& failure) {
  return "row " + std::to_string(failure.row) + ", column " +
         std::string(kFbHeaders[static_cast<std::size_t>(failure.column)]);
}

// "12000 words (3000 records)": the records where the words make whole ones.
std::string WordsText(std::int32_t count) {
  std::string text = std::to_string(count) + (count == 1 ? " word" : " words");
  // Zero and negative counts can also divide without a remainder, and the first test keeps them
  // from being given as records. At 4 words a record, 16 gives "16 words (4 records)", 4 gives "4
  // words (1 record)", and 6 or -4 gives the words alone.
  if (count > 0 && count % kWordsPerRecord == 0) {
    const std::int32_t records = count / kWordsPerRecord;
    text += " (" + std::to_string(records) + (records == 1 ? " record)" : " records)");
  }
  return text;
}

// What was wrong with the word 16 nearest the end of a file that holds no usable block.
std::string NearestMarker(const Failure& failure) {
  // With no rejected marker to describe, nothing is added. Each other text starts with a space,
  // because FailureMessage sets it straight after a finished sentence.
  if (!failure.nearestRejected) return "";
  const FbRejectedMarker& rejected = *failure.nearestRejected;
  // The common start of the cases that have a count; CountMissing leaves it out, since the file
  // ends before any count.
  const std::string holds =
      " The block that the word 16 nearest the end of the file would start holds a count of " +
      WordsText(rejected.count) + "; ";
  const std::string record = std::to_string(kWordsPerRecord) + " words";
  switch (rejected.error) {
    case FbCountError::CountMissing:
      return " The word 16 nearest the end of the file is its last word, so no count follows it.";
    case FbCountError::CountNotPositive:
      return holds + "a block holds at least one record of " + record + ".";
    case FbCountError::CountNotWholeRecords:
      return holds + "a block holds whole records of " + record + " each.";
    case FbCountError::CountTooLarge:
      // The record limit is derived from the word limit, so the two cannot disagree: 8192 words at
      // 4 a record give 2048 records.
      return holds + "at most " + std::to_string(kMaxFbWordCount) + " words, " +
             std::to_string(kMaxFbWordCount / kWordsPerRecord) + " records, can be edited.";
    case FbCountError::AreaPastEnd:
      return holds + "its records would run past the end of the file.";
  }
  // The switch has no default, so a compiler that warns of unhandled enumerators points out a new
  // one; a value outside them adds nothing to the message.
  return "";
}

// A value cell as the user knows it: its column's header and its record ("Back1 of record 5").
std::string RecordCellName(const Failure& failure) {
  // Takes the same row and column as CellName, under the same conditions, but calls the row a
  // record, as suits the FB values in the grid.
  return std::string(kFbHeaders[static_cast<std::size_t>(failure.column)]) + " of record " +
         std::to_string(failure.row);
}

// Why a value would make the next read find another block, and what to do, in the user's
// terms: the cell as the grid names it, the value as typed, and a value that reads safely.
std::string FalseBlockMessage(const Failure& failure, const std::string& file) {
  const std::string value = "The value \"" + failure.cellText + "\" in " + RecordCellName(failure);
  const std::string nothingWritten =
      "\n\nNothing was written and the file " + file + " was not changed. ";
  // This narrower test must come before the next one, which matches the same kind. With
  // otherBlockCount at zero the text warns of a program that searches for 16 from the end, and
  // does not say that the next read would go wrong.
  if (failure.kind == FailureKind::FalseFbMarker && failure.otherBlockCount == 0) {
    return value +
           " cannot be written: it would be stored as 16, the number that marks an FB block, and "
           "a program that looks for that number from the end of the file, as the game may, "
           "would take it for the start of the block." +
           nothingWritten +
           "Change the value, for example to one a little larger such as 0.001, then write "
           "again.";
  }
  // Reached with a nonzero otherBlockCount, where the next read itself would find the wrong block.
  // What passes this test too is FalseFbCount, the only other kind that FailureMessage sends here.
  if (failure.kind == FailureKind::FalseFbMarker) {
    return value +
           " cannot be written: it would be stored as 16, the number that marks an FB block, so "
           "the next read of the file would find the wrong block." +
           nothingWritten +
           "Change the value, for example to one a little larger such as 0.001, then write "
           "again.";
  }
  // The value follows the block's count, which is 16 for four records.
  return value +
         " cannot be written: the block holds four records, so the number just before this "
         "value is 16, the number that marks an FB block, and with this value after it the next "
         "read of the file would find the wrong block." +
         nothingWritten + "Change the value, for example to 0 or to 1 or more, then write again.";
}

// A comma between two digits, as in "1,5": a decimal comma, where a point is meant.
bool HasDecimalComma(const std::string& text) {
  // Starting at 1 and stopping before the last character keeps both neighbours inside the text,
  // and adding to i instead of subtracting from the unsigned size holds for an empty text too.
  // "1,5" matches at i = 1, as does "1,000"; ",5", "1," and "1, 5" do not.
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] == ',' && IsDigit(text[i - 1]) && IsDigit(text[i + 1])) return true;
  }
  return false;
}

// Why a value cannot be written, as typed, with how many others cannot either, and what to do.
std::string NotANumberMessage(const Failure& failure, const std::string& file) {
  // A cell of blanks alone counts as empty, since quoting it would show the user nothing to
  // correct.
  const bool empty = Trimmed(failure.cellText).empty();
  std::string text = empty ? RecordCellName(failure) + " is empty, not a number"
                           : "The value \"" + failure.cellText + "\" in " +
                                 RecordCellName(failure) + " is not a number";
  text += ", so the FB values cannot be written";
  // The count leaves out the cell named above. At 0 nothing is added, at 1 the text has "; 1 other
  // cell is not a number either", and at 3 it has "; 3 other cells are not numbers either".
  if (const int others = failure.otherCellsNotNumbers; others > 0) {
    text += others == 1 ? "; 1 other cell is not a number either"
                        : "; " + std::to_string(others) + " other cells are not numbers either";
  }
  text += ".\n\nNothing was written and the file " + file +
          " was not changed; your edits are still in the grid. ";
  // Tested before the general advice, so that "1,5" is answered with the decimal point. A blank
  // cell has no comma and goes on to the next test.
  if (HasDecimalComma(failure.cellText)) {
    return text + "Type a point instead of the comma, as in 1.5: the decimal point is always " +
           "\".\". Then write again.";
  }
  if (empty) return text + "Type a number into the cell, such as 0, then write again.";
  return text + "Correct the value to a number, such as 12 or -3.5, then write again.";
}

// Why a journal could not be made beside the file at `path`, in the words of a file that could
// not be made, as an export's.
std::string JournalReason(const std::filesystem::path& path, std::error_code error) {
  // The kind is borrowed for its wording: a missing folder is then named as the journal's own, and
  // a refusal speaks of writing there. Only the reason is used, in brackets in WriteRiskMessages,
  // so the advice can be empty.
  return Explain({.kind = FailureKind::CannotExport,
                  .path = WriteJournalPath(path),
                  .systemError = error},
                 "")
      .reason;
}

}  // namespace

// Holds for the two kinds that FailureMessage answers with one fixed sentence, without the file's
// name or any advice.
bool IsWrongFileKind(const Failure& failure) {
  return failure.kind == FailureKind::NotTrackFile ||
         failure.kind == FailureKind::NotTrackObjectFile;
}

// Gives the path in UTF-8 on each platform. The path is copied first because make_preferred
// changes the object it is called on.
std::string PathText(const std::filesystem::path& path) {
  // With the system's own separator: on Windows a path given as K:/a.3do reads K:\a.3do.
  const std::u8string text = std::filesystem::path(path).make_preferred().u8string();
  // A UTF-8 string of char8_t does not convert to std::string, so its units are copied one by one,
  // with their values kept.
  return {text.begin(), text.end()};
}

// The failure has no path, so its kind must not be CannotExport, whose reason for a missing file
// would name a folder.
std::string StandardOutputMessage(const std::error_code& error) {
  const Explanation explanation = Explain({.kind = FailureKind::CannotWrite, .systemError = error},
                                          "Check where it goes, then try again.");
  return Compose("Standard output could not be written", explanation,
                 "What was printed there is incomplete.");
}

// A text's statement about the file, such as "was not changed", must hold wherever its kind is
// reported, because the user decides by it whether to read, write or export again.
std::string FailureMessage(const Failure& failure) {
  const std::string file = Quoted(failure.path);
  switch (failure.kind) {
    case FailureKind::NotTrackFile:
      return "This is not a .trk file!";
    case FailureKind::NotTrackObjectFile:
      return "This is not a Track .3do file!";
    case FailureKind::CannotOpen:
      return Compose("The file " + file + " could not be opened",
                     Explain(failure, "Check the file, then try again."),
                     "The file was not changed.");
    case FailureKind::CannotRead:
      return Compose("The file " + file + " could not be read",
                     Explain(failure, "Check the file and its disk, then try again."),
                     "The file was not changed and nothing was taken from it.");
    case FailureKind::TrackLengthMissing:
      return "The track file " + file +
             " ends before its track length.\n\nThe file was not changed and the track length "
             "stays as it was. Choose a complete .trk file.";
    // NearestMarker adds its own leading space or nothing at all, so the text reads on in both
    // cases.
    case FailureKind::NoFbBlock:
      return "The track object file " + file +
             " holds no FB block that can be edited: no word 16 in it is followed by a count "
             "of words that is a positive multiple of 4, at most 8192, with all its records "
             "inside the file." +
             NearestMarker(failure) +
             "\n\nThe file was not changed and the grid stays as it was. "
             "Choose another .3do file.";
    case FailureKind::Cancelled:
      return "Reading " + file +
             " was stopped.\n\nThe file was not changed and the grid stays "
             "as it was.";
    case FailureKind::BlockChanged:
      return "The file " + file +
             " was changed by another program since it was read, or is not the file that was "
             "read: it no longer holds the FB block that was read.\n\nNothing was written and "
             "the file was not changed; your edits are still in the grid. Read the file again "
             "before writing to it.";
    // Unlike BlockChanged, this does not say that the file was not changed: the other program did
    // change it, and only this program's values were kept out.
    case FailureKind::ChangedWhileWriting:
      return "The file " + file +
             " was changed or replaced by another program while the FB values were being "
             "written to it, just before they would have been.\n\nNothing was written and the "
             "file holds what the other program left in it; your edits are still in the grid. "
             "Read the file again before writing to it.";
    case FailureKind::WriteUnfinished:
      return "The last write to " + file +
             " did not finish, so what its FB block now holds is not known.\n\nNothing was "
             "written this time and the file was not changed; your edits are still in the grid. "
             "Read the file again before writing to it.";
    case FailureKind::ValueOutOfRange:
      return "The value \"" + failure.cellText + "\" in " + CellName(failure) +
             " cannot be stored in a track file: it is too large (a track file holds at most "
             "about 109092 metres either way).\n\nNothing was written and the file " +
             file + " was not changed. Correct the value, then write again.";
    case FailureKind::ValueNotANumber:
      return NotANumberMessage(failure, file);
    // Both kinds go to one helper, which looks at the kind again to tell them apart.
    case FailureKind::FalseFbMarker:
    case FailureKind::FalseFbCount:
      return FalseBlockMessage(failure, file);
    // The export's counterpart of ValueNotANumber: `file` is here the export's destination, not
    // the file that was read, and the cell is named by row and column.
    case FailureKind::CellNotANumber:
      return "The value \"" + failure.cellText + "\" in " + CellName(failure) +
             " is not a number, so the FB values cannot be exported.\n\nNo file was written to " +
             file +
             " and any earlier file there was left as it was. Correct the value, then "
             "export again.";
    // The one kind that admits a partly written block. Compose ends with the advice, so the
    // sentence about reading the file first is appended after it.
    case FailureKind::CannotWrite:
      return Compose("The FB values could not be written to " + file,
                     Explain(failure, "Check the file and its disk, then try again."),
                     "Nothing outside the FB block was changed, but some FB values may have been "
                     "written and others not.") +
             " Read the file again first to see what it holds.";
    case FailureKind::CannotExport:
      return Compose("The FB values could not be exported to " + file,
                     Explain(failure, "Choose another place, then export again."),
                     "No file was written there and any earlier file at that place was left as "
                     "it was.");
    // The export did take place, so the doubt about the disk belongs to what happened, and the
    // system's reason follows it after the colon. As the kind is not CannotExport, Explain uses
    // its general wording here.
    case FailureKind::ExportNotDurable:
      return Compose("The FB values were exported to " + file +
                         ", but the disk could not confirm that it has stored the file's new name",
                     Explain(failure, "Check the disk, then export again."),
                     "The file holds the new values, but might not after a power failure.");
    case FailureKind::JournalMismatch:
      return "The file " + file + " has a write journal beside it, " + JournalName(failure) +
             ", that does not fit the file as it is now: it was left by a write that was cut "
             "short, to another file of this name or to this file before it was changed, or it "
             "was made by another version of this program.\n\nNothing was read, and neither the "
             "file nor the journal was changed; the grid stays as it was. If that earlier write "
             "is no longer wanted, delete the journal, then read the file again.";
    // A system error here means that removing the old journal was tried and failed, and Explain
    // then gives the reason. Without one, none of Explain's own cases applies and the advice to
    // read the file again stands.
    case FailureKind::JournalInTheWay:
      return Compose("The FB values were not written to " + file + ": the write journal " +
                         JournalName(failure) + " of an earlier write to it is still there" +
                         (failure.systemError ? ", and it could not be removed" : ""),
                     Explain(failure,
                             "Read the file again, which completes or clears that earlier "
                             "write, then write."),
                     "Nothing was written and the file was not changed; your edits are still in "
                     "the grid.");
    // The journal's name is given because it holds what is needed to finish: as long as it is
    // kept, reading the file again retries the completion.
    case FailureKind::CannotFinishWrite:
      return Compose("An earlier write to " + file +
                         " was cut short, by a crash, a power loss or a disk error, and it could "
                         "not be completed now",
                     Explain(failure, "Check the file and its disk, then read it again."),
                     "Nothing was read, and the file may hold new FB values next to old ones; its "
                     "write journal " +
                         JournalName(failure) + " was kept, so that the next read tries again.");
    // The export's own form of the refusal that Explain words for a system error: it speaks of
    // overwriting a file and also offers another place as a way out.
    case FailureKind::UntrustedLink:
      return "The FB values were not exported to " + file + ": the symbolic link " +
             Quoted(failure.link) + " on the way to it belongs to the user " + failure.linkOwner +
             ", and it lies in the folder " + Quoted(failure.link.parent_path()) +
             ", which anyone may write into. A link there is followed only when it is yours or "
             "the folder owner's, since another user could have made it to have you overwrite a "
             "file of yours.\n\nNothing was written and nothing was changed. If the link leads "
             "where you mean, choose the file it leads to by its own name; otherwise choose "
             "another place, then export again.";
    // Here failure.row is the record number asked for and failure.fileRecords is how many the file
    // holds, so both are needed.
    case FailureKind::NoSuchRecord:
      return "The file " + file + " holds " + std::to_string(failure.fileRecords) +
             " records, so it has no record " + std::to_string(failure.row) +
             ".\n\nNothing was written and the file was not changed.";
  }
  // Reached only by a kind that has no case above, so that even then the caller gets a sentence
  // and not an empty text.
  return "The operation on " + file + " failed.";
}

// For writes that succeeded, but with less protection than usual. The two risks are independent,
// so the result holds none, one or two messages, the journal's first.
std::vector<std::string> WriteRiskMessages(const std::filesystem::path& path,
                                           const WriteRisks& risks) {
  std::vector<std::string> messages;
  const std::string written = "The FB values were written to " + Quoted(path);
  if (risks.noJournal) {
    messages.push_back(written + " without a write journal, so a crash or a power loss during " +
                       "the write could have left it cut short: the journal " + JournalName(path) +
                       " could not be made (" + JournalReason(path, risks.noJournal) + ").");
  }
  // The lock's reason is the system's own wording, without Explain, since the write is done and
  // there is nothing to advise.
  if (risks.noLock) {
    messages.push_back(written + " without a lock, so another program could have written it at " +
                       "the same time: " + risks.noLock.message() + ".");
  }
  return messages;
}

// The good outcome of what CannotFinishWrite reports as failed. The values shown come from that
// earlier write, which may not be what the user last saw, so the text asks for a check.
std::string CompletedWriteMessage(const std::filesystem::path& path) {
  return "An earlier write to " + Quoted(path) +
         " was cut short, by a crash, a power loss or a disk error, and has now been completed "
         "from its write journal: the file's FB block holds all the values of that write.\n\nThe "
         "grid shows those values. Check them before you write again.";
}

}  // namespace kerbwise

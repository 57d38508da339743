/*
 * Words the messages for a values table that cannot be written into a track object file and for
 * command-line arguments that do not fit together. Each function builds its text from its
 * arguments alone: nothing is stored, printed or checked here, so the caller decides that a
 * message applies and passes the facts that it states. The longest path is that of a table fault,
 * whose kind picks a reason that is then set into a sentence giving the table, the place and the
 * file left unchanged.
 */
#include "workspace/companion_message.h"

#include "workspace/failure_message.h"
#include "workspace/fb_table.h"
#include "workspace/path_display.h"

namespace kerbwise {
namespace {

// Returns a string of its own, so the result does not depend on how long the viewed text lives.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The column counts across all the table's headers, not from the first value column. It is used as
// an index with no range check, so it must be a valid one; a negative number would turn into a
// huge index.
std::string ColumnName(int column) {
  return std::string(kFbHeaders[static_cast<std::size_t>(column)]);
}

// Only one is singular: 0 gives "0 cells", 1 gives "1 cell".
std::string Cells(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " cell" : " cells");
}

// What is wrong with the table, after its place.
std::string TableFaultReason(const TableFault& fault) {
  // Each kind reads only the fields of the fault that its sentence needs. There is no default, so
  // a compiler that warns of unhandled enumerators can point out a kind added later. The reasons
  // carry no full stop, because the decimal comma advice may follow them.
  switch (fault.kind) {
    case TableFaultKind::Empty:
      return "the table is empty, but the file holds " + std::to_string(fault.records) + " records";
    case TableFaultKind::FirstLineCells:
      return "the line holds " + Cells(fault.cells) +
             ", but a line of the table holds the four values Forward1, Back1, Forward2 "
             "and Back2, after the record number or after the record number and the start";
    case TableFaultKind::StartWithoutTrack:
      return "the table has a Start column, which can be checked only against the track "
             "length: give the track file with --track";
    case TableFaultKind::LineCells:
      return "the line holds " + Cells(fault.cells) + ", but the table's first line holds " +
             std::to_string(fault.firstLineCells);
    // With 12 records in the file, a thirteenth row has 12 in records and 13 in record.
    case TableFaultKind::RowTooMany:
      return "the file holds " + std::to_string(fault.records) +
             " records, so this row, for a record " + std::to_string(fault.record) +
             ", is one too many";
    case TableFaultKind::NotANumber:
      return "the " + ColumnName(fault.tableColumn) + " value " + Quoted(fault.text) +
             " is not a number";
    // Both texts are quoted so that an empty cell, or one that differs only by a space, can be
    // seen.
    case TableFaultKind::NotTheFilesCell:
      return "the " + ColumnName(fault.tableColumn) + " " + Quoted(fault.text) +
             " is not the file's " + Quoted(fault.expected) + " for record " +
             std::to_string(fault.record);
    case TableFaultKind::RowMissing:
      return "the table ends, but the file holds " + std::to_string(fault.records) +
             " records: the row of record " + std::to_string(fault.record) + " is missing";
    case TableFaultKind::OpenQuote:
      return "a quoted cell is not closed before the line ends, and a cell of the table holds no "
             "line end";
    // The limit is in bytes; shifting by 20 gives whole MiB, rounded down, so 8388608 shows as 8.
    case TableFaultKind::TooLarge:
      return "the table passes " + std::to_string(fault.limit >> 20) +
             " MiB, far more than any table of values for an FB block";
    case TableFaultKind::NotJson:
      return "the text opens as JSON, but is no JSON from there on";
    case TableFaultKind::NotShownJson:
      return "the JSON is not an object whose \"records\" are the records, as show --format json "
             "writes it";
    case TableFaultKind::JsonNumberOutOfRange:
      return "a number of the JSON is out of range, far past any value of an FB block";
    case TableFaultKind::JsonValueMissing:
      return "record " + std::to_string(fault.record) + " has no number for " +
             ColumnName(fault.tableColumn);
  }
  // Reached only by a value that is none of the kinds above; without it the function would end
  // with no return, which is undefined behaviour.
  return "the table cannot be read";
}

// What to do about a decimal comma, which a comma between the cells cannot tell from one.
constexpr std::string_view kDecimalCommaAdvice =
    ": for decimal commas, save the sheet with \";\" between the cells, or add --decimal-comma";

}  // namespace

std::filesystem::path StandardOutputName() { return "standard output"; }
// A path like any other, so a file really named "standard input" compares equal to it unless
// written as "./standard input", as StandardInputTwiceMessage advises.
std::filesystem::path StandardInputName() { return "standard input"; }

std::string StandardInputTooLargeMessage(std::size_t limit) {
  return "Standard input holds more than " + std::to_string(limit >> 20) +
         " MiB, more than a track file or a track object file read from it may hold, so it was "
         "not read to its end.\n\nNothing was changed. Give the file by its name instead.";
}

// No values path means the table came from standard input, which is named without quotes.
std::string TableFaultMessage(const std::optional<std::filesystem::path>& values,
                              const std::filesystem::path& object, const TableFault& fault) {
  const std::string name = values ? Quoted(DisplayedPath(*values)) : "on standard input";
  std::string place;
  if (fault.line > 0) place = ", at line " + std::to_string(fault.line);
  if (fault.column > 0) place += ", column " + std::to_string(fault.column);
  std::string reason = TableFaultReason(fault);
  if (fault.decimalComma) reason += kDecimalCommaAdvice;
  return "The values of the table " + name + " cannot be written" + place + ": " + reason +
         ".\n\nNothing was written and the file " + Quoted(DisplayedPath(object)) +
         " was not changed. Correct the table, then write again.";
}

// The count is of single arguments, not of sets: 4 means one whole set and one argument over.
std::string IncompleteChangesMessage(std::size_t count) {
  return "set takes RECORD COLUMN VALUE, once or more: " + std::to_string(count) +
         " arguments after the file are not whole sets of three.";
}

std::string NotARecordNumberMessage(std::string_view record) {
  return "The record " + Quoted(record) + " is not a record number: records count from 1.";
}

std::string UnknownColumnMessage(std::string_view column) {
  return "The column " + Quoted(column) + " is not one of Forward1, Back1, Forward2 and Back2.";
}

// The value and record are shown as the text passed in, while the column is an index for
// ColumnName and must be in its range.
std::string NotANumberMessage(std::string_view value, int column, std::string_view record) {
  return "The value " + Quoted(value) + " for " + ColumnName(column) + " of record " +
         std::string(record) + " is not a number.";
}

std::string StandardInputTwiceMessage() {
  return "Standard input can be read as one file only: \"-\" is named more than once, or "
         "beside a file named \"standard input\" (name that one as \"./standard input\").";
}

std::string StandardInputIntoFolderMessage() {
  return "Standard input has no name to give its FB text file in the output folder: export it "
         "alone, as export - OUT.fb.";
}

// The order matters: the text says that the second file's export replaces the first's.
std::string SameExportMessage(const std::filesystem::path& first,
                              const std::filesystem::path& second,
                              const std::filesystem::path& out) {
  return "The files " + Quoted(DisplayedPath(first)) + " and " + Quoted(DisplayedPath(second)) +
         " would both be exported as " + Quoted(DisplayedPath(out)) +
         ", the second replacing the first. Nothing was exported: export them into different "
         "folders.";
}

std::string ExportWithoutFolderMessage(std::size_t count) {
  return "export takes a track object file and the FB text file to export it into, or the "
         "track object files and --output-dir DIR, the folder for their FB text files: " +
         std::to_string(count) + (count == 1 ? " file was" : " files were") +
         " given without a folder.";
}

std::string ExportOverTrackFileMessage(const std::filesystem::path& out) {
  return "The FB text file " + Quoted(DisplayedPath(out)) +
         " would replace a track file. Nothing was exported: to export several files, give "
         "the folder for their FB text files with --output-dir DIR; to export one, name its FB "
         "text file, such as OUT.fb.";
}

std::string FormOfSeparatedTablesMessage() {
  return "--delimiter parts the cells of a table: it goes with --format tsv or csv, not json or "
         "fb.";
}

std::string RunHelpHint() { return "Run 'kerbwise-cli --help' for the commands."; }

}  // namespace kerbwise

#include "workspace/companion_message.h"

#include "workspace/failure_message.h"
#include "workspace/fb_table.h"

namespace kerbwise {
namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string ColumnName(int column) {
  return std::string(kFbHeaders[static_cast<std::size_t>(column)]);
}

// What is wrong with the table, after its place.
std::string TableFaultReason(const TableFault& fault) {
  switch (fault.kind) {
    case TableFaultKind::Empty:
      return "the table is empty, but the file holds " + std::to_string(fault.records) + " records";
    case TableFaultKind::FirstLineCells:
      return "the line holds " + std::to_string(fault.cells) +
             " cells, but a line of the table holds the four values Forward1, Back1, Forward2 "
             "and Back2, after the record number or after the record number and the start";
    case TableFaultKind::StartWithoutTrack:
      return "the table has a Start column, which can be checked only against the track "
             "length: give the track file with --track";
    case TableFaultKind::LineCells:
      return "the line holds " + std::to_string(fault.cells) +
             " cells, but the table's first line holds " + std::to_string(fault.firstLineCells);
    case TableFaultKind::RowTooMany:
      return "the file holds " + std::to_string(fault.records) +
             " records, so this row, for a record " + std::to_string(fault.record) +
             ", is one too many";
    case TableFaultKind::NotANumber:
      return "the " + ColumnName(fault.tableColumn) + " value " + Quoted(fault.text) +
             " is not a number";
    case TableFaultKind::NotTheFilesCell:
      return "the " + ColumnName(fault.tableColumn) + " " + Quoted(fault.text) +
             " is not the file's " + Quoted(fault.expected) + " for record " +
             std::to_string(fault.record);
    case TableFaultKind::RowMissing:
      return "the table ends, but the file holds " + std::to_string(fault.records) +
             " records: the row of record " + std::to_string(fault.record) + " is missing";
  }
  return "the table cannot be read";
}

}  // namespace

std::filesystem::path StandardOutputName() { return "standard output"; }

std::string TableFaultMessage(const std::optional<std::filesystem::path>& values,
                              const std::filesystem::path& object, const TableFault& fault) {
  const std::string name = values ? Quoted(PathText(*values)) : "on standard input";
  std::string place = "line " + std::to_string(fault.line);
  if (fault.column > 0) place += ", column " + std::to_string(fault.column);
  return "The values of the table " + name + " cannot be written, at " + place + ": " +
         TableFaultReason(fault) + ".\n\nNothing was written and the file " +
         Quoted(PathText(object)) + " was not changed. Correct the table, then write again.";
}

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

std::string NotANumberMessage(std::string_view value, int column, std::string_view record) {
  return "The value " + Quoted(value) + " for " + ColumnName(column) + " of record " +
         std::string(record) + " is not a number.";
}

std::string RunHelpHint() { return "Run 'kerbwise-cli --help' for the commands."; }

}  // namespace kerbwise

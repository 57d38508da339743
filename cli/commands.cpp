#include "cli/commands.h"

#include <iostream>
#include <variant>

#include "cli/cell_text.h"
#include "cli/output.h"
#include "cli/show_formats.h"
#include "cli/values_file.h"
#include "cli/values_table.h"
#include "common/number_text.h"
#include "common/result.h"
#include "common/trimmed.h"
#include "trackfiles/failure.h"
#include "trackfiles/fb_value_text.h"
#include "workspace/companion_message.h"
#include "workspace/failure_message.h"
#include "workspace/fb_text_export.h"
#include "workspace/fb_workspace.h"

namespace kerbwise {
namespace {

bool IsStandardStream(const std::filesystem::path& path) { return path == kStandardStream; }

// Says why the operation failed, as the window's box does; a file of the wrong kind is named,
// since the box's words do not name it.
int Refuse(const Failure& failure) {
  if (IsWrongFileKind(failure)) {
    SayMessage(PathText(failure.path) + ": " + FailureMessage(failure));
  } else {
    SayMessage(FailureMessage(failure));
  }
  return kRefused;
}

int Print(std::string_view text) {
  const IoStatus printed = PrintResult(text);
  if (printed.ok()) return kSucceeded;
  return Refuse({.kind = FailureKind::CannotExport,
                 .path = StandardOutputName(),
                 .systemError = printed.failure()});
}

// Whether a read is for a write after it: the file is then held under its exclusive lock from
// the read to the end of the command, so that two commands that change one file at the same
// time take turns, the one that waited reading and writing what the other wrote.
enum class ReadFor { Showing, Writing };

// Reads the track length, when a track file is given, then the FB block of the track object
// file, and says so when the read first completed a write that was cut short.
Status ReadTrack(FbWorkspace& workspace, const std::filesystem::path& object,
                 const std::optional<std::filesystem::path>& track,
                 ReadFor purpose = ReadFor::Showing) {
  if (track) {
    Status loaded = workspace.LoadTrackLength(*track);
    if (!loaded.ok()) return loaded;
  }
  if (purpose == ReadFor::Writing) {
    Status held = workspace.Hold(object);
    if (!held.ok()) return held;
  }
  const Result<FbRead, Failure> read = workspace.ReadFb(object);
  if (!read.ok()) return read.failure();
  if (read.value().completedInterruptedWrite) SayMessage(CompletedWriteMessage(object));
  return Done{};
}

Result<std::string, ValuesReadFailure> ReadValuesText(const std::filesystem::path& values) {
  if (IsStandardStream(values)) return ReadValuesStream(std::cin);
  return ReadValuesFile(SystemFileAccess(), values);
}

int RefuseTable(const std::filesystem::path& values, const std::filesystem::path& object,
                const TableFault& fault) {
  SayMessage(TableFaultMessage(IsStandardStream(values) ? std::nullopt : std::optional(values),
                               object, fault));
  return kRefused;
}

// One change the write makes: the cell, and its text before and after.
struct Change {
  int row = 0;
  int column = 0;
  std::string before;
};

// Writes the table into the file, or, with `dryRun`, makes the write's checks, refusing what
// the write would refuse, prints the changes and writes nothing.
int WriteChanges(FbWorkspace& workspace, const std::filesystem::path& object,
                 const std::vector<Change>& changes, bool dryRun) {
  if (dryRun) {
    const Result<WriteRisks, Failure> checked =
        workspace.WriteFb(object, nullptr, FbWriteMode::ChecksOnly);
    if (!checked.ok()) return Refuse(checked.failure());
    std::string text;
    for (const Change& change : changes) {
      text += workspace.Table().Cell(change.row, kRecordNumberColumn) + '\t' +
              std::string(kFbHeaders[static_cast<std::size_t>(change.column)]) + '\t' +
              change.before + '\t' + workspace.Table().Cell(change.row, change.column) + '\n';
    }
    return Print(text);
  }
  const Result<WriteRisks, Failure> written = workspace.WriteFb(object);
  if (!written.ok()) return Refuse(written.failure());
  for (const std::string& risk : WriteRiskMessages(object, written.value())) SayMessage(risk);
  return kSucceeded;
}

// Puts the text into the cell, and notes the change when the text is not the one read.
void SetValue(FbTable& table, int row, int column, std::string text, std::vector<Change>& changes) {
  const std::string& before = table.Cell(row, column);
  if (text == before) return;
  changes.push_back({row, column, before});
  table.SetCell(row, column, std::move(text));
}

}  // namespace

int LengthCommand(const std::filesystem::path& track) {
  FbWorkspace workspace;
  const Status loaded = workspace.LoadTrackLength(track);
  if (!loaded.ok()) return Refuse(loaded.failure());
  // The window's label shows the number text of the length and " Meters": the same number
  // here, without the blank that stands where a minus sign would, which a script would trip on.
  std::string metres = NumberText(workspace.TrackLengthMetres());
  if (metres.starts_with(' ')) metres.erase(0, 1);
  return Print(metres + "\n");
}

int ShowCommand(const std::filesystem::path& object,
                const std::optional<std::filesystem::path>& track, std::string_view format,
                std::optional<Separator> separator) {
  if (separator && (format == "json" || format == "fb")) {
    SayMessage(FormOfSeparatedTablesMessage());
    return kUsageError;
  }
  FbWorkspace workspace;
  const Status read = ReadTrack(workspace, object, track);
  if (!read.ok()) return Refuse(read.failure());
  if (format == "json") return Print(JsonTableText(workspace, object, track.has_value()));
  if (format == "fb") {
    const auto text = FbExportText(StandardOutputName(), workspace.Table());
    return text.ok() ? Print(text.value()) : Refuse(text.failure());
  }
  const char between =
      static_cast<char>(separator.value_or(format == "csv" ? Separator::Comma : Separator::Tab));
  return Print(SeparatedTableText(workspace.Table(), track.has_value(), between));
}

int ExportCommand(const std::filesystem::path& object, const std::filesystem::path& out) {
  FbWorkspace workspace;
  const Status read = ReadTrack(workspace, object, std::nullopt);
  if (!read.ok()) return Refuse(read.failure());
  if (IsStandardStream(out)) {
    const auto text = FbExportText(StandardOutputName(), workspace.Table());
    return text.ok() ? Print(text.value()) : Refuse(text.failure());
  }
  const Status exported = ExportFb(SystemFileAccess(), out, workspace.Table());
  return exported.ok() ? kSucceeded : Refuse(exported.failure());
}

int WriteCommand(const std::filesystem::path& object, const std::filesystem::path& values,
                 const std::optional<std::filesystem::path>& track, const TableForm& form,
                 bool dryRun) {
  // The values are taken in before the file is held, which their source may keep waiting.
  const Result<std::string, ValuesReadFailure> text = ReadValuesText(values);
  if (!text.ok()) {
    if (const auto* tooLarge = std::get_if<TableFault>(&text.failure())) {
      return RefuseTable(values, object, *tooLarge);
    }
    return Refuse(std::get<Failure>(text.failure()));
  }
  FbWorkspace workspace;
  const Status read = ReadTrack(workspace, object, track, ReadFor::Writing);
  if (!read.ok()) return Refuse(read.failure());
  const auto table = ReadValuesTable(text.value(), workspace.Table(), track.has_value(), form);
  if (!table.ok()) return RefuseTable(values, object, table.failure());

  std::vector<Change> changes;
  FbTable& cells = workspace.Table();
  for (std::size_t k = 0; k < table.value().rows.size(); ++k) {
    const int row = kFirstRecordRow + static_cast<int>(k);
    for (int value = 0; value < kWordsPerRecord; ++value) {
      const int column = kFirstValueColumn + value;
      std::string given = table.value().rows[k][static_cast<std::size_t>(value)];
      // An FB text file writes each value "000.0": one whose text is the export's of the value
      // read is that value unchanged, and keeps the word that was read. Any other is as typed.
      if (table.value().fbText) {
        const std::optional<std::string> exported = FbValueText(cells.Cell(row, column));
        if (exported && IsExportText(given, *exported)) continue;
      }
      SetValue(cells, row, column, std::move(given), changes);
    }
  }
  return WriteChanges(workspace, object, changes, dryRun);
}

int SetCommand(const std::filesystem::path& object, const std::vector<std::string>& changes,
               bool dryRun) {
  if (changes.size() % 3 != 0) {
    SayMessage(IncompleteChangesMessage(changes.size()));
    return kUsageError;
  }
  struct Named {
    int record;
    int column;
    std::string value;
  };
  std::vector<Named> named;
  for (std::size_t i = 0; i < changes.size(); i += 3) {
    const std::string& record = changes[i];
    const std::optional<int> recordNumber = RecordNumber(record);
    if (!recordNumber) {
      SayMessage(NotARecordNumberMessage(record));
      return kUsageError;
    }
    int column = -1;
    for (int c = kFirstValueColumn; c < kFbColumnCount; ++c) {
      if (SameWordInAnyCase(changes[i + 1], kFbHeaders[static_cast<std::size_t>(c)])) column = c;
    }
    if (column < 0) {
      SayMessage(UnknownColumnMessage(changes[i + 1]));
      return kUsageError;
    }
    if (!IsStrictNumber(changes[i + 2])) {
      SayMessage(NotANumberMessage(changes[i + 2], column, record));
      return kUsageError;
    }
    named.push_back({*recordNumber, column, std::string(Trimmed(changes[i + 2]))});
  }

  FbWorkspace workspace;
  const Status read = ReadTrack(workspace, object, std::nullopt, ReadFor::Writing);
  if (!read.ok()) return Refuse(read.failure());
  const int records = workspace.Table().RowCount() - kFirstRecordRow;
  std::vector<Change> made;
  for (Named& change : named) {
    if (change.record > records) {
      return Refuse({.kind = FailureKind::NoSuchRecord,
                     .path = object,
                     .row = change.record,
                     .fileRecords = records});
    }
    SetValue(workspace.Table(), kFirstRecordRow + change.record - 1, change.column,
             std::move(change.value), made);
  }
  return WriteChanges(workspace, object, made, dryRun);
}

}  // namespace kerbwise

#include "cli/commands.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <memory>
#include <variant>

#include "cli/cell_text.h"
#include "cli/fb_differences.h"
#include "cli/memory_file_access.h"
#include "cli/output.h"
#include "cli/show_formats.h"
#include "cli/standard_input.h"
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
#include "workspace/path_display.h"

namespace kerbwise {
namespace {

// The whole path must be "-": a file of that name can still be reached as "./-".
bool IsStandardStream(const std::filesystem::path& path) { return path == kStandardStream; }

// Says why the operation failed, as the window's box does; a file of the wrong kind is named,
// since the box's words do not name it.
int Refuse(const Failure& failure, int status = kRefused) {
  if (IsWrongFileKind(failure)) {
    SayMessage(DisplayedPath(failure.path) + ": " + FailureMessage(failure));
  } else {
    SayMessage(FailureMessage(failure));
  }
  return status;
}

// Puts the text on standard output; false, said, when it cannot be written there.
bool Printed(std::string_view text) {
  const IoStatus printed = PrintResult(text);
  if (!printed.ok()) SayMessage(StandardOutputMessage(printed.failure()));
  return printed.ok();
}

int Print(std::string_view text) { return Printed(text) ? kSucceeded : kRefused; }

// The files that a command reads: the machine's, and standard input among them, held in memory
// under the name StandardInputName(), where a file named is "-".
class InputFiles {
 public:
  // Takes standard input in when one of `paths` is "-": nothing, said, when it is named twice
  // (with the status of a wrong command line) or when it cannot be had.
  static std::optional<InputFiles> Take(const std::vector<std::filesystem::path>& paths,
                                        int& status) {
    InputFiles inputs;
    const auto named = std::ranges::count_if(paths, IsStandardStream);
    if (named == 0) return inputs;
    if (named > 1 || std::ranges::count(paths, StandardInputName()) > 0) {
      SayMessage(StandardInputTwiceMessage());
      status = kUsageError;
      return std::nullopt;
    }
    auto bytes = ReadStandardInput();
    if (!bytes.ok()) {
      SayMessage(bytes.failure());
      status = kRefused;
      return std::nullopt;
    }
    inputs.memory_ = std::make_unique<MemoryFileAccess>(
        StandardInputName(), std::move(bytes.value()), SystemFileAccess());
    return inputs;
  }

  FileAccess& Files() {
    if (memory_) return *memory_;
    return SystemFileAccess();
  }

  // The path under which the readers find the file that the command line names.
  static std::filesystem::path ReaderPath(const std::filesystem::path& path) {
    return IsStandardStream(path) ? StandardInputName() : path;
  }

 private:
  std::unique_ptr<MemoryFileAccess> memory_;
};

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
  // Row and column are positions in the table, not record numbers. The text after is not held
  // here: WriteChanges takes it from the table when it prints.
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
  // Texts are compared, not numbers: "10.0" over "10" counts as a change.
  if (text == before) return;
  // The old text has to be copied before SetCell runs, since `before` may refer to the very cell
  // that is overwritten.
  changes.push_back({row, column, before});
  table.SetCell(row, column, std::move(text));
}

}  // namespace

int LengthCommand(const std::vector<std::filesystem::path>& tracks) {
  int status = kSucceeded;
  std::optional<InputFiles> inputs = InputFiles::Take(tracks, status);
  if (!inputs) return status;
  for (const std::filesystem::path& track : tracks) {
    FbWorkspace workspace(inputs->Files());
    const Status loaded = workspace.LoadTrackLength(InputFiles::ReaderPath(track));
    if (!loaded.ok()) {
      status = Refuse(loaded.failure());
      continue;
    }
    // The window's label shows the number text of the length and " Meters": the same number
    // here, without the blank that stands where a minus sign would, which a script would trip
    // on; after the file's name where there are several.
    std::string metres = NumberText(workspace.TrackLengthMetres());
    if (metres.starts_with(' ')) metres.erase(0, 1);
    std::string line = tracks.size() > 1 ? DisplayedPath(track) + '\t' : std::string();
    line += metres;
    line += '\n';
    if (!Printed(line)) return kRefused;
  }
  return status;
}

int ShowCommand(const std::vector<std::filesystem::path>& objects,
                const std::optional<std::filesystem::path>& track, std::string_view format,
                std::optional<Separator> separator) {
  if (separator && (format == "json" || format == "fb")) {
    SayMessage(FormOfSeparatedTablesMessage());
    return kUsageError;
  }
  std::vector<std::filesystem::path> named = objects;
  if (track) named.push_back(*track);
  int status = kSucceeded;
  std::optional<InputFiles> inputs = InputFiles::Take(named, status);
  if (!inputs) return status;
  const std::optional<std::filesystem::path> trackPath =
      track ? std::optional(InputFiles::ReaderPath(*track)) : std::nullopt;
  const bool several = objects.size() > 1;
  bool headerShown = false;
  nlohmann::ordered_json tables = nlohmann::ordered_json::array();
  for (const std::filesystem::path& object : objects) {
    FbWorkspace workspace(inputs->Files());
    const Status read = ReadTrack(workspace, InputFiles::ReaderPath(object), trackPath);
    if (!read.ok()) {
      status = Refuse(read.failure());
      continue;
    }
    std::string text;
    if (format == "json") {
      nlohmann::ordered_json table = JsonTable(workspace, PathText(object), track.has_value());
      if (several) {
        tables.push_back(std::move(table));
        continue;
      }
      text = JsonText(table);
    } else if (format == "fb") {
      const auto fb = FbExportText(StandardOutputName(), workspace.Table());
      if (!fb.ok()) {
        status = Refuse(fb.failure());
        continue;
      }
      if (several) text = "==> " + DisplayedPath(object) + " <==\r\n";
      text += fb.value();
    } else {
      const char between = static_cast<char>(
          separator.value_or(format == "csv" ? Separator::Comma : Separator::Tab));
      const std::string file = SeparatedCell(DisplayedPath(object), between);
      text = SeparatedTableText(
          workspace.Table(),
          {.separator = between,
           .withStart = track.has_value(),
           .file = several ? std::optional<std::string_view>(file) : std::nullopt},
          !headerShown);
      headerShown = true;
    }
    if (!Printed(text)) return kRefused;
  }
  if (several && format == "json" && !Printed(JsonText(tables))) return kRefused;
  return status;
}

int ExportCommand(const std::filesystem::path& object, const std::filesystem::path& out) {
  int status = kSucceeded;
  std::optional<InputFiles> inputs = InputFiles::Take({object}, status);
  if (!inputs) return status;
  FbWorkspace workspace(inputs->Files());
  const Status read = ReadTrack(workspace, InputFiles::ReaderPath(object), std::nullopt);
  if (!read.ok()) return Refuse(read.failure());
  if (IsStandardStream(out)) {
    const auto text = FbExportText(StandardOutputName(), workspace.Table());
    return text.ok() ? Print(text.value()) : Refuse(text.failure());
  }
  const Status exported = ExportFb(SystemFileAccess(), out, workspace.Table());
  return exported.ok() ? kSucceeded : Refuse(exported.failure());
}

int ExportToFolderCommand(const std::vector<std::filesystem::path>& objects,
                          const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> outs;
  for (const std::filesystem::path& object : objects) {
    if (IsStandardStream(object)) {
      SayMessage(StandardInputIntoFolderMessage());
      return kUsageError;
    }
    std::filesystem::path out = folder / object.filename().replace_extension(".fb");
    const auto same = std::ranges::find(outs, out);
    if (same != outs.end()) {
      SayMessage(
          SameExportMessage(objects[static_cast<std::size_t>(same - outs.begin())], object, out));
      return kUsageError;
    }
    outs.push_back(std::move(out));
  }
  int status = kSucceeded;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    FbWorkspace workspace;
    const Status read = ReadTrack(workspace, objects[i], std::nullopt);
    if (!read.ok()) {
      status = Refuse(read.failure());
      continue;
    }
    const Status exported = ExportFb(SystemFileAccess(), outs[i], workspace.Table());
    if (!exported.ok()) status = Refuse(exported.failure());
  }
  return status;
}

int CompareCommand(const std::filesystem::path& first, const std::filesystem::path& second,
                   std::string_view format) {
  int status = kSucceeded;
  std::optional<InputFiles> inputs = InputFiles::Take({first, second}, status);
  if (!inputs) return kTrouble;
  FbWorkspace firstRead(inputs->Files());
  FbWorkspace secondRead(inputs->Files());
  for (auto [workspace, path] : {std::pair{&firstRead, &first}, std::pair{&secondRead, &second}}) {
    const Status read = ReadTrack(*workspace, InputFiles::ReaderPath(*path), std::nullopt);
    if (!read.ok()) return Refuse(read.failure(), kTrouble);
  }
  const std::vector<FbDifference> differences =
      FbDifferences(firstRead.ReadWords(), secondRead.ReadWords());
  const std::string text =
      format == "json" ? DifferencesJsonText(differences, PathText(first), PathText(second))
                       : DifferencesSeparatedText(differences, format == "csv" ? ',' : '\t');
  if (!Printed(text)) return kTrouble;
  return differences.empty() ? kSame : kDifferent;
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

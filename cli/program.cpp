// kerbwise-cli: the FB values of track files from scripts and spreadsheets, with the window's
// checks and the window's words.
#include "cli/program.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cell_text.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "workspace/companion_message.h"
#include "workspace/crash_report.h"
#include "workspace/failure_message.h"
#include "workspace/path_display.h"

namespace kerbwise {
namespace {

constexpr const char* kTrackHelp = "the track file (.trk) whose length gives the records' starts";

// The separator that --delimiter names, on `command`.
void AddDelimiter(CLI::App& command, std::optional<std::string>& delimiter,
                  const std::string& help) {
  command.add_option("--delimiter", delimiter, help)->check(CLI::IsMember({",", ";", "tab"}));
}

// None when the option is absent, which leaves the choice to the command. The last branch takes
// whatever is neither "tab" nor ";" for a comma, so it relies on the check in AddDelimiter to have
// let only the three names through.
std::optional<Separator> SeparatorOf(const std::optional<std::string>& delimiter) {
  if (!delimiter) return std::nullopt;
  return *delimiter == "tab" ? Separator::Tab
         : *delimiter == ";" ? Separator::Semicolon
                             : Separator::Comma;
}

// The path an option names, when it is given.
std::optional<std::filesystem::path> PathOf(const std::optional<std::string>& argument) {
  if (!argument) return std::nullopt;
  return PathOfArgument(*argument);
}

std::vector<std::filesystem::path> PathsOf(const std::vector<std::string>& arguments) {
  std::vector<std::filesystem::path> paths;
  paths.reserve(arguments.size());
  for (const std::string& argument : arguments) paths.push_back(PathOfArgument(argument));
  return paths;
}

// The name of a track file or a track object file, which an export must not replace.
bool IsTrackFileName(const std::filesystem::path& path) {
  // Only the last extension counts: "a.TRK" matches, "a.trk.fb" does not, and "-" for standard
  // output has no extension and passes.
  const std::string extension = path.extension().string();
  return SameWordInAnyCase(extension, ".3do") || SameWordInAnyCase(extension, ".trk");
}

// Prints what the parser has for a call for help or for the version; 1, said, when standard
// output cannot take it.
int PrintParserOutput(const CLI::App& app, const CLI::Error& asked) {
  // The parser writes its text to whatever streams it is given. Catching it in strings lets
  // PrintResult do the real writing, whose failure can then be told and turned into the exit
  // status.
  std::ostringstream out;
  std::ostringstream err;
  const int status = app.exit(asked, out, err);
  if (!err.str().empty()) SayMessage(err.str());
  const IoStatus printed = PrintResult(out.str());
  if (printed.ok()) return status;
  SayMessage(StandardOutputMessage(printed.failure()));
  return kRefused;
}

// Declares the commands, parses the arguments into the locals below, then calls the one command
// that was named. The options hold references to those locals, so they must live until the parse
// is done, and a new option needs its variable declared before it.
int Run(int argc, char** argv) {
  CLI::App app{
      "Reads, exports, compares and changes the FB values of track object files (.3do) from\n"
      "scripts and spreadsheets, with the checks and the safe writes of the window. Run a\n"
      "command with --help for its own options. \"-\" as a file to read is standard input, for\n"
      "one file of a command; as export's OUT.fb it is standard output.",
      "kerbwise-cli"};
  app.set_version_flag("--version", "kerbwise-cli " KERBWISE_VERSION);
  // Exactly one command must be named. That lets several commands share a variable, and lets the
  // chain at the end take set for granted once the others are ruled out.
  app.require_subcommand(1);
  app.fallthrough(false);
  // An option given twice takes the last value, as every Unix tool does.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

  // Filled by the parse and shared between commands: `object` is the first file of compare, write
  // and set, `other` is the second of compare and the table of write. What the arguments leave out
  // keeps its value from here, such as "tsv" for the format.
  std::vector<std::string> files;
  std::string object;
  std::string other;
  std::optional<std::string> withTrack;
  std::optional<std::string> outputDir;
  std::string format = "tsv";
  bool dryRun = false;
  std::optional<std::string> delimiter;
  bool decimalComma = false;
  std::vector<std::string> changes;
  // Used with transform, not check, because transform stores the listed spelling in place of the
  // typed one: "JSON" reaches the command as "json", and the commands need to know only the lower
  // case.
  const auto formats = [](const std::vector<std::string>& names) {
    return CLI::IsMember(names, CLI::ignore_case);
  };
  // Lists of files need this, since the default set on the app would keep only the last file
  // named.
  const auto allFiles = [](CLI::Option* option) {
    return option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->required();
  };

  // A subcommand copies the app's option defaults when it is added, so the policy above has to be
  // set before this first one.
  auto* length =
      app.add_subcommand("length", "Print the track length of each track file in metres.");
  allFiles(length->add_option("TRACK.trk", files, "the track files, or - for standard input"));

  auto* show = app.add_subcommand("show", "Print the FB table of each track object file.");
  allFiles(show->add_option("TRACK.3do", files, "the track object files, or - for standard input"));
  show->add_option("--track", withTrack, kTrackHelp);
  show->add_option("--format", format,
                   "tsv (the default), csv, json or fb, the export's text; in any case")
      ->transform(formats({"tsv", "csv", "json", "fb"}));
  AddDelimiter(*show, delimiter,
               "the separator of tsv or csv: \",\", \";\" (as a spreadsheet that writes decimal "
               "commas reads a table) or tab");

  auto* exportCommand =
      app.add_subcommand("export", "Export the FB values of track object files as FB text files.");
  // One list, since the meaning of its last entry depends on --output-dir, which may come after
  // it. The count is therefore judged only after the parse.
  allFiles(exportCommand->add_option(
      "FILES", files,
      "TRACK.3do OUT.fb: the track object file (or - for standard input) and the FB text file "
      "(or - for standard output); with --output-dir, the track object files alone"));
  exportCommand->footer(
      "One file: kerbwise-cli export TRACK.3do OUT.fb\n"
      "Several:  kerbwise-cli export TRACK.3do... --output-dir DIR");
  exportCommand->add_option("--output-dir", outputDir,
                            "the folder into which each NAME.3do is exported as NAME.fb");

  auto* compare = app.add_subcommand(
      "compare", "Print the FB values in which two track object files differ; also \"diff\".");
  compare->alias("diff");
  compare->add_option("A.3do", object, "the first track object file, or - for standard input")
      ->required();
  compare->add_option("B.3do", other, "the second track object file, or - for standard input")
      ->required();
  compare->add_option("--format", format, "tsv (the default), csv or json; in any case")
      ->transform(formats({"tsv", "csv", "json"}));

  auto* write = app.add_subcommand(
      "write",
      "Write the values of a table (TSV, CSV, FB text or JSON) into the FB block of a file.");
  write->add_option("TRACK.3do", object, "the track object file")->required();
  write->add_option("VALUES", other, "the table, or - for standard input")->required();
  // The help text is a plain pointer, to which a literal cannot be added, hence the std::string.
  write->add_option("--track", withTrack, kTrackHelp + std::string(", to check a Start column"));
  AddDelimiter(*write, delimiter,
               "the separator of the table's cells, \",\", \";\" or tab, where not the one "
               "that splits its first line into the table's columns");
  write->add_flag("--decimal-comma", decimalComma,
                  "a cell of digits with one comma and no point is a decimal number (104,5), as "
                  "it is anyway between semicolons");
  write->add_flag("--dry-run", dryRun,
                  "check the changes as the write does, print each and write nothing");

  auto* set = app.add_subcommand("set", "Change single FB values of a track object file.");
  set->add_option("TRACK.3do", object, "the track object file")->required();
  // The words arrive as one flat list: "3 Back1 104.5 4 Back1 105" gives six strings, which go to
  // SetCommand ungrouped.
  set->add_option("RECORD COLUMN VALUE", changes,
                  "the record number, the column (Forward1, Back1, Forward2 or Back2, in any case) "
                  "and the new value in metres; once or more")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->required();
  set->add_flag("--dry-run", dryRun,
                "check the changes as the write does, print each and write nothing");

  try {
    // The calls for help and version and ExtrasError all derive from ParseError, so their handlers
    // must stand before its own, which would otherwise take them as plain errors.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& asked) {
    return PrintParserOutput(app, asked);
  } catch (const CLI::CallForAllHelp& asked) {
    return PrintParserOutput(app, asked);
  } catch (const CLI::CallForVersion& asked) {
    return PrintParserOutput(app, asked);
  } catch (const CLI::ExtrasError&) {
    // The parser's own words, with the arguments in the order given, which it reverses.
    const std::vector<std::string> extras = app.remaining(true);
    std::string message = extras.size() > 1 ? "The following arguments were not expected:"
                                            : "The following argument was not expected:";
    for (const std::string& extra : extras) message += " " + extra;
    SayMessage(DisplayedText(message) + "\n" + RunHelpHint());
    // compare has a failure status of its own, and parsed() is already true once the parser has
    // reached the command, even if its arguments then fail.
    return compare->parsed() ? kTrouble : kUsageError;
  } catch (const CLI::ParseError& error) {
    SayMessage(DisplayedText(error.what()) + "\n" + RunHelpHint());
    return compare->parsed() ? kTrouble : kUsageError;
  }

  if (length->parsed()) return LengthCommand(PathsOf(files));
  if (show->parsed()) {
    return ShowCommand(PathsOf(files), PathOf(withTrack), format, SeparatorOf(delimiter));
  }
  if (exportCommand->parsed()) {
    // This comes before the count and the name are tested, because with a folder every entry is an
    // input: "a.3do b.3do --output-dir out" is two exports.
    if (outputDir) return ExportToFolderCommand(PathsOf(files), PathOfArgument(*outputDir));
    // Too few or too many names are refused before a file is opened; the message is given the
    // count.
    if (files.size() != 2) {
      SayMessage(ExportWithoutFolderMessage(files.size()) + "\n" + RunHelpHint());
      return kUsageError;
    }
    // Without a folder, "export a.3do b.3do" would put FB text in the place of b.3do, an easy slip
    // when --output-dir is forgotten. The name alone decides; the file need not exist.
    if (IsTrackFileName(files[1])) {
      SayMessage(ExportOverTrackFileMessage(PathOfArgument(files[1])));
      return kUsageError;
    }
    return ExportCommand(PathOfArgument(files[0]), PathOfArgument(files[1]));
  }
  if (compare->parsed()) {
    return CompareCommand(PathOfArgument(object), PathOfArgument(other), format);
  }
  if (write->parsed()) {
    return WriteCommand(PathOfArgument(object), PathOfArgument(other), PathOf(withTrack),
                        {.separator = SeparatorOf(delimiter), .decimalComma = decimalComma},
                        dryRun);
  }
  return SetCommand(PathOfArgument(object), changes, dryRun);
}

}  // namespace

// Crash reporting starts first, so that it covers the preparation too, and the streams are
// prepared before Run can read or print. Exceptions end here: both handlers print and fall through
// to kRefused.
int ProgramMain(int argc, char** argv) {
  ReportCrashes("kerbwise-cli", CrashNotice::StandardError);
  PrepareProcess();
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    // Out of memory, say: reported, without making anything that could fail again.
    std::fputs("kerbwise-cli: ", stderr);
    std::fputs(error.what(), stderr);
    std::fputs("\n", stderr);
  } catch (...) {
    // What was thrown is no std::exception and so has no text to show.
    std::fputs("kerbwise-cli: the operation failed\n", stderr);
  }
  return kRefused;
}

}  // namespace kerbwise

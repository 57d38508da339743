// kerbwise-cli: the FB values of track files from scripts and spreadsheets, with the window's
// checks and the window's words.
#include "cli/program.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/output.h"
#include "workspace/companion_message.h"
#include "workspace/crash_report.h"

namespace kerbwise {
namespace {

constexpr const char* kTrackHelp = "the track file (.trk) whose length gives the records' starts";

// The separator that --delimiter names, on `command`.
void AddDelimiter(CLI::App& command, std::optional<std::string>& delimiter,
                  const std::string& help) {
  command.add_option("--delimiter", delimiter, help)->check(CLI::IsMember({",", ";", "tab"}));
}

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

int Run(int argc, char** argv) {
  CLI::App app{
      "Reads, exports and changes the FB values of track object files (.3do) from scripts and\n"
      "spreadsheets, with the checks and the safe writes of the window. Run a command with\n"
      "--help for its own options. \"-\" as a file name is standard input or output.",
      "kerbwise-cli"};
  app.set_version_flag("--version", "kerbwise-cli " KERBWISE_VERSION);
  app.require_subcommand(1);
  app.fallthrough(false);

  std::string track;
  std::string object;
  std::string other;
  std::optional<std::string> withTrack;
  std::string format = "tsv";
  bool dryRun = false;
  std::optional<std::string> delimiter;
  bool decimalComma = false;
  std::vector<std::string> changes;

  auto* length = app.add_subcommand("length", "Print the track length of a track file in metres.");
  length->add_option("TRACK.trk", track, "the track file")->required();

  auto* show = app.add_subcommand("show", "Print the FB table of a track object file.");
  show->add_option("TRACK.3do", object, "the track object file")->required();
  show->add_option("--track", withTrack, kTrackHelp);
  show->add_option("--format", format, "tsv (the default), csv, json or fb, the export's text")
      ->check(CLI::IsMember({"tsv", "csv", "json", "fb"}));
  AddDelimiter(*show, delimiter,
               "the separator of tsv or csv: \",\", \";\" (as a spreadsheet that writes decimal "
               "commas reads a table) or tab");

  auto* exportCommand = app.add_subcommand(
      "export", "Export the FB values of a track object file as an FB text file.");
  exportCommand->add_option("TRACK.3do", object, "the track object file")->required();
  exportCommand->add_option("OUT.fb", other, "the FB text file, or - for standard output")
      ->required();

  auto* write = app.add_subcommand(
      "write",
      "Write the values of a table (TSV, CSV, FB text or JSON) into the FB block of a file.");
  write->add_option("TRACK.3do", object, "the track object file")->required();
  write->add_option("VALUES", other, "the table, or - for standard input")->required();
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
  set->add_option("RECORD COLUMN VALUE", changes,
                  "the record number, the column (Forward1, Back1, Forward2 or Back2, in any case) "
                  "and the new value in metres; once or more")
      ->required();
  set->add_flag("--dry-run", dryRun,
                "check the changes as the write does, print each and write nothing");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& asked) {
    return app.exit(asked, std::cout, std::cerr);
  } catch (const CLI::CallForAllHelp& asked) {
    return app.exit(asked, std::cout, std::cerr);
  } catch (const CLI::CallForVersion& asked) {
    return app.exit(asked, std::cout, std::cerr);
  } catch (const CLI::ParseError& error) {
    SayMessage(std::string(error.what()) + "\n" + RunHelpHint());
    return kUsageError;
  }

  if (length->parsed()) return LengthCommand(PathOfArgument(track));
  if (show->parsed()) {
    return ShowCommand(PathOfArgument(object), PathOf(withTrack), format, SeparatorOf(delimiter));
  }
  if (exportCommand->parsed()) return ExportCommand(PathOfArgument(object), PathOfArgument(other));
  if (write->parsed()) {
    return WriteCommand(PathOfArgument(object), PathOfArgument(other), PathOf(withTrack),
                        {.separator = SeparatorOf(delimiter), .decimalComma = decimalComma},
                        dryRun);
  }
  return SetCommand(PathOfArgument(object), changes, dryRun);
}

}  // namespace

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
    std::fputs("kerbwise-cli: the operation failed\n", stderr);
  }
  return kRefused;
}

}  // namespace kerbwise

// kerbwise-cli: the FB values of track files from scripts and spreadsheets, with the window's
// checks and the window's words.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cwchar>
#include <iostream>
#include <string>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif
#ifdef KERBWISE_CLI_STATIC
#include <nss.h>
#endif

#include "cli/commands.h"
#include "cli/output.h"
#include "workspace/crash_report.h"

namespace kerbwise {
namespace {

constexpr const char* kTrackHelp = "the track file (.trk) whose length gives the records' starts";

// The path an argument names. On Windows the arguments are UTF-8, made so from the system's
// UTF-16 (see wmain); elsewhere they are the bytes the system gave.
std::filesystem::path PathOf(const std::string& argument) {
#ifdef _WIN32
  return std::u8string(argument.begin(), argument.end());
#else
  return argument;
#endif
}

std::optional<std::filesystem::path> PathOf(const std::optional<std::string>& argument) {
  if (!argument) return std::nullopt;
  return PathOf(*argument);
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
  std::vector<std::string> changes;

  auto* length = app.add_subcommand("length", "Print the track length of a track file in metres.");
  length->add_option("TRACK.trk", track, "the track file")->required();

  auto* show = app.add_subcommand("show", "Print the FB table of a track object file.");
  show->add_option("TRACK.3do", object, "the track object file")->required();
  show->add_option("--track", withTrack, kTrackHelp);
  show->add_option("--format", format, "tsv (the default), csv, json or fb, the export's text")
      ->check(CLI::IsMember({"tsv", "csv", "json", "fb"}));

  auto* exportCommand = app.add_subcommand(
      "export", "Export the FB values of a track object file as an FB text file.");
  exportCommand->add_option("TRACK.3do", object, "the track object file")->required();
  exportCommand->add_option("OUT.fb", other, "the FB text file, or - for standard output")
      ->required();

  auto* write = app.add_subcommand(
      "write", "Write the values of a table (TSV, CSV or FB text) into the FB block of a file.");
  write->add_option("TRACK.3do", object, "the track object file")->required();
  write->add_option("VALUES", other, "the table, or - for standard input")->required();
  write->add_option("--track", withTrack, kTrackHelp + std::string(", to check a Start column"));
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
    SayMessage(std::string(error.what()) + "\nRun 'kerbwise-cli --help' for the commands.");
    return kUsageError;
  }

  if (length->parsed()) return LengthCommand(PathOf(track));
  if (show->parsed()) return ShowCommand(PathOf(object), PathOf(withTrack), format);
  if (exportCommand->parsed()) return ExportCommand(PathOf(object), PathOf(other));
  if (write->parsed()) {
    return WriteCommand(PathOf(object), PathOf(other), PathOf(withTrack), dryRun);
  }
  return SetCommand(PathOf(object), changes, dryRun);
}

int Main(int argc, char** argv) {
  ReportCrashes("kerbwise-cli", CrashNotice::StandardError);
#ifdef _WIN32
  // The table and the FB text go through unchanged, carriage returns and all.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
#ifdef KERBWISE_CLI_STATIC
  // Linked statically, the C library cannot load the system's modules for looking up users (it
  // crashes in the attempt), so a name comes from /etc/passwd or a user is named by number.
  __nss_configure_lookup("passwd", "files");
#endif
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

}  // namespace
}  // namespace kerbwise

#ifdef _WIN32
// Windows gives the arguments in UTF-16; the narrow ones would be in the system's code page,
// which cannot name every file, so they are taken wide and made UTF-8.
int wmain(int argc, wchar_t** wideArgv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    const int length = static_cast<int>(std::wcslen(wideArgv[i]));
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, wideArgv[i], length, nullptr, 0, nullptr, nullptr);
    std::string& argument = arguments.emplace_back(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wideArgv[i], length, argument.data(), size, nullptr, nullptr);
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return kerbwise::Main(argc, argv.data());
}
#else
int main(int argc, char** argv) { return kerbwise::Main(argc, argv); }
#endif

/*
 * Joins a fixed opening, a sentence on the saved report and a paragraph on the open file into one
 * text, choosing the last two from the arguments alone.
 */
#include "workspace/crash_message.h"

#include "workspace/path_display.h"

namespace kerbwise {

std::string CrashMessage(const std::optional<std::filesystem::path>& report, bool writing) {
  // Both forms begin with a space, since they follow the opening sentence directly.
  const std::string saved =
      report ? " A report of the error was saved as \"" + DisplayedPath(*report) +
                   "\"; sending it to the developers helps them find the fault."
             : " No report of the error could be saved.";
  const std::string file =
      writing ? "A write of FB values was under way. The next read of the file completes that "
                "write or drops it, from the file's write journal: read the file again before "
                "you go on."
              : "No write was under way, so the open file was not changed.";
  return "Kerbwise stopped on an error that it could not recover from." + saved + "\n\n" + file;
}

}  // namespace kerbwise

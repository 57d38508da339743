/*
 * Queues a test's answers and hands them out first in, first out, to open and save showings alike,
 * after recording what each showing asked for.
 */
#include "support/scripted_file_dialog.h"

#include "support/from_path.h"

namespace kerbwise::testing {

void ScriptedFileDialog::Choose(const std::filesystem::path& path) {
  // The second field gets the file name alone, without its folder.
  answers_.push_back(ChosenFile{path, FromPath(path.filename())});
}

void ScriptedFileDialog::Cancel() { answers_.push_back(std::nullopt); }

std::optional<ChosenFile> ScriptedFileDialog::ShowOpen(const QString& filter) {
  showings_.push_back({Kind::Open, filter, {}});
  return Answer();
}

std::optional<ChosenFile> ScriptedFileDialog::ShowSave(const QString& filter,
                                                       const QString& proposedName) {
  showings_.push_back({Kind::Save, filter, proposedName});
  return Answer();
}

std::optional<ChosenFile> ScriptedFileDialog::Answer() {
  if (answers_.empty()) return std::nullopt;
  // Copied before pop_front, which destroys the element.
  auto answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace kerbwise::testing

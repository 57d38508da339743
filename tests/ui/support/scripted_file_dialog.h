#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

#include "ui/file_dialog.h"

namespace kerbwise::testing {

// Stands in for the file dialog: gives the answers it was given, in turn, and keeps what each
// showing was asked for. With no answer left it answers as a cancel.
class ScriptedFileDialog final : public FileDialog {
 public:
  enum class Kind { Open, Save };
  struct Showing {
    Kind kind;
    QString filter;
    QString proposedName;  // for a save
  };

  // The next showing chooses the file at this path.
  void Choose(const std::filesystem::path& path);
  // The next showing is dismissed.
  void Cancel();

  std::optional<ChosenFile> ShowOpen(const QString& filter) override;
  std::optional<ChosenFile> ShowSave(const QString& filter, const QString& proposedName) override;

  const std::vector<Showing>& Showings() const { return showings_; }
  bool AllAnswered() const { return answers_.empty(); }

 private:
  std::optional<ChosenFile> Answer();

  std::deque<std::optional<ChosenFile>> answers_;
  std::vector<Showing> showings_;
};

}  // namespace kerbwise::testing

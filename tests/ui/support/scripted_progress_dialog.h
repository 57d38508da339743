#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "ui/progress_dialog.h"

namespace kerbwise::testing {

// Stands in for the progress dialog: keeps what each read started with and every report it was
// given, runs a step of the test's own at each report, as the events the real one lets
// through, and answers Cancel at the report it was told to.
class ScriptedProgressDialog final : public ProgressDialog {
 public:
  struct Report {
    std::uint64_t scanned;
    std::uint64_t total;
    friend bool operator==(const Report&, const Report&) = default;
  };

  // The report, counted from 1 over the whole run, at which the user presses Cancel.
  void CancelAt(std::size_t report) { cancelAt_ = report; }
  void OnReport(std::function<void()> step) { step_ = std::move(step); }

  void Start(QWidget& window, const QString& text) override {
    windows_.push_back(&window);
    texts_.push_back(text);
    open_ = true;
  }
  bool Advance(std::uint64_t scanned, std::uint64_t total) override {
    reports_.push_back({scanned, total});
    reportedWhileOpen_ = reportedWhileOpen_ && open_;
    if (step_) step_();
    return reports_.size() != cancelAt_;
  }
  void Finish() override {
    open_ = false;
    ++finishes_;
  }

  const std::vector<QString>& Texts() const { return texts_; }
  const std::vector<QWidget*>& Windows() const { return windows_; }
  const std::vector<Report>& Reports() const { return reports_; }
  int Finishes() const { return finishes_; }
  bool IsOpen() const { return open_; }
  // Every report came between a start and its finish.
  bool ReportedWhileOpen() const { return reportedWhileOpen_; }

 private:
  std::size_t cancelAt_ = 0;
  std::function<void()> step_;
  std::vector<QString> texts_;
  std::vector<QWidget*> windows_;
  std::vector<Report> reports_;
  int finishes_ = 0;
  bool open_ = false;
  bool reportedWhileOpen_ = true;
};

}  // namespace kerbwise::testing

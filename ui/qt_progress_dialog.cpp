/*
 * Shows how far a scan has got and lets the user stop it, all on the calling thread. Start notes
 * the time, Advance handles pending events and brings up the dialog once kShowAfter has passed,
 * and Finish takes down the dialog and the busy cursor. Start and the destructor call Finish too,
 * so neither is left over from an earlier scan.
 */
#include "ui/qt_progress_dialog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProgressDialog>

#include "ui/program_name.h"

namespace kerbwise {
namespace {

constexpr int kSteps = 1000;

int StepsDone(std::uint64_t scanned, std::uint64_t total) {
  // An empty file counts as done, which also avoids dividing by zero. Otherwise 1 byte of 4 gives
  // step 250.
  if (total == 0) return kSteps;
  return static_cast<int>(static_cast<double>(scanned) / static_cast<double>(total) * kSteps);
}

}  // namespace

QtProgressDialog::QtProgressDialog(Clock clock) : clock_(std::move(clock)) {}

QtProgressDialog::~QtProgressDialog() { Finish(); }

std::chrono::milliseconds QtProgressDialog::SteadyClock() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

void QtProgressDialog::Start(QWidget& window, const QString& text) {
  Finish();
  window_ = &window;
  text_ = text;
  started_ = clock_();
  // What the file dialog covered is drawn again, under the wait cursor, before the scan.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool QtProgressDialog::Advance(std::uint64_t scanned, std::uint64_t total) {
  if (!shown_ && clock_() - started_ >= kShowAfter) Show();
  if (dialog_ == nullptr) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
  }
  dialog_->setValue(StepsDone(scanned, total));
  QCoreApplication::processEvents();
  return !dialog_->wasCanceled();
}

void QtProgressDialog::Show() {
  dialog_ = new QProgressDialog(text_, "Cancel", 0, kSteps, window_);
  dialog_->setWindowTitle(ProgramName());
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setMinimumDuration(0);
  // Otherwise the dialog would reset and hide itself on reaching kSteps, before Finish.
  dialog_->setAutoReset(false);
  dialog_->setAutoClose(false);
  QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  shown_ = true;
  dialog_->show();
}

void QtProgressDialog::Finish() {
  // Keeps each restored cursor paired with one that Show set.
  if (!shown_) return;
  shown_ = false;
  QGuiApplication::restoreOverrideCursor();
  delete dialog_;
}

}  // namespace kerbwise

#pragma once

#include <QPointer>
#include <chrono>
#include <functional>

#include "ui/progress_dialog.h"

class QProgressDialog;

namespace kerbwise {

// QProgressDialog behind the progress dialog. It appears only once a read or a write has gone
// on for half a second: window-modal over the window, with the part of the file scanned and a
// Cancel button, and the busy cursor, so that the button can be seen to take a click. Until
// then the window is repainted between chunks but takes no input.
class QtProgressDialog final : public ProgressDialog {
 public:
  // The time since some fixed moment; the system's steady clock unless a test gives its own.
  using Clock = std::function<std::chrono::milliseconds()>;
  static constexpr std::chrono::milliseconds kShowAfter{500};

  explicit QtProgressDialog(Clock clock = SteadyClock);
  ~QtProgressDialog() override;
  QtProgressDialog(const QtProgressDialog&) = delete;
  QtProgressDialog& operator=(const QtProgressDialog&) = delete;

  void Start(QWidget& window, const QString& text) override;
  bool Advance(std::uint64_t scanned, std::uint64_t total) override;
  void Finish() override;

 private:
  static std::chrono::milliseconds SteadyClock();
  void Show();

  Clock clock_;
  std::chrono::milliseconds started_{};
  QPointer<QWidget> window_;
  QString text_;
  QPointer<QProgressDialog> dialog_;
  bool shown_ = false;
};

}  // namespace kerbwise

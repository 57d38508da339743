#pragma once

#include <QPointer>
#include <QWidget>

#include "ui/message_dialog.h"

namespace kerbwise {

// QMessageBox behind the message box, modal over the program's window. That is the window it
// is told of: a box that follows a file dialog comes before the window system has made the
// window active again, and would otherwise be shown over none.
class QtMessageDialog final : public MessageDialog {
 public:
  void ShowOver(QWidget& window) { window_ = &window; }
  void Show(const QString& title, const QString& text, MessageIcon icon) override;

 private:
  QPointer<QWidget> window_;
};

}  // namespace kerbwise

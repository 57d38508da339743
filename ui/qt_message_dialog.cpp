/*
 * Shows a message box and waits in exec until it is closed. Without a window set, or once that
 * window is destroyed, the active window is the parent.
 */
#include "ui/qt_message_dialog.h"

#include <QApplication>
#include <QMessageBox>

namespace kerbwise {

void QtMessageDialog::Show(const QString& title, const QString& text, MessageIcon icon) {
  QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, title,
                  text, QMessageBox::Ok,
                  window_ != nullptr ? window_.data() : QApplication::activeWindow());
  box.exec();
}

}  // namespace kerbwise

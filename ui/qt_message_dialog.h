#pragma once

#include "ui/message_dialog.h"

namespace kerbwise {

// QMessageBox behind the message box, over the active window.
class QtMessageDialog final : public MessageDialog {
 public:
  void Show(const QString& title, const QString& text, MessageIcon icon) override;
};

}  // namespace kerbwise

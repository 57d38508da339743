#pragma once

#include <QGuiApplication>
#include <vector>

#include "ui/message_dialog.h"

namespace kerbwise::testing {

// Stands in for the message box: keeps every message shown, as if OK was pressed at once.
class RecordingMessageDialog final : public MessageDialog {
 public:
  struct Message {
    QString title;
    QString text;
    MessageIcon icon;
    bool underOverrideCursor;  // shown while a command's wait cursor was still up
  };

  void Show(const QString& title, const QString& text, MessageIcon icon) override {
    messages_.push_back({title, text, icon, QGuiApplication::overrideCursor() != nullptr});
  }

  const std::vector<Message>& Messages() const { return messages_; }
  void Clear() { messages_.clear(); }

 private:
  std::vector<Message> messages_;
};

}  // namespace kerbwise::testing

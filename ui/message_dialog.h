#pragma once

#include <QString>

namespace kerbwise {

enum class MessageIcon { None, Warning };

// A modal message box with one OK button; its answer is not used.
class MessageDialog {
 public:
  MessageDialog() = default;
  MessageDialog(const MessageDialog&) = delete;
  MessageDialog& operator=(const MessageDialog&) = delete;
  virtual ~MessageDialog() = default;

  virtual void Show(const QString& title, const QString& text, MessageIcon icon) = 0;
};

}  // namespace kerbwise

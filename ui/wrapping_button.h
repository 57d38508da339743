#pragma once

#include <QFont>
#include <QPushButton>

namespace kerbwise {

// A push button whose caption wraps onto further lines where it is too wide for one, and is
// shown in a narrower font where even that does not fit, so that it is always readable whole.
// It is never a default button: Enter does not press it.
class WrappingButton final : public QPushButton {
  Q_OBJECT

 public:
  WrappingButton(const QString& caption, QWidget* parent);

  static constexpr int kCaptionFlags = Qt::AlignCenter | Qt::TextWordWrap;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Where the caption is laid out.
  QRect CaptionRect() const;
  void Fit();

  QFont captionFont_;
};

}  // namespace kerbwise

/*
 * Draws a push button in two passes: the style paints the button without text, then the caption
 * goes on top, wrapped, in the font that Fit has chosen. Fit runs at construction and again when
 * the size, font or style changes, so painting only uses the stored result.
 */
#include "ui/wrapping_button.h"

#include <QEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "ui/fitted_font.h"

namespace kerbwise {

WrappingButton::WrappingButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
  setAutoDefault(false);
  setDefault(false);
  Fit();
}

QRect WrappingButton::CaptionRect() const {
  QStyleOptionButton option;
  initStyleOption(&option);
  return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

void WrappingButton::paintEvent(QPaintEvent* /*event*/) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // With its text left in, the style would draw the caption as well, beneath the wrapped one.
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  painter.setFont(captionFont_);
  painter.drawItemText(CaptionRect(), kCaptionFlags, palette(), isEnabled(), text(),
                       QPalette::ButtonText);
}

void WrappingButton::resizeEvent(QResizeEvent* event) {
  QPushButton::resizeEvent(event);
  Fit();
}

void WrappingButton::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) Fit();
}

void WrappingButton::Fit() {
  // Starts from the widget's own font and leaves that unchanged, so fitting does not set off
  // another FontChange.
  captionFont_ = FittedFont(font(), text(), CaptionRect().size(), kCaptionFlags);
}

}  // namespace kerbwise

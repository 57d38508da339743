/*
 * Each change of caption, base font or size fits the font again from the kept base font, not from
 * the last fitted one, so narrowing never accumulates.
 */
#include "ui/caption_label.h"

#include "ui/fitted_font.h"

namespace kerbwise {

CaptionLabel::CaptionLabel(const QString& caption, QWidget* parent)
    : QLabel(caption, parent), base_(font()) {
  Fit();
}

void CaptionLabel::SetCaption(const QString& caption) {
  setText(caption);
  Fit();
}

void CaptionLabel::SetBaseFont(const QFont& font) {
  base_ = font;
  Fit();
}

void CaptionLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Fit();
}

void CaptionLabel::Fit() {
  setFont(FittedFont(base_, text(), contentsRect().size(), Qt::TextSingleLine));
}

}  // namespace kerbwise

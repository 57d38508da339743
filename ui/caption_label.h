#pragma once

#include <QFont>
#include <QLabel>

namespace kerbwise {

// A label of one line whose caption is always readable whole: a caption too wide for it in
// its font is shown in a narrower one.
class CaptionLabel final : public QLabel {
  Q_OBJECT

 public:
  CaptionLabel(const QString& caption, QWidget* parent);

  void SetCaption(const QString& caption);
  // The font for captions that fit; the parent's font at first.
  void SetBaseFont(const QFont& font);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Fit();

  QFont base_;
};

}  // namespace kerbwise

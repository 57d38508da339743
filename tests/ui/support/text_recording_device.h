#pragma once

#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QWidget>
#include <vector>

namespace kerbwise::testing {

// A paint device of a widget's size and logical resolution that draws nothing and keeps the
// font of each text drawn on it, in order: what a widget's render shows of its texts.
class TextRecordingDevice final : public QPaintDevice {
 public:
  explicit TextRecordingDevice(const QWidget& widget);

  QPaintEngine* paintEngine() const override { return &engine_; }
  const std::vector<QFont>& TextFonts() const { return engine_.fonts; }

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  class Engine final : public QPaintEngine {
   public:
    std::vector<QFont> fonts;
    bool begin(QPaintDevice* /*device*/) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& /*state*/) override {}
    void drawPixmap(const QRectF& /*r*/, const QPixmap& /*pm*/, const QRectF& /*sr*/) override {}
    void drawPolygon(const QPointF* /*points*/, int /*count*/, PolygonDrawMode /*mode*/) override {}
    void drawPath(const QPainterPath& /*path*/) override {}
    void drawTextItem(const QPointF& /*p*/, const QTextItem& textItem) override {
      fonts.push_back(textItem.font());
    }
    Type type() const override { return QPaintEngine::User; }
  };

  QSize size_;
  int dpiX_;
  int dpiY_;
  mutable Engine engine_;
};

}  // namespace kerbwise::testing

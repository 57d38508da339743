/*
 * Gives a painter a surface with a widget's measurements, taken once at construction, so text is
 * laid out as for that widget while the engine keeps only the fonts.
 */
#include "support/text_recording_device.h"

namespace kerbwise::testing {

TextRecordingDevice::TextRecordingDevice(const QWidget& widget)
    : size_(widget.size()), dpiX_(widget.logicalDpiX()), dpiY_(widget.logicalDpiY()) {}

int TextRecordingDevice::metric(PaintDeviceMetric metric) const {
  switch (metric) {
    case PdmWidth:
      return size_.width();
    case PdmHeight:
      return size_.height();
    case PdmDpiX:
    case PdmPhysicalDpiX:
      return dpiX_;
    case PdmDpiY:
    case PdmPhysicalDpiY:
      return dpiY_;
    case PdmDepth:
      return 32;
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      // With a ratio of 1, the scaled ratio is the scale itself.
      return static_cast<int>(devicePixelRatioFScale());
    default:
      return 0;
  }
}

}  // namespace kerbwise::testing

#pragma once

#include <QString>

#include "trackfiles/scan_progress.h"

class QWidget;

namespace kerbwise {

// What the window shows while a read or a write scans a file: the scan tells it how far it has
// got between its chunks (Advance, from the scan's progress), and it answers false once the
// user has asked to stop. Everything happens on the one thread: between two chunks it lets the
// window handle its events.
class ProgressDialog : public ScanProgress {
 public:
  // A read or a write begins over that window; `text` says what is being done.
  virtual void Start(QWidget& window, const QString& text) = 0;
  // It has ended, however it ended.
  virtual void Finish() = 0;
};

}  // namespace kerbwise

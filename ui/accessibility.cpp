/*
 * Supplies Qt with a factory that picks the accessible interface for three of the program's own
 * widget classes by comparing class names, and installs it once per process however often it is
 * asked to.
 */
#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "ui/accessible_grid.h"
#include "ui/grid.h"
#include "ui/main_window.h"
#include "ui/track_profile.h"

namespace kerbwise {
namespace {

QAccessibleInterface* WindowParts(const QString& className, QObject* object) {
  if (className == QLatin1String(MainWindow::staticMetaObject.className())) {
    // Without an accessible name of its own, a window is named by its caption.
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
  }
  if (className == QLatin1String(TrackProfile::staticMetaObject.className())) {
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Chart);
  }
  if (className == QLatin1String(Grid::staticMetaObject.className())) {
    return new AccessibleGrid(static_cast<Grid*>(object));
  }
  // Null tells Qt that this factory has nothing for the class, so that Qt's other lookups still
  // apply.
  return nullptr;
}

}  // namespace

void InstallAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(WindowParts);
    return true;
  }();
  (void)installed;
}

}  // namespace kerbwise

#pragma once

namespace kerbwise {

// Tells assistive technology what the window's own widgets are: the main window a window named
// by its caption, the grid a table of its cells. Safe to call more than once.
void InstallAccessibility();

}  // namespace kerbwise

#include "app/wine_font_engine.h"

#include <windows.h>

#include <QByteArray>
#include <QtGlobal>

namespace kerbwise {
namespace {

bool RunsUnderWine() {
  // Wine's ntdll names its own version; Windows' has no such function.
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace

void UseFreeTypeUnderWine() {
  if (RunsUnderWine() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", QByteArray("windows:fontengine=freetype"));
  }
}

}  // namespace kerbwise

#pragma once

namespace kerbwise {

// How the program tells its user about a crash: in a message box (the window program) or on
// standard error (the command line).
enum class CrashNotice { Window, StandardError };

// On Windows, has an unhandled exception, or a C++ exception that nothing catches, write a
// minidump into the user's temporary folder and tell the user where it is, in CrashMessage's
// words; elsewhere it does nothing. `program` names the program (kerbwise or kerbwise-cli).
//
// For the tests only: with the environment variable KERBWISE_TEST_CRASH set to `program`, it
// then crashes the program on purpose. No other program, and no other value, is affected.
void ReportCrashes(const char* program, CrashNotice notice);

}  // namespace kerbwise

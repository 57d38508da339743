#include "common/processor_features.h"

#if defined(__x86_64__) || defined(__i386__)
// The C library's own record of the processor, taken as the program starts. The compiler's
// __builtin_cpu_supports would ask the processor again in a constructor of its own, at every
// start: some 60 microseconds in the virtual machine where it was measured, since each question
// traps there, of a kerbwise-cli run of about a millisecond.
// The header is written for C, whose _Bool is C++'s bool; Clang knows no _Bool in C++.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool

namespace kerbwise {

bool ProcessorRunsAvx2() { return CPU_FEATURE_ACTIVE(AVX2); }
bool ProcessorRunsAvx512() { return CPU_FEATURE_ACTIVE(AVX512F); }

}  // namespace kerbwise
#else
namespace kerbwise {

bool ProcessorRunsAvx2() { return false; }
bool ProcessorRunsAvx512() { return false; }

}  // namespace kerbwise
#endif

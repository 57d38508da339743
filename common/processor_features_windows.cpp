/*
 * Both answers come from the compiler's built-in check of the running processor.
 */
#include "common/processor_features.h"

namespace kerbwise {

bool ProcessorRunsAvx2() { return __builtin_cpu_supports("avx2"); }
bool ProcessorRunsAvx512() { return __builtin_cpu_supports("avx512f"); }

}  // namespace kerbwise

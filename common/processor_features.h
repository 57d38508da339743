#pragma once

namespace kerbwise {

// Whether this processor, and the system with it, runs AVX2 and AVX-512 (the foundation)
// instructions, for the marker search's wider compares.
bool ProcessorRunsAvx2();
bool ProcessorRunsAvx512();

}  // namespace kerbwise

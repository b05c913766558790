#pragma once

namespace Quildor::Benchmarks {

// How many heap allocations the program has made so far. A benchmark program that links this
// piece has the global operator new and delete replaced by ones that count, so that a case can
// report what its own work allocates: the difference of two readings around it.
long long HeapAllocations();

} // namespace Quildor::Benchmarks

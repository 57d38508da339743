#pragma once

#include <cstddef>

namespace kerbwise::testing {

// Counts the blocks of memory that `new` hands out on this thread while it lives, so that a
// test can tell how often an operation allocates. It takes over the program's operator new
// (allocation_count.cpp), which allocates as the standard one does.
class AllocationCount {
 public:
  AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;
  ~AllocationCount();

  std::size_t Made() const { return made_; }

 private:
  std::size_t made_ = 0;
  std::size_t* outer_;
};

}  // namespace kerbwise::testing

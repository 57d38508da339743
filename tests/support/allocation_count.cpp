#include "support/allocation_count.h"

#include <cstdlib>
#include <new>

namespace kerbwise::testing {
namespace {

// The count of the AllocationCount that lives on this thread, if one does.
thread_local std::size_t* counted = nullptr;

}  // namespace

AllocationCount::AllocationCount() : outer_(counted) { counted = &made_; }

AllocationCount::~AllocationCount() { counted = outer_; }

}  // namespace kerbwise::testing

// The plain and the nothrow forms, and the deletes that free what they give. The standard
// library's array forms call these; its aligned forms, and the sanitizers' array forms, allocate
// and free by themselves, so every block is freed by the kind of call that gave it.
void* operator new(std::size_t size) {
  if (kerbwise::testing::counted != nullptr) ++*kerbwise::testing::counted;
  for (;;) {
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* operator new(std::size_t size, const std::nothrow_t& /*unused*/) noexcept {
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t& /*unused*/) noexcept { std::free(block); }

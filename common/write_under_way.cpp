/*
 * Counts the living marks in one atomic, so that overlapping writes on several threads add up.
 */
#include "common/write_under_way.h"

#include <atomic>

namespace kerbwise {
namespace {

std::atomic<int> writesUnderWay{0};

}  // namespace

WriteUnderWay::WriteUnderWay() { ++writesUnderWay; }

WriteUnderWay::~WriteUnderWay() { --writesUnderWay; }

bool AWriteIsUnderWay() { return writesUnderWay.load() > 0; }

}  // namespace kerbwise

// Test helper: the number of heap allocations made so far by this test program.
#pragma once

namespace tt::testalloc {

// Counted by replacing the global operator new, so a test can check a stretch of code makes none.
long AllocationCount();

}  // namespace tt::testalloc

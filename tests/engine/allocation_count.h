#pragma once

// How many times this test program has called operator new so far: every
// allocation passes through the replacement in allocation_count.cpp, so a
// test can tell whether a call allocated.
long AllocationCount();

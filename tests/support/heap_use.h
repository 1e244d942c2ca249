#pragma once
// The bytes this process holds from its allocator now, for a test that checks
// what a part keeps: measured before and after, the difference is what stayed.
// Under AddressSanitizer its own allocator counts them.

#include <cstdint>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count (its header is not installed here).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

inline int64_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    // Every arena's blocks in use, and the large blocks mapped apart.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
#endif
}

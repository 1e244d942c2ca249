#pragma once
// Large blocks are mapped apart and given back to the system when freed. A
// cart message (the customer display's, on both sides of the relay) grows by
// a line with each scan and is copied a few times on its way; from the heap,
// each copy a little longer than the last would leave the one freed before
// as a hole too short for it, and the resident memory would grow by several
// times a line's share of the message with every scan.
#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace host {

inline void mapLargeBlocksApart()
{
#if defined(__GLIBC__)
    // Set, the bound stays where it is: glibc would otherwise raise it to the
    // size of the first large block freed, and take the next ones from the heap.
    mallopt(M_MMAP_THRESHOLD, 16 * 1024);
#endif
}

}  // namespace host

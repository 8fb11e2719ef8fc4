// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Storage for objects of one size that are made and destroyed one at a time in very large
// numbers (dummies and segments: a laid-out matrix can hold tens of millions). The
// objects are cut from large slabs instead of one heap request each: no per-object header, no
// search of the heap's free lists, and slabs of a megabyte and more are large blocks on huge
// pages (LargeBlocks.h), which saves most of the page faults of first use. Freed objects are
// reused; when the last object of a pool is freed, all its slabs go back to the system.
//
// Not thread-safe: the document model is used from one thread at a time (a layout may make
// its objects on a second thread, but only while the first makes or frees none).
#include <cstddef>

#include "platform/LargeBlocks.h"
#include "platform/MemoryWarmer.h"

class FixedPool {
public:
    explicit FixedPool(std::size_t size);
    FixedPool(const FixedPool&) = delete;
    FixedPool& operator=(const FixedPool&) = delete;

    void* Allocate();
    void Free(void* p);
    // Makes room for `count` objects to come without another slab, and gives the memory they
    // will take (freed objects are handed out first, so some of it may stay unused).
    MemoryRange Reserve(std::size_t count);
    // Objects currently handed out.
    std::size_t Live() const { return m_live; }
    // Bytes of the slabs currently held.
    std::size_t Reserved() const { return m_reserved; }

private:
    struct Slab;
    static const std::size_t kSlabHeader;
    void NewSlab(std::size_t bytes);
    void ReleaseAll();

    std::size_t m_size;
    void* m_free = nullptr;
    char* m_cur = nullptr;
    char* m_end = nullptr;
    Slab* m_slabs = nullptr;
    std::size_t m_live = 0;
    std::size_t m_reserved = 0;
    std::size_t m_nextSlab;
};

// The pool for objects of N bytes, shared by every class of that size. Never destroyed, so
// objects freed during static destruction still find it.
template <std::size_t N>
FixedPool& SizedPool()
{
    static FixedPool* pool = new FixedPool(N);
    return *pool;
}

// Class-level allocation through the pool of the class's own size; objects of a derived class
// of another size go to the ordinary heap. Sanitizer builds use the heap throughout, so that
// use after free is still found.
#ifdef VELMOR_POOL_OFF
#define VELMOR_POOLED(Class)                                                   \
public:                                                                        \
    static MemoryRange ReserveStorage(std::size_t) { return {}; }
#else
#define VELMOR_POOLED(Class)                                                   \
public:                                                                        \
    /* Room for `count` objects to come, as FixedPool::Reserve. */             \
    static MemoryRange ReserveStorage(std::size_t count)                       \
    {                                                                          \
        return SizedPool<sizeof(Class)>().Reserve(count);                      \
    }                                                                          \
    static void* operator new(std::size_t size)                                \
    {                                                                          \
        return size == sizeof(Class) ? SizedPool<sizeof(Class)>().Allocate()   \
                                     : ::operator new(size);                   \
    }                                                                          \
    static void operator delete(void* p, std::size_t size)                     \
    {                                                                          \
        if (!p)                                                                \
            return;                                                            \
        if (size == sizeof(Class))                                             \
            SizedPool<sizeof(Class)>().Free(p);                                \
        else                                                                   \
            ::operator delete(p);                                              \
    }
#endif

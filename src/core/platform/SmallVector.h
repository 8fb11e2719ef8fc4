// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A vector that keeps its first N elements inside the object and only goes to the heap beyond
// that. Dummies and segments exist by the hundred thousand and almost always hold one or two
// links: a heap block each would cost more than the links themselves, and first use of fresh
// memory is what a large layout spends its time on.
//
// Elements must be trivially copyable (the model stores pointers): moving them is a memcpy and
// nothing is destroyed. Iterators are plain pointers and, as with std::vector, are invalidated
// by any change of size beyond the capacity.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <new>
#include <stdexcept>
#include <type_traits>

// Manages a growable array whose elements sit either in m_inline or in a block at m_heap; both
// share one union, and m_capacity tells which is live: above N means the heap. Methods reach the
// elements through data(), which decides again at each call, so its result must be fetched anew
// after a growth. push_back, insert and resize grow through Grow and then Reallocate, while
// reserve calls Reallocate directly with the exact size. Copies go through assign and moves
// through Take. Removing elements only lowers m_size and never brings them back from the heap to
// the inline storage.
template <class T, uint32_t N>
class SmallVector {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "SmallVector moves its elements with memcpy");
    static_assert(N >= 1, "at least one element is kept inline");

public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using pointer = T*;
    using const_pointer = const T*;
    using iterator = T*;
    using const_iterator = const T*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    // The inline storage is left unset; an m_size of 0 says that no element may be read yet.
    SmallVector() noexcept {}
    SmallVector(std::initializer_list<T> init) { assign(init.begin(), init.end()); }
    // The second template parameter drops this constructor for types without an iterator category,
    // so a pair of integers is not taken for a range.
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    SmallVector(It first, It last)
    {
        assign(first, last);
    }
    SmallVector(const SmallVector& other) { assign(other.begin(), other.end()); }
    SmallVector(SmallVector&& other) noexcept { Take(other); }
    ~SmallVector() { Release(); }

    SmallVector& operator=(const SmallVector& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    SmallVector& operator=(SmallVector&& other) noexcept
    {
        if (this != &other) {
            // The old block has to go first, because Take overwrites m_heap and m_capacity. With
            // self-assignment this would free the very block that Take then reads, hence the test
            // above.
            Release();
            Take(other);
        }
        return *this;
    }
    SmallVector& operator=(std::initializer_list<T> init)
    {
        assign(init.begin(), init.end());
        return *this;
    }

    T* data() noexcept { return OnHeap() ? m_heap : m_inline; }
    const T* data() const noexcept { return OnHeap() ? m_heap : m_inline; }
    iterator begin() noexcept { return data(); }
    iterator end() noexcept { return data() + m_size; }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return data() + m_size; }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }
    reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
    reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }

    size_type size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }
    size_type capacity() const noexcept { return m_capacity; }
    // Bounds the bytes as well as the count to 32 bits, so m_size and m_capacity cannot overflow:
    // with 8-byte elements the limit is 536870911.
    static constexpr size_type max_size() noexcept { return UINT32_MAX / sizeof(T); }

    T& operator[](size_type i) { return data()[i]; }
    const T& operator[](size_type i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[m_size - 1]; }
    const T& back() const { return data()[m_size - 1]; }

    void reserve(size_type n)
    {
        if (n > m_capacity)
            Reallocate(n);
    }

    // Elements need no destruction, so dropping the count is enough; the capacity, and a heap
    // block if there is one, stays for reuse.
    void clear() noexcept { m_size = 0; }

    void push_back(const T& value)
    {
        T copy = value;  // `value` may live in this vector
        if (m_size == m_capacity)
            Grow(size_type(m_size) + 1);
        data()[m_size++] = copy;
    }
    void pop_back() { --m_size; }

    iterator insert(const_iterator pos, const T& value)
    {
        // The position is kept as an index because Grow may free the block that `pos` points into.
        size_type index = static_cast<size_type>(pos - begin());
        T copy = value;
        if (m_size == m_capacity)
            Grow(size_type(m_size) + 1);
        T* p = data();
        std::memmove(p + index + 1, p + index, (m_size - index) * sizeof(T));
        p[index] = copy;
        ++m_size;
        return p + index;
    }

    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    iterator insert(const_iterator pos, It first, It last)
    {
        size_type index = static_cast<size_type>(pos - begin());
        // Through a copy: the range may be part of this vector.
        SmallVector added(first, last);
        size_type n = added.size();
        // The sum is formed in size_type, since m_size is only 32 bits wide and Reallocate has to
        // see the true total to refuse it.
        if (size_type(m_size) + n > m_capacity)
            Grow(size_type(m_size) + n);
        T* p = data();
        // Opens a gap of n elements. With 5 elements, index 2 and n = 3, the last 3 move from
        // position 2 to 5; the areas can overlap, so memcpy would not do.
        std::memmove(p + index + n, p + index, (m_size - index) * sizeof(T));
        std::memcpy(p + index, added.data(), n * sizeof(T));
        m_size += static_cast<uint32_t>(n);
        return p + index;
    }

    iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
    iterator erase(const_iterator first, const_iterator last)
    {
        T* p = data();
        size_type from = static_cast<size_type>(first - p);
        size_type to = static_cast<size_type>(last - p);
        // Closes the gap: erasing positions 1 and 2 of 5 elements gives from = 1 and to = 3, moves
        // 2 elements down and leaves a size of 3. An empty range changes nothing.
        std::memmove(p + from, p + to, (m_size - to) * sizeof(T));
        m_size -= static_cast<uint32_t>(to - from);
        return p + from;
    }

    void resize(size_type n) { resize(n, T{}); }
    void resize(size_type n, const T& value)
    {
        // Grow may free the block holding `value`, so it is copied first. When n is below the
        // current size the loop does not run and only the count drops.
        T copy = value;
        if (n > m_capacity)
            Grow(n);
        T* p = data();
        for (size_type i = m_size; i < n; ++i)
            p[i] = copy;
        m_size = static_cast<uint32_t>(n);
    }

    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    void assign(It first, It last)
    {
        // Filling in place would overwrite a source that lies in this vector. The range is first
        // copied into a separate vector, whose own storage cannot contain it, so the nested assign
        // takes the normal path.
        if (IsPartOfThis(first)) {
            SmallVector copy(first, last);
            *this = std::move(copy);
            return;
        }
        m_size = 0;
        if constexpr (std::is_base_of_v<std::forward_iterator_tag,
                                        typename std::iterator_traits<It>::iterator_category>) {
            // A forward range can be walked twice, so it is measured first and at most one block
            // is allocated. Counting a single-pass range would use it up, so that one grows as it
            // is read.
            reserve(static_cast<size_type>(std::distance(first, last)));
        }
        for (; first != last; ++first)
            push_back(*first);
    }
    void assign(std::initializer_list<T> init) { assign(init.begin(), init.end()); }

    friend bool operator==(const SmallVector& a, const SmallVector& b)
    {
        // With both ends given, different lengths compare unequal; capacity and place of storage
        // do not matter.
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    bool OnHeap() const noexcept { return m_capacity > N; }

    template <class It>
    bool IsPartOfThis(const It& it) const
    {
        if constexpr (std::is_pointer_v<It>) {
            const T* p = it;
            // std::less orders unrelated pointers too, which the built-in operators do not
            // promise. The test spans the whole capacity, not just the used part.
            return std::less_equal<const T*>()(begin(), p) && std::less<const T*>()(p, begin() + m_capacity);
        } else {
            return false;
        }
    }

    // Doubling keeps repeated push_back cheap: from a capacity of 2 it goes to 4, then 8. A larger
    // request is met exactly.
    void Grow(size_type needed) { Reallocate(std::max(needed, size_type(m_capacity) * 2)); }

    // The capacity must be above N, or OnHeap would deny the new block; both callers ask for more
    // than m_capacity, which is at least N.
    void Reallocate(size_type capacity)
    {
        if (capacity > max_size())
            throw std::length_error("SmallVector");
        T* p = static_cast<T*>(::operator new(capacity * sizeof(T)));
        // Copy, release, then store the pointer: m_heap shares its bytes with m_inline, so setting
        // it earlier would destroy inline elements. A throw above leaves the vector unchanged.
        std::memcpy(p, data(), size_type(m_size) * sizeof(T));
        Release();
        m_heap = p;
        m_capacity = static_cast<uint32_t>(capacity);
    }

    // Leaves m_heap and m_capacity as they were, so a caller that goes on using the vector must
    // set both at once.
    void Release() noexcept
    {
        if (OnHeap())
            ::operator delete(m_heap);
    }

    // Leaves `other` empty and inline.
    void Take(SmallVector& other) noexcept
    {
        if (other.OnHeap()) {
            m_heap = other.m_heap;
        } else {
            std::memcpy(m_inline, other.m_inline, size_type(other.m_size) * sizeof(T));
        }
        m_size = other.m_size;
        m_capacity = other.m_capacity;
        other.m_size = 0;
        // Back at N, `other` no longer counts as on the heap, so its destructor does not free the
        // block handed over.
        other.m_capacity = N;
    }

    union {
        T* m_heap;
        T m_inline[N];
    };
    uint32_t m_size = 0;
    uint32_t m_capacity = N;  // above N: the elements are on the heap
};

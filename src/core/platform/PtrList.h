// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Doubly linked list of object pointers whose element handles stay valid while other elements
// are inserted or removed; objects keep their own handle so that removal needs no search.
// Nodes come from blocks owned by the list (a large diagram has hundreds of thousands of them,
// and one allocation each made loading and closing a document slow); a removed node is reused.
#include <algorithm>
#include <cstddef>

#include "platform/LargeBlocks.h"
#include "platform/MemoryWarmer.h"

template <class T>
class PtrList {
public:
    struct Node {
        T* value;
        Node* prev;
        Node* next;
    };
    using POSITION = Node*;

    PtrList() = default;
    PtrList(const PtrList&) = delete;
    PtrList& operator=(const PtrList&) = delete;
    PtrList(PtrList&& o) noexcept
        : m_head(o.m_head), m_tail(o.m_tail), m_count(o.m_count), m_nVersion(o.m_nVersion + 1), m_free(o.m_free),
          m_blocks(o.m_blocks), m_cur(o.m_cur), m_end(o.m_end), m_nextBlockSize(o.m_nextBlockSize)
    {
        o.m_head = o.m_tail = o.m_free = o.m_cur = o.m_end = nullptr;
        o.m_blocks = nullptr;
        o.m_count = 0;
        ++o.m_nVersion;
        o.m_nextBlockSize = kFirstBlock;
    }
    ~PtrList() { RemoveAll(); }

    std::size_t GetCount() const { return m_count; }
    // Advances with every insertion and removal: an index kept beside the list can tell whether
    // the list changed behind its back.
    unsigned long long GetVersion() const { return m_nVersion; }
    bool IsEmpty() const { return m_count == 0; }
    POSITION GetHeadPosition() const { return m_head; }
    POSITION GetTailPosition() const { return m_tail; }
    T* GetHead() const { return m_head ? m_head->value : nullptr; }
    T* GetTail() const { return m_tail ? m_tail->value : nullptr; }
    static T* GetAt(POSITION p) { return p->value; }
    static void SetAt(POSITION p, T* v) { p->value = v; }
    static T* GetNext(POSITION& p)
    {
        T* v = p->value;
        p = p->next;
        return v;
    }
    static T* GetPrev(POSITION& p)
    {
        T* v = p->value;
        p = p->prev;
        return v;
    }
    static POSITION Next(POSITION p) { return p ? p->next : nullptr; }
    static POSITION Prev(POSITION p) { return p ? p->prev : nullptr; }

    POSITION AddHead(T* v) { return InsertBefore(m_head, v); }
    POSITION AddTail(T* v) { return InsertAfter(m_tail, v); }

    // Inserts before p; a null p appends at the tail.
    POSITION InsertBefore(POSITION p, T* v)
    {
        if (!p)
            return InsertAfter(m_tail, v);
        Node* n = NewNode(v, p->prev, p);
        if (p->prev)
            p->prev->next = n;
        else
            m_head = n;
        p->prev = n;
        ++m_count;
        ++m_nVersion;
        return n;
    }
    // Inserts after p; a null p inserts at the head.
    POSITION InsertAfter(POSITION p, T* v)
    {
        if (!p) {
            Node* n = NewNode(v, nullptr, m_head);
            if (m_head)
                m_head->prev = n;
            else
                m_tail = n;
            m_head = n;
            ++m_count;
            ++m_nVersion;
            return n;
        }
        Node* n = NewNode(v, p, p->next);
        if (p->next)
            p->next->prev = n;
        else
            m_tail = n;
        p->next = n;
        ++m_count;
        ++m_nVersion;
        return n;
    }
    void RemoveAt(POSITION p)
    {
        if (p->prev)
            p->prev->next = p->next;
        else
            m_head = p->next;
        if (p->next)
            p->next->prev = p->prev;
        else
            m_tail = p->prev;
        p->next = m_free;
        m_free = p;
        --m_count;
        ++m_nVersion;
    }
    T* RemoveHead()
    {
        T* v = m_head->value;
        RemoveAt(m_head);
        return v;
    }
    T* RemoveTail()
    {
        T* v = m_tail->value;
        RemoveAt(m_tail);
        return v;
    }
    void RemoveAll()
    {
        while (m_blocks) {
            Block* next = m_blocks->next;
            HM_FreeBlock(m_blocks, BlockBytes(m_blocks->size));
            m_blocks = next;
        }
        m_head = m_tail = m_free = m_cur = m_end = nullptr;
        m_count = 0;
        ++m_nVersion;
        m_nextBlockSize = kFirstBlock;
    }
    // Makes room for `count` insertions to come without another block, and gives the memory
    // they will take (removed nodes are reused first, so some of it may stay unused).
    MemoryRange Reserve(std::size_t count)
    {
        if (static_cast<std::size_t>(m_end - m_cur) < count)
            Grow(count);
        return {m_cur, count * sizeof(Node)};
    }
    // Removes every element and keeps only the newest block, whole, for the elements to come:
    // the room a Reserve made before the list was emptied.
    void RemoveAllKeepingNewestBlock()
    {
        if (!m_blocks) {
            RemoveAll();
            return;
        }
        Block* keep = m_blocks;
        m_blocks = keep->next;
        RemoveAll();
        keep->next = nullptr;
        m_blocks = keep;
        m_cur = keep->Nodes();
        m_end = m_cur + keep->size;
    }
    POSITION Find(const T* v, POSITION start = nullptr) const
    {
        for (Node* n = start ? start->next : m_head; n; n = n->next)
            if (n->value == v)
                return n;
        return nullptr;
    }

    // Range-for over the values.
    struct iterator {
        Node* n;
        T* operator*() const { return n->value; }
        iterator& operator++()
        {
            n = n->next;
            return *this;
        }
        bool operator!=(const iterator& o) const { return n != o.n; }
    };
    iterator begin() const { return {m_head}; }
    iterator end() const { return {nullptr}; }

private:
    // Blocks grow from a few nodes (most lists, such as a group's members, are short) to a cap.
    static constexpr std::size_t kFirstBlock = 4;
    static constexpr std::size_t kLargestBlock = 65536;
    struct Block {
        Block* next;
        std::size_t size;
        Node* Nodes() { return reinterpret_cast<Node*>(this + 1); }
    };
    static_assert(sizeof(Block) % alignof(Node) == 0);

    Node* NewNode(T* v, Node* prev, Node* next)
    {
        Node* n = m_free;
        if (n) {
            m_free = n->next;
        } else {
            if (m_cur == m_end) {
                Grow(m_nextBlockSize);
                m_nextBlockSize = std::min(2 * m_nextBlockSize, kLargestBlock);
            }
            n = m_cur++;
        }
        n->value = v;
        n->prev = prev;
        n->next = next;
        return n;
    }
    static std::size_t BlockBytes(std::size_t n) { return sizeof(Block) + n * sizeof(Node); }
    // A new block to cut nodes from in order; what is left of the last one stays unused. The
    // room a layout reserves for its route objects is a large block on huge pages.
    void Grow(std::size_t n)
    {
        auto* block = static_cast<Block*>(HM_AllocateBlock(BlockBytes(n)));
        block->next = m_blocks;
        block->size = n;
        m_blocks = block;
        m_cur = block->Nodes();
        m_end = m_cur + n;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    std::size_t m_count = 0;
    unsigned long long m_nVersion = 0;
    Node* m_free = nullptr;
    Block* m_blocks = nullptr;
    // The part of the newest block not handed out yet.
    Node* m_cur = nullptr;
    Node* m_end = nullptr;
    std::size_t m_nextBlockSize = kFirstBlock;
};

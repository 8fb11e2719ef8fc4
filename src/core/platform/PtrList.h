#pragma once
// Doubly linked list of object pointers whose element handles stay valid while other elements
// are inserted or removed; objects keep their own handle so that removal needs no search.
#include <cstddef>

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
    PtrList(PtrList&& o) noexcept : m_head(o.m_head), m_tail(o.m_tail), m_count(o.m_count), m_nVersion(o.m_nVersion + 1)
    {
        o.m_head = o.m_tail = nullptr;
        o.m_count = 0;
        ++o.m_nVersion;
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
        Node* n = new Node{v, p->prev, p};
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
            Node* n = new Node{v, nullptr, m_head};
            if (m_head)
                m_head->prev = n;
            else
                m_tail = n;
            m_head = n;
            ++m_count;
            ++m_nVersion;
            return n;
        }
        Node* n = new Node{v, p, p->next};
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
        delete p;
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
        Node* n = m_head;
        while (n) {
            Node* next = n->next;
            delete n;
            n = next;
        }
        m_head = m_tail = nullptr;
        m_count = 0;
        ++m_nVersion;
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
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    std::size_t m_count = 0;
    unsigned long long m_nVersion = 0;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Array and list helpers shared by the commands. A removal remembers where the element stood so
// that undoing it puts the element back at the same place: undo then restores the document
// exactly, including the order in which files store relations, segments and members. The array
// helpers take std::vector and SmallVector alike.
#include <cstdint>
#include <vector>

#include "platform/PtrList.h"

// Removes the first occurrence of `item`; returns its former index, or -1 when it is missing.
template <class Array, class T>
int32_t HM_EraseItem(Array& v, const T* item)
{
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i] == item) {
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
            return static_cast<int32_t>(i);
        }
    return -1;
}

// Inserts at `index`; an index outside the array (or -1) appends.
template <class Array, class T>
void HM_InsertItem(Array& v, T* item, int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= v.size())
        v.push_back(item);
    else
        v.insert(v.begin() + index, item);
}

// The object that follows `obj` in its document list, or null.
template <class T>
T* HM_ListSuccessor(const T* obj)
{
    auto next = PtrList<T>::Next(obj->m_listPos);
    return next ? PtrList<T>::GetAt(next) : nullptr;
}

// Puts `obj` into `list` before `next` (appends when `next` is null or not in the list) and
// stores the element in the object.
template <class T>
void HM_ListInsert(PtrList<T>& list, T* obj, T* next)
{
    obj->m_listPos = (next && next->m_listPos) ? list.InsertBefore(next->m_listPos, obj) : list.AddTail(obj);
}

// Takes `obj` out of `list`; returns its successor (for a later re-insertion).
template <class T>
T* HM_ListRemove(PtrList<T>& list, T* obj)
{
    T* next = HM_ListSuccessor(obj);
    list.RemoveAt(obj->m_listPos);
    obj->m_listPos = nullptr;
    return next;
}

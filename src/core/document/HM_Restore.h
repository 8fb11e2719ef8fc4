// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <utility>

// The one way to change a document or application switch for a while: the guard keeps the value it
// found and puts it back on leaving the scope (or earlier, through Restore).
template <class T>
class HM_Restore {
public:
    explicit HM_Restore(T& value) : m_rValue(value), m_saved(value) {}
    HM_Restore(T& value, T during) : HM_Restore(value) { value = std::move(during); }
    ~HM_Restore() { Restore(); }
    HM_Restore(const HM_Restore&) = delete;
    HM_Restore& operator=(const HM_Restore&) = delete;
    void Restore() { m_rValue = m_saved; }
    const T& Saved() const { return m_saved; }

private:
    T& m_rValue;
    T m_saved;
};

// The same for state behind a setter: `undo` runs on leaving the scope, by return or by an
// exception.
template <class F>
class HM_OnExit {
public:
    explicit HM_OnExit(F undo) : m_undo(std::move(undo)) {}
    ~HM_OnExit() { m_undo(); }
    HM_OnExit(const HM_OnExit&) = delete;
    HM_OnExit& operator=(const HM_OnExit&) = delete;

private:
    F m_undo;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A layout run as a command: running out of memory (or a cancel in the computing step) is a
// message, and the diagram stays as it was.
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

class CHarrisMatrixDoc;

// Runs `compute` (may be empty; false means cancelled, which leaves `reason` empty), then `apply`,
// which alone changes the diagram. On a memory failure the diagram goes back to its stored form
// and the reason is given in `reason`, or shown when `reason` is null. After a layout that was
// applied, `before` (when given) receives that stored form, for an undo step.
bool HM_RunLayoutOrRestore(CHarrisMatrixDoc& doc, const std::function<bool()>& compute,
                           const std::function<void()>& apply, std::string* reason,
                           std::vector<uint8_t>* before = nullptr);

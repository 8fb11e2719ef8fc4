// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Temporary files that a signal must not leave behind. A write in progress registers its
// temporary file; SIGINT, SIGTERM or SIGHUP then remove every registered file before the
// signal takes its usual course. Handlers are installed only for signals whose disposition is
// still the default, so a program's own handling is left alone.

// Registers `path` (copied); returns the slot to release, or -1 when every slot is taken or the
// name is too long (the file is then only removed by a normal end).
int HM_RegisterTempFile(const char* path);
void HM_ReleaseTempFile(int slot);

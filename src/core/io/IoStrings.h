// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ids of the import and export texts (strings_io.inc, strings_export.inc) that more than
// one file of io/ shows.
enum : unsigned {
    IDS_PROGRESS_IMPORT_STRATA = 153,     // "Importing strata:"
    IDS_PROGRESS_IMPORT_RELATIONS = 154,  // "Importing relations:"
    IDS_EXPORT_FAILED = 2003,   // "Failed to export the diagram to %1."
    IDS_EXPORT_DIAGRAM = 2013,  // the progress text of a drawing export
};

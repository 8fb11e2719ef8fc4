// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Printing into a PDF file, for the desktop's Print to a file and the command-line tool's print.
// The pages go through the safe output file: an existing file is replaced only once every page
// is written, every write has succeeded and the file is committed.
#include <QPageLayout>
#include <QString>
#include <cstdint>
#include <filesystem>

class CViewPrinting;
struct CPrintInfo;

struct HM_PdfPrintFile {
    std::filesystem::path target;
    QPageLayout layout;
    int resolution = 1200;
    QString creator;
    QString title;
};

// Prints pages `from` … `to` of the job into the file. False when there is no new file: the job
// was refused (the user has been told why) or the file could not be written (the file error has
// been shown, and an existing file is as it was).
bool HM_PrintToPdfFile(const HM_PdfPrintFile& file, CViewPrinting& printing, CPrintInfo& info, uint32_t from = 1,
                       uint32_t to = UINT32_MAX);

// SPDX-License-Identifier: GPL-3.0-or-later
// print: the diagram's pages, as the desktop prints them, into a PDF file.
#ifdef VELMOR_CLI_QT
#include <QGuiApplication>
#include <QPageSize>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "CliCommand.h"
#include "CliConsoleServices.h"
#include "CliRendering.h"
#include "render/QtText.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "platform/Codepage.h"
#include "printing/CPrintPageInfo.h"
#include "render/PdfPrintFile.h"
#include "printing/CPrintInfo.h"
#include "printing/CViewPrinting.h"
#include "view/CHarrisMatrixViewCore.h"

namespace {
// A paper size by its usual name ("A4", "letter"), or an invalid size.
QPageSize PaperByName(const std::string& name)
{
    const QString wanted = QString::fromStdString(name);
    // Goes through the paper numbers up to and including LastPageSize and compares names without
    // regard to case, so "a4" finds A4. A name that matches nothing falls through to the invalid
    // size, which RunPrint checks for.
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const auto size = static_cast<QPageSize::PageSizeId>(id);
        if (QPageSize::key(size).compare(wanted, Qt::CaseInsensitive) == 0)
            return QPageSize(size);
    }
    return QPageSize();
}

// Every paper name PaperByName takes, for the message that refuses another one.
std::string PaperNames()
{
    std::string names;
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        // "Custom" is left out below because it stands for no fixed size: a QPageSize made from it
        // is invalid, and RunPrint would refuse it.
        const QString key = QPageSize::key(static_cast<QPageSize::PageSizeId>(id));
        if (!key.isEmpty() && key != QStringLiteral("Custom"))
            names += (names.empty() ? "" : ", ") + key.toStdString();
    }
    return names;
}

// "--margins 2cm" for all four, or "2.5cm,2cm,2.5cm,2cm" for top, left, bottom and right, each a
// length as the page setup takes it (cm, mm, in; a bare number is centimetres).
bool SetMargins(CPrintPageInfo& page, const std::string& text)
{
    std::vector<double> lengths;
    std::vector<int> units;
    std::size_t from = 0;
    // The "<=" lets a last empty piece through, so "2cm," is read as two pieces and not quietly as
    // one. For "2cm,3cm" the pieces start at 0 and 4; then from becomes 8, past the length of 7,
    // and the loop ends.
    while (from <= text.size()) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        uint32_t measurement = 0;
        double length = 0;
        if (!CPrintPageInfo::ParseMeasurement(text.substr(from, comma - from), measurement) ||
            !CPrintPageInfo::LengthFromTwips(CPrintPageInfo::TwipsOf(measurement), CPrintPageInfo::UnitOf(measurement),
                                             length))
            return false;
        lengths.push_back(length);
        // The unit is kept beside each length, as the four may differ: "2cm,1in,2cm,1in" is
        // allowed.
        units.push_back(CPrintPageInfo::UnitOf(measurement));
        from = comma + 1;
    }
    if (lengths.size() == 1) {
        lengths.assign(4, lengths[0]);
        units.assign(4, units[0]);
    }
    // Two, three or more than four lengths have no agreed meaning here and are refused.
    if (lengths.size() != 4)
        return false;
    // The same order as the lengths in the text: top, left, bottom, right. Each call below passes
    // all four lengths but names one field and that field's unit, so this order and the order of
    // the arguments must change together.
    const unsigned fields[] = {PAGE_TOP_MARGIN, PAGE_LEFT_MARGIN, PAGE_BOTTOM_MARGIN, PAGE_RIGHT_MARGIN};
    // "&=" does not stop at the first failure: all four calls are made, and some margins may
    // already be set when false is returned. The caller gives up the print then.
    bool ok = true;
    for (int i = 0; i < 4; ++i)
        ok &= page.SetMargins(lengths[0], lengths[1], lengths[2], lengths[3], fields[i], units[i]);
    return ok;
}

// Reads the options first, then opens the diagram, applies them to its page setup in memory, and
// prints through a view. The margins are checked only after opening, because SetMargins works on
// the document's page setup.
int RunPrint(const std::vector<std::string>& args)
{
    std::vector<std::string> files;
    QPageSize paper(QPageSize::A4);
    bool landscape = false, center = false;
    // Optional, so that an option not given differs from an empty value: --header "" sets an empty
    // header, while no --header keeps the one in the diagram.
    std::optional<std::string> margins, header, footer;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--landscape") {
            landscape = true;
        } else if (args[i] == "--center") {
            center = true;
        } else if (args[i] == "--margins" || args[i] == "--header" || args[i] == "--footer") {
            // The next argument is the value whatever it looks like: "--header --center" sets the
            // text "--center" and does not centre anything.
            if (i + 1 >= args.size())
                return CliUsageError("print", args[i] + " needs a value");
            (args[i] == "--margins" ? margins : args[i] == "--header" ? header : footer) = args[i + 1];
            ++i;
        } else if (args[i] == "--paper") {
            // Here i moves on within the test itself, so args[i] is already the paper name
            // afterwards.
            if (++i >= args.size())
                return CliUsageError("print", "--paper needs a paper name such as A4 or Letter");
            paper = PaperByName(args[i]);
            if (!paper.isValid())
                return CliUsageError("print", "unknown paper \"" + args[i] + "\"; the papers are " + PaperNames());
        } else if (args[i].rfind("--", 0) == 0) {
            // Only a leading "--" marks an option: "a--b.hm" is taken as a file, and a file whose
            // name starts so needs a path such as "./" in front.
            return CliUsageError("print", "unknown option " + args[i]);
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2)
        return CliUsageError("print", "print takes a diagram and an output PDF file");

    CliInstallRendering();
    CCliConsoleServices services;
    CHarrisMatrixDoc doc;
    if (!CliOpenDocument(doc, files[0]))
        return CLI_FAILED;
    // What the page setup sets, for this print only: the file is not changed.
    CPrintPageInfo& page = doc.m_pageInfo;
    if (margins && !SetMargins(page, *margins))
        return CliUsageError("print", "--margins takes one length or four (top,left,bottom,right), such as 2cm or "
                                      "2.5cm,2cm,2.5cm,2cm");
    // The command line text is taken as UTF-8, while the page setup gets its texts in code page
    // 1252.
    if (header)
        page.SetHeaderText(Cp1252FromUtf8(*header));
    if (footer)
        page.SetFooterText(Cp1252FromUtf8(*footer));
    if (center)
        page.SetLayoutAlignment(1 | 4);

    // This one context measures the view's fonts and later gives the screen resolution for the
    // print, so both rest on the same values.
    std::unique_ptr<CDrawingContext> screen = CliMeasureContext();
    CHarrisMatrixViewCore view(&doc);
    view.InitialUpdate(HM_GetApp(), *screen);

    HM_PdfPrintFile file;
    file.target = files[1];
    file.creator = QtFromCp1252(HM_GetApp().m_strAppName);
    file.title = QtFromCp1252(doc.GetTitle());
    // The page layout's margins are the only ones: PDF paper has no unprintable border.
    file.layout = QPageLayout(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));

    // Works on the view, so the view must be initialised first and stay alive until the printing
    // is over.
    CViewPrinting printing(view);
    CPrintInfo info;
    info.m_pDocument = &doc;
    info.m_bDirect = true;
    info.m_nScreenDpi = screen->GetDeviceDpiY();
    // Taken just before printing, so that a message shown while opening does not hide a silent
    // failure of the print.
    const int before = services.m_nMessages;
    if (!HM_PrintToPdfFile(file, printing, info)) {
        // Every failure has shown its message; one that did not still needs a line.
        if (services.m_nMessages == before)
            std::fprintf(stderr, "velmor-cli: %s: the diagram could not be printed\n", files[1].c_str());
        return CLI_FAILED;
    }
    // Read only after a successful print, since the page count and the grid belong to the run that
    // has just ended.
    const HM_PageGrid& grid = printing.GetGrid();
    std::printf("%u pages (%d columns, %d rows)\n", info.GetMaxPage(), grid.columns, grid.rows);
    return CLI_OK;
}

// The whole source stands inside VELMOR_CLI_QT; a build without it never registers this command,
// so print is unknown there.
const CliRegistrar printCommand({"print",
                                 "IN.hm OUT.pdf [--paper A4|Letter|...] [--landscape] [--margins ALL|TOP,LEFT,BOTTOM,RIGHT] "
                                 "[--header TEXT] [--footer TEXT] [--center]",
                                 "prints a diagram into a PDF file: its pages, headers and footers as on paper; the "
                                 "options set for this print what the page setup sets (margins in cm, mm or in; "
                                 "header and footer with the codes &F &A &P &N &D &T; the diagram centred)",
                                 RunPrint});
}  // namespace
#endif

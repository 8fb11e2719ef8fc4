// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The export formats, as the Export dialog lists them by their 1-based filter index: each one an
// object that says its filter text, its extension and whether its writer needs the Qt renderer.
// The core writes every format but the raster and PDF pictures; those are painted with Qt by the
// render library, which a program installs (HM_SetQtRenderer) when it links it.
#include <filesystem>
#include <string>
#include <vector>

#include "io/CEmfDrawingContext.h"

class CDrawingContext;
class CHarrisMatrixDoc;
class CHarrisMatrixViewCore;

struct HM_ExportRequest {
    CHarrisMatrixDoc* pDoc = nullptr;
    // The active diagram view; the drawing and picture writers need one.
    CHarrisMatrixViewCore* pView = nullptr;
    std::filesystem::path path;
    // The device the view measures its fonts on (the screen); pictures are made for it.
    CDrawingContext* pReference = nullptr;
    HM_ReferenceDevice device;
};

// Writes the file and reports its own failures; false when nothing was written.
using HM_ExportWriter = bool (*)(const HM_ExportRequest& request);

// The pictures only the Qt renderer paints.
enum class HM_QtPicture { Bitmap, Pdf, Png };

class HM_QtRenderer {
public:
    virtual ~HM_QtRenderer() = default;
    virtual bool Write(HM_QtPicture picture, const HM_ExportRequest& request) const = 0;
};
// The renderer the Qt pictures are written with; null (the default) leaves them unavailable.
void HM_SetQtRenderer(const HM_QtRenderer* renderer);

class HM_ExportFormat {
public:
    // A format the core writes.
    constexpr HM_ExportFormat(int index, unsigned nameId, unsigned patternId, HM_ExportWriter writer)
        : m_nIndex(index), m_nNameId(nameId), m_nPatternId(patternId), m_pWriter(writer)
    {
    }
    // A picture painted by the Qt renderer.
    constexpr HM_ExportFormat(int index, unsigned nameId, unsigned patternId, HM_QtPicture picture)
        : m_nIndex(index), m_nNameId(nameId), m_nPatternId(patternId), m_bQtPicture(true), m_qtPicture(picture)
    {
    }

    int Index() const { return m_nIndex; }
    // "Name (*.ext)", as the dialog's filter list shows it.
    std::string FilterText() const;
    // The pattern without its "*": ".ext".
    std::string Extension() const;
    bool NeedsQtRenderer() const { return m_bQtPicture; }
    // False for a Qt picture in a program that has installed no renderer.
    bool IsAvailable() const;
    // Runs the writer; false (nothing written) when the format is not available.
    bool Write(const HM_ExportRequest& request) const;

private:
    int m_nIndex;
    unsigned m_nNameId;
    unsigned m_nPatternId;
    HM_ExportWriter m_pWriter = nullptr;
    bool m_bQtPicture = false;
    HM_QtPicture m_qtPicture = HM_QtPicture::Bitmap;
};

// Every format in the order of its filter index.
const std::vector<HM_ExportFormat>& HM_ExportFormats();
// The entry of a filter index; an unknown index stands for the first entry.
const HM_ExportFormat& HM_ExportFormatOf(int index);
// The entry whose extension the path ends in, compared without regard to case; null when none.
const HM_ExportFormat* HM_ExportFormatForPath(const std::filesystem::path& path);
// The path with the entry's extension appended unless its last characters already are that
// extension (ignoring case).
std::string HM_WithExportExtension(const std::string& name, const HM_ExportFormat& format);

// SPDX-License-Identifier: GPL-3.0-or-later
// The one list of export formats, by filter index.
#include <algorithm>
#include <cctype>

#include "io/DxfExport.h"
#include "io/GraphExport.h"
#include "io/HM_Export.h"
#include "io/HtmlExport.h"
#include "platform/StringTable.h"

namespace {
// Looks up an export format by filter index or by file extension in one fixed table and runs it.
// An entry carries either a core writer function or a picture kind for the renderer whose pointer
// is kept here. That pointer is only borrowed, so the renderer must stay alive while it is
// installed, and replacing it changes at once which picture entries are available.
const HM_QtRenderer* g_pQtRenderer = nullptr;

std::string Lower(std::string s)
{
    // Taken as unsigned char because tolower is undefined for the negative values that bytes above
    // 0x7F can have as plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
}  // namespace

void HM_SetQtRenderer(const HM_QtRenderer* renderer) { g_pQtRenderer = renderer; }

std::string HM_ExportFormat::FilterText() const { return HM_LoadString(m_nNameId); }

std::string HM_ExportFormat::Extension() const
{
    std::string pattern = HM_LoadString(m_nPatternId);
    // "*.abc" becomes ".abc"; an empty pattern is returned as it is, since substr(1) would throw
    // on it.
    return pattern.empty() ? pattern : pattern.substr(1);
}

bool HM_ExportFormat::IsAvailable() const { return m_bQtPicture ? g_pQtRenderer != nullptr : m_pWriter != nullptr; }

bool HM_ExportFormat::Write(const HM_ExportRequest& request) const
{
    if (!IsAvailable())
        return false;
    return m_bQtPicture ? g_pQtRenderer->Write(m_qtPicture, request) : m_pWriter(request);
}

const std::vector<HM_ExportFormat>& HM_ExportFormats()
{
    static const std::vector<HM_ExportFormat> formats = {
        {1, 1000, 1001, HM_ExportList},
        {2, 1002, 1003, HM_ExportMetafile},
        // The metafile choice of older programs gets the same enhanced metafile.
        {3, 1004, 1005, HM_ExportMetafile},
        {4, 1006, 1007, HM_QtPicture::Bitmap},
        {5, 1008, 1009, HM_ExportReport},
        {6, 1010, 1011, HM_ExportDxf},
        {7, 1012, 1013, HM_ExportSvg},
        {8, 1014, 1015, HM_QtPicture::Pdf},
        {9, 1016, 1017, HM_QtPicture::Png},
        {10, 1931, 1932, HM_ExportRelationsTable},
        {11, 1933, 1934, HM_ExportDot},
        {12, 1935, 1936, HM_ExportGraphML},
        {13, 1940, 1941, HM_ExportHtml},
    };
    return formats;
}

const HM_ExportFormat& HM_ExportFormatOf(int index)
{
    const auto& formats = HM_ExportFormats();
    for (const HM_ExportFormat& f : formats)
        if (f.Index() == index)
            return f;
    // With indexes 1 to 13 in the table, 0 or 14 ends here and gets entry 1.
    return formats.front();
}

const HM_ExportFormat* HM_ExportFormatForPath(const std::filesystem::path& path)
{
    const std::string name = Lower(path.filename().string());
    for (const HM_ExportFormat& f : HM_ExportFormats()) {
        const std::string ext = Lower(f.Extension());
        // An empty extension would match every name, and the strict size test refuses a name that
        // is nothing but the extension. Where entries share an extension, the lowest index wins.
        if (!ext.empty() && name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
            return &f;
    }
    return nullptr;
}

std::string HM_WithExportExtension(const std::string& name, const HM_ExportFormat& format)
{
    const std::string ext = format.Extension();
    // The size test comes first because the unsigned subtraction would wrap for a name shorter
    // than the extension.
    if (name.size() >= ext.size() && Lower(name.substr(name.size() - ext.size())) == Lower(ext))
        return name;
    return name + ext;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What documents take from the application: the grid of new diagrams, the default diagram
// settings and the import/export state. The desktop program fills it from the settings store at
// start-up; the command-line tool keeps the values of a first start.
#include <cstdint>
#include <filesystem>
#include <string>

#include "document/HM_Restore.h"
#include "platform/Color.h"
#include "platform/LogFont.h"
#include "settings/CDiagramProperties.h"

// Indexes into the 18 diagram colours.
enum : int {
    HMCLR_STRATUM = 0,
    HMCLR_STRATUM_SEL = 1,
    HMCLR_SURFACE = 2,
    HMCLR_SURFACE_SEL = 3,
    HMCLR_LABEL = 4,
    HMCLR_LABEL_SEL = 5,
    HMCLR_SURFACE_LABEL = 6,
    HMCLR_SURFACE_LABEL_SEL = 7,
    HMCLR_RELATION = 8,
    HMCLR_RELATION_SEL = 9,
    HMCLR_GROUP = 10,
    HMCLR_GROUP_SEL = 11,
    HMCLR_GRID = 12,
    HMCLR_BACKGROUND = 13,  // its default is the system's window colour
    HMCLR_STRATUM_BK = 14,
    HMCLR_STRATUM_BK_SEL = 15,
    HMCLR_SURFACE_BK = 16,
    HMCLR_SURFACE_BK_SEL = 17,
    HMCLR_COUNT = 18,
};

// The colour defaults, with white standing in for the window colour where there is no desktop.
inline constexpr HM_COLORREF kDefaultDiagramColors[HMCLR_COUNT] = {
    HM_RGB(0, 0, 0),       HM_RGB(0, 0, 0),       HM_RGB(0, 0, 0),       HM_RGB(0, 0, 0),
    HM_RGB(0, 0, 0),       HM_RGB(0, 255, 255),   HM_RGB(0, 0, 0),       HM_RGB(0, 255, 255),
    HM_RGB(0, 0, 0),       HM_RGB(255, 0, 0),     HM_RGB(0, 0, 255),     HM_RGB(0, 0, 255),
    HM_RGB(128, 128, 128), HM_RGB(255, 255, 255), HM_RGB(192, 192, 192), HM_RGB(255, 0, 255),
    HM_RGB(128, 128, 128), HM_RGB(255, 255, 0),
};

// The diagram font of a first start: Arial, height -10, normal weight.
inline HM_LogFont HM_DefaultDiagramFont()
{
    HM_LogFont lf;
    lf.lfHeight = -10;
    lf.lfWeight = 400;
    lf.SetFaceName("Arial");
    return lf;
}

struct HM_AppContext {
    int32_t m_nPositions = 50;
    int32_t m_nLevels = 15;
    CDiagramProperties m_defaultProperties;
    // The diagram colours, in the order of the painting's colour table, and the diagram font;
    // shared by all diagrams.
    HM_COLORREF m_diagramColors[HMCLR_COUNT] = {
        kDefaultDiagramColors[0],  kDefaultDiagramColors[1],  kDefaultDiagramColors[2],
        kDefaultDiagramColors[3],  kDefaultDiagramColors[4],  kDefaultDiagramColors[5],
        kDefaultDiagramColors[6],  kDefaultDiagramColors[7],  kDefaultDiagramColors[8],
        kDefaultDiagramColors[9],  kDefaultDiagramColors[10], kDefaultDiagramColors[11],
        kDefaultDiagramColors[12], kDefaultDiagramColors[13], kDefaultDiagramColors[14],
        kDefaultDiagramColors[15], kDefaultDiagramColors[16], kDefaultDiagramColors[17],
    };
    HM_LogFont m_diagramFont = HM_DefaultDiagramFont();
    // Initial switches of every new view, and a stored value kept for the next run.
    int32_t m_bGridDefault = 1;
    int32_t m_bDirectionDefault = 1;
    int32_t m_b3dLook = 1;
    // Seconds between two recovery copies of a modified diagram; 0: none are made.
    int32_t m_nRecoverySeconds = kDefaultRecoverySeconds;
    static constexpr int32_t kDefaultRecoverySeconds = 120;
    bool m_bImporting = false;
    // The import lays the new diagram out with the compact layout instead of Generate.
    bool m_bCompactImport = false;
    bool m_bExporting = false;
    std::string m_strAppName = "Velmor";
    // The list file that a document created in import mode reads.
    std::filesystem::path m_importPath;
    // What the last import made, for the status bar ("Imported 241 strata, …").
    std::string m_strImportSummary;
};

HM_AppContext& HM_GetApp();

// Import mode for the documents created in its scope: a new document reads `path` and lays it out
// (with the compact layout when asked).
class HM_ImportMode {
public:
    HM_ImportMode(HM_AppContext& app, std::filesystem::path path, bool compact = false)
        : m_importing(app.m_bImporting, true), m_compact(app.m_bCompactImport, compact),
          m_path(app.m_importPath, std::move(path))
    {
    }

private:
    HM_Restore<bool> m_importing;
    HM_Restore<bool> m_compact;
    HM_Restore<std::filesystem::path> m_path;
};

#pragma once
// What documents take from the application: the grid of new diagrams, the default diagram
// settings and the import/export state. The desktop program fills it from the settings store at
// start-up; the command-line tool keeps the values of a first start.
#include <cstdint>
#include <filesystem>
#include <string>

#include "settings/CDiagramProperties.h"

struct HM_AppContext {
    int32_t m_nPositions = 50;
    int32_t m_nLevels = 15;
    CDiagramProperties m_defaultProperties;
    bool m_bImporting = false;
    bool m_bExporting = false;
    std::string m_strAppName = "Velmor";
    // The list file that a document created in import mode reads.
    std::filesystem::path m_importPath;
};

HM_AppContext& HM_GetApp();

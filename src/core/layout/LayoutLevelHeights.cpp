#include "layout/LayoutLevelHeights.h"

#include "document/CHarrisMatrixDoc.h"

void HM_SetLevelHeights(CHarrisMatrixDoc& doc, const std::function<float(int32_t)>& crowding)
{
    const int32_t minHeight = doc.m_properties.m_nMinLevelHeight;
    const int32_t maxHeight = doc.m_properties.m_nMaxLevelHeight;
    for (int32_t i = 0; i < doc.m_nLevels; ++i) {
        if (minHeight == maxHeight) {
            doc.m_levelHeights[i] = minHeight;
            continue;
        }
        float a = crowding(i);
        if (a < 0.08f)
            doc.m_levelHeights[i] = maxHeight;
        else if (a < 0.15f)
            doc.m_levelHeights[i] = minHeight + (maxHeight - minHeight) / 2;
    }
}

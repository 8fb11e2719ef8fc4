#include "document/CHarrisMatrixDoc.h"
#include "layout/Alg_CompactLayout.h"

bool CHarrisMatrixDoc::GenerateCompactDrawing()
{
    Alg_CompactLayout layout(this);
    layout.Run();
    return !layout.WasCancelled();
}

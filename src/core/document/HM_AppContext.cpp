#include "document/HM_AppContext.h"

HM_AppContext& HM_GetApp()
{
    static HM_AppContext app;
    return app;
}

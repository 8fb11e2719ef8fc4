// The interchange formats of `export`: relations table, Graphviz DOT and GraphML.
#include "CliInterchange.h"

#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "io/GraphExport.h"
#include "platform/RecordingDC.h"
#include "view/CHarrisMatrixViewCore.h"

bool CliIsInterchangeExtension(const std::string& ext)
{
    return ext == ".csv" || ext == ".dot" || ext == ".gv" || ext == ".graphml";
}

void CliWriteInterchange(CHarrisMatrixDoc& doc, const std::string& ext, std::ostream& out)
{
    if (ext == ".csv") {
        HM_WriteRelationsTable(doc, out);
        return;
    }
    // Places come from the view's geometry; without a display its metrics come from the fixed
    // font model of the recording context, at the diagram font of a first start.
    CRecordingDC screen({100000, 100000}, 96, false);
    CHarrisMatrixViewCore view(&doc);
    view.InitialUpdate(HM_GetApp(), screen);
    if (ext == ".graphml")
        HM_WriteGraphML(view, out);
    else
        HM_WriteDot(view, out);
}

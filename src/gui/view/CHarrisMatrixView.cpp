// Placeholder until the diagram view lands.
#include "view/CHarrisMatrixView.h"

#include <QPainter>

#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"

CHarrisMatrixView::CHarrisMatrixView(QWidget* parent, CHarrisMatrixDoc* doc) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    if (doc)
        doc->AddView(this);
}

CHarrisMatrixView::~CHarrisMatrixView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

CHarrisMatrixDoc* CHarrisMatrixView::GetDocument() const { return static_cast<CHarrisMatrixDoc*>(m_pDocument); }

void CHarrisMatrixView::OnUpdate(CViewBase*, long, CObject*) { viewport()->update(); }

void CHarrisMatrixView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    HM_COLORREF c = HM_GetApp().m_diagramColors[HM_COLOR_BACKGROUND];
    painter.fillRect(viewport()->rect(), QColor(HM_GetRValue(c), HM_GetGValue(c), HM_GetBValue(c)));
}

#pragma once
// Placeholder until the diagram view lands: a scrolling widget attached to its document that
// paints the background and handles no commands.
#include <QAbstractScrollArea>

#include "app/CommandTarget.h"
#include "platform/Document.h"

class CHarrisMatrixDoc;

class CHarrisMatrixView : public QAbstractScrollArea, public CViewBase, public CCmdTarget {
    Q_OBJECT
public:
    CHarrisMatrixView(QWidget* parent, CHarrisMatrixDoc* doc);
    ~CHarrisMatrixView() override;

    CHarrisMatrixDoc* GetDocument() const;
    void OnUpdate(CViewBase* sender, long lHint, CObject* pHint) override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

#pragma once
// Placing the page setup sheet's controls: positions in dialog units (a quarter of the average
// character width across, an eighth of the character height down), control ids and their
// help context ids.
#include <QFontMetrics>
#include <QWidget>
#include <cstdint>

// The rectangle of x, y, w × h dialog units on `page`.
inline QRect HM_DialogRect(const QWidget* page, int x, int y, int w, int h)
{
    const QFontMetrics fm(page->font());
    const double bx = fm.averageCharWidth() / 4.0, by = fm.height() / 8.0;
    return QRect(qRound(x * bx), qRound(y * by), qRound(w * bx), qRound(h * by));
}

// Places `widget` on `page` with its control id.
template <class W>
W* HM_PlaceControl(W* widget, int id, int x, int y, int w, int h)
{
    widget->setGeometry(HM_DialogRect(widget->parentWidget(), x, y, w, h));
    widget->setProperty("controlId", id);
    return widget;
}

inline int HM_ControlId(const QObject* control) { return control->property("controlId").toInt(); }

// The help context id of every control of a page made from template `templateId`:
// ((templateId OR 0x8000) × 65536) OR the control's id.
inline uint32_t HM_PageHelpId(int templateId, int controlId)
{
    return ((static_cast<uint32_t>(templateId) | 0x8000u) << 16) | static_cast<uint32_t>(controlId & 0xFFFF);
}

// Gives every child control of the page its help context id.
inline void HM_AssignPageHelpIds(QWidget* page, int templateId)
{
    for (QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (int id = HM_ControlId(child))
            child->setProperty("helpContextId", static_cast<qulonglong>(HM_PageHelpId(templateId, id)));
}

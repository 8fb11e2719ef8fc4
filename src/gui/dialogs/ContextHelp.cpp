// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/ContextHelp.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTextEdit>
#include <QWhatsThis>

namespace {
// A dynamic property can be set on any widget class; the object name is not free for this, as it
// holds the control id.
const char* const kContextIdProperty = "velmorContextHelpId";

// Returns a reference to one function-local object, so SetPopupHook assigns the very hook that
// ShowPopup tests and calls.
std::function<void(const HM_HelpRequest&)>& PopupHook()
{
    static std::function<void(const HM_HelpRequest&)> hook;
    return hook;
}

// A file that can't be opened gives an empty string, so every lookup then ends in the "No help"
// text instead of an error.
QString ReadHelpFile()
{
    QFile file(QStringLiteral(":/help/contexthelp.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Parsed at the first lookup and kept until the program ends.
const std::map<uint32_t, QString>& Texts()
{
    static const std::map<uint32_t, QString> texts = CContextHelp::ParseHelpTexts(ReadHelpFile());
    return texts;
}

// CContextHelpHost is not a QObject, so qobject_cast can't find it; dynamic_cast crosses over from
// the widget's QObject side to its host side.
bool IsHost(QObject* object) { return dynamic_cast<CContextHelpHost*>(object) != nullptr; }

// The deepest control under `pos` (in w's coordinates) among w's descendants.
QWidget* Search(QWidget* w, const QPoint& pos, bool hiddenToo)
{
    const QObjectList& kids = w->children();
    // Children are tried last to first because Qt stacks later siblings on top by default, so the
    // upper of two overlapping controls wins.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* c = qobject_cast<QWidget*>(*it);
        // A nested host is skipped with everything inside it. isHidden tells whether the widget
        // itself was hidden, so controls still count as shown while their window is not on screen.
        if (!c || c->isWindow() || IsHost(c) || (!hiddenToo && c->isHidden()))
            continue;
        const QPoint p = pos - c->pos();
        if (!c->rect().contains(p))
            continue;
        // Descendants go first, then the child itself: a point on a list's viewport, which has no
        // id, yields the list. A child that gives neither is passed over, and siblings beneath it
        // are still tried.
        if (QWidget* deeper = Search(c, p, hiddenToo))
            return deeper;
        if (CContextHelp::ControlId(c))
            return c;
    }
    return nullptr;
}

// Lists a control before the controls inside it, and descends through widgets with and without an
// id.
void Collect(QWidget* w, QList<QWidget*>& out)
{
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c->isWindow() || IsHost(c))
            continue;
        if (CContextHelp::ControlId(c))
            out << c;
        Collect(c, out);
    }
}

// Right-clicks on a control that Qt would not pass on to the host: an edit control shows its own
// menu, extended by "What's This?"; a disabled control swallows the request.
class ControlMenuFilter : public QObject {
public:
    // Found again by its name: without a meta-object of its own, a search by type would take
    // any child of the control for it.
    static constexpr const char* kName = "velmor-control-menu-filter";
    // As a child of the control the filter is deleted with it. The host is held by reference and
    // has to outlive the events the control receives.
    ControlMenuFilter(CContextHelpHost& host, QWidget* control) : QObject(control), m_host(host), m_pControl(control)
    {
        setObjectName(kName);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ContextMenu)
            return false;
        auto* e = static_cast<QContextMenuEvent*>(event);
        // HandleHostEvent looks up the control from a point in host coordinates, while this
        // event's position is relative to the control or its viewport, so the event is rebuilt.
        // With the host at global (200, 100), a click at global (250, 130) becomes (50, 30).
        if (!m_pControl->isEnabled()) {
            QWidget* host = m_host.HostWidget();
            QContextMenuEvent forwarded(e->reason(), host->mapFromGlobal(e->globalPos()), e->globalPos(), e->modifiers());
            return CContextHelp::HandleHostEvent(m_host, &forwarded);
        }
        QMenu* menu = nullptr;
        if (auto* line = qobject_cast<QLineEdit*>(m_pControl))
            menu = line->createStandardContextMenu();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(m_pControl))
            menu = plain->createStandardContextMenu(plain->viewport()->mapFromGlobal(e->globalPos()));
        else if (auto* rich = qobject_cast<QTextEdit*>(m_pControl))
            menu = rich->createStandardContextMenu(rich->viewport()->mapFromGlobal(e->globalPos()));
        // Other kinds of control have no standard menu here, so the event goes on its usual way.
        if (!menu)
            return false;
        menu->addSeparator();
        QAction* whatsThis = menu->addAction(QObject::tr("What's This?"));
        QPointer<QWidget> control = m_pControl;
        QAction* chosen = menu->exec(e->globalPos());
        delete menu;
        if (chosen == whatsThis && control)
            CContextHelp::ShowPopup(
                {CContextHelp::ControlId(control), m_host.WhatsThisContextId(control), control});
        // Also when the menu was dismissed; otherwise the edit control would open its own menu
        // after this one.
        return true;
    }

private:
    CContextHelpHost& m_host;
    QWidget* m_pControl;
};
}  // namespace

// A line that can't be read is skipped without a report and does not affect the others.
std::map<uint32_t, QString> CContextHelp::ParseHelpTexts(const QString& content)
{
    std::map<uint32_t, QString> texts;
    const QStringList lines = content.split('\n');
    for (QString line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        // The key ends at the first white space; a line with a key and no text is dropped.
        const qsizetype space = trimmed.indexOf(QRegularExpression(QStringLiteral("\\s")));
        if (space < 0)
            continue;
        // "t:c" is the id a dialog made from template t gives its control c.
        const QString key = trimmed.left(space);
        bool ok = false;
        uint32_t id = 0;
        // A key that starts with a colon takes the other branch, fails to convert and is skipped.
        // Base 0 lets each number be decimal or, with 0x, hexadecimal.
        if (const qsizetype colon = key.indexOf(':'); colon > 0) {
            bool okControl = false;
            const unsigned templateId = key.left(colon).toUInt(&ok, 0);
            const int controlId = key.mid(colon + 1).toInt(&okControl, 0);
            ok = ok && okControl;
            id = TemplateContextId(templateId, controlId);
        } else {
            id = key.toUInt(&ok, 0);
        }
        if (!ok)
            continue;
        QString text = trimmed.mid(space).trimmed();
        text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        texts[id] = text;
    }
    return texts;
}

// Each line is parsed alone, because parsing the whole text at once would keep just the last entry
// of an id. A count above 1 therefore shows a repeated id.
std::map<uint32_t, int> CContextHelp::CountHelpEntries()
{
    std::map<uint32_t, int> counts;
    const QStringList lines = ReadHelpFile().split('\n');
    for (const QString& line : lines)
        for (const auto& entry : ParseHelpTexts(line))
            ++counts[entry.first];
    return counts;
}

QString CContextHelp::HelpText(uint32_t contextId)
{
    auto it = Texts().find(contextId);
    if (it == Texts().end() || it->second.isEmpty())
        return QObject::tr("No help for this item.");
    return it->second;
}

bool CContextHelp::HasHelpText(uint32_t contextId)
{
    auto it = Texts().find(contextId);
    return it != Texts().end() && !it->second.isEmpty();
}

// The 0x8000 ends up as the top bit of the result, so every id made here is at least 0x80000000.
// Template 144 with control 1151 gives 0x8090047F. The mask keeps a negative control id out of the
// template half: -1 becomes 0xFFFF.
uint32_t CContextHelp::TemplateContextId(unsigned templateId, int controlId)
{
    return ((templateId | 0x8000u) << 16) | (static_cast<uint32_t>(controlId) & 0xFFFFu);
}

// The whole name has to be a number, so ordinary object names give 0. Search, Collect and
// ControlOf take 0 to mean "not a control", which makes 0 unusable as a control id.
int CContextHelp::ControlId(const QWidget* widget)
{
    if (!widget)
        return 0;
    bool ok = false;
    const int id = widget->objectName().toInt(&ok);
    return ok ? id : 0;
}

void CContextHelp::SetControlId(QWidget* widget, int id) { widget->setObjectName(QString::number(id)); }

uint32_t CContextHelp::StoredContextId(const QWidget* widget)
{
    return widget ? widget->property(kContextIdProperty).toUInt() : 0;
}

// Tells a stored 0 from no stored id, which StoredContextId can't.
bool CContextHelp::HasStoredContextId(const QWidget* widget)
{
    return widget && widget->property(kContextIdProperty).isValid();
}

void CContextHelp::SetStoredContextId(QWidget* widget, uint32_t contextId)
{
    widget->setProperty(kContextIdProperty, QVariant::fromValue<uint>(contextId));
}

QWidget* CContextHelp::ControlOf(QWidget* widget, QWidget* host)
{
    for (QWidget* w = widget; w && w != host; w = w->parentWidget()) {
        // Tested before the id, so a nested host stops the climb even if it has a control id
        // itself.
        if (IsHost(w) || w->isWindow())
            return nullptr;
        if (ControlId(w))
            return w;
    }
    return nullptr;
}

QWidget* CContextHelp::ControlAt(QWidget* host, const QPoint& pos)
{
    // Two passes, so that a hidden control lying over a visible one is found only where no visible
    // control matches.
    if (QWidget* visible = Search(host, pos, false))
        return visible;
    return Search(host, pos, true);
}

QList<QWidget*> CContextHelp::Controls(QWidget* host)
{
    QList<QWidget*> out;
    Collect(host, out);
    return out;
}

// An empty function brings the real pop-ups back, since ShowPopup tests the hook before calling
// it.
void CContextHelp::SetPopupHook(std::function<void(const HM_HelpRequest&)> hook) { PopupHook() = std::move(hook); }

void CContextHelp::ShowPopup(const HM_HelpRequest& request)
{
    if (PopupHook()) {
        PopupHook()(request);
        return;
    }
    QWidget* control = request.pControl;
    // The middle of the control's bottom edge: (50, 20) within a control of 100 by 20 pixels.
    // Without a control the mouse position serves.
    const QPoint anchor = control ? control->mapToGlobal(QPoint(control->width() / 2, control->height()))
                                  : QCursor::pos();
    QWhatsThis::showText(anchor, HelpText(request.nContextId), control);
}

void CContextHelp::ShowWhatsThisMenu(const HM_HelpRequest& request, const QPoint& globalPos)
{
    // With a hook installed no menu opens and the request goes straight through, so a test isn't
    // held up in exec.
    if (!PopupHook()) {
        QMenu menu(request.pControl);
        QAction* whatsThis = menu.addAction(QObject::tr("What's This?"));
        QPointer<QWidget> control = request.pControl;
        if (menu.exec(globalPos) != whatsThis || !control)
            return;
    }
    ShowPopup(request);
}

bool CContextHelp::HandleHostEvent(CContextHelpHost& host, QEvent* event)
{
    QWidget* self = host.HostWidget();
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1)
            return false;
        if (key->modifiers() == Qt::ShiftModifier) {
            QWhatsThis::enterWhatsThisMode();
            return true;
        }
        if (key->modifiers() != Qt::NoModifier)
            return false;
        // Help on the control with the focus; a request for anything else is answered quietly.
        if (QWidget* control = ControlOf(QApplication::focusWidget(), self))
            ShowPopup({ControlId(control), host.HelpKeyContextId(control), control});
        // Handled even when no control has the focus, so F1 does not travel on to a parent.
        return true;
    }
    case QEvent::WhatsThis:
    // Qt sends QueryWhatsThis to ask whether a point has help, and the event's accepted state is
    // the answer; WhatsThis is the request itself, so only that one shows the pop-up.
    case QEvent::QueryWhatsThis: {
        if (!host.AnswersHelpMode())
            return false;
        auto* help = static_cast<QHelpEvent*>(event);
        // A host without a help id of its own treats every point as empty. The event is then
        // ignored but still reported as handled, which keeps the host's default handling out.
        QWidget* control = host.OwnHelpId() ? ControlAt(self, help->pos()) : nullptr;
        if (!control) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::WhatsThis)
            ShowPopup({ControlId(control), host.WhatsThisContextId(control), control});
        event->accept();
        return true;
    }
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        // A point left of or above the host can't lie on it, so the event is left to Qt.
        if (menu->pos().x() < 0 || menu->pos().y() < 0)
            return false;
        QWidget* control = ControlAt(self, menu->pos());
        if (!control)
            return false;
        ShowWhatsThisMenu({ControlId(control), host.WhatsThisContextId(control), control}, menu->globalPos());
        event->accept();
        return true;
    }
    default:
        return false;
    }
}

// May be called again after controls were added: a control that already has its filter is skipped,
// so no menu is handled twice. Only direct children are searched, because a filter on a control
// nested inside says nothing about the outer one.
void CContextHelp::PrepareControls(CContextHelpHost& host)
{
    for (QWidget* control : Controls(host.HostWidget())) {
        if (control->findChild<QObject*>(ControlMenuFilter::kName, Qt::FindDirectChildrenOnly))
            continue;
        auto* filter = new ControlMenuFilter(host, control);
        control->installEventFilter(filter);
        // In a scroll area the viewport receives the right-clicks, so it needs the filter too; the
        // filter still refers to the area as its control.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
            area->viewport()->installEventFilter(filter);
    }
}

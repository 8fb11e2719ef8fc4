// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Context-sensitive help of the dialogs, property pages and property sheets.
//
// Every control is named by a pair of numbers: its control id (the widget's object name, a
// decimal number) and a context help id. The pop-up text for a context id comes from the help
// texts compiled into the program (:/help/contexthelp.txt, see that file for its format); an id
// without a text shows "No help for this item.". CExDialog, CExPropertyPage and CExPropertySheet
// decide which context id a control has and answer the help requests (F1, the caption's help
// button, right-click "What's This?", Shift+F1 help mode); the helpers here are what they share.
#include <QString>
#include <cstdint>
#include <functional>
#include <map>

class QEvent;
class QPoint;
class QWidget;

// One request for the pop-up topic of a control.
struct HM_HelpRequest {
    int nControlId = 0;
    uint32_t nContextId = 0;
    QWidget* pControl = nullptr;
};

// What CExDialog, CExPropertyPage and CExPropertySheet each answer in their own way.
class CContextHelpHost {
public:
    virtual ~CContextHelpHost() = default;
    // The widget that hosts the controls (the dialog, page or sheet itself).
    virtual QWidget* HostWidget() = 0;
    // Context id for the help key (F1) on a control of this host.
    virtual uint32_t HelpKeyContextId(QWidget* control) const = 0;
    // Context id for a right-click "What's This?" on a control of this host.
    virtual uint32_t WhatsThisContextId(QWidget* control) const = 0;
    // Whether a help-mode click (Shift+F1, the caption's help button) is answered here; a host
    // that answers it does so only when it has a help id of its own (see OwnHelpId).
    virtual bool AnswersHelpMode() const = 0;
    // The help id of the window itself; 0 when none.
    virtual uint32_t OwnHelpId() const { return m_nHelpId; }
    void SetOwnHelpId(uint32_t id) { m_nHelpId = id; }

protected:
    uint32_t m_nHelpId = 0;
};

class CContextHelp {
public:
    // The text for a context id; "No help for this item." when there is none.
    static QString HelpText(uint32_t contextId);
    static bool HasHelpText(uint32_t contextId);
    // Reads the help text format: one entry per line, "<key> <text>", the key either a context id
    // (hex with 0x, or decimal) or "t:c", the id a dialog or page of template t gives its control
    // c; "\n" in a text breaks the line, "#" starts a comment line. A later entry for the same
    // id replaces an earlier one.
    static std::map<uint32_t, QString> ParseHelpTexts(const QString& content);
    // Every context id of the compiled-in texts with the number of entries it has.
    static std::map<uint32_t, int> CountHelpEntries();

    // The context id a property page gives its control c: ((t OR 0x8000) << 16) OR c.
    static uint32_t TemplateContextId(unsigned templateId, int controlId);

    // Control id of a widget (its object name read as a decimal number); 0 when it has none.
    static int ControlId(const QWidget* widget);
    static void SetControlId(QWidget* widget, int id);
    // The context id stored on a control; 0 when none was stored.
    static uint32_t StoredContextId(const QWidget* widget);
    static bool HasStoredContextId(const QWidget* widget);
    static void SetStoredContextId(QWidget* widget, uint32_t contextId);

    // The nearest widget with a control id from `widget` up to (not including) `host`; null
    // when there is none or when a nested help host lies in between.
    static QWidget* ControlOf(QWidget* widget, QWidget* host);
    // The control of `host` at a point in host coordinates, disabled and hidden controls
    // included (visible ones first); controls of nested help hosts are not host's. Null
    // outside every control.
    static QWidget* ControlAt(QWidget* host, const QPoint& pos);
    // Every control of `host`, not those of nested help hosts.
    static QList<QWidget*> Controls(QWidget* host);

    // Shows the pop-up topic for the pair, anchored at the control.
    static void ShowPopup(const HM_HelpRequest& request);
    // The right-click menu with its one entry "What's This?" for the pair.
    static void ShowWhatsThisMenu(const HM_HelpRequest& request, const QPoint& globalPos);
    // While a hook is installed, requests go to it instead of showing pop-ups (for tests).
    static void SetPopupHook(std::function<void(const HM_HelpRequest&)> hook);

    // The common event handling of a host: F1, Shift+F1, help-mode clicks and right-clicks.
    // Returns true when the event was handled. Call it first from the host's event().
    static bool HandleHostEvent(CContextHelpHost& host, QEvent* event);
    // Makes right-clicks reach `host` where Qt would keep them from it: on disabled controls,
    // and on edit controls, whose own menu gets a "What's This?" entry at its end.
    static void PrepareControls(CContextHelpHost& host);
};

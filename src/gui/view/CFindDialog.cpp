// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/CFindDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/ContextHelp.h"
#include "platform/StringTable.h"
#include "render/QtText.h"
#include "view/CHarrisMatrixView.h"

namespace {
// Builds the search form and carries a search from the typed text to the diagram view and back to
// a status line. The controls get numeric object names, by which the enclosing frame finds the
// first field. A search copies the controls into the public fields, asks the provider for the
// view, runs its stratum or relation search and, after a match, moves the frame off the rectangle
// found. Text is Windows-1252 in the fields and QString in the controls, converted in UpdateData.
template <class T>
T* Named(T* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}
}  // namespace

CFindDialog::CFindDialog(QWidget* parent, ViewProvider activeView)
    : QDialog(parent), m_activeView(std::move(activeView))
{
    // QDialog makes itself a window of its own whatever flags it is given; the find dialog lives
    // inside its frame, so it is turned back into a plain child (otherwise the frame shows empty).
    setWindowFlags(Qt::Widget);
    setObjectName(QStringLiteral("28420"));
    m_pFromLabel = Named(new QLabel(QStringLiteral("Fi&nd \"From\" what:")), 1010);
    m_pFrom = Named(new QLineEdit, 1012);
    m_pFromLabel->setBuddy(m_pFrom);
    auto* toLabel = Named(new QLabel(QStringLiteral("Find \"&To\" what:")), 1011);
    m_pTo = Named(new QLineEdit, 1013);
    toLabel->setBuddy(m_pTo);

    auto* scope = Named(new QGroupBox(QStringLiteral("Search in")), 1060);
    m_pStrata = Named(new QRadioButton(QStringLiteral("&Strata")), 1014);
    m_pRelations = Named(new QRadioButton(QStringLiteral("&Relations")), 1015);
    auto* scopeLayout = new QVBoxLayout(scope);
    scopeLayout->addWidget(m_pStrata);
    scopeLayout->addWidget(m_pRelations);

    m_pPart = Named(new QCheckBox(QtFromCp1252(HM_LoadString(148))), 1016);
    m_pStatus = Named(new QLabel, 1017);
    m_pStatus->setWordWrap(true);

    auto* findNext = Named(new QPushButton(QStringLiteral("&Find Next")), 1009);
    findNext->setDefault(true);
    findNext->setAutoDefault(true);
    auto* cancel = Named(new QPushButton(QStringLiteral("&Cancel")), 2);

    // The controls were created without a parent; taking them into the dialog's layout makes them
    // its descendants, which the findChildren loop below depends on.
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pFromLabel, 0, 0);
    grid->addWidget(m_pFrom, 0, 1);
    grid->addWidget(toLabel, 1, 0);
    grid->addWidget(m_pTo, 1, 1);
    grid->addWidget(scope, 2, 0, 1, 2);
    grid->addWidget(m_pPart, 3, 0, 1, 2);
    grid->addWidget(m_pStatus, 4, 0, 1, 3);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(findNext);
    buttons->addWidget(cancel);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 3, 1);
    m_pFrom->setMinimumWidth(160);

    // The clicked signal is not sent by setChecked, so loading the controls in UpdateData(false)
    // cannot set off a save halfway through.
    connect(m_pStrata, &QRadioButton::clicked, this, [this] { OnScopeChanged(); });
    connect(m_pRelations, &QRadioButton::clicked, this, [this] { OnScopeChanged(); });
    connect(findNext, &QPushButton::clicked, this, [this] { OnFindNext(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    // A changed search no longer has the last one's answer.
    for (QLineEdit* field : {m_pFrom, m_pTo})
        connect(field, &QLineEdit::textEdited, m_pStatus, &QLabel::clear);
    // What's This texts of the controls, from the program's help texts.
    for (QWidget* control : findChildren<QWidget*>()) {
        const uint32_t id = CContextHelp::TemplateContextId(28420, CContextHelp::ControlId(control));
        if (CContextHelp::ControlId(control) && CContextHelp::HasHelpText(id))
            control->setWhatsThis(CContextHelp::HelpText(id));
    }

    UpdateData(false);
    // Loading sent no clicked signal, so the caption and the state of the "To" field are brought
    // in line here.
    OnScopeChanged();
}

// Loading leaves the caption and the enabled state of the "To" field alone, so after a change of
// m_nScope a load has to be followed by OnScopeChanged.
void CFindDialog::UpdateData(bool save)
{
    if (save) {
        m_strFrom = Cp1252FromQt(m_pFrom->text());
        m_strTo = Cp1252FromQt(m_pTo->text());
        // The two radio buttons share a group box and exclude each other, so testing one is
        // enough.
        m_nScope = m_pRelations->isChecked() ? 1 : 0;
        m_bPart = m_pPart->isChecked();
    } else {
        m_pPart->setChecked(m_bPart);
        m_pFrom->setText(QtFromCp1252(m_strFrom));
        m_pTo->setText(QtFromCp1252(m_strTo));
        (m_nScope == 1 ? m_pRelations : m_pStrata)->setChecked(true);
    }
}

void CFindDialog::OnScopeChanged()
{
    // The save comes first because the lines below read m_nScope, not the buttons.
    UpdateData(true);
    m_pTo->setEnabled(m_nScope == 1);
    m_pFromLabel->setText(m_nScope == 1 ? QStringLiteral("Find \"From\" what:") : QStringLiteral("Find what:"));
}

bool CFindDialog::OnFindNext()
{
    UpdateData(true);
    m_pStatus->clear();
    // The view is asked for anew at each search, so the window follows a change of the active
    // view. With no provider or no view the search ends with the status line already cleared.
    CHarrisMatrixView* view = m_activeView ? m_activeView() : nullptr;
    if (!view)
        return false;
    const bool found = m_nScope == 0 ? view->FindStratum(m_strFrom, m_bPart)
                                     : view->FindRelation(m_strFrom, m_strTo, m_bPart);
    if (!found) {
        m_pStatus->setText(QtFromCp1252(m_nScope == 0 ? HM_FormatMessage(149, {m_strFrom})
                                                      : HM_FormatMessage(155, {m_strFrom, m_strTo})));
        return false;
    }
    // The test against this leaves out a dialog that is its own window: there is no frame to move
    // then.
    if (QWidget* frame = window(); frame != this && frame->isVisible())
        KeepClear(frame, view->ScrollFoundClearOf(frame->frameGeometry()));
    return true;
}

QString CFindDialog::Status() const { return m_pStatus->text(); }

void CFindDialog::KeepClear(QWidget* frame, const QRect& found)
{
    // Near an edge of the diagram the view cannot scroll it free: the Find window steps aside,
    // below what was found or else above it, on the same screen.
    QRect place = frame->frameGeometry();
    if (!place.intersects(found))
        return;
    const QScreen* screen = frame->screen() ? frame->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, an area four times the window's width and height, starting at its own
    // corner, stands in.
    const QRect area = screen ? screen->availableGeometry() : QRect(place.topLeft(), place.size() * 4);
    // With the found rectangle ending at y 300 the window's top goes to 308; if that leaves the
    // screen, its bottom goes 8 above the rectangle's top. When neither place fits, or the window
    // sticks out sideways, it stays where it is.
    place.moveTop(found.bottom() + 8);
    if (!area.contains(place))
        place.moveBottom(found.top() - 8);
    if (area.contains(place))
        frame->move(place.topLeft());
}

// The base version is not called, as it would hide the dialog inside its frame and leave an empty
// window standing.
void CFindDialog::reject()
{
    // Escape and Cancel close the Find window, which only hides it.
    if (QWidget* frame = window(); frame && frame != this)
        frame->close();
}

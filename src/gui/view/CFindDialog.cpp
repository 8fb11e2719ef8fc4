// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/CFindDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "render/QtText.h"
#include "view/CHarrisMatrixView.h"

namespace {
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

    auto* findNext = Named(new QPushButton(QStringLiteral("&Find Next")), 1009);
    findNext->setDefault(true);
    findNext->setAutoDefault(true);
    auto* cancel = Named(new QPushButton(QStringLiteral("&Cancel")), 2);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pFromLabel, 0, 0);
    grid->addWidget(m_pFrom, 0, 1);
    grid->addWidget(toLabel, 1, 0);
    grid->addWidget(m_pTo, 1, 1);
    grid->addWidget(scope, 2, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(findNext);
    buttons->addWidget(cancel);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 3, 1);
    m_pFrom->setMinimumWidth(160);

    connect(m_pStrata, &QRadioButton::clicked, this, [this] { OnScopeChanged(); });
    connect(m_pRelations, &QRadioButton::clicked, this, [this] { OnScopeChanged(); });
    connect(findNext, &QPushButton::clicked, this, [this] { OnFindNext(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });

    UpdateData(false);
    OnScopeChanged();
}

void CFindDialog::UpdateData(bool save)
{
    if (save) {
        m_strFrom = Cp1252FromQt(m_pFrom->text());
        m_strTo = Cp1252FromQt(m_pTo->text());
        m_nScope = m_pRelations->isChecked() ? 1 : 0;
    } else {
        m_pFrom->setText(QtFromCp1252(m_strFrom));
        m_pTo->setText(QtFromCp1252(m_strTo));
        (m_nScope == 1 ? m_pRelations : m_pStrata)->setChecked(true);
    }
}

void CFindDialog::OnScopeChanged()
{
    UpdateData(true);
    m_pTo->setEnabled(m_nScope == 1);
    m_pFromLabel->setText(m_nScope == 1 ? QStringLiteral("Find \"From\" what:") : QStringLiteral("Find what:"));
}

bool CFindDialog::OnFindNext()
{
    UpdateData(true);
    CHarrisMatrixView* view = m_activeView ? m_activeView() : nullptr;
    if (!view)
        return false;
    return m_nScope == 0 ? view->FindStratum(m_strFrom) : view->FindRelation(m_strFrom, m_strTo);
}

void CFindDialog::reject()
{
    // Escape and Cancel close the Find window, which only hides it.
    if (QWidget* frame = window(); frame && frame != this)
        frame->close();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CRecoveryDialog.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/CommandIds.h"
#include "render/QtText.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"

namespace {
// Lists recovered diagrams with check boxes and records what the user wants done with them; the
// dialog itself neither opens nor deletes a file. The constructor fills the list in the order of
// the copies it is given, so row i, checked[i] and copy i belong together. Open and Discard both
// end in Finish, which stores the action and the check marks, and the caller fetches them with
// GetChoice.
QString S(unsigned id) { return QtFromCp1252(HM_LoadString(id)); }

// Title, place and time for one row. A diagram without an original path gets the "unsaved" text as
// its place; the time is given in seconds since 1970 and shown as local time.
QString ItemText(const HM_RecoveredDiagram& copy)
{
    const std::string where = copy.info.original.empty() ? HM_LoadString(IDS_RECOVERY_UNSAVED)
                                                         : Cp1252FromUtf8(copy.info.original.string());
    const QString when = QDateTime::fromSecsSinceEpoch(copy.written).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return QtFromCp1252(HM_FormatMessage(IDS_RECOVERY_ITEM, {copy.info.title, where, Cp1252FromQt(when)}));
}
}  // namespace

CRecoveryDialog::CRecoveryDialog(const std::vector<HM_RecoveredDiagram>& copies, QWidget* parent)
    : CExDialog(IDD, parent)
{
    setWindowTitle(S(IDS_RECOVERY_TITLE));
    auto* layout = new QVBoxLayout(this);
    auto* text = Control(new QLabel(S(IDS_RECOVERY_TEXT), this), IDC_RECOVERY_TEXT);
    text->setWordWrap(true);
    m_pList = Control(new QListWidget(this), IDC_RECOVERY_LIST);
    for (const HM_RecoveredDiagram& copy : copies) {
        auto* item = new QListWidgetItem(ItemText(copy), m_pList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        item->setToolTip(QString::fromStdString(copy.file.string()));
    }
    m_pOpen = Control(new QPushButton(S(IDS_RECOVERY_OPEN), this), IDOK);
    m_pDiscard = Control(new QPushButton(S(IDS_RECOVERY_DISCARD), this), IDC_RECOVERY_DISCARD);
    auto* later = Control(new QPushButton(S(IDS_RECOVERY_LATER), this), IDCANCEL);
    m_pOpen->setDefault(true);
    m_pDiscard->setAutoDefault(false);
    later->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pDiscard);
    buttons->addStretch(1);
    buttons->addWidget(m_pOpen);
    buttons->addWidget(later);
    layout->addWidget(text);
    layout->addWidget(m_pList, 1);
    layout->addLayout(buttons);
    connect(m_pOpen, &QPushButton::clicked, this, [this] { Finish(HM_RecoveryChoice::Open); });
    connect(m_pDiscard, &QPushButton::clicked, this, [this] {
        // Discarding loses work for good: once more, to be sure.
        if (HM_GetUserServices().MessageBox(HM_LoadString(IDS_RECOVERY_CONFIRM_DISCARD), MB_YESNO | MB_ICONWARNING,
                                            IDS_RECOVERY_CONFIRM_DISCARD) == IDYES)
            Finish(HM_RecoveryChoice::Discard);
    });
    // m_choice is not touched on this way out, so its action is still Later.
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the rows are filled, as setCheckState emits itemChanged too and
    // UpdateButtons needs both button pointers set.
    connect(m_pList, &QListWidget::itemChanged, this, [this] { UpdateButtons(); });
    // Gives the vector its full size here, because Finish writes to it by index.
    m_choice.checked.assign(copies.size(), true);
    resize(560, 260);
}

bool CRecoveryDialog::OnInitDialog()
{
    UpdateButtons();
    CenterWindow();
    return true;
}

void CRecoveryDialog::UpdateButtons()
{
    // Stays false for an empty list, which disables both buttons.
    bool any = false;
    for (int i = 0; i < m_pList->count(); ++i)
        any = any || m_pList->item(i)->checkState() == Qt::Checked;
    m_pOpen->setEnabled(any);
    m_pDiscard->setEnabled(any);
}

void CRecoveryDialog::Finish(HM_RecoveryChoice::Action action)
{
    m_choice.action = action;
    for (int i = 0; i < m_pList->count(); ++i)
        m_choice.checked[static_cast<std::size_t>(i)] = m_pList->item(i)->checkState() == Qt::Checked;
    // Discard is accepted just like Open, so the dialog's result alone does not tell them apart;
    // the stored action does.
    accept();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/CNewStratumPropsPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "render/QtText.h"
#include "settings/CDiagramProperties.h"
#include "settings/CNumberField.h"

namespace {
// Menu 157: the codes a template understands.
struct CodeItem {
    // ShowCodeMenu stores this number as the action's data, and InsertCode finds the row again by
    // it, so it must be unique in the table.
    int id;
    const char* text;
    const char* code;
};
// The menu lists the rows in this order. Both the menu and the insertion read this table, so a
// further code needs just one more row.
const CodeItem kCodes[] = {
    {32842, "Application Name", "&A"}, {32843, "File Name", "&F"},      {32844, "Stratum ID", "&ID"},
    {32845, "Generated number", "&N"}, {32846, "Current Time", "&T"}, {32847, "Current Date", "&D"},
};
}  // namespace

// Creates the controls empty; UpdateData(false) fills them from the public members once the dialog
// is initialised. Both arrow buttons share ShowCodeMenu, which tells them apart by the pointer it
// is given.
CNewStratumPropsPage::CNewStratumPropsPage(QWidget* parent)
    : CExPropertyPage(28429, QStringLiteral("Numbering of Strata"), parent)
{
    m_pLabel = Control(new QLineEdit, 7501);
    m_pComment = Control(new QPlainTextEdit, 7504);
    m_pComment->setMaximumHeight(70);
    m_pLabelCodes = Control(new QToolButton, 7502);
    m_pCommentCodes = Control(new QToolButton, 7505);
    for (QToolButton* b : {m_pLabelCodes, m_pCommentCodes}) {
        b->setText(QStringLiteral("\u25B6"));
        b->setToolTip(QStringLiteral("Insert a code"));
    }
    // These limits bind only the arrows. A typed 5000 is still accepted, because UpdateData checks
    // both numbers without a range.
    m_pStart = new CNumberField(7507, 7508, -1000, 1000);
    m_pStep = new CNumberField(7510, 7511, -1000, 1000);
    auto* defaults = Control(new QPushButton(QStringLiteral("&Set defaults")), 7200);

    auto label = [](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromLatin1(text));
        l->setBuddy(buddy);
        return l;
    };
    auto* grid = new QGridLayout(this);
    grid->addWidget(label("&Label:", m_pLabel), 0, 0);
    grid->addWidget(m_pLabel, 0, 1);
    grid->addWidget(m_pLabelCodes, 0, 2, Qt::AlignTop);
    grid->addWidget(label("&Comment:", m_pComment), 1, 0, Qt::AlignTop);
    grid->addWidget(m_pComment, 1, 1);
    grid->addWidget(m_pCommentCodes, 1, 2, Qt::AlignTop);
    // The buddy is the inner edit, since CNumberField is a plain container that sets no focus
    // proxy for the mnemonic to reach.
    grid->addWidget(label("S&tart value:", m_pStart->Edit()), 2, 0);
    grid->addWidget(m_pStart, 2, 1);
    grid->addWidget(label("St&ep value:", m_pStep->Edit()), 3, 0);
    grid->addWidget(m_pStep, 3, 1);
    grid->addWidget(defaults, 4, 0, 1, 2, Qt::AlignLeft);
    grid->setRowStretch(5, 1);

    connect(m_pLabelCodes, &QToolButton::clicked, this, [this] { ShowCodeMenu(m_pLabelCodes); });
    connect(m_pCommentCodes, &QToolButton::clicked, this, [this] { ShowCodeMenu(m_pCommentCodes); });
    connect(defaults, &QPushButton::clicked, this, [this] { OnSetDefaults(); });
}

bool CNewStratumPropsPage::OnInitDialog()
{
    UpdateData(false);
    return true;
}

// Copies members to controls, or controls to members when `save` is true. Both numbers are parsed
// into locals before any member is written, so a refused one leaves all four members as they were.
// The checks stop at the first failure, which gives one message at a time.
bool CNewStratumPropsPage::UpdateData(bool save)
{
    if (!save) {
        m_pLabel->setText(QtFromCp1252(m_strLabelTemplate));
        m_pComment->setPlainText(QtFromCp1252(m_strCommentTemplate));
        m_pStart->SetValue(m_nNumberValue);
        m_pStep->SetValue(m_nNumberStep);
        return true;
    }
    // Start and step are plain integers: only a text that is no number is refused.
    int start = 0, step = 0;
    if (!m_pStart->Validate(0, 0, start, false) || !m_pStep->Validate(0, 0, step, false))
        return false;
    m_strLabelTemplate = Cp1252FromQt(m_pLabel->text());
    m_strCommentTemplate = Cp1252FromQt(m_pComment->toPlainText());
    m_nNumberValue = start;
    m_nNumberStep = step;
    return true;
}

bool CNewStratumPropsPage::OnKillActive()
{
    return UpdateData(true);
}

// Writes the values of a default-constructed CDiagramProperties straight into the members and then
// redraws the controls. The members therefore change at once, and text typed before is lost.
void CNewStratumPropsPage::OnSetDefaults()
{
    const CDiagramProperties defaults;
    m_strLabelTemplate = defaults.m_strLabelTemplate;
    m_strCommentTemplate = defaults.m_strCommentTemplate;
    m_nNumberValue = defaults.m_nNumberValue;
    m_nNumberStep = defaults.m_nNumberStep;
    UpdateData(false);
}

// An unknown `menuItem` inserts nothing, and a `buttonId` other than 7502 means the comment. With
// "Stratum " in the label, item 32845 gives "Stratum &N".
void CNewStratumPropsPage::InsertCode(int buttonId, int menuItem)
{
    for (const CodeItem& item : kCodes) {
        if (item.id != menuItem)
            continue;
        if (buttonId == 7502) {
            m_pLabel->setText(m_pLabel->text() + QString::fromLatin1(item.code));
            m_pLabel->setFocus();
        } else {
            // insertPlainText works at the cursor and replaces a selection. Moving to the end
            // first makes it append and keeps selected text.
            m_pComment->moveCursor(QTextCursor::End);
            m_pComment->insertPlainText(QString::fromLatin1(item.code));
            m_pComment->setFocus();
        }
    }
}

void CNewStratumPropsPage::ShowCodeMenu(QToolButton* button)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("157"));
    for (const CodeItem& item : kCodes)
        menu.addAction(QString::fromLatin1(item.text))->setData(item.id);
    // exec() blocks until the menu closes, so the button looks pressed for just that time.
    button->setDown(true);
    // The point (width, 0) is the button's top right corner, so the menu opens beside it. The
    // result is null when the menu is dismissed, and then nothing is inserted.
    QAction* chosen = menu.exec(button->mapToGlobal(QPoint(button->width(), 0)));
    button->setDown(false);
    if (chosen)
        InsertCode(button == m_pLabelCodes ? 7502 : 7505, chosen->data().toInt());
}

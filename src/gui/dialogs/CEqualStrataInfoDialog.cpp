// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CEqualStrataInfoDialog.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "render/QtText.h"
#include "dialogs/CRoundnessGroup.h"
#include "dialogs/CSplitStratumDialog.h"
#include "dialogs/DialogSupport.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_SplitMember.h"
#include "platform/UserServices.h"
#include "undo/Cmd_ModifyComposite.h"
#include "undo/Cmd_ModifyStratum.h"

namespace {
// Ends an in-place edit of a member label by asking the document; a refused label is not taken.
class MemberLabelDelegate : public QStyledItemDelegate {
public:
    MemberLabelDelegate(CEqualStrataInfoDialog* dialog) : QStyledItemDelegate(dialog), m_pDialog(dialog) {}
    // The model is deliberately not written here. RenameMember sets the item's text once the
    // document has accepted the label, so after a refusal the old text is still in place.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            m_pDialog->RenameMember(index.row(), edit->text());
    }

private:
    CEqualStrataInfoDialog* m_pDialog;
};
}  // namespace

CEqualStrataInfoDialog::CEqualStrataInfoDialog(CHarrisMatrixDoc* doc, HMCComposite* set, CViewBase* view,
                                               QWidget* parent)
    : CExDialog(IDD, parent), m_pDoc(doc), m_pSet(set), m_pView(view)
{
    setWindowTitle(tr("Equal Strata Info"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    auto* labelText = Control(new QLabel(tr("&Label:"), this), IDC_LABEL_TEXT);
    auto* commentText = Control(new QLabel(tr("&Comment:"), this), IDC_COMMENT_TEXT);
    m_pMembers = Control(new QListWidget(this), IDC_MEMBERS);
    m_pMembers->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pMembers->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                QAbstractItemView::EditKeyPressed);
    m_pMembers->setItemDelegate(new MemberLabelDelegate(this));
    m_pRemove = Control(new QPushButton(tr("&Remove from equal set"), this), IDC_REMOVE);
    // Keeps Enter from triggering a removal while the button has the focus of the dialog's default
    // handling.
    m_pRemove->setAutoDefault(false);
    // Remove and the comment edit stay disabled until OnSelectionChanged has a member to show.
    m_pRemove->setEnabled(false);
    m_pComment = NewCommentEdit(this, IDC_COMMENT);
    m_pComment->setEnabled(false);
    AddCaptionedField(top, 0, labelText, m_pMembers);
    top->addWidget(m_pRemove, 1, 1, Qt::AlignLeft);
    AddCaptionedField(top, 2, commentText, m_pComment);
    m_pRoundness = new CRoundnessGroup(this, IDC_ROUNDNESS_TEXT, IDC_PREVIEW, IDC_HORIZONTAL, IDC_VERTICAL);
    top->addLayout(m_pRoundness->Layout(), 0, 2, 3, 1);
    top->setColumnStretch(1, 1);
    layout->addLayout(top);
    layout->addLayout(BuildRelationLists(this, m_pLists), 1);
    connect(AddOkCancel(this, layout), &QPushButton::clicked, this, &CEqualStrataInfoDialog::OnOK);
    connect(m_pRemove, &QPushButton::clicked, this, &CEqualStrataInfoDialog::RemoveSelected);
    connect(m_pMembers, &QListWidget::itemSelectionChanged, this, &CEqualStrataInfoDialog::OnSelectionChanged);
    resize(440, 380);
}

CEqualStrataInfoDialog::~CEqualStrataInfoDialog()
{
    // Closed without OK or Cancel: nothing of the dialog stays.
    if (m_transaction)
        EndTransactionWithHint(false);
}

bool CEqualStrataInfoDialog::OnInitDialog()
{
    // The list is not sorted: row i is member i of the set. Renaming, comments and splitting pass
    // the row on as the member index, so this order has to be kept.
    for (const std::string& label : m_pSet->m_memberLabels) {
        auto* item = new QListWidgetItem(QtFromCp1252(label), m_pMembers);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    m_pRoundness->SetRoundness(m_pSet->m_nRoundX, m_pSet->m_nRoundY);
    FillRelationLists(m_pSet, m_pLists[0], m_pLists[1], m_pLists[2]);
    // From here on the changes made through the document belong to one undo step.
    // EndTransactionWithHint uses the transaction without a test, so OnOK relies on this having
    // run.
    m_transaction.emplace(m_pDoc, 2205u);
    return true;
}

void CEqualStrataInfoDialog::OnSelectionChanged()
{
    const QList<QListWidgetItem*> selected = m_pMembers->selectedItems();
    QListWidgetItem* item = selected.isEmpty() ? nullptr : selected.front();
    // Without this test a repeated signal for the same member would reload the stored comment over
    // the text being typed.
    if (item == m_pCommentItem)
        return;
    // The order matters: StoreComment reads the edit and finds its member through m_pCommentItem,
    // so the edit is cleared and the pointer reset only afterwards.
    if (m_pCommentItem) {
        StoreComment();
        m_pComment->clear();
        m_pComment->setEnabled(false);
        m_pRemove->setEnabled(false);
        m_pCommentItem = nullptr;
    }
    const int row = item ? m_pMembers->row(item) : -1;
    if (row >= 0 && static_cast<std::size_t>(row) < m_pSet->m_memberLabels.size()) {
        m_pCommentItem = item;
        m_strShownComment = CommentForEdit(m_pSet->GetComment(row));
        m_pComment->setPlainText(m_strShownComment);
        m_pComment->setEnabled(true);
        // The last member cannot be split off; OnOK turns it into an ordinary stratum instead.
        m_pRemove->setEnabled(m_pMembers->count() > 1);
    }
}

// Worked out from the item each time, because rows move: after row 1 is removed, the member from
// row 3 is found at row 2. Gives -1 when no member is shown.
int CEqualStrataInfoDialog::CommentRow() const { return m_pCommentItem ? m_pMembers->row(m_pCommentItem) : -1; }

void CEqualStrataInfoDialog::StoreComment()
{
    const int index = CommentRow();
    // For an index of -1 this wraps to a huge value, but the test for a negative index comes
    // first.
    const auto row = static_cast<std::size_t>(index);
    if (index < 0 || row >= m_pSet->m_memberComments.size())
        return;
    const std::string& stored = m_pSet->m_memberComments[row];
    const std::string comment = CommentFromEdit(m_pComment->toPlainText(), m_strShownComment, stored);
    // An unchanged comment makes no command, so merely selecting members one after another adds
    // nothing to the undo step.
    if (comment == stored)
        return;
    // The command holds the new comment; applying it swaps it in and keeps the old one.
    m_pDoc->ApplyCommand(
        new Cmd_ModifyComposite(m_pSet, Cmd_ModifyComposite::COMMENT_REPLACED, std::string(), comment, -1, index));
    m_pDoc->SetModifiedFlag(true);
    // The edit may go on showing this member, for instance when the split dialog is cancelled. The
    // next call then compares with the text just stored.
    m_strShownComment = m_pComment->toPlainText();
}

// A label can be refused twice, first as unwritable and then by the document. The item's text
// changes only after both have passed.
bool CEqualStrataInfoDialog::RenameMember(int row, const QString& label)
{
    QListWidgetItem* item = m_pMembers->item(row);
    if (!item || RefuseUnwritableLabel(Cp1252FromQt(label)))
        return false;
    if (!m_pDoc->ModifyMemberLabel(m_pSet, row, Cp1252FromQt(label))) {
        ReportRefusedLabel(m_pDoc);
        return false;
    }
    // Taken from the set rather than from the typed text, so the list shows the label as it is
    // stored.
    item->setText(QtFromCp1252(m_pSet->m_memberLabels[static_cast<std::size_t>(row)]));
    return true;
}

int CEqualStrataInfoDialog::RunSplitDialog(CSplitStratumDialog& dialog) { return dialog.exec(); }

bool CEqualStrataInfoDialog::RemoveSelected()
{
    // Acts on the member whose comment is shown; with none shown there is nothing to split off.
    const int row = CommentRow();
    if (row < 0)
        return false;
    // The comment typed for the member goes with it.
    StoreComment();
    // The roundness comes from the controls, not from the set, since changes made there reach the
    // set only in OnOK.
    CSplitStratumDialog dialog(m_pDoc, m_pSet, row, m_pRoundness->GetHorizontal(), m_pRoundness->GetVertical(), this);
    if (RunSplitDialog(dialog) != QDialog::Accepted)
        return false;
    // Reset before the item is deleted below; otherwise the next selection change or OnOK would
    // use a pointer to a deleted item.
    m_pCommentItem = nullptr;
    m_pComment->clear();
    m_pComment->setEnabled(false);
    {
        // No member is shown after the split until the user selects one.
        const QSignalBlocker quiet(m_pMembers);
        // Removes the row that was passed to the split dialog as the member index, so that list
        // rows and member indexes still match.
        delete m_pMembers->takeItem(row);
        m_pMembers->clearSelection();
    }
    m_pMembers->scrollToTop();
    if (m_pMembers->count() <= 1)
        m_pRemove->setEnabled(false);
    return true;
}

void CEqualStrataInfoDialog::OnOK()
{
    // The comment being edited has not been stored yet if its member is still selected, and it has
    // to be in before the commit.
    StoreComment();
    HM_Hint hint;
    const int h = m_pRoundness->GetHorizontal();
    const int v = m_pRoundness->GetVertical();
    // The number of rows decides: with two or more the set stays and only a changed roundness is
    // applied; with one it is dissolved.
    if (m_pMembers->count() > 1) {
        if (h != m_pSet->m_nRoundX || v != m_pSet->m_nRoundY) {
            m_pDoc->ApplyCommand(Cmd_ModifyStratum::Edit(m_pSet, Cmd_ModifyStratum::ROUNDNESS, std::string(),
                                                         std::string(), h, v));
        }
    } else {
        // The last member becomes an ordinary stratum with all the set's relations.
        HM_SplitRequest request;
        request.pSet = m_pSet;
        request.nMember = 0;
        request.nRoundX = h;
        request.nRoundY = v;
        // Hands all the set's relations to the request, which the remaining stratum is to take
        // over.
        HM_SetRelationTargets(m_pSet, request.earlierThan, request.laterThan);
        request.bContemporary = true;
        request.bDissolve = true;
        HMCStratum* stratum = HM_SplitMember(*m_pDoc, request);
        if (!stratum) {
            ReportPendingError(m_pDoc);
            // The transaction and the dialog both stay open after a failure, so Cancel can still
            // undo everything done so far.
            return;
        }
        hint.m_nHintFlags |= HINT_SELECT_STRATUM | HINT_SELECT_RELATION;
        hint.m_hintObjects.push_back(stratum);
        hint.m_hintRelations.push_back(nullptr);
    }
    EndTransactionWithHint(true, &hint);
    accept();
}

void CEqualStrataInfoDialog::reject()
{
    // The transaction may be gone already or never have been opened, and aborting it needs one.
    if (m_transaction)
        EndTransactionWithHint(false);
    CExDialog::reject();
}

void CEqualStrataInfoDialog::EndTransactionWithHint(bool commit, HM_Hint* hint)
{
    if (commit) {
        m_transaction->Commit();
    } else {
        m_transaction->Abort();
        // The rollback puts the segments back; their routing tracks are worked out again.
        m_pDoc->UpdateChangedRouting();
    }
    // Ended before the views get their hint. The empty optional also tells the destructor and
    // reject that nothing is left to abort.
    m_transaction.reset();
    HM_Hint redraw;
    SendEditHint(m_pDoc, hint ? *hint : redraw);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/DialogSupport.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "render/QtText.h"
#include "dialogs/ContextHelp.h"
#include "document/CHarrisMatrixDoc.h"
#include "platform/Codepage.h"
#include "platform/UserServices.h"

namespace {
// A list entry that sorts by its label in natural order: 2 before 10, as people number strata.
class CLabelItem : public QListWidgetItem {
public:
    // The base class is built before the member, so the label is converted for display before
    // std::move takes its text.
    explicit CLabelItem(std::string label) : QListWidgetItem(QtFromCp1252(label)), m_strLabel(std::move(label)) {}
    bool operator<(const QListWidgetItem& other) const override
    {
        // Natural order needs the stored label of both items; an item of another type in the same
        // list is compared by Qt's own rule.
        if (auto* item = dynamic_cast<const CLabelItem*>(&other))
            return Cp1252NaturalLess(m_strLabel, item->m_strLabel);
        return QListWidgetItem::operator<(other);
    }

private:
    std::string m_strLabel;
};
}  // namespace

QListWidgetItem* AddStratumItem(QListWidget* list, HMCStratum* stratum, bool icon)
{
    auto* item = new CLabelItem(stratum->GetJoinedLabel());
    // The pointer is stored as an integer that StratumOf casts back. The item does not own the
    // stratum, so an item that outlives its stratum holds a dangling pointer.
    item->setData(Qt::UserRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(stratum)));
    if (icon) {
        // Being static, the icon is built once, on the first call that asks for it, and shared by
        // later items.
        static const QIcon listIcon(QStringLiteral(":/dialogs/listitem.svg"));
        if (!listIcon.isNull())
            item->setIcon(listIcon);
    }
    // Added last, when label and data are complete. A sorted list may place the item at any row,
    // which is why the item is returned and not a row number.
    list->addItem(item);
    return item;
}

HMCStratum* StratumOf(const QListWidgetItem* item)
{
    // A null item, such as the current item of an empty list, gives a null stratum, so callers can
    // pass it without a check of their own.
    return item ? reinterpret_cast<HMCStratum*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

int RowOfStratum(const QListWidget* list, const HMCStratum* stratum)
{
    // Compares pointers, not labels, so two strata with the same label stay distinct; the first
    // match wins.
    for (int i = 0; i < list->count(); ++i)
        if (StratumOf(list->item(i)) == stratum)
            return i;
    return -1;
}

void FillRelationLists(HMCStratum* stratum, QListWidget* earlierThan, QListWidget* laterThan, QListWidget* contemporary)
{
    // The lists read from this stratum's side: if 5 has 3 among its later relations, 3 goes under
    // "is earlier than", because 5 is earlier than 3. Nothing is cleared first, so filling the
    // same lists twice doubles the entries.
    for (HMCRelation* r : stratum->m_laterRelations)
        AddStratumItem(earlierThan, r->m_pLater, true);
    for (HMCRelation* r : stratum->m_earlierRelations)
        AddStratumItem(laterThan, r->m_pEarlier, true);
    // A stratum without a contemporary group adds nothing here. The group's members include the
    // stratum itself, which is skipped.
    if (stratum->m_pConRelation)
        for (HMCStratum* member : stratum->m_pConRelation->m_members)
            if (member != stratum)
                AddStratumItem(contemporary, member, true);
}

QListWidget* NewStratumList(QWidget* parent, int id, bool multiSelect)
{
    auto* list = new QListWidget(parent);
    CContextHelp::SetControlId(list, id);
    // Sorting goes through CLabelItem::operator<, so items added by AddStratumItem appear in
    // natural order.
    list->setSortingEnabled(true);
    list->setIconSize(QSize(16, 16));
    list->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    return list;
}

void FitGridToDiagram(CHarrisMatrixDoc* doc, HM_Hint& hint)
{
    auto [positions, levels] = doc->GetContentExtent();
    if (positions != doc->m_nPositions || levels != doc->m_nLevels) {
        doc->SetGridSize(positions, levels);
        hint.m_nHintFlags |= HINT_GRID_RESIZED;
        // Read back from the document after SetGridSize, so the hint carries the size the document
        // really holds.
        hint.m_nNewPositions = doc->m_nPositions;
        hint.m_nNewLevels = doc->m_nLevels;
    }
}

void SendEditHint(CHarrisMatrixDoc* doc, HM_Hint& hint)
{
    // The fit comes before the views are told, so that a new grid size and the redraw reach them
    // in one hint.
    FitGridToDiagram(doc, hint);
    hint.m_nHintFlags |= HINT_REDRAW;
    doc->UpdateAllViews(nullptr, 0, &hint);
}

bool ReportPendingError(CHarrisMatrixDoc* doc)
{
    if (!doc->m_pError)
        return false;
    doc->ReportError(true);
    return true;
}

QGridLayout* BuildRelationLists(QWidget* parent, QListWidget* lists[3])
{
    // Each caption has its own mnemonic letter (e, a, n), and setBuddy below sends that key to the
    // list under the caption.
    static const char* const captions[3] = {"is &earlier than", "is l&ater than", "co&ntemporary with"};
    // The grid has no parent yet, so the caller must put it into a layout; the labels and lists
    // already belong to the parent widget.
    auto* grid = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(QObject::tr(captions[i]), parent);
        CContextHelp::SetControlId(caption, 1100 + i);
        lists[i] = NewStratumList(parent, 1103 + i, false);
        caption->setBuddy(lists[i]);
        grid->addWidget(caption, 0, i);
        grid->addWidget(lists[i], 1, i);
    }
    return grid;
}

QString CommentForEdit(const std::string& stored)
{
    QString text = QtFromCp1252(stored);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string CommentFromEdit(const QString& edited, const QString& shown, const std::string& stored)
{
    // Guards comments with bare line feeds: a stored "a\nb" comes back unchanged if left alone,
    // but after an edit to "a\nbc" it is saved as "a\r\nbc".
    if (edited == shown)
        return stored;
    QString text = edited;
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return Cp1252FromQt(text);
}

void ReportRefusedLabel(CHarrisMatrixDoc* doc)
{
    // A pending error gives the precise reason, so the general message below is only used when
    // there is none.
    if (ReportPendingError(doc))
        return;
    HM_GetUserServices().MessageBox(
        Cp1252FromQt(QObject::tr("The label does not fit where the stratum stands: the boxes to its right cannot move "
                                 "further. Move the stratum or its neighbours first.")),
        MB_OK | MB_ICONWARNING, 0);
}

bool RefuseUnwritableLabel(const std::string& label)
{
    // An empty reason means the label is acceptable; otherwise the reason itself is the message
    // shown.
    const std::string why = HMC_LabelRefusal(label);
    if (why.empty())
        return false;
    HM_GetUserServices().MessageBox(why, MB_OK | MB_ICONWARNING, 0);
    return true;
}

QPlainTextEdit* NewCommentEdit(QWidget* parent, int id)
{
    auto* edit = new QPlainTextEdit(parent);
    CContextHelp::SetControlId(edit, id);
    edit->setTabChangesFocus(true);
    // The height follows the font: a line spacing of 16 pixels gives 64, frame included.
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 4);
    return edit;
}

void AddCaptionedField(QGridLayout* grid, int row, QLabel* caption, QWidget* field)
{
    caption->setBuddy(field);
    caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(caption, row, 0);
    grid->addWidget(field, row, 1);
}

// Only Cancel is connected here. The caller must connect the returned OK button, which lets it
// check the input before it accepts the dialog.
QPushButton* AddOkCancel(QDialog* dialog, QLayout* layout)
{
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    CContextHelp::SetControlId(ok, IDOK);
    CContextHelp::SetControlId(cancel, IDCANCEL);
    ok->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return ok;
}

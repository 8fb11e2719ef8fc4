// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/CHeuristicsDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "render/QtText.h"
#include "platform/StringTable.h"

namespace {
// Edits a table of 50 passes, each with one of four heuristics. The cells hold names, not numbers:
// OnInitDialog turns the stored values into names, the delegate replaces a name by another, and
// accept() turns the names back into values. Until accept() runs, m_nHeuristic keeps what the
// constructor copied, so Cancel discards the edits.
enum : unsigned { IDS_BARYCENTER = 6018 };

// Loads strings 6018 to 6021. Their order fixes the numbering, as a heuristic's value is its
// position in this list plus one.
QStringList Names()
{
    QStringList names;
    for (unsigned i = 0; i < 4; ++i)
        names << QtFromCp1252(HM_LoadString(IDS_BARYCENTER + i));
    return names;
}

// The drop-down list over a "Heuristic" cell: opens at once, commits a choice when it closes,
// on Enter or when the focus leaves; Escape cancels.
class CHeuristicDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("heuristicChoice"));
        combo->addItems(Names());
        // The signal reports a choice by the user, even of the entry already shown, so picking the
        // same name closes the list too. The cast is needed because createEditor is const while
        // the delegate's signals are not.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            auto* self = const_cast<CHeuristicDelegate*>(this);
            emit self->commitData(combo);
            emit self->closeEditor(combo);
        });
        // The view places and shows the editor only after this method has returned, so the list
        // opens from the event loop. With the combo box as context, the call is dropped if the box
        // is destroyed first.
        QTimer::singleShot(0, combo, [combo] {
            if (combo->isVisible())
                combo->showPopup();
        });
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        // findText gives -1 for an unknown text, and the first entry is then shown.
        combo->setCurrentIndex(std::max(0, combo->findText(index.data().toString())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Stores the name itself, which accept() later looks up in the same list of names.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        editor->setGeometry(option.rect);  // exactly over the cell
    }
};
}  // namespace

QString CHeuristicsDialog::HeuristicName(int32_t value)
{
    const QStringList names = Names();
    // Values 1 to 3 select the first three names. Everything else, such as 0, 4 or 7, shows the
    // fourth.
    return value >= 1 && value <= 3 ? names[value - 1] : names[3];
}

CHeuristicsDialog::CHeuristicsDialog(const int32_t* heuristics, int32_t passes, QWidget* parent)
    : CExDialog(28426, parent), m_nPasses(passes)
{
    // The caller's array must hold at least 50 values, whatever the number of passes.
    std::copy(heuristics, heuristics + 50, m_nHeuristic);
    setWindowTitle(QStringLiteral("Configure the Heuristics for Crossings"));
    m_pList = Control(new QTableWidget(50, 2), 1073);
    m_pList->setHorizontalHeaderLabels({QStringLiteral("Pass"), QStringLiteral("Heuristic")});
    m_pList->verticalHeader()->hide();
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click on the focused row's "Heuristic" cell opens the drop-down list.
    m_pList->setEditTriggers(QAbstractItemView::SelectedClicked);
    // A view does not take ownership of its delegate, so the table is given as parent to delete
    // it.
    m_pList->setItemDelegateForColumn(1, new CHeuristicDelegate(m_pList));
    m_pList->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pList->horizontalHeader()->setSectionsClickable(false);
    m_pList->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignCenter);
    m_pList->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pList->setMinimumSize(240, 260);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    Control(buttons->button(QDialogButtonBox::Ok), 1);
    Control(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &CHeuristicsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pList);
    layout->addWidget(buttons);
}

bool CHeuristicsDialog::OnInitDialog()
{
    // Always 50 rows, whatever the pass count.
    for (int i = 0; i < 50; ++i) {
        auto* pass = new QTableWidgetItem(QString::number(i + 1));
        pass->setTextAlignment(Qt::AlignCenter);
        // Without the editable flag the pass number cannot be changed; only the name beside it
        // can.
        pass->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_pList->setItem(i, 0, pass);
        auto* name = new QTableWidgetItem(HeuristicName(m_nHeuristic[i]));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        m_pList->setItem(i, 1, name);
    }
    SizeColumns();
    return true;
}

void CHeuristicsDialog::SizeColumns()
{
    const QFontMetrics fm = m_pList->horizontalHeader()->fontMetrics();
    const int first = fm.horizontalAdvance(QStringLiteral("Pass")) + 15;
    const int border = m_pList->frameWidth();
    // The second column takes the width that is left. With a table 300 wide, a frame of 1, a first
    // column of 45 and a scroll bar of 16 it gets 300 - 4 - 45 - 16 = 235. In a narrow table it
    // keeps room for its heading instead.
    const int second = std::max(m_pList->width() - 4 * border - first - m_pList->verticalScrollBar()->sizeHint().width(),
                                fm.horizontalAdvance(QStringLiteral("Heuristic")) + 15);
    m_pList->setColumnWidth(0, first);
    m_pList->setColumnWidth(1, second);
}

void CHeuristicsDialog::resizeEvent(QResizeEvent* event)
{
    CExDialog::resizeEvent(event);
    // The header sections have a fixed size mode and do not follow the table, so the widths are
    // computed again at each resize.
    SizeColumns();
}

void CHeuristicsDialog::EditRow(int row)
{
    // The cell is made current first because accept() writes an open list's choice to the current
    // index. The row must be from 0 to 49, and OnInitDialog must have created its items.
    m_pList->setCurrentCell(row, 1);
    m_pList->editItem(m_pList->item(row, 1));
}

void CHeuristicsDialog::accept()
{
    // An open drop-down list first gives its choice to the cell.
    if (auto* open = m_pList->findChild<QComboBox*>(QStringLiteral("heuristicChoice")); open && open->isVisible())
        m_pList->itemDelegateForColumn(1)->setModelData(open, m_pList->model(), m_pList->currentIndex());
    const QStringList names = Names();
    for (int i = 0; i < 50; ++i) {
        // Position plus one gives the value, so the third name becomes 3. A stored 0 or 7 was
        // shown as the fourth name and therefore comes back as 4 on OK. A text that is not among
        // the names leaves the old value in place.
        const int found = names.indexOf(m_pList->item(i, 1) ? m_pList->item(i, 1)->text() : QString());
        if (found >= 0)
            m_nHeuristic[i] = found + 1;
    }
    // Closes the dialog last, so that the array is complete when the caller regains control.
    CExDialog::accept();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CCheckRecordDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppSettings.h"
#include "render/QtText.h"
#include "document/CHarrisMatrixDoc.h"
#include "platform/SettingsStore.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"
#include "view/CHarrisMatrixView.h"

namespace {
// Runs the record check on the diagram of a view and lists the findings in a window that stays
// open beside it. RunCheck gathers the options from the switches and label fields, keeps the
// findings and fills the list in the same order, so a list row is also the index into m_findings.
// A stamp of the document taken with each run tells, when the window becomes active again, whether
// the report is out of date. The switches are kept in the settings store.
std::vector<std::string> Labels(const QLineEdit* edit)
{
    std::vector<std::string> labels;
    // " 12, 13 ,,14" gives "12", "13" and "14": blanks around a label are cut and empty parts
    // dropped.
    for (const QString& part : edit->text().split(','))
        if (const QString label = part.trimmed(); !label.isEmpty())
            labels.push_back(Cp1252FromQt(label));
    return labels;
}

std::string Section() { return HM_LoadString(IDS_SECTION_RECORD_CHECK); }
}  // namespace

CCheckRecordDialog::CCheckRecordDialog(CHarrisMatrixView* view) : CExDialog(IDD, view), m_pView(view)
{
    setWindowTitle(tr("Check Record"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);

    auto* rules = new QGroupBox(tr("Rules"), this);
    auto* grid = new QGridLayout(rules);
    const auto& all = HM_RecordCheckRules();
    for (std::size_t i = 0; i < all.size(); ++i) {
        auto* box = Control(new QCheckBox(QtFromCp1252(HM_LoadString(all[i]->GetTitleId())), rules),
                            IDC_RULE_FIRST + static_cast<int>(i));
        // The rule's name ties the switch to its rule: it is the key in the settings and the entry
        // in the disabled set.
        box->setProperty("rule", QString::fromLatin1(all[i]->GetName()));
        // Two columns, filled row by row: switch 3 goes to row 1, column 1.
        grid->addWidget(box, static_cast<int>(i / 2), static_cast<int>(i % 2));
        // A toggled switch is stored at once, but the report changes only with the next check.
        connect(box, &QCheckBox::toggled, this, [this] { SaveSwitches(); });
        m_switches.push_back(box);
    }
    layout->addWidget(rules);

    auto* marks = new QFormLayout;
    m_pTop = Control(new QLineEdit(this), IDC_TOP);
    m_pBottom = Control(new QLineEdit(this), IDC_BOTTOM);
    m_pTop->setPlaceholderText(tr("the units of the first level"));
    m_pBottom->setPlaceholderText(tr("the units of the last level"));
    marks->addRow(tr("&Top units:"), m_pTop);
    marks->addRow(tr("&Bottom units:"), m_pBottom);
    layout->addLayout(marks);

    auto* run = Control(new QPushButton(tr("C&heck"), this), IDC_RUN);
    // Enter in one of the label fields runs the check.
    run->setDefault(true);
    auto* runRow = new QHBoxLayout;
    runRow->addWidget(run);
    runRow->addStretch(1);
    layout->addLayout(runRow);

    // The report as the Info window lists an import's problems: a line of text above the list.
    m_pSummary = Control(new QLabel(this), IDC_SUMMARY);
    m_pSummary->setWordWrap(true);
    m_pReport = Control(new QListWidget(this), IDC_REPORT);
    m_pReport->setWordWrap(false);
    // Uniform heights spare the list from measuring each line, which holds because the lines do
    // not wrap.
    m_pReport->setUniformItemSizes(true);
    m_pReport->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_pSummary);
    layout->addWidget(m_pReport, 1);

    auto* copy = Control(new QPushButton(tr("&Copy"), this), IDC_COPY);
    m_pRemove = Control(new QPushButton(tr("&Remove redundant relations"), this), IDC_REMOVE_REDUNDANT);
    auto* close = Control(new QPushButton(tr("Close"), this), IDC_CLOSE);
    // Qt makes push buttons in a dialog auto-default, so a focused one would take over Enter from
    // the Check button.
    for (QPushButton* b : {copy, m_pRemove, close})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy);
    buttons->addWidget(m_pRemove);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(run, &QPushButton::clicked, this, [this] { RunCheck(); });
    connect(m_pReport, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { ShowLine(m_pReport->row(item)); });
    connect(copy, &QPushButton::clicked, this, [this] { CopyReport(); });
    connect(m_pRemove, &QPushButton::clicked, this, [this] { RemoveRedundant(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    resize(640, 540);
}

bool CCheckRecordDialog::OnInitDialog()
{
    const ISettingsStore& store = HM_GetSettingsStore();
    for (QCheckBox* box : m_switches) {
        // Without the blocker the first changed box would call SaveSwitches, which writes the
        // whole row of boxes and would overwrite stored values not read yet.
        const QSignalBlocker quiet(box);
        // A rule without a stored value is switched on.
        box->setChecked(store.GetProfileInt(Section(), box->property("rule").toString().toStdString(), 1) != 0);
    }
    RunCheck();
    return true;
}

QCheckBox* CCheckRecordDialog::RuleSwitch(const std::string& rule) const
{
    for (QCheckBox* box : m_switches)
        if (box->property("rule").toString().toStdString() == rule)
            return box;
    // Null for a name that belongs to no switch.
    return nullptr;
}

void CCheckRecordDialog::SaveSwitches() const
{
    ISettingsStore& store = HM_GetSettingsStore();
    for (const QCheckBox* box : m_switches)
        store.WriteProfileInt(Section(), box->property("rule").toString().toStdString(), box->isChecked() ? 1 : 0);
}

HM_CheckOptions CCheckRecordDialog::Options() const
{
    HM_CheckOptions options;
    // Options name the rules to leave out, so a checked box adds nothing.
    for (const QCheckBox* box : m_switches)
        if (!box->isChecked())
            options.disabled.insert(box->property("rule").toString().toStdString());
    options.topLabels = Labels(m_pTop);
    options.bottomLabels = Labels(m_pBottom);
    return options;
}

// A cheap fingerprint of the document, compared but not dereferenced. The counts are cast to
// pointers so that they fit in one vector with the addresses. The heads of the undo and redo lists
// matter when the counts agree: one step undone and another edit made leaves the undo count as it
// was, but with a different head. Without a document the stamp is empty.
std::vector<const void*> CCheckRecordDialog::DocumentStamp() const
{
    const CHarrisMatrixDoc* doc = m_pView ? m_pView->GetDocument() : nullptr;
    if (!doc)
        return {};
    auto count = [](std::size_t n) { return reinterpret_cast<const void*>(n); };
    return {doc,
            count(doc->m_undoList.GetCount()),
            doc->m_undoList.IsEmpty() ? nullptr : doc->m_undoList.GetHead(),
            count(doc->m_redoList.GetCount()),
            doc->m_redoList.IsEmpty() ? nullptr : doc->m_redoList.GetHead(),
            count(doc->m_nodeList.GetCount()),
            count(doc->m_relationList.GetCount()),
            count(doc->m_groupList.GetCount())};
}

void CCheckRecordDialog::changeEvent(QEvent* event)
{
    CExDialog::changeEvent(event);
    // The event comes when the window loses activation too, hence the test for being active.
    // Before initialization the switches are not loaded, so a check would run with the wrong
    // rules.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && IsInitialized() &&
        DocumentStamp() != m_stamp) {
        // The selection is restored by row number, since the findings themselves are replaced. If
        // the new report is shorter than that row, nothing is selected again.
        const int row = m_pReport->currentRow();
        RunCheck();
        if (row >= 0 && row < m_pReport->count())
            m_pReport->setCurrentRow(row);
    }
}

void CCheckRecordDialog::RunCheck()
{
    m_findings.clear();
    m_pReport->clear();
    // Set before the early return, so that a missing document is recorded as well and does not
    // cause a new run at each activation.
    m_stamp = DocumentStamp();
    if (!m_pView || !m_pView->GetDocument())
        return;
    {
        // The inner block ends the wait cursor as soon as the check is done.
        CWaitCursor wait;
        m_findings = HM_CheckRecord(*m_pView->GetDocument(), Options());
    }
    QStringList lines;
    lines.reserve(static_cast<int>(m_findings.size()));
    bool redundant = false;
    for (const HM_CheckFinding& f : m_findings) {
        lines.push_back(QtFromCp1252(f.text));
        // One finding that carries a relation is enough to enable the Remove button.
        redundant = redundant || f.relation;
    }
    m_pReport->addItems(lines);
    m_pSummary->setText(m_findings.empty()
                            ? tr("The check found nothing to look at.")
                            : tr("Findings: %1. Double-click a line to see its strata in the diagram.")
                                  .arg(m_findings.size()));
    m_pRemove->setEnabled(redundant);
}

QString CCheckRecordDialog::SummaryText() const { return m_pSummary->text(); }

bool CCheckRecordDialog::ShowLine(int row)
{
    // The row is tested against the findings rather than the list, because the findings are what
    // it indexes.
    if (!m_pView || row < 0 || static_cast<std::size_t>(row) >= m_findings.size())
        return false;
    // When the view cannot show the strata, it is not scrolled either.
    if (!m_pView->ShowStrata(m_findings[static_cast<std::size_t>(row)].strata))
        return false;
    // The strata are not to be hidden behind this window, as Find keeps its finds in view.
    m_pView->ScrollFoundClearOf(frameGeometry());
    return true;
}

void CCheckRecordDialog::CopyReport()
{
    // The text comes from the findings, not from the selection: the whole report is copied, one
    // finding per line.
    QString text;
    for (const HM_CheckFinding& f : m_findings)
        text += QtFromCp1252(f.text) + '\n';
    QApplication::clipboard()->setText(text);
}

void CCheckRecordDialog::RemoveRedundant()
{
    if (!m_pView)
        return;
    m_pView->RemoveRedundantRelations();
    // The old findings may describe relations that are gone now. The new run also renews the
    // stamp, so the next activation does not check again for this change.
    RunCheck();
}

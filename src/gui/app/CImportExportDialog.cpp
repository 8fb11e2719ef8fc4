// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CImportExportDialog.h"

#include <QLabel>

#include "render/QtText.h"
#include "platform/StringTable.h"

namespace {
// The one answer shared by all dialogs, created on first use. While it is empty, DoModal asks the
// user.
CImportExportDialog::Answer& TestAnswer()
{
    static CImportExportDialog::Answer answer;
    return answer;
}

// A text of the string table, or the literal when the table has none.
QString Text(unsigned id, const char* fallback)
{
    std::string s = HM_LoadString(id);
    return QtFromCp1252(s.empty() ? std::string(fallback) : s);
}
}  // namespace

CImportExportDialog::CImportExportDialog(bool import, QWidget* parent) : QFileDialog(parent), m_bImport(import)
{
    setObjectName(import ? "importDialog" : "exportDialog");
    // Qt's own dialog also has the child labels and fields that are looked up by name at the end
    // of this constructor.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ReadOnly, false);
    if (import) {
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::ExistingFile);
    } else {
        setAcceptMode(QFileDialog::AcceptSave);
        // Lets the user type the name of a file that does not exist yet.
        setFileMode(QFileDialog::AnyFile);
    }
    setWindowTitle(import ? Text(1901, "Import") : Text(2007, "Export"));
    setLabelText(QFileDialog::Accept, import ? Text(1905, "&Import") : Text(2011, "&Export"));
    setLabelText(QFileDialog::Reject, import ? Text(1906, "Cancel") : Text(2012, "Cancel"));
    setLabelText(QFileDialog::LookIn, import ? Text(1902, "Look &in:") : Text(2008, "Look &in:"));
    setLabelText(QFileDialog::FileName, import ? Text(1903, "File &name:") : Text(2009, "File &name:"));
    setLabelText(QFileDialog::FileType, import ? Text(1904, "Files of &type:") : Text(2010, "Files of &type:"));
    // The mnemonics of the labels lead to their fields, as the file name's does already.
    for (auto [label, field] : {std::pair{"lookInLabel", "lookInCombo"}, std::pair{"fileTypeLabel", "fileTypeCombo"}})
        if (auto* l = findChild<QLabel*>(label))
            l->setBuddy(findChild<QWidget*>(field));
}

void CImportExportDialog::SetFilters(const std::vector<std::string>& names)
{
    QStringList filters;
    for (const std::string& name : names) {
        // Patterns are listed with ";" between them, as the string table has them; Qt's file
        // dialog separates them with blanks.
        QString filter = QtFromCp1252(name);
        // Only the last bracket holds patterns, so a ";" earlier in the name stays: "A;B
        // (*.x;*.y)" becomes "A;B (*.x *.y)". Without a bracket the entry is left as it is.
        const qsizetype open = filter.lastIndexOf('(');
        if (open >= 0)
            filter.replace(open, filter.size() - open, filter.mid(open).replace(';', ' '));
        filters << filter;
    }
    setNameFilters(filters);
    if (!filters.isEmpty())
        selectNameFilter(filters.front());
}

int CImportExportDialog::GetFilterIndex() const
{
    // Looks up the text as converted by SetFilters. The third entry is found at 2 and returned as
    // 3; a text not in the list gives 1. Of two equal entries the first is reported.
    const int i = static_cast<int>(nameFilters().indexOf(selectedNameFilter()));
    return i < 0 ? 1 : i + 1;
}

QString CImportExportDialog::GetPathName() const
{
    // Both file modes allow a single file, so the first entry is the whole choice; no selection
    // gives an empty string.
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.front();
}

bool CImportExportDialog::DoModal()
{
    // The test's function gets this dialog, set up as the user would see it, and its result stands
    // for OK or Cancel; exec is not run.
    if (TestAnswer())
        return TestAnswer()(*this);
    return exec() == QDialog::Accepted;
}

// Stays in force for later dialogs until replaced; passing an empty function brings back the real
// dialog.
void CImportExportDialog::SetTestAnswer(Answer answer) { TestAnswer() = std::move(answer); }

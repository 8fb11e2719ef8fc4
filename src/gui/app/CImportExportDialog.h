// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file dialog of the Import and Export commands: Qt's own dialog (not the desktop's, whose
// texts cannot be set) with the commands' title, button and label texts and their filter lists.
#include <QFileDialog>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CImportExportDialog : public QFileDialog {
    Q_OBJECT
public:
    // `import`: an open dialog for an existing file; otherwise a save dialog that asks before
    // replacing a file.
    CImportExportDialog(bool import, QWidget* parent = nullptr);

    // The filter entries, "Name (*.ext)" each, in order; the first one is selected.
    void SetFilters(const std::vector<std::string>& names);
    // The 1-based index of the chosen filter entry.
    int GetFilterIndex() const;
    // The chosen file's path as typed (no extension added).
    QString GetPathName() const;

    // Shows the dialog; true for OK. A test may answer instead of the user.
    bool DoModal();
    using Answer = std::function<bool(CImportExportDialog&)>;
    static void SetTestAnswer(Answer answer);

    bool IsImport() const { return m_bImport; }

private:
    bool m_bImport;
};

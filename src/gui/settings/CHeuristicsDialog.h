// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Configure the Heuristics for Crossings": the crossing heuristic of each of the 50 passes, in
// a two-column list whose "Heuristic" cell opens a drop-down list of the four heuristics.
#include <cstdint>

#include "dialogs/CExDialog.h"

class QTableWidget;

class CHeuristicsDialog : public CExDialog {
    Q_OBJECT
public:
    CHeuristicsDialog(const int32_t* heuristics, int32_t passes, QWidget* parent);

    // The list (control 1073).
    QTableWidget* List() const { return m_pList; }
    // The values after OK: each row's text chosen among the four names; a text that is none of
    // them leaves the row's value as it was.
    const int32_t* GetHeuristics() const { return m_nHeuristic; }
    // Opens the drop-down list over a row's "Heuristic" cell, as a click on it does.
    void EditRow(int row);

    static QString HeuristicName(int32_t value);
    void accept() override;

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SizeColumns();

    int32_t m_nHeuristic[50];
    int32_t m_nPasses;
    QTableWidget* m_pList;
};

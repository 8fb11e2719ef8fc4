// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the editing dialogs share: lists of strata, the relation lists of a stratum, and the
// change hint that ends an edit.
#include <QString>
#include <cstdint>
#include <string>

#include "platform/DrawingContext.h"  // HM_MulDiv, which the dialogs' previews scale with

class CHarrisMatrixDoc;
class HM_Hint;
class HMCStratum;
class QListWidget;
class QListWidgetItem;
class QDialog;
class QWidget;


// A list item naming a stratum, with the stratum as its data (and the list icon when asked).
QListWidgetItem* AddStratumItem(QListWidget* list, HMCStratum* stratum, bool icon = false);
HMCStratum* StratumOf(const QListWidgetItem* item);
// The row of the item naming the stratum, -1 when none.
int RowOfStratum(const QListWidget* list, const HMCStratum* stratum);
// Fills the three read-only lists of a stratum or equal set: the strata it is earlier than, later
// than, and the other members of its contemporary group.
void FillRelationLists(HMCStratum* stratum, QListWidget* earlierThan, QListWidget* laterThan, QListWidget* contemporary);
// A read-only list of strata as the info dialogs show them: small icons, sorted.
QListWidget* NewStratumList(QWidget* parent, int id, bool multiSelect);

// Fits the grid to the content, adding the grid-size flag and the new size to the hint when it
// changed.
void FitGridToDiagram(CHarrisMatrixDoc* doc, HM_Hint& hint);
// FitGridToDiagram, then adds the redraw flag and tells every view of the document.
void SendEditHint(CHarrisMatrixDoc* doc, HM_Hint& hint);
// Shows the document's pending error and clears it; false when none was pending.
bool ReportPendingError(CHarrisMatrixDoc* doc);

class QGridLayout;
class QLabel;
class QLayout;
class QPlainTextEdit;
class QPushButton;
// A comment edit of the info dialogs: several lines, Tab moves on.
QPlainTextEdit* NewCommentEdit(QWidget* parent, int id);
// A right-aligned caption and its field in a row of a grid; the caption's mnemonic goes to it.
void AddCaptionedField(QGridLayout* grid, int row, QLabel* caption, QWidget* field);
// OK (id 1, the default) and Cancel (id 2) at the bottom right; returns OK; Cancel rejects.
QPushButton* AddOkCancel(QDialog* dialog, QLayout* layout);
// The three captioned relation lists of the info dialogs (1100/1103 "is earlier than", 1101/1104
// "is later than", 1102/1105 "contemporary with"), side by side; the lists are returned in that
// order.
QGridLayout* BuildRelationLists(QWidget* parent, QListWidget* lists[3]);

// The comment as an edit control shows it (line feeds only), and back: the stored bytes are kept
// as they were when the shown text is unchanged, otherwise lines end with CR LF.
QString CommentForEdit(const std::string& stored);
std::string CommentFromEdit(const QString& edited, const QString& shown, const std::string& stored);
// Shows why a label was refused: the document's pending error (cleared), or, as a longer label
// that cannot push its right neighbours aside leaves none, that it does not fit.
void ReportRefusedLabel(CHarrisMatrixDoc* doc);
// A typed label that the files cannot carry (empty, too long) is refused with a message that
// names the limit; true when refused.
bool RefuseUnwritableLabel(const std::string& label);

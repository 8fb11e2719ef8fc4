// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Help ▸ About: the program's icon, name and version, its licence and the Qt it runs on.
#include <QDialog>

class CAboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDialog(QWidget* parent = nullptr);
};

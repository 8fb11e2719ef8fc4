// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CAboutDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtGlobal>

#include "app/CommandIds.h"
#include "app/Version.h"
#include "render/QtText.h"
#include "platform/StringTable.h"

namespace {
// The string table holds Windows-1252 text, which Qt needs converted to its own strings.
QString S(unsigned id) { return QtFromCp1252(HM_LoadString(id)); }
}  // namespace

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("100");
    setWindowTitle(S(IDS_ABOUT_TITLE));
    auto* outer = new QVBoxLayout(this);
    // Created without a parent; addLayout below hands it to the outer layout, which then owns it.
    auto* row = new QHBoxLayout;
    outer->addLayout(row);

    auto* icon = new QLabel(this);
    icon->setObjectName("icon");
    // From the vector image, at the screen's own pixels.
    icon->setPixmap(QIcon(":/velmor.svg").pixmap(64, 64));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);

    auto* texts = new QVBoxLayout;
    // The stretch of 1 gives extra width to the texts, while the icon keeps its own.
    row->addLayout(texts, 1);
    auto* name = new QLabel(QString("<b>%1</b>").arg(S(IDS_APP_NAME)), this);
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    name->setFont(big);
    texts->addWidget(name);
    // The version line, selectable so that it can be copied into a report.
    auto* version = new QLineEdit(S(IDS_APP_NAME) + " Version " + QString::fromStdString(HM_VersionText()), this);
    version->setObjectName("8000");
    // Read-only blocks editing but still allows selecting and copying.
    version->setReadOnly(true);
    version->setFrame(false);
    version->setMinimumWidth(300);
    texts->addWidget(version);
    auto* licence = new QLabel(S(IDS_APP_LICENCE), this);
    licence->setObjectName("licence");
    licence->setWordWrap(true);
    texts->addWidget(licence);
    // QT_VERSION_STR is the Qt the program was built with, qVersion() the one loaded at run time;
    // they can differ with shared libraries. They fill the text's two placeholders in that order.
    auto* qt = new QLabel(S(IDS_APP_QT_VERSION).arg(QT_VERSION_STR, qVersion()), this);
    qt->setObjectName("qt");
    texts->addWidget(qt);
    // Takes up spare height, so the texts stay together at the top.
    texts->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    outer->addWidget(buttons);
}

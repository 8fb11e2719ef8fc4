// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/CMainStatusBar.h"
#include "app/CProgressCancel.h"

// While a long layout asks whether to stop, only the Cancel button and Esc get through: a click
// anywhere else must not reach the window (it could change the document the layout reads).
TEST(ProgressCancel, OnlyTheButtonAndEscReachTheProgram)
{
    CMainStatusBar bar;
    bar.resize(600, 24);
    bar.show();
    QPushButton elsewhere(QStringLiteral("other"));
    elsewhere.show();
    bool elsewhereClicked = false;
    QObject::connect(&elsewhere, &QPushButton::clicked, [&]() { elsewhereClicked = true; });
    CProgressCancel cancel(&bar);
    bar.BeginProgressText("Laying out:");

    EXPECT_FALSE(cancel.Poll());
    EXPECT_TRUE(cancel.GetButton()->isVisible());
    const QPointF centre(elsewhere.width() / 2.0, elsewhere.height() / 2.0);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(&elsewhere, new QMouseEvent(type, centre, elsewhere.mapToGlobal(centre),
                                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    EXPECT_FALSE(cancel.Poll());
    EXPECT_FALSE(elsewhereClicked);

    cancel.GetButton()->click();
    EXPECT_TRUE(cancel.Poll());
    cancel.Reset();
    EXPECT_FALSE(cancel.GetButton()->isVisible());

    QCoreApplication::postEvent(&elsewhere, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_TRUE(cancel.Poll());
    cancel.Reset();
    bar.EndProgress();
}

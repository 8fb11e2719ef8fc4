// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A double click whose first press opens a modal dialog or moves the focus away takes the
// button's release elsewhere: the release is sent again, so that the application does not think
// the button still held down for the tests that follow.
#include <QApplication>
#include <QTest>

inline void DoubleClickAndRelease(QWidget* widget, QPoint at)
{
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    if (QApplication::mouseButtons() & Qt::LeftButton)
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Diagram files made and changed behind the program's back, for the tests of what the desktop
// program does about files changed on disk and about recovery copies.
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "document/CHarrisMatrixDoc.h"
#include "io/CSafeOutputFile.h"

namespace disk {
inline int StrataOf(const CHarrisMatrixDoc& doc)
{
    int n = 0;
    for (HMCObject* node : doc.m_nodeList)
        n += dynamic_cast<HMCStratum*>(node) ? 1 : 0;
    return n;
}

// Adds a stratum at the next free position of level 1 (an edit, as the view's Add makes it).
inline void AddStratum(CHarrisMatrixDoc& doc, const std::string& label)
{
    CreateStratumRequest rq;
    rq.nLevel = 1;
    rq.nPosition = 1 + 12 * StrataOf(doc);
    rq.nFlags = CSR_LABEL;
    rq.strLabel = label;
    ASSERT_NE(doc.CreateStratum(rq), nullptr) << label;
}

// The .hm image of a new diagram with `strata` strata labelled S1, S2, … on level 1.
inline std::vector<uint8_t> DiagramWith(int strata)
{
    CHarrisMatrixDoc doc;
    doc.OnNewDocument();
    for (int i = 0; i < strata; ++i)
        AddStratum(doc, "S" + std::to_string(i + 1));
    return doc.SaveToMemory();
}

inline std::vector<uint8_t> ReadBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    return std::vector<uint8_t>(all.begin(), all.end());
}

// Another program writing the file in place (same file, new content).
inline void WriteInPlace(const QString& path, const std::vector<uint8_t>& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// Another program saving through a temporary file and a rename (a new file under the old name).
inline void ReplaceByRename(const QString& path, const std::vector<uint8_t>& bytes)
{
    const QString temp = path + ".other-program";
    WriteInPlace(temp, bytes);
    ASSERT_EQ(std::rename(temp.toUtf8().constData(), path.toUtf8().constData()), 0);
}

// Answers the next file dialog with `path`, once it is open.
inline void AnswerFileDialog(const QString& path)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // As typed into the name field: selectFile() leaves the field alone while it has the focus.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(path);
        if (dialog->selectedFiles().value(0) != path)
            return;
        timer->stop();
        timer->deleteLater();
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    timer->start(20);
}
}  // namespace disk

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CMainStatusBar.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTimer>
#include <ctime>

#include "app/CommandIds.h"
#include "render/QtText.h"
#include "platform/StringTable.h"

namespace {
// Shows the program's messages, progress and clock in a row of labels. The id table and m_panes
// run in parallel, so slot i of one belongs to slot i of the other. Slot 0 is the message pane,
// which plain messages and progress captions share: beginning a progress replaces the message
// there, and ending it leaves the pane empty. A one-second timer rewrites the clock pane in the
// current mode, which a click flips.
const int kPaneIds[CMainStatusBar::kPaneCount] = {
    ID_SEPARATOR, ID_INDICATOR_LEVELPOS, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL, ID_INDICATOR_CLOCK,
};
}  // namespace

const int* CMainStatusBar::PaneIds() { return kPaneIds; }

CMainStatusBar::CMainStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QString::number(ID_VIEW_STATUS_BAR));
    setSizeGripEnabled(true);
    // Permanent widgets line up in the order they are added, so these calls fix the layout. Only
    // the message pane stretches and takes up the spare width.
    AddPane(ID_SEPARATOR, nullptr, true);
    AddPane(ID_INDICATOR_LEVELPOS, "Level : 00000 Position : 00000", false);
    // Qt offers no portable query of the lock keys' state, so the indicators show their names
    // dimmed, as the panes' place holders.
    AddPane(ID_INDICATOR_CAPS, "CAP", false)->setEnabled(false);
    AddPane(ID_INDICATOR_NUM, "NUM", false)->setEnabled(false);
    AddPane(ID_INDICATOR_SCRL, "SCRL", false)->setEnabled(false);
    AddPane(ID_INDICATOR_CLOCK, "00:00 AM", false);
    // AddPane only measures its sizing text and does not show it, so the lock names have to be set
    // separately.
    GetPane(ID_INDICATOR_CAPS)->setText("CAP");
    GetPane(ID_INDICATOR_NUM)->setText("NUM");
    GetPane(ID_INDICATOR_SCRL)->setText("SCRL");

    // The bar is kept out of the status bar's layout, so BeginProgressText has to position it by
    // hand.
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QString::number(kProgressId));
    m_progress->setTextVisible(false);
    m_progress->hide();

    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &CMainStatusBar::OnClockTick);
    m_clock->start();
    // Fills the clock at once, since the first timeout is a second away.
    OnClockTick();
}

QLabel* CMainStatusBar::AddPane(int id, const char* sizingText, bool stretch)
{
    auto* label = new QLabel(this);
    label->setObjectName(QString::number(id));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (sizingText) {
        // Sized by its text, as wide as that text plus the frame.
        int w = label->fontMetrics().horizontalAdvance(QString::fromLatin1(sizingText)) + 8;
        label->setFixedWidth(w);
        label->setAlignment(Qt::AlignCenter);
    }
    addPermanentWidget(label, stretch ? 1 : 0);
    // An id missing from kPaneIds would still get a label on screen, but GetPane could not find
    // it.
    for (int i = 0; i < kPaneCount; ++i)
        if (kPaneIds[i] == id)
            m_panes[i] = label;
    return label;
}

QLabel* CMainStatusBar::GetPane(int id) const
{
    for (int i = 0; i < kPaneCount; ++i)
        if (kPaneIds[i] == id)
            return m_panes[i];
    return nullptr;
}

void CMainStatusBar::SetMessageText(const QString& text) { m_panes[0]->setText(text); }

QString CMainStatusBar::GetMessageText() const { return m_panes[0]->text(); }

void CMainStatusBar::BeginProgress(unsigned stringId) { BeginProgressText(HM_LoadString(stringId)); }

void CMainStatusBar::BeginProgressText(const std::string& text)
{
    QLabel* pane = m_panes[0];
    QRect rect = pane->geometry();
    // Trims a sixth of the height at top and bottom: a pane 24 pixels high gives 4 off each side
    // and a bar of 16.
    int shrink = rect.height() / 6;
    rect.adjust(0, shrink, 0, -shrink);
    QString qtext = QtFromCp1252(text);
    SetMessageText(qtext);
    int textWidth = pane->fontMetrics().horizontalAdvance(qtext);
    // setLeft moves the left edge and keeps the right one, so the width must be set after it. With
    // the pane at 2 and a caption 80 wide, the bar starts at 87.
    rect.setLeft(rect.left() + textWidth + 5);
    rect.setWidth(kProgressWidth);
    // Paints the caption now, because the work that follows may keep the event loop from running.
    repaint();
    m_progress->setGeometry(rect);
    m_progress->setRange(0, kProgressRange);
    m_progress->setValue(0);
    m_progress->show();
    // The bar overlaps the message label, its sibling, and has to lie above it to be seen.
    m_progress->raise();
}

void CMainStatusBar::SetProgressPos(int pos) { m_progress->setValue(pos); }

void CMainStatusBar::EndProgress()
{
    m_progress->hide();
    SetMessageText(QString());
}

void CMainStatusBar::ShowLevelPosition(unsigned long level, unsigned long position)
{
    // The pattern from the string table must take the two numbers as unsigned longs, level first.
    GetPane(ID_INDICATOR_LEVELPOS)->setText(QtFromCp1252(HM_Format(HM_LoadString(IDS_LEVEL_POSITION).c_str(), level, position)));
}

void CMainStatusBar::ClearLevelPosition() { GetPane(ID_INDICATOR_LEVELPOS)->clear(); }

void CMainStatusBar::OnClockTick()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string pattern = HM_LoadString(m_bClockTime ? IDS_TIME_FORMAT : IDS_DATE_FORMAT);
    char buffer[64] = {};
    // The patterns are strftime formats, and the result has to fit in 63 characters plus the
    // terminator.
    std::strftime(buffer, sizeof buffer, pattern.c_str(), &local);
    GetPane(ID_INDICATOR_CLOCK)->setText(QString::fromLatin1(buffer));
}

void CMainStatusBar::mousePressEvent(QMouseEvent* event)
{
    // Only a left click inside the clock pane switches between time and date; the pane follows
    // at the next tick.
    if (event->button() == Qt::LeftButton &&
        GetPane(ID_INDICATOR_CLOCK)->geometry().contains(event->position().toPoint()))
        m_bClockTime = !m_bClockTime;
    QStatusBar::mousePressEvent(event);
}

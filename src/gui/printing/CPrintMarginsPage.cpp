// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/CPrintMarginsPage.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "render/QtText.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"
#include "printing/CSpinControl.h"
#include "printing/MarginText.h"
#include "printing/PageSetupControls.h"

namespace {
// Upper end of the spin controls in hundredths of a centimetre: 30000 stands for 300.00, the same
// limit as kMaxCentimetres, so the two must change together. It also stays below 32767, which the
// 16-bit positions in OnInitDialog need.
constexpr int kSpinMax = 30000;
constexpr double kMaxCentimetres = 300;

QLabel* Label(QWidget* page, const char* text, int id, int x, int y, int w, int h)
{
    auto* label = HM_PlaceControl(new QLabel(QString::fromUtf8(text), page), id, x, y, w, h);
    // Only the long note wraps; a short label may reach past its box rather than break.
    label->setWordWrap(h > 12);
    return label;
}

// The number parser works on code page 1252 bytes, so the field's text is converted first.
std::string Text(const QLineEdit* edit) { return Cp1252FromQt(edit->text()); }
}  // namespace

// Builds the controls but leaves the fields empty: the distances are assigned to the members
// later, and OnInitDialog shows them when the page first appears. From then on the text fields
// hold the user's input, and the members change again only in OnKillActive.
CPrintMarginsPage::CPrintMarginsPage(QWidget* parent) : QWidget(parent)
{
    setWindowTitle("Margins");
    // Each row ties a field id to its part of the sketch and to the member holding its value; the
    // loop below adds the edit and spin pointers. The ids follow a pattern the loop relies on: the
    // label is one below the field and the spin control one above, so field 7001 has label 7000
    // and spin 7002.
    m_distances[0] = {7001, CMarginsPreview::FIELD_HEADER, &CPrintMarginsPage::m_dHeader};
    m_distances[1] = {7004, CMarginsPreview::FIELD_TOP, &CPrintMarginsPage::m_dTop};
    m_distances[2] = {7007, CMarginsPreview::FIELD_LEFT, &CPrintMarginsPage::m_dLeft};
    m_distances[3] = {7010, CMarginsPreview::FIELD_RIGHT, &CPrintMarginsPage::m_dRight};
    m_distances[4] = {7013, CMarginsPreview::FIELD_FOOTER, &CPrintMarginsPage::m_dFooter};
    m_distances[5] = {7016, CMarginsPreview::FIELD_BOTTOM, &CPrintMarginsPage::m_dBottom};

    struct Place {
        const char* label;
        int x, labelY, fieldY;
    };
    // Must stay in the order of m_distances, because the loop pairs the two tables by index.
    const Place places[6] = {{"&Header:", 7, 7, 17},  {"&Top:", 59, 7, 17},      {"&Left:", 7, 44, 55},
                             {"&Right:", 111, 44, 55}, {"&Footer:", 7, 104, 114}, {"&Bottom:", 59, 104, 114}};
    for (int i = 0; i < 6; ++i) {
        Distance& d = m_distances[i];
        const Place& p = places[i];
        QLabel* label = Label(this, p.label, d.fieldId - 1, p.x, p.labelY, 35, 10);
        d.edit = HM_PlaceControl(new QLineEdit(this), d.fieldId, p.x, p.fieldY, 35, 13);
        d.spin = HM_PlaceControl(new CSpinControl(this), d.fieldId + 1, p.x + 34, p.fieldY, 11, 13);
        label->setBuddy(d.edit);
        d.spin->SetRange(0, kSpinMax);
        d.spin->SetBuddy(d.edit);
        d.edit->installEventFilter(this);
        QLineEdit* edit = d.edit;
        CSpinControl* spin = d.spin;
        // A spin step rewrites the text, for example position 250 gives "2.50". setText emits
        // textChanged at once, so the flag keeps the handler below from setting the position
        // again.
        connect(spin, &CSpinControl::Scrolled, this, [this, edit](int pos) {
            m_bUpdating = true;
            edit->setText(QString::asprintf("%.2f", pos * 0.01));
            m_bUpdating = false;
        });
        connect(edit, &QLineEdit::textChanged, this, [this, spin](const QString& text) {
            if (m_bUpdating)
                return;
            // Typed text moves the spin position, cut rather than rounded: 2.509 becomes 250.
            // Clamping comes before the cast because a huge double does not fit an int; 400 gives
            // 40000 and is held at 30000. The text itself stays as typed, and OnKillActive decides
            // whether it is accepted.
            const double hundredths = std::trunc(HM_LeadingNumber(Cp1252FromQt(text)) * 100);
            spin->SetPos(static_cast<int>(std::clamp(hundredths, 0.0, double(kSpinMax))));
        });
    }

    m_pPreview = HM_PlaceControl(new CMarginsPreview(this), 7018, 59, 37, 46, 60);
    Label(this, "Center on page(s)", 7019, 111, 93, 66, 10);
    m_pHorizontal = HM_PlaceControl(new QCheckBox("hori&zontal", this), 7020, 111, 103, 67, 12);
    m_pVertical = HM_PlaceControl(new QCheckBox("&vertical", this), 7021, 111, 115, 67, 12);
    // The low two bits of the alignment belong to the horizontal direction and the next two to the
    // vertical, so each box masks out its own pair and keeps the other. With 4 set, ticking
    // horizontal gives 5. The clicked signal is not emitted by setChecked, so OnInitDialog can set
    // the boxes without writing back.
    connect(m_pHorizontal, &QCheckBox::clicked, this, [this](bool checked) {
        m_pPreview->SetLayoutAlignment((m_pPreview->GetLayoutAlignment() & 12) | (checked ? 1 : 0));
    });
    connect(m_pVertical, &QCheckBox::clicked, this, [this](bool checked) {
        m_pPreview->SetLayoutAlignment((m_pPreview->GetLayoutAlignment() & 3) | (checked ? 4 : 0));
    });
    Label(this, "The user defined page margins dimensions can be applied by editing of fields above.", 7022, 7, 134,
          227, 22);
    auto* print = HM_PlaceControl(new QPushButton("&Print...", this), 57607, 187, 7, 50, 14);
    auto* preview = HM_PlaceControl(new QPushButton("Print pre&view", this), 57609, 187, 25, 50, 14);
    connect(print, &QPushButton::clicked, this, [this] { emit PrintCommand(57607); });
    connect(preview, &QPushButton::clicked, this, [this] { emit PrintCommand(57609); });
    setMinimumSize(HM_DialogRect(this, 0, 0, 244, 163).size());
}

// Returns null for an id that is not in the table. OnInitDialog and OnKillActive use the result
// unchecked, so their id lists must match the table.
QLineEdit* CPrintMarginsPage::Field(int id) const
{
    for (const Distance& d : m_distances)
        if (d.fieldId == id)
            return d.edit;
    return nullptr;
}

CSpinControl* CPrintMarginsPage::Spin(int fieldId) const
{
    for (const Distance& d : m_distances)
        if (d.fieldId == fieldId)
            return d.spin;
    return nullptr;
}

// Finds the row by the address of the edit field; null tells eventFilter that the object is not
// one of the six.
CPrintMarginsPage::Distance* CPrintMarginsPage::DistanceOf(const QObject* edit)
{
    for (Distance& d : m_distances)
        if (d.edit == edit)
            return &d;
    return nullptr;
}

void CPrintMarginsPage::showEvent(QShowEvent* event)
{
    // Runs once only: coming back to this tab shows the page again, and a second run would replace
    // the field texts and spin positions.
    if (!m_bInitialised)
        OnInitDialog();
    QWidget::showEvent(event);
}

void CPrintMarginsPage::OnInitDialog()
{
    m_bInitialised = true;
    // Held during the whole fill so that setText does not move the spin controls; their positions
    // are set from the members below. The flag starts out true, so text changes before this point
    // are ignored as well.
    m_bUpdating = true;
    for (Distance& d : m_distances)
        d.edit->setText(QtFromCp1252(HM_FormatFieldNumber(this->*d.value)));
    HM_AssignPageHelpIds(*this, IDD);
    // Header, Left, Footer, Top, Bottom, Right; positions in hundredths, kept to 16 bits.
    for (int id : {7001, 7007, 7013, 7004, 7016, 7010}) {
        // The lookup goes through Field so that the order can be given by id. The value is cut to
        // whole hundredths, so 2.5 becomes position 250.
        Distance* d = DistanceOf(Field(id));
        d->spin->SetPos(static_cast<int16_t>(static_cast<int>(this->*d->value * 100)));
    }
    // Only bits 1 and 4 count as centred; the preview must have its alignment before the page is
    // first shown.
    m_pHorizontal->setChecked(m_pPreview->GetLayoutAlignment() & 1);
    m_pVertical->setChecked(m_pPreview->GetLayoutAlignment() & 4);
    m_bUpdating = false;
}

bool CPrintMarginsPage::eventFilter(QObject* watched, QEvent* event)
{
    // When focus moves between two fields, the old one's FocusOut clears the mark with 0 and the
    // new one's FocusIn then sets its own. The event is passed on, so the edit field still handles
    // it.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        if (Distance* d = DistanceOf(watched))
            m_pPreview->SetFocusedField(event->type() == QEvent::FocusIn ? d->previewField : 0);
    return QWidget::eventFilter(watched, event);
}

bool CPrintMarginsPage::OnKillActive()
{
    if (!m_bInitialised)
        return true;  // never shown: the values stay as they came
    // Parsed values wait here until all six have passed, so a refused field leaves every member as
    // it was.
    double values[6];
    const int order[] = {7004, 7010, 7001, 7013, 7016, 7007};
    for (int i = 0; i < 6; ++i) {
        QLineEdit* edit = Field(order[i]);
        double v = 0;
        std::string message;
        // Both limits are allowed: 0 and 300 pass, while -0.01 and 300.01 are refused. The range
        // is tested only when parsing succeeded, as v means nothing otherwise.
        if (!HM_ParseFieldNumber(Text(edit), v))
            message = "Please enter a number.";
        else if (v < 0 || v > kMaxCentimetres)
            message = HM_FormatMessage("Please enter a number between %1 and %2.", {"0", "300"});
        if (!message.empty()) {
            HM_GetUserServices().MessageBox(message, MB_OK | MB_ICONWARNING, 0);
            edit->setFocus();
            edit->selectAll();
            return false;
        }
        values[i] = v;
    }
    // Uses the same order array as the checks, which is what matches values[i] to its member.
    for (int i = 0; i < 6; ++i)
        this->*DistanceOf(Field(order[i]))->value = values[i];
    return true;
}

uint32_t CPrintMarginsPage::HelpKeyContextId(QWidget* control) const
{
    return CContextHelp::TemplateContextId(IDD, CContextHelp::ControlId(control));
}

uint32_t CPrintMarginsPage::WhatsThisContextId(QWidget* control) const { return CContextHelp::StoredContextId(control); }

bool CPrintMarginsPage::event(QEvent* event)
{
    // Context help sees each event first; one it handles does not reach QWidget.
    if (CContextHelp::HandleHostEvent(*this, event))
        return true;
    return QWidget::event(event);
}

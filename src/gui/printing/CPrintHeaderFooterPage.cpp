// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/CPrintHeaderFooterPage.h"

#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "app/CMainFrame.h"
#include "app/HarrisMatrixApp.h"
#include "render/QtText.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "platform/StringTable.h"
#include "printing/PageSetupControls.h"
#include "settings/CodeExpansion.h"

namespace {
// Lets the user edit the header and footer lines, with a live preview of each. The constructor
// builds and connects the controls, but the stored texts, button images and sample values are
// loaded only on the first show, and OnKillActive copies the edited texts back. Each text change
// is expanded with sample values and sent to the preview, while font and alignment are kept in the
// preview widgets themselves. Most handlers take a flag that chooses between the header and the
// footer.
enum : unsigned { IDS_CODES = 5001, IDS_SAMPLE_FILE = 5020, IDS_SAMPLE_PAGE = 5021 };

QString StringOr(unsigned id, const char* fallback)
{
    return HM_HasString(id) ? QtFromCp1252(HM_LoadString(id)) : QString::fromLatin1(fallback);
}

QFont QFontFromPoints(const HM_LogFont& lf)
{
    QFont font(QtFromCp1252(lf.lfFaceName));
    // Qt needs a point size above zero, so a height of 0 becomes 1; the sign of the height is
    // dropped.
    font.setPointSize(std::max(std::abs(lf.lfHeight), 1));
    // A weight of 0 means "don't care" in a LOGFONT and becomes the normal 400; others are limited
    // to 100 to 900.
    font.setWeight(static_cast<QFont::Weight>(lf.lfWeight > 0 ? std::clamp(int(lf.lfWeight), 100, 900) : 400));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

// Takes the old font by value and overwrites only what the font dialog can change, so fields such
// as the pitch and family survive.
HM_LogFont PointsFromQFont(const QFont& font, HM_LogFont lf)
{
    lf.SetFaceName(Cp1252FromQt(font.family()).c_str());
    // Sizes are kept as whole points, so 10.5 becomes 11.
    lf.lfHeight = static_cast<int32_t>(std::lround(font.pointSizeF() > 0 ? font.pointSizeF() : font.pointSize()));
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic();
    lf.lfUnderline = font.underline();
    lf.lfStrikeOut = font.strikeOut();
    return lf;
}
}  // namespace

CCodesButton::CCodesButton(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::StrongFocus); }

// Draws the button face for one state: 'D' is pressed, 'F' focused and 'X' disabled; any other
// letter gives the normal face.
QImage CCodesButton::Image(char state)
{
    QImage image(20, 16, QImage::Format_RGB32);
    image.fill(QColor(0xD4, 0xD0, 0xC8));
    QPainter p(&image);
    const bool down = state == 'D';
    const QColor light = Qt::white, dark(0x80, 0x80, 0x80);
    p.setPen(down ? dark : light);
    p.drawLine(0, 0, 18, 0);
    p.drawLine(0, 0, 0, 14);
    p.setPen(down ? light : Qt::black);
    p.drawLine(0, 15, 19, 15);
    p.drawLine(19, 0, 19, 15);
    // When pressed, the arrow moves one pixel right and down along with the sunken edge.
    const int shift = down ? 1 : 0;
    QPolygon triangle({QPoint(8 + shift, 4 + shift), QPoint(8 + shift, 12 + shift), QPoint(12 + shift, 8 + shift)});
    p.setPen(state == 'X' ? dark : QColor(Qt::black));
    p.setBrush(state == 'X' ? dark : QColor(Qt::black));
    p.drawPolygon(triangle);
    if (state == 'F') {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(3, 3, 13, 9);
    }
    return image;
}

void CCodesButton::LoadBitmaps()
{
    // The order must match the indexes that paintEvent picks: 0 normal, 1 pressed, 2 focused, 3
    // disabled.
    const char states[] = {'U', 'D', 'F', 'X'};
    for (int i = 0; i < 4; ++i)
        m_images[i] = Image(states[i]);
    // Replaces the size given at placement with that of the image, 20 × 16, so the image is not
    // stretched.
    resize(m_images[0].size());
    update();
}

void CCodesButton::paintEvent(QPaintEvent*)
{
    // Disabled goes before pressed, and pressed before focused, since a button that is being
    // clicked usually has the focus as well.
    int state = 0;
    if (!isEnabled())
        state = 3;
    else if (isDown())
        state = 1;
    else if (hasFocus())
        state = 2;
    QPainter p(this);
    // Until LoadBitmaps has run the images are null, and only a plain face is drawn.
    if (m_images[state].isNull())
        p.fillRect(rect(), palette().color(QPalette::Button));
    else
        p.drawImage(rect(), m_images[state]);
}

CPrintHeaderFooterPage::CPrintHeaderFooterPage(QWidget* parent) : QWidget(parent)
{
    setWindowTitle("Header/Footer");
    m_pHeaderPreview = HM_PlaceControl(new CHeaderFooterPreview(true, this), 7100, 7, 10, 164, 20);
    auto* headerLabel = HM_PlaceControl(new QLabel("&Header:", this), 7101, 7, 39, 37, 9);
    m_pHeaderFont = HM_PlaceControl(new CFlatButton(this), 7102, 106, 35, 16, 15);
    m_pHeaderEdit = HM_PlaceControl(new QLineEdit(this), 7001, 7, 50, 165, 12);
    m_pHeaderCodes = HM_PlaceControl(new CCodesButton(this), 7106, 173, 50, 15, 14);
    auto* footerLabel = HM_PlaceControl(new QLabel("&Footer:", this), 7107, 7, 73, 37, 9);
    m_pFooterFont = HM_PlaceControl(new CFlatButton(this), 7108, 106, 69, 16, 15);
    m_pFooterEdit = HM_PlaceControl(new QLineEdit(this), 7013, 7, 84, 165, 12);
    m_pFooterCodes = HM_PlaceControl(new CCodesButton(this), 7112, 173, 84, 15, 14);
    m_pFooterPreview = HM_PlaceControl(new CHeaderFooterPreview(false, this), 7113, 7, 103, 164, 20);
    headerLabel->setBuddy(m_pHeaderEdit);
    footerLabel->setBuddy(m_pFooterEdit);
    m_pHeaderFont->setText("#A");
    m_pFooterFont->setText("#A");
    for (int line = 0; line < 2; ++line) {
        const bool header = line == 0;
        for (int a = 0; a < 3; ++a) {
            auto* button = new CFlatToggleButton(this);
            // The index a gives both id and place: the header's buttons are 7103 to 7105 at x =
            // 124, 140 and 156, the footer's are 7109 to 7111 in the same columns.
            HM_PlaceControl(button, (header ? 7103 : 7109) + a, 124 + 16 * a, header ? 35 : 69, 16, 15);
            // The lambda copies header and a, because both loop variables are gone by the time of
            // a click.
            connect(button, &QAbstractButton::clicked, this, [this, header, a] { OnAlignment(header, a); });
            m_align[line][a] = button;
        }
    }
    auto* help = HM_PlaceControl(
        new QLabel("The user defined header and footer can be applied by editing of fields above. Click the buttons "
                   "to the right to display a list of options you can include in.",
                   this),
        7022, 7, 132, 227, 24);
    help->setWordWrap(true);
    auto* print = HM_PlaceControl(new QPushButton("&Print...", this), 57607, 187, 7, 50, 14);
    auto* preview = HM_PlaceControl(new QPushButton("Print pre&view", this), 57609, 187, 25, 50, 14);
    // The page does not print by itself; it emits the command number and leaves the work to
    // whoever is connected.
    connect(print, &QPushButton::clicked, this, [this] { emit PrintCommand(57607); });
    connect(preview, &QPushButton::clicked, this, [this] { emit PrintCommand(57609); });

    connect(m_pHeaderEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_pHeaderPreview->SetText(ExpandSampleText(text)); });
    connect(m_pFooterEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_pFooterPreview->SetText(ExpandSampleText(text)); });
    connect(m_pHeaderFont, &QAbstractButton::clicked, this, [this] { ChooseFont(true); });
    connect(m_pFooterFont, &QAbstractButton::clicked, this, [this] { ChooseFont(false); });
    connect(m_pHeaderCodes, &QAbstractButton::clicked, this, [this] { OpenCodesMenu(true); });
    connect(m_pFooterCodes, &QAbstractButton::clicked, this, [this] { OpenCodesMenu(false); });
    setMinimumSize(HM_DialogRect(this, 0, 0, 244, 163).size());
}

void CPrintHeaderFooterPage::showEvent(QShowEvent* event)
{
    // Set-up waits for the first show, so the owner can fill in the texts beforehand. Later shows
    // skip it and keep what the user has typed.
    if (!m_bInitialised)
        OnInitDialog();
    QWidget::showEvent(event);
}

void CPrintHeaderFooterPage::OnInitDialog()
{
    m_bInitialised = true;
    // Setting the text already fires textChanged, at a time when the codes and sample values below
    // are not loaded; the previews are therefore set again further down.
    m_pHeaderEdit->setText(m_strHeader);
    m_pFooterEdit->setText(m_strFooter);
    HM_AssignPageHelpIds(*this, IDD);
    m_pHeaderCodes->LoadBitmaps();
    m_pFooterCodes->LoadBitmaps();
    // In the order left, centred, right, the same as the alignment values 0, 1 and 2.
    const int bitmaps[3] = {114, 23242, 23244};
    for (auto& line : m_align)
        for (int a = 0; a < 3; ++a)
            line[a]->SetBitmapId(bitmaps[a]);

    m_codes.clear();
    // One code per line; empty lines are dropped and do not count as a position.
    for (const QString& code : QtFromCp1252(HM_LoadString(IDS_CODES)).split('\n'))
        if (!code.isEmpty())
            m_codes << code;
    QString title = StringOr(IDS_SAMPLE_FILE, "<filename>");
    // The sample file name stays in use when there is no application object, main window or active
    // document.
    if (CHarrisMatrixApp* app = CHarrisMatrixApp::Instance())
        if (app->GetMainFrame())
            if (CHarrisMatrixDoc* doc = app->GetMainFrame()->GetActiveDocument())
                title = QtFromCp1252(doc->GetTitle());
    const QString page = StringOr(IDS_SAMPLE_PAGE, "1");
    // Values are found by position, so this order must match the order of the codes in the string
    // table. "%x" is the local date and "%X" the local time.
    m_sampleValues = {title,
                      QtFromCp1252(HM_GetApp().m_strAppName),
                      page,
                      page,
                      QtFromCp1252(HM_FormatLocalTime("%x")),
                      QtFromCp1252(HM_FormatLocalTime("%X"))};

    // Called directly because textChanged does not fire for an empty text, which would leave the
    // constructor's placeholder in the preview.
    m_pHeaderPreview->SetText(ExpandSampleText(m_pHeaderEdit->text()));
    m_pFooterPreview->SetText(ExpandSampleText(m_pFooterEdit->text()));
    for (int line = 0; line < 2; ++line) {
        const int a = (line == 0 ? m_pHeaderPreview : m_pFooterPreview)->GetAlignment();
        // Bit 1 is tested first, so an alignment of 3 checks the centre button; 0 checks the left
        // one.
        const int checked = (a & 1) ? 1 : (a & 2) ? 2 : 0;
        for (int i = 0; i < 3; ++i)
            m_align[line][i]->SetChecked(i == checked);
    }
}

QString CPrintHeaderFooterPage::ExpandSampleText(const QString& text) const
{
    // The expansion works on Windows-1252 strings, so codes, text and values are converted on the
    // way in and the result on the way out.
    std::vector<std::string> codes;
    for (const QString& code : m_codes)
        codes.push_back(Cp1252FromQt(code));
    return QtFromCp1252(HM_ExpandCodes(Cp1252FromQt(text), codes, [this](int index) {
        // An index beyond the sample values yields empty text, which covers a string table with
        // more codes than values.
        return index < m_sampleValues.size() ? Cp1252FromQt(m_sampleValues[index]) : std::string();
    }));
}

bool CPrintHeaderFooterPage::OnKillActive()
{
    // If the page was never shown, its edits are still empty, and copying them would wipe the
    // stored texts.
    if (m_bInitialised) {
        m_strHeader = m_pHeaderEdit->text();
        m_strFooter = m_pFooterEdit->text();
    }
    return true;
}

void CPrintHeaderFooterPage::OnAlignment(bool header, int alignment)
{
    CFlatToggleButton* const* line = m_align[header ? 0 : 1];
    // Read before the loop changes it. The loop makes the three buttons exclusive, and clicking
    // the checked one leaves it checked.
    const bool wasChecked = line[alignment]->IsChecked();
    for (int i = 0; i < 3; ++i)
        line[i]->SetChecked(i == alignment);
    if (!wasChecked) {
        CHeaderFooterPreview* preview = header ? m_pHeaderPreview : m_pFooterPreview;
        preview->SetAlignment(alignment);
        // SetAlignment does not repaint by itself.
        preview->update();
    }
}

void CPrintHeaderFooterPage::ChooseFont(bool header)
{
    CHeaderFooterPreview* preview = header ? m_pHeaderPreview : m_pFooterPreview;
    bool ok = false;
    // Serves as the dialog's initial choice and as the base for the result, so attributes that Qt
    // does not return are carried over. Cancelling leaves the preview as it was.
    const HM_LogFont current = preview->GetFontPoints();
    const QFont font = QFontDialog::getFont(&ok, QFontFromPoints(current), this);
    if (!ok)
        return;
    preview->SetFontPoints(PointsFromQFont(font, current));
    preview->update();
}

QMenu* CPrintHeaderFooterPage::CodesMenu()
{
    // Built on first use and then shared by both lines; the page owns it as its parent.
    if (m_pCodesMenu)
        return m_pCodesMenu;
    m_pCodesMenu = new QMenu(this);
    auto add = [this](const char* text, int id) {
        QAction* action = m_pCodesMenu->addAction(QString::fromUtf8(text));
        connect(action, &QAction::triggered, this, [this, id] { OnCodeCommand(id); });
    };
    add("App Name", ID_CODE_APP);
    add("File Name", ID_CODE_FILE);
    m_pCodesMenu->addSeparator();
    add("Page Number", ID_CODE_PAGE);
    add("Number of pages", ID_CODE_PAGES);
    m_pCodesMenu->addSeparator();
    add("Current Time", ID_CODE_TIME);
    add("CurrentDate", ID_CODE_DATE);
    return m_pCodesMenu;
}

void CPrintHeaderFooterPage::OpenCodesMenu(bool header)
{
    CCodesButton* button = header ? m_pHeaderCodes : m_pFooterCodes;
    // Keeps the button sunken while the menu is open, since the click that opened it has already
    // ended.
    button->setDown(true);
    // Must be set before the menu opens: exec blocks, and the chosen action calls OnCodeCommand
    // while it runs.
    m_bHeaderMenu = header;
    m_bFooterMenu = !header;
    CodesMenu()->exec(button->mapToGlobal(QPoint(button->width(), 0)));
    button->setDown(false);
    (header ? m_pHeaderEdit : m_pFooterEdit)->setFocus();
}

void CPrintHeaderFooterPage::OnCodeCommand(int id)
{
    static const char* const codes[] = {"&A", "&F", "&P", "&N", "&T", "&D"};
    // The range check keeps the table index between 0 and 5. The command ids must be consecutive
    // and in the order of the table, so ID_CODE_APP + 2 adds "&P".
    if (id < ID_CODE_APP || id > ID_CODE_DATE || !(m_bHeaderMenu || m_bFooterMenu))
        return;
    // The code goes to the end of the line, wherever the caret is.
    QLineEdit* edit = m_bHeaderMenu ? m_pHeaderEdit : m_pFooterEdit;
    // Setting the text fires textChanged, so the preview follows without a further call.
    edit->setText(edit->text() + codes[id - ID_CODE_APP]);
}

uint32_t CPrintHeaderFooterPage::HelpKeyContextId(QWidget* control) const
{
    // Works out the help id from the page's and the control's numbers, whereas WhatsThisContextId
    // returns the one stored with the control.
    return CContextHelp::TemplateContextId(IDD, CContextHelp::ControlId(control));
}

uint32_t CPrintHeaderFooterPage::WhatsThisContextId(QWidget* control) const { return CContextHelp::StoredContextId(control); }

bool CPrintHeaderFooterPage::event(QEvent* event)
{
    // Context help sees each event first; what it handles does not reach QWidget.
    if (CContextHelp::HandleHostEvent(*this, event))
        return true;
    return QWidget::event(event);
}

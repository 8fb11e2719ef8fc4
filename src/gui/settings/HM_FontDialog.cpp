// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/HM_FontDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "render/QtText.h"

namespace {
// Styles of a face the font database does not list itself (a substituted name such as Arial).
const char* const kPlainStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};

// The sign is dropped, so -12 and 12 both mean 12. A height of 0 becomes 1, since Qt accepts only
// point sizes above zero.
int PointSizeOf(const HM_LogFont& lf)
{
    // The diagram font's height holds its size in points.
    return std::max(1, std::abs(static_cast<int>(lf.lfHeight)));
}
}  // namespace

// Fills the lists and selects the stored font before connecting the list handlers, so the set-up
// triggers none of them and ends with one UpdateSample. From then on a new face refills the
// styles, and a change of face, style or effect redraws the sample. m_font keeps the font passed
// in, which supplies the size and the base of GetLogFont's result.
HM_FontDialog::HM_FontDialog(const HM_LogFont& font, QWidget* parent) : QDialog(parent), m_font(font)
{
    setWindowTitle(QStringLiteral("Font"));
    m_pFace = new QLineEdit;
    m_pFace->setObjectName(QStringLiteral("face"));
    m_pFace->setReadOnly(true);
    m_pFaces = new QListWidget;
    m_pFaces->setObjectName(QStringLiteral("faces"));
    // Bitmap and private families are left out, so the stored face may be missing from the list.
    // Its name then stays in m_pFace with no row selected, and it is still returned unless the
    // user picks another.
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isScalable(family) && !QFontDatabase::isPrivateFamily(family))
            m_pFaces->addItem(family);
    m_pStyle = new QLineEdit;
    m_pStyle->setReadOnly(true);
    m_pStyles = new QListWidget;
    m_pStyles->setObjectName(QStringLiteral("styles"));

    auto* effects = new QGroupBox(QStringLiteral("Effects"));
    m_pStrikeOut = new QCheckBox(QStringLiteral("Stri&keout"));
    m_pUnderline = new QCheckBox(QStringLiteral("&Underline"));
    auto* effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(m_pStrikeOut);
    effectsLayout->addWidget(m_pUnderline);
    effectsLayout->addStretch();
    auto* sample = new QGroupBox(QStringLiteral("Sample"));
    m_pSample = new QLabel(QStringLiteral("AaBbYyZz"));
    m_pSample->setAlignment(Qt::AlignCenter);
    m_pSample->setMinimumHeight(60);
    auto* sampleLayout = new QVBoxLayout(sample);
    sampleLayout->addWidget(m_pSample);

    auto* faceLabel = new QLabel(QStringLiteral("&Font:"));
    faceLabel->setBuddy(m_pFaces);
    auto* styleLabel = new QLabel(QStringLiteral("Font st&yle:"));
    styleLabel->setBuddy(m_pStyles);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    auto* grid = new QGridLayout(this);
    grid->addWidget(faceLabel, 0, 0);
    grid->addWidget(styleLabel, 0, 1);
    grid->addWidget(m_pFace, 1, 0);
    grid->addWidget(m_pStyle, 1, 1);
    grid->addWidget(m_pFaces, 2, 0);
    grid->addWidget(m_pStyles, 2, 1);  // as tall as the face list
    grid->addWidget(effects, 3, 0);
    grid->addWidget(sample, 3, 1);     // the style list's width
    grid->addWidget(buttons, 4, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_pStrikeOut->setChecked(font.lfStrikeOut != 0);
    m_pUnderline->setChecked(font.lfUnderline != 0);
    const QString face = QtFromCp1252(font.lfFaceName);
    m_pFace->setText(face);
    // MatchFixedString compares the whole name without regard to case, so "arial" finds "Arial".
    if (auto found = m_pFaces->findItems(face, Qt::MatchFixedString); !found.isEmpty())
        m_pFaces->setCurrentItem(found.front());
    // Reads the face from m_pFace, which therefore has to be set first.
    FillStyles();
    // The stored weight and slant pick the style.
    QString initial = font.lfWeight >= 600 ? (font.lfItalic ? "Bold Italic" : "Bold") : (font.lfItalic ? "Italic" : "Regular");
    QFont probe(face);
    // A weight of 0 counts as 400, and others are brought into 100 … 900, so 1000 becomes 900.
    probe.setWeight(static_cast<QFont::Weight>(std::clamp(font.lfWeight ? static_cast<int>(font.lfWeight) : 400, 100, 900)));
    probe.setItalic(font.lfItalic != 0);
    // The font database's own name for this weight and slant is tried first, then the generic one:
    // weight 700 with italic falls back to "Bold Italic". If neither is listed, no style is
    // selected.
    if (!SelectStyle(QFontDatabase::styleString(probe)))
        SelectStyle(initial);

    connect(m_pFaces, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        m_pFace->setText(text);
        const QString style = m_pStyle->text();
        FillStyles();
        // Keeps the style across a change of face where the new face has one of that name;
        // otherwise the first row is taken, and the style handler copies its text to m_pStyle.
        if (!SelectStyle(style))
            m_pStyles->setCurrentRow(0);
        UpdateSample();
    });
    connect(m_pStyles, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        m_pStyle->setText(text);
        UpdateSample();
    });
    connect(m_pStrikeOut, &QCheckBox::toggled, this, [this] { UpdateSample(); });
    connect(m_pUnderline, &QCheckBox::toggled, this, [this] { UpdateSample(); });
    UpdateSample();
}

void HM_FontDialog::FillStyles()
{
    // Clearing the list would otherwise report an empty current text, and the style handler would
    // wipe m_pStyle. Callers must select a style afterwards, as the list is left without a current
    // row.
    const QSignalBlocker block(m_pStyles);
    m_pStyles->clear();
    const QString face = m_pFace->text();
    // A face the database does not know gives an empty list and so gets the four plain styles.
    QStringList styles = QFontDatabase::families().contains(face) ? QFontDatabase::styles(face) : QStringList();
    if (styles.isEmpty())
        for (const char* s : kPlainStyles)
            styles << QString::fromLatin1(s);
    else
        // The font database lists a family's styles in whatever order its files came; show every face
        // in the same order (upright before italic, lighter before heavier) so the list reads alike.
        std::stable_sort(styles.begin(), styles.end(), [&face](const QString& a, const QString& b) {
            // Slant is compared before weight, giving for example Light, Regular, Bold, Light
            // Italic, Italic, Bold Italic. Styles equal in both keep the database's order, because
            // the sort is stable.
            const bool ia = QFontDatabase::italic(face, a), ib = QFontDatabase::italic(face, b);
            if (ia != ib)
                return !ia;
            return QFontDatabase::weight(face, a) < QFontDatabase::weight(face, b);
        });
    m_pStyles->addItems(styles);
}

// Selecting the row runs the face handler, which updates the name, the styles and the sample. An
// unlisted face changes nothing and returns false.
bool HM_FontDialog::SelectFace(const QString& face)
{
    auto found = m_pFaces->findItems(face, Qt::MatchFixedString);
    if (found.isEmpty())
        return false;
    m_pFaces->setCurrentItem(found.front());
    return true;
}

bool HM_FontDialog::SelectStyle(const QString& style)
{
    auto found = m_pStyles->findItems(style, Qt::MatchFixedString);
    if (style.isEmpty() || found.isEmpty())
        return false;
    m_pStyles->setCurrentItem(found.front());
    // Written here too, because the style handler is not yet connected when the constructor calls
    // this, and it does not run when the row is already current.
    m_pStyle->setText(found.front()->text());
    return true;
}

QFont HM_FontDialog::SampleFont() const
{
    const QString face = m_pFace->text(), style = m_pStyle->text();
    QFont font(face);
    // A style the database lists is fetched by name, which also covers weights such as Light. For
    // a substituted face, bold and italic are read from the words in the style name instead.
    if (QFontDatabase::families().contains(face) && QFontDatabase::styles(face).contains(style)) {
        font = QFontDatabase::font(face, style, PointSizeOf(m_font));
    } else {
        font.setBold(style.contains(QStringLiteral("Bold"), Qt::CaseInsensitive));
        font.setItalic(style.contains(QStringLiteral("Italic"), Qt::CaseInsensitive) ||
                       style.contains(QStringLiteral("Oblique"), Qt::CaseInsensitive));
    }
    // The fallback branch has set no size, so it is set here for both.
    font.setPointSize(PointSizeOf(m_font));
    font.setUnderline(m_pUnderline->isChecked());
    font.setStrikeOut(m_pStrikeOut->isChecked());
    return font;
}

void HM_FontDialog::UpdateSample()
{
    m_pSample->setFont(SampleFont());
}

HM_LogFont HM_FontDialog::GetLogFont() const
{
    // Starting from the font passed in keeps its height and whatever else the dialog does not
    // offer.
    HM_LogFont lf = m_font;
    const QFont chosen = SampleFont();
    lf.SetFaceName(Cp1252FromQt(m_pFace->text()).c_str());
    // The weight comes from the font that the sample shows, so a generic "Bold" is stored as 700
    // and "Regular" as 400.
    lf.lfWeight = chosen.weight();
    lf.lfItalic = chosen.italic() ? 1 : 0;
    lf.lfUnderline = m_pUnderline->isChecked() ? 1 : 0;
    lf.lfStrikeOut = m_pStrikeOut->isChecked() ? 1 : 0;
    return lf;
}

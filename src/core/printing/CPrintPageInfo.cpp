// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/CPrintPageInfo.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "document/HM_AppContext.h"
#include "platform/Archive.h"
#include "platform/Document.h"
#include "platform/SettingsStore.h"
#include "platform/StringTable.h"
#include "printing/CPrintInfo.h"
#include "settings/CodeExpansion.h"
#include "settings/FontString.h"

// Keeps the page setup of a diagram and converts its lengths between text, numbers and packed
// measurements. The constructor fills the object from the settings store; LoadFromStore and
// SaveToStore exchange lengths as text through ParseMeasurement and FormatMeasurement, while
// Serialize passes the packed values to an archive unchanged. Codes in the header and footer are
// replaced in two steps: UpdateCodeValues fills m_codeValues and ExpandCodes then reads them, so
// the result shows the state of the last update. The editor is a single hook shared by all
// objects.
IMPLEMENT_SERIAL(CPrintPageInfo, CObject, 1)

namespace {
// Ids in the string table. Besides the unit names and the code list, they give the section and key
// names under which settings are stored, so changing such a text makes earlier stored values
// unreachable.
enum : unsigned {
    IDS_PAGE_SETUP = 5000,
    IDS_CODES = 5001,
    IDS_UNIT_INCHES = 5003,
    IDS_UNIT_CENTIMETRES = 5005,
    IDS_UNIT_MILLIMETRES = 5006,
    IDS_TOP_MARGIN = 5007,
    IDS_BOTTOM_MARGIN = 5008,
    IDS_LEFT_MARGIN = 5009,
    IDS_RIGHT_MARGIN = 5010,
    IDS_HEADER_INDENT = 5011,
    IDS_FOOTER_INDENT = 5012,
    IDS_HEADER_TEXT = 5013,
    IDS_FOOTER_TEXT = 5014,
    IDS_HEADER_ALIGNMENT = 5015,
    IDS_FOOTER_ALIGNMENT = 5016,
    IDS_HEADER_FONT = 5017,
    IDS_FOOTER_FONT = 5018,
    IDS_LAYOUT_ALIGNMENT = 5019,
};

constexpr double kTwipsPerInch = 1440.0;
constexpr uint32_t kLengthMask = 0xFFFFFFu;
// Number of slots in m_codeValues; UpdateCodeValues fills indices 0 to 5, so a new code needs both
// changed.
constexpr int kCodeCount = 6;

// An empty result marks an unknown unit code, which FormatMeasurement relies on.
std::string UnitText(int unit)
{
    switch (unit) {
    case MEASURE_INCHES:
        return HM_LoadString(IDS_UNIT_INCHES);
    case MEASURE_MILLIMETRES:
        return HM_LoadString(IDS_UNIT_MILLIMETRES);
    case MEASURE_CENTIMETRES:
        return HM_LoadString(IDS_UNIT_CENTIMETRES);
    default:
        return std::string();
    }
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    // The sizes are equal here, so one index serves both. The casts matter because std::tolower is
    // undefined for negative char values.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Twips of a length in the unit, before rounding; the operations keep the order in which the
// conversion is defined so that truncation gives the same results.
double ToTwips(double length, int unit)
{
    switch (unit) {
    case MEASURE_INCHES:
        return length * kTwipsPerInch;
    case MEASURE_MILLIMETRES:
        return length / 25.4 * kTwipsPerInch;
    // Centimetres have no case of their own, so an unknown unit code is converted as centimetres
    // too.
    default:
        return length * 10 / 25.4 * kTwipsPerInch;
    }
}

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The last line needs no line break: `end` becomes the text size and the next start lies one
    // past it, which ends the loop. Empty lines are dropped, so "a\n\nb" gives two entries.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
}  // namespace

// A virtual call from a constructor runs this class's LoadFromStore, not an override in a derived
// class, which must load its own additions itself.
CPrintPageInfo::CPrintPageInfo()
    : m_codes(SplitLines(HM_LoadString(IDS_CODES))), m_codeValues(kCodeCount)
{
    LoadFromStore(HM_LoadString(IDS_PAGE_SETUP));
}

bool CPrintPageInfo::ParseMeasurement(const std::string& text, uint32_t& measurement)
{
    if (text.size() >= 50)
        return false;
    std::size_t p = 0;
    while (p < text.size() && IsSpace(text[p]))
        ++p;
    std::size_t numberStart = p;
    // No sign is accepted, so "-1 cm" yields no digits here and is refused. Commas are collected
    // but refused below, so "2,5" is never read as 25.
    while (p < text.size() && (std::isdigit(static_cast<unsigned char>(text[p])) || text[p] == '.' || text[p] == ','))
        ++p;
    std::string number = text.substr(numberStart, p - numberStart);
    while (p < text.size() && IsSpace(text[p]))
        ++p;

    // The rest is empty (centimetres) or exactly one unit; blanks after the unit are not allowed.
    std::string rest = text.substr(p);
    int unit = MEASURE_CENTIMETRES;
    if (!rest.empty()) {
        if (EqualNoCase(rest, UnitText(MEASURE_INCHES)))
            unit = MEASURE_INCHES;
        else if (EqualNoCase(rest, UnitText(MEASURE_CENTIMETRES)))
            unit = MEASURE_CENTIMETRES;
        else if (EqualNoCase(rest, UnitText(MEASURE_MILLIMETRES)))
            unit = MEASURE_MILLIMETRES;
        else
            return false;
    }

    // A plain decimal number with "." as the point, read without regard to the locale.
    if (number.find(',') != std::string::npos || number.find_first_of("0123456789") == std::string::npos ||
        number.find('.') != number.rfind('.'))
        return false;
    // The checks above guarantee a digit, so front and back exist. ".5" becomes "0.5" and "5."
    // becomes "5".
    std::string normal = number;
    if (normal.front() == '.')
        normal.insert(normal.begin(), '0');
    if (normal.back() == '.')
        normal.pop_back();
    double value = 0;
    auto [end, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    // The whole text must have been used; a value too large for a double is refused by the error
    // code.
    if (ec != std::errc() || end != normal.data() + normal.size())
        return false;

    // Rounds to the nearest twip, unlike TwipsFromLength: "2 cm" is 1133.86 twips and gives 1134
    // here but 1133 there.
    double twips = std::round(ToTwips(value, unit));
    // A length beyond the 24 bits of a measurement would come back as a different length.
    if (!(twips <= static_cast<double>(kLengthMask)))
        return false;
    // "2.5 cm" is 1417.32 twips, stored as 1417 (0x589) below unit 3, which makes 0x03000589. The
    // output is written only on success, so a failed call leaves the caller's value alone.
    measurement = (static_cast<uint32_t>(unit) << 24) | (static_cast<uint32_t>(twips) & kLengthMask);
    return true;
}

std::string CPrintPageInfo::FormatMeasurement(uint32_t measurement)
{
    int unit = UnitOf(measurement);
    std::string unitText = UnitText(unit);
    if (unitText.empty())
        return std::string();
    // 1417 twips in centimetres come out as "2.499 cm", and parsing that text gives 1416.76,
    // rounded to 1417 again.
    double length = TwipsOf(measurement) / kTwipsPerInch;
    if (unit == MEASURE_MILLIMETRES)
        length *= 25.4;
    else if (unit == MEASURE_CENTIMETRES)
        length *= 2.54;
    // Three decimals with "." whatever the locale, as the store is read back with ".".
    char buffer[64];
    // The buffer is ample: the largest 24-bit length is about 295931 millimetres. to_chars adds no
    // terminating null, so the string is built from the end pointer.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, length, std::chars_format::fixed, 3);
    return std::string(buffer, end) + " " + unitText;
}

bool CPrintPageInfo::TwipsFromLength(double length, int unit, int32_t& twips)
{
    double v = std::trunc(ToTwips(length, unit));
    // The negated test also refuses NaN, for which any comparison is false. Negative lengths
    // within the range pass; StoreLength turns them away.
    if (!(std::fabs(v) <= static_cast<double>(kLengthMask)))
        return false;
    twips = static_cast<int32_t>(v);
    return true;
}

bool CPrintPageInfo::LengthFromTwips(int32_t twips, int unit, double& length)
{
    double v = twips / kTwipsPerInch;
    switch (unit) {
    case MEASURE_INCHES:
        break;
    case MEASURE_MILLIMETRES:
        v *= 25.4;
        break;
    case MEASURE_CENTIMETRES:
        v *= 2.54;
        break;
    default:
        length = 0;
        return false;
    }
    // Two decimals hide the loss from whole twips: 1417 twips are 2.4994 cm and come back as 2.5.
    length = std::floor(v * 100 + 0.5) / 100;
    return true;
}

void CPrintPageInfo::GetMargins(int32_t& top, int32_t& left, int32_t& bottom, int32_t& right) const
{
    top = TwipsOf(m_nTopMargin);
    left = TwipsOf(m_nLeftMargin);
    bottom = TwipsOf(m_nBottomMargin);
    right = TwipsOf(m_nRightMargin);
}

void CPrintPageInfo::GetIndents(int32_t& header, int32_t& footer) const
{
    header = TwipsOf(m_nHeaderIndent);
    footer = TwipsOf(m_nFooterIndent);
}

namespace {
// One selected field of SetMargins/SetIndents. Negative lengths are refused: their twips would
// spill into the unit byte.
bool StoreLength(uint32_t& field, double length, int unit)
{
    int32_t twips = 0;
    if (!CPrintPageInfo::TwipsFromLength(length, unit, twips) || twips < 0)
        return false;
    // Twips are between 0 and 0xFFFFFF here, so they cannot touch the unit byte. The field is
    // written only after both checks, so a refused length keeps the old value.
    field = (static_cast<uint32_t>(unit) << 24) | static_cast<uint32_t>(twips);
    return true;
}

// The unit ends up in the stored top byte, so it must be a known code, or FormatMeasurement would
// later return an empty text for the field.
int ValidUnit(int unit) { return unit >= MEASURE_INCHES && unit <= MEASURE_CENTIMETRES ? unit : MEASURE_CENTIMETRES; }
}  // namespace

bool CPrintPageInfo::SetMargins(double top, double left, double bottom, double right, unsigned which, int unit)
{
    unit = ValidUnit(unit);
    bool ok = true;
    if (which & PAGE_TOP_MARGIN)
        ok &= StoreLength(m_nTopMargin, top, unit);
    if (which & PAGE_LEFT_MARGIN)
        ok &= StoreLength(m_nLeftMargin, left, unit);
    if (which & PAGE_BOTTOM_MARGIN)
        ok &= StoreLength(m_nBottomMargin, bottom, unit);
    if (which & PAGE_RIGHT_MARGIN)
        ok &= StoreLength(m_nRightMargin, right, unit);
    return ok;
}

bool CPrintPageInfo::SetIndents(double header, double footer, unsigned which, int unit)
{
    unit = ValidUnit(unit);
    bool ok = true;
    if (which & PAGE_HEADER_INDENT)
        ok &= StoreLength(m_nHeaderIndent, header, unit);
    if (which & PAGE_FOOTER_INDENT)
        ok &= StoreLength(m_nFooterIndent, footer, unit);
    return ok;
}

std::string CPrintPageInfo::GetHeaderText(bool expand)
{
    if (!expand)
        return m_strHeader;
    // Overwrites m_codeValues with values of no job and no document, so a job under way needs
    // another UpdateCodeValues before its next expansion. This is also why the method is not
    // const.
    UpdateCodeValues(nullptr, nullptr);
    return ExpandCodes(m_strHeader);
}

std::string CPrintPageInfo::GetFooterText(bool expand)
{
    if (!expand)
        return m_strFooter;
    UpdateCodeValues(nullptr, nullptr);
    return ExpandCodes(m_strFooter);
}

namespace {
CPrintPageInfo::Editor& EditorHook()
{
    // Created on first use, so an editor can be installed even while other static objects are
    // being initialised.
    static CPrintPageInfo::Editor editor;
    return editor;
}
}  // namespace

// Replaces the editor for every page setup object; an empty function removes it.
void CPrintPageInfo::SetEditor(Editor editor) { EditorHook() = std::move(editor); }

bool CPrintPageInfo::HasEditor() { return static_cast<bool>(EditorHook()); }

bool CPrintPageInfo::Edit()
{
    Editor& editor = EditorHook();
    // The editor works directly on this object, and its result is passed on as it is.
    return editor ? editor(*this) : false;
}

void CPrintPageInfo::LoadFromStore(const std::string& section)
{
    const ISettingsStore& store = HM_GetSettingsStore();
    auto text = [&](unsigned id, const char* def) { return store.GetProfileString(section, HM_LoadString(id), def); };
    auto measure = [&](unsigned id, const char* def) {
        uint32_t m = 0;
        // A text that cannot be parsed gives 0, not the default. The defaults pass through the
        // same parser, so they depend on the table's centimetre unit text being "cm".
        return ParseMeasurement(text(id, def), m) ? m : 0u;
    };
    m_nTopMargin = measure(IDS_TOP_MARGIN, "2.5 cm");
    m_nBottomMargin = measure(IDS_BOTTOM_MARGIN, "2.5 cm");
    m_nLeftMargin = measure(IDS_LEFT_MARGIN, "2 cm");
    m_nRightMargin = measure(IDS_RIGHT_MARGIN, "2 cm");
    m_nHeaderIndent = measure(IDS_HEADER_INDENT, "1.5 cm");
    m_nFooterIndent = measure(IDS_FOOTER_INDENT, "1.5 cm");
    m_strHeader = text(IDS_HEADER_TEXT, "File &f");
    m_strFooter = text(IDS_FOOTER_TEXT, "page &p");
    ParseFontString(m_headerFont, text(IDS_HEADER_FONT, "Arial, 10"));
    ParseFontString(m_footerFont, text(IDS_FOOTER_FONT, "Arial, 10"));
    // Alignments are kept as read and cut to their bits by the getters: a stored 5 is reported as
    // 1 for the header.
    m_nHeaderAlignment = store.GetProfileInt(section, HM_LoadString(IDS_HEADER_ALIGNMENT), 1);
    m_nFooterAlignment = store.GetProfileInt(section, HM_LoadString(IDS_FOOTER_ALIGNMENT), 1);
    m_nLayoutAlignment = store.GetProfileInt(section, HM_LoadString(IDS_LAYOUT_ALIGNMENT), 0);
}

// Keys and formats must mirror LoadFromStore. The constructor reads only the section named by
// IDS_PAGE_SETUP, so new objects see just what was saved there.
void CPrintPageInfo::SaveToStore(const std::string& section) const
{
    ISettingsStore& store = HM_GetSettingsStore();
    auto text = [&](unsigned id, const std::string& value) { store.WriteProfileString(section, HM_LoadString(id), value); };
    text(IDS_TOP_MARGIN, FormatMeasurement(m_nTopMargin));
    text(IDS_BOTTOM_MARGIN, FormatMeasurement(m_nBottomMargin));
    text(IDS_LEFT_MARGIN, FormatMeasurement(m_nLeftMargin));
    text(IDS_RIGHT_MARGIN, FormatMeasurement(m_nRightMargin));
    text(IDS_HEADER_INDENT, FormatMeasurement(m_nHeaderIndent));
    text(IDS_FOOTER_INDENT, FormatMeasurement(m_nFooterIndent));
    text(IDS_HEADER_TEXT, m_strHeader);
    text(IDS_FOOTER_TEXT, m_strFooter);
    text(IDS_HEADER_FONT, FormatFontString(m_headerFont));
    text(IDS_FOOTER_FONT, FormatFontString(m_footerFont));
    store.WriteProfileInt(section, HM_LoadString(IDS_HEADER_ALIGNMENT), m_nHeaderAlignment);
    store.WriteProfileInt(section, HM_LoadString(IDS_FOOTER_ALIGNMENT), m_nFooterAlignment);
    store.WriteProfileInt(section, HM_LoadString(IDS_LAYOUT_ALIGNMENT), m_nLayoutAlignment);
}

std::string CPrintPageInfo::ExpandCodes(const std::string& text) const
{
    // The lambda calls the virtual GetCodeValue, so a derived class can supply other values
    // without replacing the expansion.
    return HM_ExpandCodes(text, m_codes, [this](int index) { return GetCodeValue(index); });
}

std::string CPrintPageInfo::GetCodeValue(int index) const
{
    // An index outside the slots gives an empty text; the sign is tested before the cast, which
    // would turn -1 into a huge number.
    if (index < 0 || static_cast<std::size_t>(index) >= m_codeValues.size())
        return std::string();
    return m_codeValues[static_cast<std::size_t>(index)];
}

void CPrintPageInfo::UpdateCodeValues(const CPrintInfo* job, const CDocument* doc)
{
    // All slots are reset to empty first, so nothing from an earlier job or document remains.
    m_codeValues.assign(kCodeCount, std::string());
    m_codeValues[0] = doc ? doc->GetTitle() : std::string();
    m_codeValues[1] = HM_GetApp().m_strAppName;
    m_codeValues[2] = job ? std::to_string(job->m_nCurPage) : "0";
    m_codeValues[3] = job ? std::to_string(job->m_nNumPages) : "0";
    // Date and time are taken at this call and stay fixed until the next update.
    m_codeValues[4] = HM_FormatLocalTime("%x");
    m_codeValues[5] = HM_FormatLocalTime("%X");
}

void CPrintPageInfo::Serialize(CArchive& ar)
{
    // Both branches walk this one list, so its order is part of the archive format, as is the
    // order of the fields below. Code values are not stored.
    uint32_t* measures[] = {&m_nTopMargin,   &m_nBottomMargin, &m_nLeftMargin,
                            &m_nRightMargin, &m_nHeaderIndent, &m_nFooterIndent};
    if (ar.IsStoring()) {
        for (uint32_t* m : measures)
            ar.WriteDWord(*m);
        ar.WriteString(m_strHeader);
        ar.WriteString(m_strFooter);
        // The fonts go out as raw bytes, so a change to the size or layout of HM_LogFont changes
        // the archive format.
        ar.Write(&m_headerFont, sizeof m_headerFont);
        ar.Write(&m_footerFont, sizeof m_footerFont);
        ar.WriteInt(m_nHeaderAlignment);
        ar.WriteInt(m_nFooterAlignment);
        ar.WriteInt(m_nLayoutAlignment);
    } else {
        for (uint32_t* m : measures)
            *m = ar.ReadDWord();
        m_strHeader = ar.ReadString();
        m_strFooter = ar.ReadString();
        m_headerFont.Clear();
        m_footerFont.Clear();
        ar.Read(&m_headerFont, sizeof m_headerFont);
        ar.Read(&m_footerFont, sizeof m_footerFont);
        m_nHeaderAlignment = ar.ReadInt();
        m_nFooterAlignment = ar.ReadInt();
        m_nLayoutAlignment = ar.ReadInt();
    }
}

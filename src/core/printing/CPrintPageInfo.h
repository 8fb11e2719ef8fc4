// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/LogFont.h"
#include "platform/Object.h"

class CDocument;
class CDrawingContext;
struct CPrintInfo;
struct HM_Rect;

// Unit codes of a measurement's top byte.
enum : int {
    MEASURE_INCHES = 1,
    MEASURE_MILLIMETRES = 2,
    MEASURE_CENTIMETRES = 3,
};

// Bits of the which-fields argument of SetMargins and SetIndents.
enum : unsigned {
    PAGE_TOP_MARGIN = 1,
    PAGE_LEFT_MARGIN = 2,
    PAGE_BOTTOM_MARGIN = 4,
    PAGE_RIGHT_MARGIN = 8,
    PAGE_HEADER_INDENT = 16,
    PAGE_FOOTER_INDENT = 32,
};

// How one diagram is laid out on printed pages. Lengths are measurements: unit code in the top
// byte (1 inches, 2 millimetres, 3 centimetres), twips below.
class CPrintPageInfo : public CObject {
    DECLARE_SERIAL(CPrintPageInfo)
public:
    // Reads the "Page Setup" section of the settings store.
    CPrintPageInfo();
    void Serialize(CArchive& ar) override;

    // ---- measurements ----
    // Parses "2.5 cm", "1in", "30 MM" or a bare number (centimetres); false for anything else.
    static bool ParseMeasurement(const std::string& text, uint32_t& measurement);
    // "%.3f " and the unit; empty for an unknown unit code.
    static std::string FormatMeasurement(uint32_t measurement);
    // Truncated toward zero; false when the result does not fit in 24 bits. Unknown unit codes
    // count as centimetres.
    static bool TwipsFromLength(double length, int unit, int32_t& twips);
    // Rounded to two decimals; false (and 0) for an unknown unit code.
    static bool LengthFromTwips(int32_t twips, int unit, double& length);
    static int32_t TwipsOf(uint32_t measurement) { return static_cast<int32_t>(measurement & 0xFFFFFFu); }
    static int UnitOf(uint32_t measurement) { return static_cast<int>(measurement >> 24); }

    // ---- lengths in twips, without a device ----
    void GetMargins(int32_t& top, int32_t& left, int32_t& bottom, int32_t& right) const;
    void GetIndents(int32_t& header, int32_t& footer) const;
    // ---- the same on a printer: less the border the printer cannot print on (never below 0),
    // in the context's logical units ----
    void GetMargins(CDrawingContext& dc, int32_t& top, int32_t& left, int32_t& bottom, int32_t& right) const;
    void GetIndents(CDrawingContext& dc, int32_t& header, int32_t& footer) const;
    // Stores the selected fields (PAGE_… bits) in the unit given (centimetres when unknown).
    // A length that is negative or too long leaves its field as it was and makes the result false.
    bool SetMargins(double top, double left, double bottom, double right, unsigned which, int unit);
    bool SetIndents(double header, double footer, unsigned which, int unit);

    // ---- texts, fonts, alignments ----
    // The raw text, or with expand the text with its codes replaced by values of no print job and
    // no document.
    std::string GetHeaderText(bool expand);
    std::string GetFooterText(bool expand);
    void SetHeaderText(const std::string& text) { m_strHeader = text; }
    void SetFooterText(const std::string& text) { m_strFooter = text; }
    const HM_LogFont& GetHeaderFont() const { return m_headerFont; }
    const HM_LogFont& GetFooterFont() const { return m_footerFont; }
    void SetHeaderFont(const HM_LogFont& font) { m_headerFont = font; }
    void SetFooterFont(const HM_LogFont& font) { m_footerFont = font; }
    int32_t GetHeaderAlignment() const { return m_nHeaderAlignment & 3; }
    int32_t GetFooterAlignment() const { return m_nFooterAlignment & 3; }
    int32_t GetLayoutAlignment() const { return m_nLayoutAlignment & 15; }
    void SetHeaderAlignment(int32_t a) { m_nHeaderAlignment = a & 3; }
    void SetFooterAlignment(int32_t a) { m_nFooterAlignment = a & 3; }
    void SetLayoutAlignment(int32_t a) { m_nLayoutAlignment = a & 15; }
    const std::vector<std::string>& GetCodes() const { return m_codes; }

    // Opens the page setup sheet on this object; true on OK. The sheet belongs to the desktop
    // program, which installs it as the editor; without one nothing can be edited.
    virtual bool Edit();
    using Editor = std::function<bool(CPrintPageInfo&)>;
    static void SetEditor(Editor editor);
    // Whether an editor is installed (the command that opens it is disabled without one).
    static bool HasEditor();

    virtual void SaveToStore(const std::string& section) const;
    virtual void LoadFromStore(const std::string& section);
    // Replaces every code (without regard to case) by its current value.
    virtual std::string ExpandCodes(const std::string& text) const;
    virtual std::string GetCodeValue(int index) const;
    // File name, application name, page, page count, date and time; a missing job gives "0"
    // pages, a missing document an empty file name.
    virtual void UpdateCodeValues(const CPrintInfo* job, const CDocument* doc);

    // ---- one print job ----
    // Makes the printer's header and footer fonts, links the job to this layout and fills the
    // code values from the job and its document.
    virtual void BeginPrinting(CDrawingContext& dc, CPrintInfo* job);
    // Once per page: the header and footer in device pixels; the context is left as it was.
    virtual void PrintHeaderFooter(CDrawingContext& dc, CPrintInfo* job);
    virtual void PrintHeader(CDrawingContext& dc, CPrintInfo* job, const HM_Rect& rect);
    virtual void PrintFooter(CDrawingContext& dc, CPrintInfo* job, const HM_Rect& rect);
    virtual void EndPrinting(CDrawingContext& dc, CPrintInfo* job);
    bool HasPrinterFonts() const { return m_printerFonts.made; }
    const HM_LogFont& GetPrinterHeaderFont() const { return m_printerFonts.header; }

    uint32_t m_nTopMargin = 0;
    uint32_t m_nBottomMargin = 0;
    uint32_t m_nLeftMargin = 0;
    uint32_t m_nRightMargin = 0;
    uint32_t m_nHeaderIndent = 0;
    uint32_t m_nFooterIndent = 0;
    std::string m_strHeader;
    std::string m_strFooter;
    std::vector<std::string> m_codes;
    std::vector<std::string> m_codeValues;
    HM_LogFont m_headerFont;
    HM_LogFont m_footerFont;
    int32_t m_nHeaderAlignment = 1;
    int32_t m_nFooterAlignment = 1;
    int32_t m_nLayoutAlignment = 0;

private:
    // Fonts in printer pixels, alive from BeginPrinting to EndPrinting; copies of a layout never
    // take them along.
    struct PrinterFonts {
        bool made = false;
        HM_LogFont header;
        HM_LogFont footer;
        PrinterFonts() = default;
        PrinterFonts(const PrinterFonts&) {}
        PrinterFonts& operator=(const PrinterFonts&) { return *this; }
    };
    PrinterFonts m_printerFonts;
};

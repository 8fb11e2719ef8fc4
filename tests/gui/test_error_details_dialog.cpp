// SPDX-License-Identifier: GPL-3.0-or-later
// The error details window: the cycle's chain as sentences, an import's problem list.
#include <QLabel>
#include <QPlainTextEdit>

#include "DialogFixture.h"
#include "dialogs/CErrorDetailsDialog.h"

namespace {
// Opens up the details dialog for tests: internal errors are collected instead of shown, so a case
// can provoke one and count it.
class Details : public CErrorDetailsDialog {
public:
    using CErrorDetailsDialog::CErrorDetailsDialog;
    QStringList internalErrors;

protected:
    void ShowInternalError(const QString& text) override { internalErrors << text; }
};

// Every detail line ends with CR LF, so the split yields one empty string at the end. Empty
// details give a list with a single empty string, not an empty list.
QStringList Lines(const Details& d) { return d.GetDetails().split("\r\n"); }
}  // namespace

using ErrorDetails = DialogTest;

// The refused relation leaves its error in the document, and the dialog must turn that chain into
// sentences.
TEST_F(ErrorDetails, CycleShowsOneSentencePerStep)
{
    // 1 later than 2, 2 contemporary with 3, then 3 later than 1 closes a cycle.
    HMCStratum* s1 = Stratum(0, 0, "1");
    HMCStratum* s2 = Stratum(1, 0, "2");
    // The bytes FC and DF are ü and ß in the document's 8-bit text. The literal is broken before
    // "e" because the hex escape would otherwise swallow it as another digit.
    HMCStratum* s3 = Stratum(1, 6, "Gr\xFC\xDF" "e");
    ASSERT_TRUE(doc.CreateRelation(REL_LATER, s1, s2));
    ASSERT_TRUE(doc.CreateRelation(REL_CONTEMPORARY, s2, s3));
    ASSERT_FALSE(doc.CreateRelation(REL_LATER, s3, s1));
    ASSERT_NE(doc.m_pError, nullptr);
    ASSERT_EQ(doc.m_pError->m_nCode, HM_ERR_CYCLE);

    Details dialog(doc.m_pError, nullptr);
    dialog.EnsureInitialized();
    EXPECT_EQ(dialog.windowTitle(), "Info");
    EXPECT_EQ(dialog.GetErrorText(), "The following relations form a cycle");
    // The chain repeats its first stratum at the end: Grüße, 1, 2, Grüße are four labels and give
    // three sentences.
    const std::size_t n = doc.m_pError->m_strataLabels.size();
    QStringList lines = Lines(dialog);
    ASSERT_EQ(lines.takeLast(), "");  // every line ends with CR LF
    ASSERT_EQ(static_cast<std::size_t>(lines.size()), n - 1);
    EXPECT_EQ(lines, QStringList({"Stratum 'Grüße' is later than stratum '1'", "Stratum '1' is later than stratum '2'",
                                  "Stratum '2' is contemporary with stratum 'Grüße'"}));
    // The text box holds three lines too, so the final CR LF must not show up as an empty fourth
    // one.
    EXPECT_EQ(dialog.GetDlgItem<QPlainTextEdit>(1040)->toPlainText().split('\n').size(), lines.size());
    EXPECT_TRUE(dialog.GetDlgItem<QPlainTextEdit>(1040)->isReadOnly());
}

// Feeds hand-made errors to the dialog, including chains too incomplete to print.
TEST(ErrorDetailsCases, LettersAndLines)
{
    struct Case {
        const char* name;
        int code;
        std::vector<std::string> strata;
        // Letter i links stratum i to stratum i + 1: 'e' reads as equal and 'l' as later. In the
        // first case four letters give only three lines, one of them empty, as '?' and 'x' form no
        // sentence.
        std::vector<char> letters;
        // Read for a problem list, where empty entries are skipped: four entries with two empty
        // ones give two lines.
        std::vector<std::string> lines;
        QStringList expected;
        // How often ShowInternalError must be called: once when a cycle has no letters or no
        // strata, and not at all for an unknown letter.
        int internalErrors;
    };
    const Case cases[] = {
        {"unknown letter and ?", HM_ERR_CYCLE, {"a", "b", "c", "d", "a"}, {'e', '?', 'x', 'l'}, {},
         {"Stratum 'a' is equal with stratum 'b'", "", "Stratum 'd' is later than stratum 'a'", ""}, 0},
        {"no letters", HM_ERR_CYCLE, {"a", "b"}, {}, {}, {""}, 1},
        {"no strata", HM_ERR_CYCLE, {}, {'l'}, {}, {""}, 1},
        {"problem list", HM_ERR_PROBLEMS, {}, {}, {"first", "", "second", ""}, {"first", "second", ""}, 0},
    };
    for (const Case& c : cases) {
        HM_Error error(c.code, "text");
        error.m_strataLabels = c.strata;
        error.m_pLetters = new std::vector<char>(c.letters);
        error.m_pLines = new std::vector<std::string>(c.lines);
        Details dialog(&error, nullptr);
        dialog.EnsureInitialized();
        EXPECT_EQ(Lines(dialog), c.expected) << c.name;
        EXPECT_EQ(dialog.internalErrors.size(), c.internalErrors) << c.name;
    }
    // A null error is allowed and gives a general text with no details.
    Details none(nullptr, nullptr);
    none.EnsureInitialized();
    EXPECT_EQ(none.GetErrorText(), "An unidentifined error occured. Please, contact software support.");
    EXPECT_TRUE(none.GetDetails().isEmpty());
}

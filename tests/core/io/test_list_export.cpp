// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

#include "document/CHarrisMatrixDoc.h"
#include "io/ExportLabelNotes.h"
#include "platform/UserServices.h"

namespace {

// Stands in for the user services and turns each progress call into one text in a single log.
// Because starts, positions and the end share that log, a test can compare their order as well as
// their values.
class RecordingServices : public CConsoleUserServices {
public:
    void BeginProgressText(const std::string& text) override { m_log.push_back("begin " + text); }
    void SetProgressPos(int pos) override { m_log.push_back(std::to_string(pos)); }
    void EndProgress() override { m_log.push_back("end"); }
    std::vector<std::string> m_log;
};

// Base fixture of the export tests: the helpers build a diagram by hand in m_doc, wiring pointers
// and lists directly, and List and Report return what the writers make of it. No layout or import
// code takes part, so a test controls the node order, the relation order and even inconsistent
// links.
class ListExport : public ::testing::Test {
protected:
    // A fixture that overrides SetUp must call this one, or the progress calls never reach m_log.
    void SetUp() override { HM_SetUserServices(&m_services); }
    // The services object is a member of the fixture, so the global pointer to it has to go before
    // the fixture is destroyed.
    void TearDown() override { HM_SetUserServices(nullptr); }

    // Nodes are appended in document order; the writers walk the node list as it is.
    HMCStratum* Stratum(const std::string& label, const std::string& comment)
    {
        // The node takes the current level and position. Add then moves the position on by 20, so
        // a test's first nodes stand at 1, 21 and 41; a change of m_level does not set the
        // position back.
        auto* s = new HMCStratum(m_level, m_position);
        s->SetLabel(label, 0);
        s->SetComment(comment, 0);
        Add(s);
        return s;
    }
    // Builds one node that carries several label and comment pairs. The writers give each pair its
    // own stratum line, in the order of this list.
    HMCComposite* EqualSet(const std::vector<std::pair<std::string, std::string>>& members)
    {
        auto* set = new HMCComposite(m_level, m_position);
        for (auto& [label, comment] : members) {
            // With -1 the call returns the index the label went to, and the comment must be stored
            // under that same index to stay with its label.
            int i = set->SetLabel(label, -1);
            set->SetComment(comment, i);
        }
        Add(set);
        return set;
    }
    void Add(HMCObject* node)
    {
        // The node is linked both ways: the document's list holds the node, and the node keeps its
        // own position in that list. The tests never delete it themselves.
        node->m_listPos = m_doc.m_nodeList.AddTail(node);
        m_position += 20;
    }
    // One relation object is entered in three places: with the later stratum, with the earlier one
    // and in the document's list. The report counts the two ends separately, so a relation missing
    // at one end shows up as a difference in its statistics.
    HMCRelation* Relate(HMCStratum* later, HMCStratum* earlier)
    {
        auto* r = new HMCRelation(later, earlier);
        // The later stratum files the relation under its earlier ones, which the writers print
        // after "below:". The other end files it under its later ones, printed after "above:".
        later->m_earlierRelations.push_back(r);
        earlier->m_laterRelations.push_back(r);
        r->m_listPos = m_doc.m_relationList.AddTail(r);
        return r;
    }
    // A contemporary group needs both directions as well: the group lists its members, and each
    // member points back to the group. A stratum has a single such pointer, so putting it into a
    // second group would overwrite the first.
    void Group(std::initializer_list<HMCStratum*> members)
    {
        auto* g = new HMCConRelation;
        for (HMCStratum* s : members) {
            g->m_members.AddTail(s);
            s->m_pConRelation = g;
        }
        g->m_listPos = m_doc.m_groupList.AddTail(g);
    }
    // Writes the list file without label notes; the text keeps its CR LF line ends because it goes
    // to a string stream.
    std::string List()
    {
        std::ostringstream out;
        m_doc.WriteListFile(out);
        return out.str();
    }
    std::string Report()
    {
        std::ostringstream out;
        m_doc.WriteTextReport(out);
        return out.str();
    }

    CHarrisMatrixDoc m_doc;
    RecordingServices m_services;
    // Level and position of the next node. Tests set the level directly between two calls to start
    // a new row.
    int32_t m_level = 0;
    int32_t m_position = 1;
};

// Heading shared by the list file and the text report. It contains the title, so a test that
// compares with it must first set the title to "Site".
const std::string kHeader =
    "               Stratigraphic Dataset Site\r\n"
    "\r\n"
    "  Name\r\n";

// Without nodes the list file is the heading alone, while the report still prints its whole
// statistics block with zeros. The corrected earlier and later counts agree at 0, so the edge line
// has its plain form.
TEST_F(ListExport, EmptyDiagram)
{
    m_doc.SetTitle("Site");
    EXPECT_EQ(List(), kHeader);
    EXPECT_EQ(Report(), kHeader +
                            "\r\n\r\n\r\n\r\n"
                            "*********************************************************\r\n"
                            "Statistics:\r\n"
                            " Stratum count:                          0\r\n"
                            " Composite count:                        0\r\n"
                            "---------------------------------------------------------\r\n"
                            " Earlier relation count:                 0\r\n"
                            " Later relation count:                   0\r\n"
                            " Equal relation count:                   0\r\n"
                            " Contemporary relation count:            0\r\n"
                            "---------------------------------------------------------\r\n"
                            " Earlier relation count (corr):          0\r\n"
                            " Later relation count (corr):            0\r\n"
                            " Equal relation count (corr):            0\r\n"
                            " Contemporary relation count (corr):     0\r\n"
                            "---------------------------------------------------------\r\n"
                            " Number of edges:                        0\r\n"
                            "*********************************************************\r\n");
}

// Duplicate labels, blanks in labels, long labels and comments, an equal set, a contemporary
// group and a dummy that the listing skips.
class SmallSite : public ListExport {
protected:
    // The base call comes first because it installs the recording services. The relations then
    // form two paths from the top down to d, one from a through c and one from b through the set
    // e, with a and b contemporary.
    void SetUp() override
    {
        ListExport::SetUp();
        m_doc.SetTitle("Site");
        a = Stratum("12", "pit fill");
        b = Stratum("12", "");
        m_level = 1;
        c = Stratum("pit 4", "Line one\r\nLine two");
        // The dummy stands between c and e in the node list, so a writer that failed to skip it
        // would print an extra line or disturb the numbering and the progress steps.
        Add(new HMCDummy(1, 90));
        // Its first label is the third "12" in document order and becomes 12_2. Both members are
        // listed with the comment "fill", the first one; "other" does not appear in the output.
        e = EqualSet({{"12", "fill"}, {"13 a", "other"}});
        m_level = 2;
        // The label has 14 characters and is cut to 12, the comment has 45 and is cut to 40. The
        // two then touch in the output, as the label fills its column completely.
        d = Stratum("abcdefghijklmn", "0123456789012345678901234567890123456789ABCDE");
        Relate(a, c);
        Relate(b, e);
        Relate(e, d);
        Relate(c, d);
        Group({a, b});
    }
    HMCStratum *a, *b, *c, *d;
    HMCComposite* e;
};

// Names in the first column and in the above, below and contemporary lists are export names: at
// most 12 characters, blanks turned into underscores, repeats numbered. The "equal to:" list gives
// the labels as entered, hence "13 a" there and 13_a elsewhere. A relation to a set names every
// member, and names follow the order in which the relations were added, so d lists 12_2 and 13_a
// before pit_4. Progress is rounded down: after five of six lines, 5 * 50 / 6 gives 41.
TEST_F(SmallSite, ListFile)
{
    EXPECT_EQ(List(), kHeader +
                          "12          pit fill\r\n"
                          "            above: \r\n"
                          "            contemporary with: 12_1\r\n"
                          "            equal to: \r\n"
                          "            below: pit_4\r\n"
                          "12_1\r\n"
                          "            above: \r\n"
                          "            contemporary with: 12\r\n"
                          "            equal to: \r\n"
                          "            below: 12_2, 13_a\r\n"
                          "pit_4       Line one\r Line two\r\n"
                          "            above: 12\r\n"
                          "            contemporary with: \r\n"
                          "            equal to: \r\n"
                          "            below: abcdefghijkl\r\n"
                          "12_2        fill\r\n"
                          "            above: 12_1\r\n"
                          "            contemporary with: \r\n"
                          "            equal to: 13 a\r\n"
                          "            below: abcdefghijkl\r\n"
                          "13_a        fill\r\n"
                          "            above: 12_1\r\n"
                          "            contemporary with: \r\n"
                          "            equal to: 12\r\n"
                          "            below: abcdefghijkl\r\n"
                          "abcdefghijkl0123456789012345678901234567890123456789\r\n"
                          "            above: 12_2, 13_a, pit_4\r\n"
                          "            contemporary with: \r\n"
                          "            equal to: \r\n"
                          "            below: \r\n");
    // Six stratum lines: the progress runs 0 … 50 in sixths.
    EXPECT_EQ(m_services.m_log, std::vector<std::string>({"begin Exporting strata and relations:", "8", "16", "25",
                                                          "33", "41", "50", "end"}));
    // The export numbers stay in the scratch values.
    EXPECT_EQ(b->m_scratch[0], 1);
    // A set keeps one number per member: 2 for its "12", the third of that name, and 0 for "13 a",
    // which is unique and gets no suffix.
    EXPECT_EQ(e->m_scratch, std::vector<int32_t>({2, 0}));
}

// Same strata as the list file, but "equal to:" comes first. The plain counts go by stratum line,
// so the relation from e to d counts once for each of the two members: 1 + 1 + 1 + 2 = 5 for four
// relations. The corrected counts take a set once and give 4. Equality counts 2 because each
// member names the other, and 1 corrected. The contemporary count stays 2 in both, one for a and
// one for b.
TEST_F(SmallSite, TextReport)
{
    const std::string text = Report();
    EXPECT_EQ(text, kHeader +
                        "12          pit fill\r\n"
                        "            equal to: \r\n"
                        "            above: \r\n"
                        "            contemporary with: 12_1\r\n"
                        "            below: pit_4\r\n"
                        "12_1\r\n"
                        "            equal to: \r\n"
                        "            above: \r\n"
                        "            contemporary with: 12\r\n"
                        "            below: 12_2, 13_a\r\n"
                        "pit_4       Line one\r Line two\r\n"
                        "            equal to: \r\n"
                        "            above: 12\r\n"
                        "            contemporary with: \r\n"
                        "            below: abcdefghijkl\r\n"
                        "12_2        fill\r\n"
                        "            equal to: 13 a\r\n"
                        "            above: 12_1\r\n"
                        "            contemporary with: \r\n"
                        "            below: abcdefghijkl\r\n"
                        "13_a        fill\r\n"
                        "            equal to: 12\r\n"
                        "            above: 12_1\r\n"
                        "            contemporary with: \r\n"
                        "            below: abcdefghijkl\r\n"
                        "abcdefghijkl0123456789012345678901234567890123456789\r\n"
                        "            equal to: \r\n"
                        "            above: 12_2, 13_a, pit_4\r\n"
                        "            contemporary with: \r\n"
                        "            below: \r\n"
                        "\r\n\r\n\r\n\r\n"
                        "*********************************************************\r\n"
                        "Statistics:\r\n"
                        " Stratum count:                          4\r\n"
                        " Composite count:                        1\r\n"
                        "---------------------------------------------------------\r\n"
                        " Earlier relation count:                 5\r\n"
                        " Later relation count:                   5\r\n"
                        " Equal relation count:                   2\r\n"
                        " Contemporary relation count:            2\r\n"
                        "---------------------------------------------------------\r\n"
                        " Earlier relation count (corr):          4\r\n"
                        " Later relation count (corr):            4\r\n"
                        " Equal relation count (corr):            1\r\n"
                        " Contemporary relation count (corr):     2\r\n"
                        "---------------------------------------------------------\r\n"
                        " Number of edges:                        4\r\n"
                        "*********************************************************\r\n");
}

// Covers what the small site cannot: a set of three, suffixes on labels that are already too long,
// and ends that disagree. A suffix has to fit into the 12 characters, so the second
// "abcdefghijklmn" is cut to ten and becomes abcdefghij_1. The set's relation to x counts 3 by
// line and 1 corrected, while x and y hold 2 from their side; the edge line then prints both
// corrected values, 1 (2). Three equal members give 3 * 2 = 6, or 2 corrected.
TEST_F(ListExport, ThreeMemberSetLongDuplicatesAndMismatchedCounts)
{
    m_doc.SetTitle("T");
    HMCStratum* x = Stratum("abcdefghijklmn", "");
    HMCComposite* set = EqualSet({{"abcdefghijklmn", "c"}, {"2", ""}, {"3", ""}});
    HMCStratum* y = Stratum("abcdefghijklmn", "");
    // Old values must not leak into the numbering: y has to come out as number 2, not 7.
    y->m_scratch = {7, 7, 7};  // left over from another algorithm
    auto* dummy = new HMCDummy(m_level, m_position);
    dummy->m_scratch = {5, 5, 5};
    Add(dummy);
    Relate(x, set);
    // A relation that only its later end knows of makes the corrected counts disagree.
    auto* stray = new HMCRelation(y, x);
    // Relate is bypassed on purpose. Since x never learns of the relation, its "above:" list stays
    // empty although y prints x after "below:".
    y->m_earlierRelations.push_back(stray);
    stray->m_listPos = m_doc.m_relationList.AddTail(stray);

    const std::string text = Report();
    const std::string expected =
        "               Stratigraphic Dataset T\r\n"
        "\r\n"
        "  Name\r\n"
        "abcdefghijkl\r\n"
        "            equal to: \r\n"
        "            above: \r\n"
        "            contemporary with: \r\n"
        "            below: abcdefghij_1, 2, 3\r\n"
        "abcdefghij_1c\r\n"
        "            equal to: 2, 3\r\n"
        "            above: abcdefghijkl\r\n"
        "            contemporary with: \r\n"
        "            below: \r\n"
        "2           c\r\n"
        "            equal to: abcdefghijklmn, 3\r\n"
        "            above: abcdefghijkl\r\n"
        "            contemporary with: \r\n"
        "            below: \r\n"
        "3           c\r\n"
        "            equal to: abcdefghijklmn, 2\r\n"
        "            above: abcdefghijkl\r\n"
        "            contemporary with: \r\n"
        "            below: \r\n"
        "abcdefghij_2\r\n"
        "            equal to: \r\n"
        "            above: \r\n"
        "            contemporary with: \r\n"
        "            below: abcdefghijkl\r\n"
        "\r\n\r\n\r\n\r\n"
        "*********************************************************\r\n"
        "Statistics:\r\n"
        " Stratum count:                          2\r\n"
        " Composite count:                        1\r\n"
        "---------------------------------------------------------\r\n"
        " Earlier relation count:                 3\r\n"
        " Later relation count:                   2\r\n"
        " Equal relation count:                   6\r\n"
        " Contemporary relation count:            0\r\n"
        "---------------------------------------------------------\r\n"
        " Earlier relation count (corr):          1\r\n"
        " Later relation count (corr):            2\r\n"
        " Equal relation count (corr):            2\r\n"
        " Contemporary relation count (corr):     0\r\n"
        "---------------------------------------------------------\r\n"
        " Number of edges (file error?):          1 (2)\r\n"
        "*********************************************************\r\n";
    EXPECT_EQ(text, expected);
    // Scratch lists are cut back to two values afterwards.
    EXPECT_EQ(set->m_scratch, std::vector<int32_t>({1, 0}));
    // Only the first value was replaced, by the number of the third equal label; the second 7 is
    // the old one and the third was cut off.
    EXPECT_EQ(y->m_scratch, std::vector<int32_t>({2, 7}));
    // A dummy gets no number, so its values stay, but its list is shortened like the others.
    EXPECT_EQ(dummy->m_scratch, std::vector<int32_t>({5, 5}));
}

// Accepts a fixed number of bytes, then fails like a full disk.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::size_t room) : m_room(room) {}

protected:
    // The buffer never sets up a put area, so every byte written arrives here and the limit is
    // exact to the byte. The bytes are dropped; not_eof guarantees a result that differs from eof,
    // which would mean failure.
    int_type overflow(int_type c) override
    {
        if (m_room == 0)
            return traits_type::eof();
        --m_room;
        return traits_type::not_eof(c);
    }

private:
    std::size_t m_room;
};

// The 60 bytes cover the heading but not the lines of the first set, so the failure strikes in the
// middle of the strata. A plain stream only notes such a failure in its state, so it is the report
// that must turn it into an exception.
TEST_F(ListExport, WriteFailureThrowsAndCleansUp)
{
    m_doc.SetTitle("Site");
    HMCComposite* set = EqualSet({{"1", ""}, {"2", ""}, {"3", ""}});
    Stratum("4", "");
    FailingBuffer buffer(60);
    std::ostream out(&buffer);
    EXPECT_THROW(m_doc.WriteTextReport(out), std::ios_base::failure);
    // The progress display is closed even when the writer leaves by an exception.
    EXPECT_EQ(m_services.m_log.back(), "end");
    // The set needs three members here: with two, its scratch list would have the expected size
    // without being cut back.
    EXPECT_EQ(set->m_scratch.size(), 2u);
}

}  // namespace

// The labels a list file shortens or cannot give back are named; the others are not.
TEST_F(ListExport, NotesNameTheLabelsTheListCannotCarry)
{
    m_doc.SetTitle("Site");
    // With no label to quote, the note identifies the stratum by level and position, 0 and 1 for
    // the first node of the fixture.
    Stratum("", "no name");
    Stratum("a much longer label", "");
    Stratum("a, b", "");
    // The keyword is found inside a longer word too, so "Named" is enough to draw a note.
    Stratum("Named", "");
    Stratum("two\nlines", "");
    Stratum("pit", "Name of the pit");
    Stratum("fine", "an ordinary comment");
    Stratum("fine", "the same label again: numbered, not shortened");
    // This label has 13 characters and earns two notes, one for being shortened and one for the
    // keyword in it. Its partner "z" earns none.
    EqualSet({{"x equal to: y", ""}, {"z", ""}});
    HM_ExportLabelNotes notes;
    std::ostringstream out;
    m_doc.WriteListFile(out, &notes);
    // The notes follow the node order, and for a single label the shortening comes before the
    // keyword. Both "fine" strata are absent: a number added to a repeated label is not reported.
    EXPECT_EQ(notes.Lines(),
              (std::vector<std::string>{
                  "A stratum without a label (level 0, position 1) cannot be read back, nor its relations.",
                  "'a much longer label' was shortened to 'a_much_longe' (names of at most 12 characters).",
                  "'a, b' holds a comma, which a list file reads as the end of a name.",
                  "'Named' holds 'Name', which a list file reads as a heading or a list line: its line will not read back.",
                  "'two\nlines' holds a line break, which a list file reads as the end of a line.",
                  "The comment of 'pit' holds 'Name', which a list file reads as a heading or a list line: the stratum "
                  "will not read back.",
                  "'x equal to: y' was shortened to 'x_equal_to:_' (names of at most 12 characters).",
                  "'x equal to: y' holds 'equal to:', which a list file reads as a heading or a list line: its line "
                  "will not read back.",
              }));
    // Without notes the file is the same.
    EXPECT_EQ(out.str(), List());
}

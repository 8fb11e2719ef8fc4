// SPDX-License-Identifier: GPL-3.0-or-later
// The archive's primitives: string and count forms, object references and their errors.
#include <gtest/gtest.h>

#include "support/FormatTestUtil.h"
#include "model/HMCStratum.h"
#include "platform/Archive.h"

using fmt_test::Bytes;

namespace {
std::vector<uint8_t> Written(const std::function<void(CArchive&)>& write)
{
    std::vector<uint8_t> out;
    CArchive ar(out);
    write(ar);
    // The return value may be formed before ar is destroyed, so the bytes have to be in out once
    // write returns and cannot wait for the destructor.
    return out;
}

CArchiveException::Cause CauseOf(const std::vector<uint8_t>& bytes, const std::function<void(CArchive&)>& read)
{
    CArchive ar(bytes.data(), bytes.size());
    try {
        read(ar);
    } catch (const CArchiveException& e) {
        // The archive leaves the objects it created to its caller. After a failure this list is
        // the one way to reach a half-read object, since the read returned no pointer.
        for (CObject* obj : ar.CreatedObjects())
            delete obj;
        return e.m_cause;
    }
    for (CObject* obj : ar.CreatedObjects())
        delete obj;
    return CArchiveException::none;
}
}  // namespace

// Lengths up to 254 take one byte, up to 65533 FF and a word, and larger ones FF FF FF and a
// dword. 65534 cannot use the word form: it would be written FF FE FF, which is the marker of a
// wide string. 70000 is 0x11170, hence 70 11 01 00.
TEST(Archive, StringLengthFormsAtTheirBoundaries)
{
    struct Case {
        std::size_t n;
        std::vector<uint8_t> prefix;
    } cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        std::string s(c.n, 'x');
        std::vector<uint8_t> out = Written([&](CArchive& ar) { ar.WriteString(s); });
        // Must stop the test on a mismatch, because the next line takes the prefix by iterator and
        // would run past the end of a shorter result.
        ASSERT_EQ(out.size(), c.prefix.size() + c.n) << c.n;
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + c.prefix.size()), c.prefix) << c.n;
        CArchive in(out.data(), out.size());
        EXPECT_EQ(in.ReadString(), s) << c.n;
        EXPECT_EQ(in.BytesLeft(), 0u);
    }
}

TEST(Archive, ReadsTheWideStringFormIntoTheCodePage)
{
    // "Aé€" and a character outside the code page, as UTF-16LE units after the FF FE FF marker.
    Bytes b;
    // The length 4 counts UTF-16 units, so eight bytes follow.
    b.u8(0xFF).u16(0xFFFE).u8(4).u16(u'A').u16(u'\u00E9').u16(u'\u20AC').u16(u'\u4E2D');
    CArchive ar(b.b.data(), b.b.size());
    // One byte per character comes out: E9 for é, 80 for the euro sign, and a question mark for
    // the character that has no place in the code page.
    EXPECT_EQ(ar.ReadString(), std::string("A\xE9\x80?"));

    // Long wide form: FF FE FF, then FF + WORD length.
    Bytes l;
    l.u8(0xFF).u16(0xFFFE).u8(0xFF).u16(300);
    for (int i = 0; i < 300; ++i)
        l.u16(u'z');
    CArchive al(l.b.data(), l.b.size());
    EXPECT_EQ(al.ReadString(), std::string(300, 'z'));

    Bytes cut;
    // Three units are announced and one is present; the narrow string below likewise announces
    // five bytes and has three.
    cut.u8(0xFF).u16(0xFFFE).u8(3).u16(u'A');
    EXPECT_EQ(CauseOf(cut.b, [](CArchive& ar) { ar.ReadString(); }), CArchiveException::endOfFile);
    Bytes shortNarrow;
    shortNarrow.u8(5).raw("abc");
    EXPECT_EQ(CauseOf(shortNarrow.b, [](CArchive& ar) { ar.ReadString(); }), CArchiveException::endOfFile);
}

TEST(Archive, CountFormsAndTheBytesLeftCheck)
{
    // 0xFFFE still fits the word form of a count, unlike that of a string length. 0xFFFF is the
    // escape itself, so that value already needs the dword.
    EXPECT_EQ(Written([](CArchive& ar) { ar.WriteCount(0xFFFE); }), (std::vector<uint8_t>{0xFE, 0xFF}));
    EXPECT_EQ(Written([](CArchive& ar) { ar.WriteCount(0xFFFF); }),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
    Bytes big;
    big.u16(0xFFFF).u32(0x10000);
    CArchive ar(big.b.data(), big.b.size());
    // Without an element size the count is returned as it stands, although no bytes are left
    // behind it.
    EXPECT_EQ(ar.ReadCount(), 0x10000u);
    // A count larger than the remaining bytes can hold is refused before any allocation.
    Bytes absurd;
    absurd.u16(0xFFFF).u32(0xFFFFFFF0u).u16(0);
    // With two bytes per element, the two bytes left have room for one element, far fewer than
    // 0xFFFFFFF0.
    EXPECT_EQ(CauseOf(absurd.b, [](CArchive& a) { a.ReadCount(2); }), CArchiveException::endOfFile);
}

TEST(Archive, ReferenceErrorsCarryTheRightCause)
{
    auto readStratum = [](CArchive& ar) { ar.ReadObjectAs<HMCStratum>(); };
    struct Case {
        const char* what;
        Bytes bytes;
        CArchiveException::Cause cause;
    };
    std::vector<Case> cases;
    cases.push_back({"back-reference to a number not given", Bytes().u16(3), CArchiveException::badIndex});
    // Plain back-references stay below 0x7FFF, so a number such as 40000 follows that escape as a
    // dword. With the high bit set, as in 0x8005, the word names class number 5 instead.
    cases.push_back({"escaped back-reference", Bytes().u16(0x7FFF).u32(40000), CArchiveException::badIndex});
    cases.push_back({"class number not given", Bytes().u16(0x8005), CArchiveException::badIndex});
    cases.push_back({"class number zero", Bytes().u16(0x8000), CArchiveException::badIndex});
    cases.push_back({"unknown class", Bytes().cls(1, "HMCPit"), CArchiveException::badClass});
    cases.push_back({"class name of 64 characters", Bytes().cls(1, std::string(64, 'H')), CArchiveException::badClass});
    // A known class that is not a stratum. No body follows, so badClass rather than endOfFile
    // shows that the kind is checked before the body is read; the schema 2 row shows the same for
    // the schema.
    cases.push_back({"class of another kind", Bytes().cls(1, "HMCRelation"), CArchiveException::badClass});
    // The record announces a name of ten characters and holds six.
    cases.push_back({"cut inside the class record", Bytes().u16(0xFFFF).u16(1).u16(10).raw("HMCStr"),
                     CArchiveException::endOfFile});
    cases.push_back({"higher stratum schema", Bytes().cls(2, "HMCStratum"), CArchiveException::badSchema});
    for (const Case& c : cases)
        EXPECT_EQ(CauseOf(c.bytes.b, readStratum), c.cause) << c.what;
}

TEST(Archive, ObjectsAreNumberedBeforeTheirBodyAndSchemaIsReportedOnce)
{
    // A class record takes number 1, its object 2; a back-reference 2 then yields the same object.
    Bytes b;
    b.cls(1, "HMCObject").i32(3).i32(7).i32(15).u16(2);
    CArchive ar(b.b.data(), b.b.size());
    CObject* first = ar.ReadObject(RUNTIME_CLASS(HMCObject));
    CObject* again = ar.ReadObject(RUNTIME_CLASS(HMCObject));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_EQ(static_cast<HMCObject*>(first)->m_nPosition, 7);
    // Two reads but one object: the back-reference adds nothing to the list, so the single delete
    // below frees all there is.
    EXPECT_EQ(ar.CreatedObjects().size(), 1u);
    delete first;

    CArchive s(b.b.data(), b.b.size());
    s.SetObjectSchema(1);
    EXPECT_EQ(s.GetObjectSchema(), 1);
    // Reading the schema resets it to -1, so code that needs it twice has to keep the first
    // result.
    EXPECT_EQ(s.GetObjectSchema(), -1);
}

/*
 * Checks a dialog that reads an IPv4 address from four text fields. The plain tests call the
 * static packing function or fill the fields of their own dialog directly. The fixture tests show
 * one dialog, make it active and send keys to whichever field has the focus, so they also cover
 * the moves between fields, refused digits and pasting. Later expectations are computed with
 * PackAddress itself, so they rest on the first test, which pins its byte order.
 */
#include "discovery/CAddressDlg.h"

#include "CutLabels.h"
#include "ScopedLocale.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(AddressDialog, PacksFieldsInNetworkOrderOrGivesZero)
{
    const uint8_t expected[4] = {192, 168, 7, 9};
    // Comparing bytes in memory keeps the check independent of the machine: a little-endian one
    // holds this address as 0x0907A8C0, a big-endian one as 0xC0A80709.
    const uint32_t packed = CAddressDlg::PackAddress({"192", "168", "7", "9"});
    EXPECT_EQ(std::memcmp(&packed, expected, 4), 0) << "first field in the lowest-addressed byte";
    EXPECT_EQ(CAddressDlg::PackAddress({"192", "", "7", "9"}), 0u);
    EXPECT_EQ(CAddressDlg::PackAddress({"", "", "", ""}), 0u);
    EXPECT_EQ(CAddressDlg::PackAddress({"256", "0", "0", "1"}), 0u);
}

TEST(AddressDialog, OkReadsTheFields)
{
    CAddressDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Please enter the IP address of the camera");
    const char* octets[] = {"10", "0", "0", "42"};
    for (int i = 0; i < 4; ++i)
        dialog.Field(i)->setText(octets[i]);
    // exec() blocks in its own event loop, so the accept has to be queued first. The zero timer
    // fires once that loop runs; without it the test would hang.
    QTimer::singleShot(0, &dialog, &QDialog::accept);
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetAddress(), CAddressDlg::PackAddress({"10", "0", "0", "42"}));
}

// The fields take the digits 0 to 9 and nothing else, whatever digits and separators the
// user's locale has, so an address that looks entered is the address that is looked up.
TEST(AddressDialog, FieldsTakeOnlyAsciiDigitsInEveryLocale)
{
    // Unicode counts these characters as digits, so a check built on QChar::isDigit() would let
    // them through.
    const QString arabicIndic = QString::fromUtf8("\u0661\u0669\u0662"); // 192
    for (const char* name : TestLocales) {
        const ScopedLocale locale(name);
        if (!locale.IsActive())
            GTEST_SKIP() << name << " is not installed (scripts/install-deps generates it)";
        CAddressDlg dialog;
        for (const QString& typed :
             {arabicIndic, QStringLiteral("1,0"), QStringLiteral("+1"), QStringLiteral(" 1")}) {
            dialog.Field(0)->clear();
            // insert() validates the result as typing does, whereas setText() would bypass a
            // validator and prove nothing here.
            dialog.Field(0)->insert(typed);
            EXPECT_TRUE(dialog.Field(0)->text().isEmpty()) << name << " took " << typed.toStdString();
        }
        for (const QString& field :
             {arabicIndic, QStringLiteral("1.0"), QStringLiteral("+1"), QStringLiteral(" 1")})
            EXPECT_EQ(CAddressDlg::PackAddress({field, "168", "7", "9"}), 0u)
                << name << " " << field.toStdString();
        // Leading zeros are read as decimal: "007" packs like "7".
        EXPECT_EQ(CAddressDlg::PackAddress({"10", "0", "255", "007"}),
                  CAddressDlg::PackAddress({"10", "0", "255", "7"}))
            << name;
    }
}

namespace {

// The dialog shown and active, so that keys go where its focus is.
class AddressTyping : public ::testing::Test {
protected:
    CAddressDlg dialog;

    void SetUp() override
    {
        dialog.show();
        // Keyboard focus exists only in an active window, and activation may arrive late, hence
        // the wait. A failed ASSERT here makes gtest skip the test body.
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        ASSERT_EQ(QApplication::focusWidget(), dialog.Field(0));
    }

    // Types each character into whichever field has the focus at that moment, as a user does.
    void Type(const QString& text)
    {
        // toLatin1() turns a character outside Latin-1 into 0, so only Latin-1 text can be typed
        // this way.
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }

    QStringList Fields() const
    {
        QStringList texts;
        for (int i = 0; i < 4; ++i)
            texts << dialog.Field(i)->text();
        return texts;
    }

    int FocusedField() const
    {
        for (int i = 0; i < 4; ++i) {
            if (dialog.Field(i)->hasFocus())
                return i;
        }
        return -1;
    }
};

TEST_F(AddressTyping, DotsAndThirdDigitsMoveToTheNextField)
{
    struct Case {
        const char* typed;
        QStringList fields;
    };
    // In the last row the dot after 4 has no field to move to, so the 5 lands behind the 4 and
    // gives 45.
    const Case cases[] = {
        {"192.168.1.60",
         {"192", "168", "1", "60"}}, // third digits move on, the dot after them does not again
        {"10.0.0.7", {"10", "0", "0", "7"}},
        {"1.2.3.4.5", {"1", "2", "3", "45"}}, // no field after the last
    };
    for (const Case& c : cases) {
        // Runs backwards so that field 0 gets the focus last and typing starts there.
        for (int i = 3; i >= 0; --i) {
            dialog.Field(i)->clear();
            dialog.Field(i)->setFocus();
        }
        Type(QString::fromLatin1(c.typed));
        EXPECT_EQ(Fields(), c.fields) << c.typed;
        EXPECT_EQ(FocusedField(), 3) << c.typed;
        EXPECT_TRUE(dialog.Message().isEmpty()) << c.typed;
    }
    // The fields still hold the last row of the table, so a row added after it changes the address
    // expected below.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetAddress(), CAddressDlg::PackAddress({"1", "2", "3", "45"}));
}

TEST_F(AddressTyping, ADotBeforeAFilledFieldSelectsItForRetyping)
{
    Type("10.20.30.40");
    dialog.Field(0)->setFocus();
    // Backspace at the end turns "10" into "1". Typing 1 makes "11", and the dot moves on and
    // selects "20", so the 9 replaces it instead of joining it.
    dialog.Field(0)->end(false);
    QTest::keyClick(dialog.Field(0), Qt::Key_Backspace);
    Type("1.9");
    EXPECT_EQ(Fields(), QStringList({"11", "9", "30", "40"}));
}

TEST_F(AddressTyping, OverTwoFiftyFiveIsRefusedWithAMessage)
{
    Type("25");
    Type("6");
    EXPECT_EQ(dialog.Field(0)->text(), "25");
    EXPECT_EQ(dialog.Message(), "256 is not a valid entry. Please specify a value between 0 and 255.");
    EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("message"))->isVisible());
    // The refused 6 left both the text and the focus alone, so this 5 completes 255 and clears the
    // message.
    Type("5");
    EXPECT_EQ(dialog.Field(0)->text(), "255");
    EXPECT_TRUE(dialog.Message().isEmpty());
    EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("message"))->isVisible());
    EXPECT_EQ(CutLabels(dialog), QStringList());
    // Letters and a locale's own digits never get in.
    Type("x,");
    EXPECT_EQ(Fields(), QStringList({"255", "", "", ""}));
}

TEST_F(AddressTyping, APastedDottedAddressFillsAllFourFields)
{
    // Pasting starts in the third field on purpose: the address is still spread from the first
    // field on.
    dialog.Field(2)->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("172.16.254.3"));
    QTest::keySequence(dialog.Field(2), QKeySequence::Paste);
    EXPECT_EQ(Fields(), QStringList({"172", "16", "254", "3"}));
    EXPECT_EQ(FocusedField(), 3);

    // One number over 255 refuses the whole address and says which.
    for (int i = 0; i < 4; ++i)
        dialog.Field(i)->clear();
    dialog.Field(0)->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("10.300.0.1"));
    QTest::keySequence(dialog.Field(0), QKeySequence::Paste);
    // The valid 10 in front of the 300 is not kept either.
    EXPECT_EQ(Fields(), QStringList({"", "", "", ""}));
    EXPECT_TRUE(dialog.Message().startsWith("300 is not a valid entry."));
}

} // namespace

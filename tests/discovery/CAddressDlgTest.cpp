#include "discovery/CAddressDlg.h"

#include "ScopedLocale.h"

#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

TEST(AddressDialog, PacksFieldsInNetworkOrderOrGivesZero)
{
    const uint8_t expected[4] = {192, 168, 7, 9};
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
    QTimer::singleShot(0, &dialog, &QDialog::accept);
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetAddress(), CAddressDlg::PackAddress({"10", "0", "0", "42"}));
}

// The fields take the digits 0 to 9 and nothing else, whatever digits and separators the
// user's locale has, so an address that looks entered is the address that is looked up.
TEST(AddressDialog, FieldsTakeOnlyAsciiDigitsInEveryLocale)
{
    const QString arabicIndic = QString::fromUtf8("\u0661\u0669\u0662"); // 192
    for (const char* name : TestLocales) {
        const ScopedLocale locale(name);
        if (!locale.IsActive())
            GTEST_SKIP() << name << " is not installed (scripts/install-deps generates it)";
        CAddressDlg dialog;
        for (const QString& typed : {arabicIndic, QStringLiteral("1.0"), QStringLiteral("1,0"),
                                     QStringLiteral("+1"), QStringLiteral(" 1"), QStringLiteral("256")}) {
            dialog.Field(0)->clear();
            dialog.Field(0)->insert(typed);
            EXPECT_TRUE(dialog.Field(0)->text().isEmpty()) << name << " took " << typed.toStdString();
        }
        const char* octets[] = {"10", "0", "255", "007"};
        for (int i = 0; i < 4; ++i) {
            dialog.Field(i)->clear();
            dialog.Field(i)->insert(QString::fromLatin1(octets[i]));
            EXPECT_EQ(dialog.Field(i)->text(), octets[i]) << name;
        }
        EXPECT_EQ(CAddressDlg::PackAddress({arabicIndic, "168", "7", "9"}), 0u) << name;
        EXPECT_EQ(CAddressDlg::PackAddress({"1.0", "168", "7", "9"}), 0u) << name;
        EXPECT_EQ(CAddressDlg::PackAddress({"10", "0", "255", "007"}),
                  CAddressDlg::PackAddress({"10", "0", "255", "7"}))
            << name;
    }
}

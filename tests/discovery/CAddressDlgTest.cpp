#include "discovery/CAddressDlg.h"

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

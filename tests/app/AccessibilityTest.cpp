// Every window as a screen reader sees it: walking the accessibility tree of the main window
// (with the camera list and every window of a camera in it), of its menus and of the dialogs
// finds no control a user can reach without a name. A value control is named by the label that
// names it (its buddy), or by a name of its own that is not merely its value.
#include "EveryWindow.h"

#include "app/CAboutDlg.h"
#include "app/CHelpDlg.h"
#include "discovery/CAddressDlg.h"
#include "discovery/CListFrame.h"
#include "live/CFinderFrame.h"
#include "live/CHistFrame.h"
#include "live/CRecordDlg.h"
#include "live/CSaveFrameDlg.h"
#include "live/LiveMenu.h"

#include <QAccessible>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <map>

using namespace apptest;

namespace {
bool IsInteractive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::PageTab:
        return true;
    default:
        return false;
    }
}

// Controls whose name a screen reader would otherwise take from their value.
bool HoldsAValue(QAccessible::Role role)
{
    return role == QAccessible::ComboBox || role == QAccessible::EditableText ||
           role == QAccessible::SpinBox || role == QAccessible::Slider;
}

struct Walked {
    int interactive = 0;
    QStringList unnamed;
    std::map<QString, int> named; // by role's name
};

QString RoleName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
        return QStringLiteral("button");
    case QAccessible::CheckBox:
        return QStringLiteral("check box");
    case QAccessible::RadioButton:
        return QStringLiteral("radio button");
    case QAccessible::ComboBox:
        return QStringLiteral("combo box");
    case QAccessible::EditableText:
        return QStringLiteral("text field");
    case QAccessible::SpinBox:
        return QStringLiteral("spin box");
    case QAccessible::Slider:
        return QStringLiteral("slider");
    case QAccessible::List:
        return QStringLiteral("list");
    case QAccessible::Tree:
        return QStringLiteral("tree");
    case QAccessible::MenuItem:
        return QStringLiteral("menu item");
    default:
        return QStringLiteral("role 0x%1").arg(int(role), 0, 16);
    }
}

// A menu's items are reached when it opens, so they count while it is closed too.
void Walk(QAccessibleInterface* node, Walked& walked, bool inMenu, int depth = 0)
{
    if (!node || !node->isValid() || depth > 50)
        return;
    // What is hidden, a screen reader does not reach.
    if (node->state().invisible && !inMenu && depth > 0)
        return;
    const QAccessible::Role role = node->role();
    // The separators between menu items are no items.
    const bool separator = role == QAccessible::MenuItem && node->text(QAccessible::Name).isEmpty() &&
                           node->state().disabled && node->childCount() == 0;
    if (IsInteractive(role) && !separator) {
        ++walked.interactive;
        const QString name = node->text(QAccessible::Name);
        const bool labelled = !node->relations(QAccessible::Label).isEmpty();
        const bool ownName =
            !name.isEmpty() && !(HoldsAValue(role) && name == node->text(QAccessible::Value));
        if (labelled || ownName) {
            ++walked.named[RoleName(role)];
        } else {
            const QObject* object = node->object();
            walked.unnamed << RoleName(role) + QStringLiteral(" ") +
                                  (object ? QString::fromLatin1(object->metaObject()->className()) +
                                                QLatin1Char(' ') + object->objectName()
                                          : QString()) +
                                  QStringLiteral(" value \"") + node->text(QAccessible::Value) +
                                  QLatin1Char('"');
        }
    }
    // Items of a list or tree are named by their text; walking every row adds nothing.
    if (role == QAccessible::List || role == QAccessible::Tree)
        return;
    for (int i = 0; i < node->childCount(); ++i)
        Walk(node->child(i), walked, inMenu, depth + 1);
}

QString Summary(const Walked& walked)
{
    QStringList parts;
    for (const auto& [role, count] : walked.named)
        parts << QStringLiteral("%1 %2").arg(count).arg(role);
    return parts.join(QStringLiteral(", "));
}
} // namespace

TEST(Accessibility, EveryControlOfEveryWindowHasAName)
{
    EveryWindow app;
    // The camera list offers the network set-up of a GigE Vision camera.
    ASSERT_TRUE(app.frame->ListFrame()->ShowIpConfiguration(app.camera));
    app.Pump(100);

    std::vector<std::pair<QString, QObject*>> walks{{QStringLiteral("main window"), app.frame}};
    for (QAction* top : app.frame->menuBar()->actions()) {
        if (top->menu())
            walks.emplace_back(QStringLiteral("menu ") + top->text(), top->menu());
    }
    const CameraRecord& record = *app.frame->FindRecord(app.camera);
    walks.emplace_back(QStringLiteral("live view's menu"),
                       record.Window<CFinderFrame>()->ContextMenu()->Menu());
    walks.emplace_back(QStringLiteral("histogram's menu"), record.Window<CHistFrame>()->ContextMenu());
    std::vector<std::unique_ptr<QDialog>> dialogs;
    dialogs.push_back(std::make_unique<CAboutDlg>(app.frame));
    dialogs.push_back(std::make_unique<CHelpDlg>(app.frame));
    dialogs.push_back(std::make_unique<CAddressDlg>(app.frame));
    dialogs.push_back(std::make_unique<CRecordDlg>(app.frame));
    dialogs.push_back(std::make_unique<CSaveFrameDlg>(*app.frame, app.frame));
    for (const auto& dialog : dialogs) {
        dialog->show();
        walks.emplace_back(dialog->windowTitle(), dialog.get());
    }
    auto* ipConfiguration = app.frame->findChild<QDialog*>(QStringLiteral("ipConfiguration"));
    ASSERT_NE(ipConfiguration, nullptr);
    walks.emplace_back(ipConfiguration->windowTitle(), ipConfiguration);
    app.Pump();

    int total = 0;
    for (const auto& [title, object] : walks) {
        Walked walked;
        Walk(QAccessible::queryAccessibleInterface(object), walked, qobject_cast<QMenu*>(object) != nullptr);
        EXPECT_GT(walked.interactive, 0) << title.toStdString();
        EXPECT_EQ(walked.unnamed.join(QStringLiteral("; ")).toStdString(), "") << title.toStdString();
        std::printf("%-45s %3d named: %s\n", qPrintable(title), walked.interactive,
                    qPrintable(Summary(walked)));
        total += walked.interactive;
    }
    std::printf("%d controls in all\n", total);
}

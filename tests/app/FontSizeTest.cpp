// Every window in the user's font at 9, 11 and 14 points: no text is cut, no control lies
// beyond its window, and the fixed-size windows keep their sizes in the default font and grow
// with a larger one.
#include "CutLabels.h"
#include "EveryWindow.h"

#include "app/CAboutDlg.h"
#include "discovery/CAddressDlg.h"
#include "events/CEventsFrame.h"
#include "live/CSaveFrameDlg.h"
#include "serial/CSerialFrame.h"
#include "windows/CInfoFrame.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

using namespace apptest;

namespace {
// The application's font at `points` for the life of the object.
class ScopedFontSize {
public:
    // Windows must be built after this object and be gone before it, so the tests declare it ahead
    // of the application.
    explicit ScopedFontSize(int points) : m_before(QApplication::font())
    {
        // A copy of the current font with just the point size changed, so the family and weight
        // stay the same at every size.
        QFont font = m_before;
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    ~ScopedFontSize() { QApplication::setFont(m_before); }

private:
    QFont m_before;
};

// Scroll bars count too, as QScrollBar is a QAbstractSlider. Plain containers do not.
bool IsControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QAbstractItemView*>(widget);
}

// The shown controls of a window that reach beyond its client area, by object name and text.
QStringList Outside(const QWidget& window)
{
    const auto* frame = qobject_cast<const QMdiSubWindow*>(&window);
    // A subwindow's rect includes its title bar and borders, so its contents rectangle is used.
    // Both are in the window's own coordinates, the ones mapTo gives below.
    const QRect client = frame ? frame->contentsRect() : window.rect();
    QStringList outside;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        // isVisibleTo asks whether the widget would show if the window did, so controls on hidden
        // pages are passed over. Every widget found here is a descendant, so it has a parent.
        if (!IsControl(widget) || !widget->isVisibleTo(&window) ||
            !widget->parentWidget()->isVisibleTo(&window))
            continue;
        // Controls inside a scrolled view move with its contents.
        if (qobject_cast<const QAbstractItemView*>(widget->parentWidget()) ||
            qobject_cast<const QAbstractItemView*>(widget->parentWidget()->parentWidget()))
            continue;
        // A widget placed in a view has the viewport as parent and the view as grandparent, hence
        // the two casts above. A missing grandparent is harmless, because qobject_cast of null
        // gives null.
        const QRect place(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        if (!client.contains(place))
            outside << widget->objectName() + QLatin1Char(' ') + widget->metaObject()->className();
    }
    return outside;
}

std::string NameOf(const QWidget& window)
{
    return window.windowTitle().toStdString();
}
} // namespace

TEST(FontSize, NoTextIsCutAndNoControlLiesOutsideItsWindowAt9_11And14Points)
{
    for (int points : {9, 11, 14}) {
        const ScopedFontSize font(points);
        EveryWindow app;
        QList<QWidget*> windows = app.Windows();
        auto* about = new CAboutDlg(app.frame);
        auto* address = new CAddressDlg(app.frame);
        auto* saveTool = new CSaveFrameDlg(*app.frame, app.frame);
        // The casts give the list one element type, which the loop needs to deduce it.
        for (QDialog* dialog : {static_cast<QDialog*>(about), static_cast<QDialog*>(address),
                                static_cast<QDialog*>(saveTool)}) {
            // Shown with show and not exec, which would wait for an answer.
            dialog->show();
            windows << dialog;
        }
        app.Pump();
        for (QWidget* window : windows) {
            ASSERT_NE(window, nullptr);
            // The findings are joined into one string and compared with an empty one, so a failure
            // prints the names of the controls.
            EXPECT_EQ(CutLabels(*window).join('|').toStdString(), "") << points << " pt: " << NameOf(*window);
            EXPECT_EQ(Outside(*window).join('|').toStdString(), "") << points << " pt: " << NameOf(*window);
        }
        // Deleted while the frame they were built on still exists; the application itself goes at
        // the end of the pass.
        delete about;
        delete address;
        delete saveTool;
    }
}

TEST(FontSize, FixedWindowsKeepTheirSizesInTheDefaultFontAndGrowWithALargerOne)
{
    // Builds the whole application anew for each size and returns copies of the sizes, since the
    // windows are gone when it returns.
    const auto sizes = [](int points) {
        const ScopedFontSize font(points);
        EveryWindow app;
        const CameraRecord& record = *app.frame->FindRecord(app.camera);
        return std::vector<QSize>{record.Window<CInfoFrame>()->size(), record.Window<CEventsFrame>()->size(),
                                  record.Window<CSerialFrame>()->size()};
    };
    const std::vector<QSize> parts{QSize(CInfoFrame::FrameWidth, CInfoFrame::FrameHeight),
                                   QSize(CEventsFrame::FrameWidth, CEventsFrame::FrameHeight),
                                   QSize(CSerialFrame::FrameWidth, CSerialFrame::FrameHeight)};
    EXPECT_EQ(sizes(9), parts);
    const std::vector<QSize> large = sizes(14);
    for (size_t i = 0; i < parts.size(); ++i) {
        // Growth in proportion to the font is 14 / 9, about 1.56, so it passes the bound of 1.5. A
        // part 400 wide must come out above 600, and in proportion would be about 622.
        EXPECT_GT(large[i].width(), parts[i].width() * 3 / 2) << i;
        EXPECT_GT(large[i].height(), parts[i].height() * 3 / 2) << i;
    }
}

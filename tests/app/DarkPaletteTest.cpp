// Every window drawn in a dark theme's palette: its texts and button pictures stand out from
// what they are drawn on, as the web's accessibility guidelines ask of text (4.5 : 1).
#include "EveryWindow.h"
#include "Palettes.h"

#include "attributes/CCtrlFrame.h"
#include "attributes/CValueView.h"
#include "live/CHistFrame.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace apptest;

namespace {
constexpr double TextContrast = 4.5;
// Lines and curves, which the guidelines ask 3 : 1 of.
constexpr double GraphicContrast = 3.0;

// Where `widget` lies in the picture of `window`.
QRect Within(const QWidget& window, const QWidget& widget)
{
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

// The labels and buttons with something to read on them: text, or a picture.
QList<QWidget*> Readable(QWidget& window)
{
    QList<QWidget*> readable;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || !widget->isEnabled())
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty())
            readable << label;
        else if (auto* button = qobject_cast<QAbstractButton*>(widget);
                 button && (!button->text().isEmpty() || !button->icon().isNull()))
            readable << button;
    }
    return readable;
}
} // namespace

TEST(DarkPalette, EveryWindowsTextsAndButtonPicturesStandOut)
{
    const ScopedPalette dark(DarkPalette());
    EveryWindow app;
    int checked = 0;
    for (QWidget* window : app.Windows()) {
        ASSERT_NE(window, nullptr);
        const QImage shot = window->grab().toImage();
        for (QWidget* widget : Readable(*window)) {
            // A tool button's picture is line art rather than text.
            const auto* tool = qobject_cast<QToolButton*>(widget);
            const bool picture = tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly;
            const double least = picture ? GraphicContrast : TextContrast;
            EXPECT_GE(InkContrast(shot, Within(*window, *widget)), least)
                << window->windowTitle().toStdString() << ": " << widget->objectName().toStdString() << " "
                << widget->metaObject()->className();
            ++checked;
        }
    }
    // The list's toolbar, the information, editor, events and serial forms.
    EXPECT_GE(checked, 25);
}

TEST(DarkPalette, TheEditorPanesLabelsAndButtonsReadOnIt)
{
    const QPalette palettes[] = {QPalette(), DarkPalette()};
    for (const QPalette& palette : palettes) {
        const ScopedPalette scoped(palette);
        EveryWindow app;
        auto* controls = app.frame->FindRecord(app.camera)->Window<CCtrlFrame>();
        ASSERT_NE(controls->Editor(), nullptr);
        QWidget& editor = *controls->Editor();
        const QImage picture = editor.grab().toImage();
        // The pane shows the palette's window colour, not a grey of its own.
        EXPECT_EQ(picture.pixelColor(editor.width() - 1, editor.height() - 1),
                  palette.color(QPalette::Window));
        const QList<QWidget*> readable = Readable(editor);
        EXPECT_GE(readable.size(), 3) << "the name and the two buttons";
        for (QWidget* widget : readable)
            EXPECT_GE(InkContrast(picture, Within(editor, *widget)), TextContrast)
                << widget->objectName().toStdString() << " " << widget->metaObject()->className();
    }
}

TEST(DarkPalette, TheHistogramIsDrawnOnTheBaseColourWithACurveThatStandsOut)
{
    const ScopedPalette dark(DarkPalette());
    EveryWindow app;
    auto* histogram = app.frame->FindRecord(app.camera)->Window<CHistFrame>();
    ASSERT_TRUE(app.PumpUntil([&] {
        const QImage client = histogram->widget()->grab().toImage();
        return InkContrast(client, client.rect()) > 1.0;
    })) << "no curve drawn";
    const QImage client = histogram->widget()->grab().toImage();
    EXPECT_EQ(client.pixelColor(client.width() / 2, 0), DarkPalette().color(QPalette::Base));
    EXPECT_GE(InkContrast(client, client.rect()), GraphicContrast);
}

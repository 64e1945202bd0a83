#pragma once
// The live window's context menu: one QAction per command, each with its fixed id as its
// data, and the view options they set on the image view, which the next live window starts
// with. The commands that act beyond the view (the saves, recording, the window's scale) are
// signals for the window to carry out.

#include <QObject>
#include <array>
#include <functional>

class CImageView;
class QAction;
class QMenu;
class QWidget;

class LiveMenu : public QObject {
    Q_OBJECT

public:
    // The commands' fixed ids.
    enum Command : int {
        SaveTiff = 2000,
        SaveBmp = 2001,
        Ancillary = 2002,
        Interpolation = 2003,
        Gain0 = 2004,
        Gain6 = 2010,
        Stretch = 2011,
        Scale100 = 2012,
        Scale10 = 2021,
        Record = 2022,
        Statistics = 2023,
        ZoomIn = 2024,
        ZoomOut = 2025,
        OneToOne = 2026,
        Fit = 2027,
        FullScreen = 2028,
        LastCommand = FullScreen,
    };
    // What the menu shows besides the view's options, asked of the window before it opens.
    struct State {
        // The camera's sensor allows the gains 5 and 6 (once not, they stay disabled).
        bool allowsHighGains = true;
        bool recording = false;
        // A recording may start: none is writing its last frames.
        bool canRecord = true;
    };

    // Builds the menu over the view, with the options last chosen; a kept gain of 5 or 6 is 0
    // unless `allowsHighGains` says the sensor has them (asked only then). The zoom keys work
    // anywhere in `window`, with the menu closed.
    LiveMenu(CImageView& view, QWidget& window, const std::function<bool()>& allowsHighGains);

    QMenu* Menu() const { return m_menu; }
    // "Zoom": the pop-up of the zoom commands.
    QMenu* ZoomMenu() const { return m_zoomMenu; }
    // The action of a command id, or null.
    QAction* Action(int id) const;
    bool ShowsStatistics() const { return m_showStatistics; }

    // Before the menu shows: the gains allowed, the check marks from the view's options, and
    // the recording item.
    void Update(const State& state);
    // Shows whether the window fills the screen; Escape leaves the full screen too.
    void ShowFullScreen(bool on);

signals:
    void SaveTiffChosen();
    void SaveBitmapChosen();
    // "Record..." or "Stop recording".
    void RecordChosen();
    // A scale item: the client area is to be the camera's image size times `factor`.
    void ScaleChosen(double factor);
    void StatisticsShown(bool shown);
    // "Full screen" turned on or off.
    void FullScreenChosen(bool on);

private:
    QAction* Add(QMenu* menu, int id, const QString& text, bool checkable);
    void BuildActions(QWidget& window);
    void ConnectCommands();
    void RestoreOptions(const std::function<bool()>& allowsHighGains);
    // The next live window starts with the options last chosen, in this run or a later one.
    void StoreOptions() const;
    // The check marks, from the view's options.
    void ShowOptions();

    CImageView& m_view;
    QMenu* m_menu = nullptr;
    QMenu* m_zoomMenu = nullptr;
    std::array<QAction*, LastCommand - SaveTiff + 1> m_actions{};
    // The scale item last chosen, 0 for "100%".
    int m_scale = 0;
    bool m_showStatistics = false;
    bool m_highGainsDisabled = false;
};

/*
 * Builds the live window's context menu, wires its commands and keeps its check marks in step with
 * the view. Construction creates the actions, connects them, then restores the stored options, in
 * that order, since the later steps look the actions up by id. A chosen command changes the view
 * or emits a signal, after which the marks are set again from the view's options and the menu's
 * own fields. The view options are also written to the user settings, while the window scale and
 * the zoom are not.
 */
#include "live/LiveMenu.h"

#include "core/UserSettings.h"
#include "live/CImageView.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

namespace {
// The id of gain 5, as Gain0 + 5 is 2004 + 5. The ids from here to Gain6 are the ones a sensor may
// not allow.
constexpr int HighGainFirst = 2009;
// Indexed by a scale item's distance from Scale100: id 2014 is k = 2, so factor 0.8 and the text
// "80%". The assertion ties the ten entries to the ids 2012 to 2021.
constexpr double ScaleFactors[] = {1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1};
static_assert(std::size(ScaleFactors) == LiveMenu::Scale10 - LiveMenu::Scale100 + 1);

// F11, as on most desktops, and whatever else this desktop uses for it.
QList<QKeySequence> FullScreenKeys()
{
    QList<QKeySequence> keys{QKeySequence(Qt::Key_F11)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::FullScreen)) {
        // The desktop's own list may hold F11 already, and a key belongs in the list once.
        if (!keys.contains(key))
            keys << key;
    }
    return keys;
}
} // namespace

// The window becomes the QObject parent and so owns this object. `allowsHighGains` is used only
// during construction and not kept, whereas the view is held by reference and has to outlive the
// menu's use.
LiveMenu::LiveMenu(CImageView& view, QWidget& window, const std::function<bool()>& allowsHighGains)
    : QObject(&window), m_view(view)
{
    BuildActions(window);
    ConnectCommands();
    RestoreOptions(allowsHighGains);
}

// The id picks the slot without a check, so it must lie between SaveTiff and LastCommand: 2012
// goes to slot 12. Call it once per id, as a second call would replace the pointer.
QAction* LiveMenu::Add(QMenu* menu, int id, const QString& text, bool checkable)
{
    QAction* action = menu->addAction(text);
    action->setCheckable(checkable);
    action->setData(id);
    m_actions[id - SaveTiff] = action;
    return action;
}

void LiveMenu::BuildActions(QWidget& window)
{
    m_menu = new QMenu(&window);
    QMenu* save = m_menu->addMenu(tr("Save to disk ..."));
    Add(save, SaveTiff, tr("as TIFF"), false);
    Add(save, SaveBmp, tr("as BMP"), false);
    Add(m_menu, Record, tr("Record..."), false);
    Add(m_menu, Interpolation, tr("Color Interpolation"), true);
    Add(m_menu, Ancillary, tr("Show ancillary data"), true);
    Add(m_menu, Stretch, tr("Scale"), true);
    QMenu* gain = m_menu->addMenu(tr("Digital gain ..."));
    // The gains and the scales are each one choice, shown with check marks as the menu always had.
    for (int k = 0; k <= Gain6 - Gain0; ++k)
        Add(gain, Gain0 + k, QString::number(k), true);
    m_menu->addSeparator();
    for (int k = 0; k <= Scale10 - Scale100; ++k)
        Add(m_menu, Scale100 + k, QStringLiteral("%1%").arg(100 - 10 * k), true);
    // The program's own items follow the fixed ones.
    m_menu->addSeparator();
    Add(m_menu, Statistics, tr("Show statistics"), true);
    m_zoomMenu = m_menu->addMenu(tr("Zoom"));
    Add(m_zoomMenu, ZoomIn, tr("Zoom in"), false);
    Add(m_zoomMenu, ZoomOut, tr("Zoom out"), false);
    Add(m_zoomMenu, OneToOne, tr("One to one"), false);
    Add(m_zoomMenu, Fit, tr("Fit"), true);
    Add(m_menu, FullScreen, tr("Full screen"), true);
    const std::pair<int, QList<QKeySequence>> keys[] = {
        {ZoomIn, QKeySequence::keyBindings(QKeySequence::ZoomIn)},
        {ZoomOut, QKeySequence::keyBindings(QKeySequence::ZoomOut)},
        {OneToOne, {QKeySequence(Qt::CTRL | Qt::Key_0)}},
        {FullScreen, FullScreenKeys()},
    };
    // Adding the action to the window as well as to its menu gives the shortcut a widget that has
    // the focus within it while the menu is closed.
    for (const auto& [id, sequences] : keys) {
        QAction* action = Action(id);
        action->setShortcuts(sequences);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        window.addAction(action);
    }
}

void LiveMenu::ConnectCommands()
{
    // Each command acts on what it changes as it is now, then the check marks follow.
    auto on = [this](int id, auto&& command) {
        connect(Action(id), &QAction::triggered, this, [this, command] {
            command();
            ShowOptions();
        });
    };
    // For choices that are to be kept: the change comes first, so that StoreOptions reads the new
    // value. `on` is captured by reference, which holds because `option` is only called within
    // this function.
    auto option = [this, &on](int id, auto&& change) {
        on(id, [this, change] {
            change();
            StoreOptions();
        });
    };
    ConversionOptions& options = m_view.Options();
    on(SaveTiff, [this] { emit SaveTiffChosen(); });
    on(SaveBmp, [this] { emit SaveBitmapChosen(); });
    on(Record, [this] { emit RecordChosen(); });
    option(Ancillary, [&options] { options.showAncillary = !options.showAncillary; });
    option(Interpolation, [&options] { options.interpolate = !options.interpolate; });
    for (int k = 0; k <= Gain6 - Gain0; ++k)
        option(Gain0 + k, [&options, k] { options.gain = k; });
    option(Stretch, [this] { m_view.SetStretched(!m_view.IsStretched()); });
    for (int k = 0; k <= Scale10 - Scale100; ++k) {
        // Connected with `on`, not `option`: the scale is not stored, and a new menu starts at
        // "100%".
        on(Scale100 + k, [this, k] {
            m_scale = k;
            emit ScaleChosen(ScaleFactors[k]);
        });
    }
    option(Statistics, [this] {
        m_showStatistics = !m_showStatistics;
        emit StatisticsShown(m_showStatistics);
    });
    on(ZoomIn, [this] { m_view.ZoomIn(); });
    on(ZoomOut, [this] { m_view.ZoomOut(); });
    on(OneToOne, [this] { m_view.SetZoom(1); });
    on(Fit, [this] { m_view.FitToView(); });
    // Passes on the state Qt has just given the action. ShowOptions leaves this mark alone;
    // ShowFullScreen sets it.
    on(FullScreen, [this] { emit FullScreenChosen(Action(FullScreen)->isChecked()); });
}

// setChecked does not emit triggered, so this never sends FullScreenChosen back to the window.
// Escape is in the list only while the screen is filled, which leaves the key free otherwise.
void LiveMenu::ShowFullScreen(bool on)
{
    QAction* action = Action(FullScreen);
    action->setChecked(on);
    QList<QKeySequence> keys = FullScreenKeys();
    if (on)
        keys << QKeySequence(Qt::Key_Escape);
    action->setShortcuts(keys);
}

QAction* LiveMenu::Action(int id) const
{
    return id >= SaveTiff && id <= LastCommand ? m_actions[id - SaveTiff] : nullptr;
}

void LiveMenu::RestoreOptions(const std::function<bool()>& allowsHighGains)
{
    const UserSettings::ViewOptions stored = UserSettings::LiveViewOptions();
    ConversionOptions& options = m_view.Options();
    options.interpolate = stored.interpolate;
    options.showAncillary = stored.showAncillary;
    // A gain kept from a 14-bit camera is one this camera's menu may not offer.
    options.gain = stored.gain < HighGainFirst - Gain0 || allowsHighGains() ? stored.gain : 0;
    m_view.SetStretched(stored.stretch);
    // Set without emitting StatisticsShown, as nobody can be connected during construction; the
    // window reads ShowsStatistics instead.
    m_showStatistics = stored.showStatistics;
    ShowOptions();
}

void LiveMenu::StoreOptions() const
{
    const ConversionOptions& options = m_view.Options();
    // The values go by position, and swapped booleans would still compile, so keep this order in
    // step with ViewOptions.
    UserSettings::SetLiveViewOptions(
        {m_view.IsStretched(), options.showAncillary, options.interpolate, options.gain, m_showStatistics});
}

void LiveMenu::ShowOptions()
{
    const ConversionOptions& options = m_view.Options();
    for (int k = 0; k <= Gain6 - Gain0; ++k)
        Action(Gain0 + k)->setChecked(k == options.gain);
    for (int k = 0; k <= Scale10 - Scale100; ++k)
        Action(Scale100 + k)->setChecked(k == m_scale);
    Action(Stretch)->setChecked(m_view.IsStretched());
    Action(Interpolation)->setChecked(options.interpolate);
    Action(Ancillary)->setChecked(options.showAncillary);
    Action(Statistics)->setChecked(m_showStatistics);
    Action(Fit)->setChecked(m_view.IsFitted());
}

void LiveMenu::Update(const State& state)
{
    // A latch: one state without the high gains disables them for the life of this menu, even if a
    // later state allows them.
    if (!state.allowsHighGains)
        m_highGainsDisabled = true;
    for (int id = HighGainFirst; id <= Gain6; ++id)
        Action(id)->setEnabled(!m_highGainsDisabled);
    ShowOptions();
    QAction* record = Action(Record);
    record->setText(state.recording ? tr("Stop recording") : tr("Record..."));
    // The item stays enabled throughout a recording, whatever canRecord says, since it is then the
    // way to stop.
    record->setEnabled(state.recording || state.canRecord);
}

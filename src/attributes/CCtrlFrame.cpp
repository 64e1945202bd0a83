#include "attributes/CCtrlFrame.h"

#include "attributes/AttributeTree.h"
#include "attributes/CAttrTreeView.h"
#include "attributes/CColumnTreeCtrl.h"
#include "attributes/ImageImpact.h"
#include "core/Messages.h"
#include "core/StreamPause.h"
#include "core/WaitCursor.h"
#include "windows/CContainerView.h"
#include "windows/DialogUnits.h"

#include <QEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QTreeWidgetItem>
#include <chrono>

using namespace camlib;

namespace {

// The editor pane's height below the tree, which leaves one more pixel for it; it grows with a
// font larger than the default, as the editors' forms do.
constexpr int PaneHeight = 31;
constexpr char AcquisitionCategory[] = "/Acquisition";

} // namespace

CCtrlFrame::CCtrlFrame(FrameHost& host, CameraLibrary& library, CameraHandle handle,
                       const CameraDescription& description, bool fullAccess)
    : CChildFrame(host, description, fullAccess ? ChildKind::Controls : ChildKind::ControlsReadOnly,
                  Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                      Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_library(library), m_handle(handle), m_readOnly(!fullAccess)
{
    setMinimumSize(DialogUnits(*this).Grown(MinWidth, MinHeight));
    BuildViews();
    ShowTree();
    m_timerId = startTimer(m_readOnly ? ReadOnlyRefreshPeriodMs : RefreshPeriodMs);
}

CCtrlFrame::~CCtrlFrame() = default;

void CCtrlFrame::BuildViews()
{
    m_client = new QWidget;
    // The client shows where the views leave room in the palette's base colour: white in a
    // light theme, as it always was, and dark in a dark one.
    m_client->setBackgroundRole(QPalette::Base);
    m_client->setAutoFillBackground(true);
    setWidget(m_client);
    m_client->installEventFilter(this);

    m_treeView = new CAttrTreeView(m_readOnly ? nullptr : this, m_client, TreeId);
    m_pane = new CContainerView(m_client, 0, 0, PaneId);
    m_tree = std::make_unique<AttributeTree>(m_library, m_handle, m_treeView->RootItem());
}

void CCtrlFrame::ShowTree()
{
    m_tree->BuildTree();
    CColumnTreeCtrl* ctrl = m_treeView->Tree();
    QTreeWidgetItem* root = m_tree->Root();
    // Selecting the first child goes through the normal path, so a leaf there gets its editor,
    // which stays once the root is selected.
    if (root->childCount() > 0)
        ctrl->setCurrentItem(root->child(0));
    root->setExpanded(true);
    for (int i = 0; i < root->childCount(); ++i)
        root->child(i)->setExpanded(true);
    ctrl->setCurrentItem(root);
    const QSize opening = DialogUnits(*this).Grown(MinWidth, MinHeight);
    FitClientArea(opening.width(), opening.height());
    ctrl->setFocus();
}

void CCtrlFrame::PostCtrlRefresh(PausableStream* live)
{
    m_live = live;
    // Posting returns at once; the refresh itself runs in event() when the window's event loop
    // gets to it.
    msg::Post<msg::CtrlRefresh>(this);
}

void CCtrlFrame::RefreshValues()
{
    if (!m_tree)
        return;
    m_tree->RefreshSubtree(m_tree->Root(), 0);
    LoadEditor();
}

bool CCtrlFrame::event(QEvent* event)
{
    if (auto* refresh = msg::CtrlRefresh::From(event)) {
        if (m_tree)
            m_tree->RefreshByName(AcquisitionCategory);
        refresh->SetResult(1);
        return true;
    }
    return CChildFrame::event(event);
}

bool CCtrlFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        LayOut(static_cast<QResizeEvent*>(event)->size());
    return CChildFrame::eventFilter(watched, event);
}

void CCtrlFrame::LayOut(const QSize& client)
{
    if (!m_treeView)
        return;
    const int cx = client.width();
    const int cy = client.height();
    const int pane = DialogUnits(*this).Grown(0, PaneHeight).height();
    m_treeView->setGeometry(0, 0, cx - 1, cy - pane - 1);
    // The pane runs past the bottom edge; only its top `pane` pixels show.
    m_pane->setGeometry(0, cy - pane, cx - 1, cy - 1);
    if (m_editor)
        m_editor->setGeometry(m_pane->rect());
}

void CCtrlFrame::timerEvent(QTimerEvent*)
{
    // A tick during a refresh that is still going on has nothing to add.
    if (m_tree && m_refreshNext == 0)
        RefreshSlice();
}

// A camera with many values to read can take longer than a tick to answer them all: the
// refresh reads for a slice of time, lets the window thread see to its events, and goes on.
void CCtrlFrame::RefreshSlice()
{
    // A slice already queued by singleShot can still run after OnDestroy; the cleared timer id
    // stops it there.
    if (!m_tree || m_timerId == 0)
        return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(RefreshSliceMs);
    if (m_readOnly) {
        WaitCursor wait;
        m_refreshNext = m_tree->RefreshLeaves(m_refreshNext, 0, until);
    } else {
        m_refreshNext = m_tree->RefreshLeaves(m_refreshNext, AttributeFlagVolatile, until);
    }
    // The zero delay goes through the event loop instead of calling again directly, so pending
    // input and paint events get their turn between slices. Until the position is back at 0,
    // timerEvent starts no second refresh.
    if (m_refreshNext != 0)
        QTimer::singleShot(0, this, &CCtrlFrame::RefreshSlice);
}

void CCtrlFrame::OnForwardedCommand(const CommandNotice& notice)
{
    // Other kinds of notice, and those without a name, give no attribute whose impact list could
    // be looked up.
    if (notice.kind != CommandNoticeCommandRun || !notice.name || !m_tree)
        return;
    AttributeInfo info{};
    if (m_library.GetAttributeInfo(m_handle, notice.name, &info) == ErrSuccess)
        m_tree->RefreshList(info.impact ? info.impact : "");
}

void CCtrlFrame::OnDestroy()
{
    if (m_timerId != 0) {
        killTimer(m_timerId);
        // Zero also tells RefreshSlice to stop, so the id must be cleared and not just the timer
        // killed.
        m_timerId = 0;
    }
    CChildFrame::OnDestroy();
}

void CCtrlFrame::DestroyEditor()
{
    if (!m_editor)
        return;
    // Deferred: the selection may arrive while the editor is still on the call stack.
    m_editor->hide();
    m_editor->deleteLater();
    // Cleared at once, although the object lives on until the event loop deletes it, so that no
    // later call reaches the old editor.
    m_editor = nullptr;
}

void CCtrlFrame::OnAttributeSelected(const std::string& name)
{
    if (!m_tree)
        return;
    m_selectedName = name;
    DestroyEditor();
    AttributeInfo info{};
    const ErrorCode code = m_library.GetAttributeInfo(m_handle, name.c_str(), &info);
    if (code != ErrSuccess) {
        m_selectedInfo = AttributeInfo{};
        m_selectedImpact.clear();
        ReportError(tr("Failed to get info on the attribute"), code);
        return;
    }
    m_selectedImpact = info.impact ? info.impact : "";
    m_selectedInfo = info;
    m_selectedInfo.category = nullptr;
    m_selectedInfo.impact = nullptr;
    m_affectsImage = WriteReachesImage(m_library, m_handle, name, m_selectedImpact);

    const bool editable =
        (m_selectedInfo.flags & AttributeFlagWrite) || m_selectedInfo.type == AttributeTypeCommand;
    if (!editable || m_library.CheckAttributeAvailable(m_handle, name.c_str()) != ErrSuccess)
        return;
    CreateEditor();
    if (!m_editor)
        ReportError(tr("Failed to create attribute edition field"), 0);
}

void CCtrlFrame::CreateEditor()
{
    std::unique_ptr<CValueView> editor =
        CValueView::ForType(m_selectedInfo.type, this, m_pane->rect(), m_pane);
    if (!editor)
        return;
    editor->Attach(m_library, m_handle, m_selectedName);
    if (!editor->Load(CValueView::Fill::Creation))
        return;
    m_editor = editor.release(); // the pane owns it from here
}

void CCtrlFrame::OnValueAction(bool apply)
{
    if (apply)
        Apply();
    else
        LoadEditor();
}

void CCtrlFrame::LoadEditor()
{
    // The saved flags belong to the last selected leaf; a command without the write flag is
    // therefore not reloaded.
    if (!(m_selectedInfo.flags & AttributeFlagWrite) || !m_editor)
        return;
    m_editor->Load(CValueView::Fill::Reload);
}

void CCtrlFrame::Apply()
{
    if (!m_tree)
        return;
    StreamPause pause(m_live);
    if (m_affectsImage)
        pause.Hold();
    const bool refused = m_editor && FollowUp(m_editor->Apply());
    if (!refused && m_library.CheckAttributeValue(m_handle, m_selectedName.c_str()) == ErrOutOfRange)
        ReportWarning(tr("Some side effects have made this attribute invalid."));
}

bool CCtrlFrame::FollowUp(const CValueView::Applied& applied)
{
    using Action = CValueView::Applied::Action;
    switch (applied.action) {
    case Action::NoValue:
        ReportError(tr("Failed to get the new value"), 0);
        return false;
    case Action::RanCommand:
        if (applied.code != ErrSuccess)
            ReportError(tr("Failed to run the command"), applied.code);
        else
            m_tree->RefreshList(m_selectedImpact);
        return false;
    case Action::WroteValue:
        if (applied.code != ErrSuccess) {
            ReportError(tr("Failed to write value"), applied.code);
            return true;
        }
        RefreshSelectedLeaf();
        m_tree->RefreshList(m_selectedImpact);
        return false;
    }
    return false;
}

void CCtrlFrame::RefreshSelectedLeaf()
{
    // A category node can be the selection (the editor stays when one is selected); only a
    // leaf carries a value to rewrite.
    QTreeWidgetItem* item = m_treeView->Tree()->currentItem();
    // A root without children would pass the leaf test, so it is excluded by name.
    if (item && item->childCount() == 0 && item != m_tree->Root())
        m_tree->RefreshItem(item, 0);
}

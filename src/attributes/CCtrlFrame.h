#pragma once
// The control window of one camera: every attribute in a tree grouped by category, values kept
// current by a timer and by notices from the live window, and under the tree the editor of the
// selected attribute. Read-only windows show and refresh values but offer no editor.

#include "attributes/CAttrTreeListener.h"
#include "attributes/CValueView.h"
#include "attributes/CValueViewListener.h"
#include "camlib/CameraLibrary.h"
#include "core/PausableStream.h"
#include "windows/CChildFrame.h"

#include <memory>
#include <string>

class AttributeTree;
class CAttrTreeView;
class CContainerView;

class CCtrlFrame : public CChildFrame, public CAttrTreeListener, public CValueViewListener {
    Q_OBJECT

public:
    // Its row in the table of window kinds.
    static constexpr WindowKind Type = WindowKind::Controls;
    static constexpr int RefreshPeriodMs = 350;
    static constexpr int ReadOnlyRefreshPeriodMs = 1000;
    // The longest a refresh reads in one go before the window thread sees to other things.
    static constexpr int RefreshSliceMs = 40;
    static constexpr int MinWidth = 400;
    static constexpr int MinHeight = 350;
    static constexpr int TreeId = 4108;
    static constexpr int PaneId = 4109;

    // The attributes of the camera open with full access or, without `fullAccess`, for
    // monitoring only: shown and refreshed, never edited.
    CCtrlFrame(FrameHost& host, camlib::CameraLibrary& library, camlib::CameraHandle handle,
               const camlib::CameraDescription& description, bool fullAccess);
    ~CCtrlFrame() override;

    // Remembers the camera's live window (or none) and posts "CtrlRefresh" to this window.
    void PostCtrlRefresh(PausableStream* live);
    // Reads every value again, into the tree and the editor: the camera's values were
    // changed from elsewhere.
    void RefreshValues();

    void OnForwardedCommand(const CommandNotice& notice) override;
    void OnAttributeSelected(const std::string& name) override;
    void OnValueAction(bool apply) override;

    bool AffectsImage() const { return m_affectsImage; }
    CAttrTreeView* TreeView() const { return m_treeView; }
    AttributeTree* Tree() const { return m_tree.get(); }
    CValueView* Editor() const { return m_editor; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void OnDestroy() override;

private:
    void RefreshSlice();
    void BuildViews();
    void LayOut(const QSize& client);
    void ShowTree();
    void DestroyEditor();
    void CreateEditor();
    void LoadEditor();
    void Apply();
    // Reports what applying the editor came to and refreshes what it changed; true when the
    // camera refused a write.
    bool FollowUp(const CValueView::Applied& applied);
    void RefreshSelectedLeaf();

    camlib::CameraLibrary& m_library;
    camlib::CameraHandle m_handle = nullptr;
    bool m_readOnly = false;
    QWidget* m_client = nullptr;
    CAttrTreeView* m_treeView = nullptr;
    CContainerView* m_pane = nullptr;
    std::unique_ptr<AttributeTree> m_tree;
    CValueView* m_editor = nullptr;
    std::string m_selectedName;
    // The library's texts are only valid right after the call, so the copy keeps no pointers
    // and the impact list is kept as our own text.
    camlib::AttributeInfo m_selectedInfo{};
    std::string m_selectedImpact;
    // Not owned; the main frame sets it to none before the live window goes.
    PausableStream* m_live = nullptr;
    bool m_affectsImage = false;
    int m_timerId = 0;
    // Where the refresh in progress goes on from; 0 when none is.
    size_t m_refreshNext = 0;
};

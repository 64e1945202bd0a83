#pragma once
// The control window of one camera: every attribute in a tree grouped by category, values kept
// current by a timer and by notices from the live window, and under the tree the editor of the
// selected attribute. Read-only windows show and refresh values but offer no editor.

#include "attributes/CAttrTreeListener.h"
#include "attributes/CValueViewListener.h"
#include "camlib/CameraLibrary.h"
#include "windows/CChildFrame.h"

#include <QPointer>
#include <memory>
#include <string>

class AttributeTree;
class CAttrTreeView;
class CContainerView;
class CFinderFrame;
class CValueView;

class CCtrlFrame : public CChildFrame, public CAttrTreeListener, public CValueViewListener {
    Q_OBJECT

public:
    static constexpr int RefreshPeriodMs = 350;
    static constexpr int ReadOnlyRefreshPeriodMs = 1000;
    static constexpr int MinWidth = 400;
    static constexpr int MinHeight = 350;
    static constexpr int TreeId = 4108;
    static constexpr int PaneId = 4109;

    CCtrlFrame(FrameHost& host, camlib::CameraLibrary& library);
    ~CCtrlFrame() override;

    bool Create(camlib::CameraHandle handle, const camlib::CameraDescription& description, bool fullAccess);
    // Remembers the camera's live window (or none) and posts "CtrlRefresh" to this window.
    void PostCtrlRefresh(CFinderFrame* live);

    void OnForwardedCommand(const CommandNotice& notice) override;
    void OnAttributeSelected(const std::string& name) override;
    void OnValueAction(bool apply) override;

    bool IsReadOnly() const { return readOnly_; }
    bool AffectsImage() const { return affectsImage_; }
    CAttrTreeView* TreeView() const { return treeView_; }
    AttributeTree* Tree() const { return tree_.get(); }
    CValueView* Editor() const { return editor_; }
    CContainerView* Pane() const { return pane_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void OnDestroy() override;

private:
    bool CreateViews();
    void LayOut(const QSize& client);
    void ShowTree();
    void DestroyEditor();
    void CreateEditor();
    // Reads what the editor of the selected attribute shows, then fills it; false at the first
    // failure, leaving the editor as it was. Text buffers: choices and value sizes.
    bool LoadValues(CValueView* editor, uint32_t choicesSize, uint32_t valueSize);
    void LoadEditor();
    void Apply();
    // Writes the editor's value; true with the write's code in *refused, false when the editor
    // has no value to give.
    bool WriteEditorValue(camlib::ErrorCode* code);
    // Applies the editor's value; true when the camera refused the write.
    bool ApplyValue();
    void RefreshSelectedLeaf();

    camlib::CameraLibrary& library_;
    camlib::CameraHandle handle_ = nullptr;
    bool readOnly_ = false;
    QWidget* client_ = nullptr;
    CAttrTreeView* treeView_ = nullptr;
    CContainerView* pane_ = nullptr;
    std::unique_ptr<AttributeTree> tree_;
    CValueView* editor_ = nullptr;
    std::string selectedName_;
    // The library's texts are only valid right after the call, so the copy keeps no pointers
    // and the impact list is kept as our own text.
    camlib::AttributeInfo selectedInfo_{};
    std::string selectedImpact_;
    QPointer<CFinderFrame> live_;
    bool affectsImage_ = false;
    int timerId_ = 0;
};

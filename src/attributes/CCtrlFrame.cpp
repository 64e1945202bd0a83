#include "attributes/CCtrlFrame.h"

#include "app/Messages.h"
#include "app/WaitCursor.h"
#include "attributes/AttributeTree.h"
#include "attributes/AttributeValue.h"
#include "attributes/CAttrTreeView.h"
#include "attributes/CCmdValueView.h"
#include "attributes/CColumnTreeCtrl.h"
#include "attributes/CEnumValueView.h"
#include "attributes/CFloatValueView.h"
#include "attributes/CSintValueView.h"
#include "attributes/CStringValueView.h"
#include "attributes/CUintValueView.h"
#include "live/CFinderFrame.h"
#include "windows/CContainerView.h"

#include <QEvent>
#include <cstring>
#include <QResizeEvent>
#include <QTreeWidgetItem>
#include <vector>

using namespace camlib;

namespace {

// Text buffers offered to the library: an editor's creation reads enumerations into larger
// buffers than its reload does.
constexpr uint32_t StringBufferSize = 256;
constexpr uint32_t CreateChoicesSize = 512;
constexpr uint32_t CreateEnumValueSize = 64;
constexpr uint32_t ReloadChoicesSize = 256;
constexpr uint32_t ReloadEnumValueSize = 32;

constexpr int TreeBottomGap = 32;
constexpr int PaneHeight = 31;
constexpr char AcquisitionCategory[] = "/Acquisition";
constexpr char PacketSizeName[] = "PacketSize";
constexpr char BooleanChoices[] = "False,True";

// Stops the live stream for a write that reaches the image format and starts it again at the
// end of the scope, whatever happened in between.
class StreamPause {
public:
    explicit StreamPause(CFinderFrame* live) : live_(live)
    {
        if (live_)
            live_->StopStreaming(true);
    }
    ~StreamPause()
    {
        if (live_)
            live_->StartStreaming(true);
    }
    StreamPause(const StreamPause&) = delete;
    StreamPause& operator=(const StreamPause&) = delete;

private:
    QPointer<CFinderFrame> live_;
};

std::optional<std::string> ReadChoices(CameraLibrary& library, CameraHandle handle, const char* name,
                                       uint32_t size)
{
    std::vector<char> buffer(size, '\0');
    if (library.GetEnumChoices(handle, name, buffer.data(), size, nullptr) != ErrSuccess)
        return std::nullopt;
    return std::string(buffer.data(), strnlen(buffer.data(), size));
}

std::unique_ptr<CValueView> NewEditor(uint32_t type)
{
    switch (type) {
    case AttributeTypeCommand:
        return std::make_unique<CCmdValueView>();
    case AttributeTypeString:
        return std::make_unique<CStringValueView>();
    case AttributeTypeEnum:
    case AttributeTypeBoolean:
        return std::make_unique<CEnumValueView>();
    case AttributeTypeUint32:
        return std::make_unique<CUintValueView>();
    case AttributeTypeFloat32:
        return std::make_unique<CFloatValueView>();
    case AttributeTypeInt64:
        return std::make_unique<CSintValueView>();
    default:
        return nullptr;
    }
}

} // namespace

CCtrlFrame::CCtrlFrame(FrameHost& host, CameraLibrary& library) : CChildFrame(host), library_(library)
{
}

CCtrlFrame::~CCtrlFrame() = default;

bool CCtrlFrame::Create(CameraHandle handle, const CameraDescription& description, bool fullAccess)
{
    handle_ = handle;
    readOnly_ = !fullAccess;
    setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(MinWidth, MinHeight);
    if (!CreateChild(description, readOnly_ ? ChildKind::ControlsReadOnly : ChildKind::Controls))
        return false;
    if (CreateViews())
        ShowTree();
    timerId_ = startTimer(readOnly_ ? ReadOnlyRefreshPeriodMs : RefreshPeriodMs);
    return true;
}

bool CCtrlFrame::CreateViews()
{
    client_ = new QWidget;
    client_->setAutoFillBackground(true);
    QPalette palette = client_->palette();
    palette.setColor(QPalette::Window, Qt::white);
    client_->setPalette(palette);
    setWidget(client_);
    client_->installEventFilter(this);

    auto treeView = std::make_unique<CAttrTreeView>();
    auto pane = std::make_unique<CContainerView>();
    if (!treeView->Create(readOnly_ ? nullptr : this, client_, TreeId) ||
        !pane->Create(client_, 0, 0, PaneId))
        return false;
    treeView_ = treeView.release();
    pane_ = pane.release();
    tree_ = std::make_unique<AttributeTree>(library_, handle_, treeView_->RootItem());
    return true;
}

void CCtrlFrame::ShowTree()
{
    tree_->BuildTree();
    CColumnTreeCtrl* ctrl = treeView_->Tree();
    QTreeWidgetItem* root = tree_->Root();
    // Selecting the first child goes through the normal path, so a leaf there gets its editor,
    // which stays once the root is selected.
    if (root->childCount() > 0)
        ctrl->setCurrentItem(root->child(0));
    root->setExpanded(true);
    for (int i = 0; i < root->childCount(); ++i)
        root->child(i)->setExpanded(true);
    ctrl->setCurrentItem(root);
    FitClientArea(MinWidth, MinHeight);
    ctrl->setFocus();
}

void CCtrlFrame::PostCtrlRefresh(CFinderFrame* live)
{
    live_ = live;
    PostWindowMessage(this, msg::CtrlRefresh);
}

bool CCtrlFrame::event(QEvent* event)
{
    auto* message = dynamic_cast<WindowMessage*>(event);
    if (message && message->type() == msg::CtrlRefresh) {
        if (tree_)
            tree_->RefreshByName(AcquisitionCategory);
        message->result = 1;
        return true;
    }
    return CChildFrame::event(event);
}

bool CCtrlFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == client_ && event->type() == QEvent::Resize)
        LayOut(static_cast<QResizeEvent*>(event)->size());
    return CChildFrame::eventFilter(watched, event);
}

void CCtrlFrame::LayOut(const QSize& client)
{
    if (!treeView_)
        return;
    const int cx = client.width();
    const int cy = client.height();
    treeView_->setGeometry(0, 0, cx - 1, cy - TreeBottomGap);
    // The pane runs past the bottom edge; only its top PaneHeight pixels show.
    pane_->setGeometry(0, cy - PaneHeight, cx - 1, cy - 1);
    if (editor_)
        editor_->setGeometry(pane_->rect());
}

void CCtrlFrame::timerEvent(QTimerEvent*)
{
    if (!tree_)
        return;
    if (readOnly_) {
        WaitCursor wait;
        tree_->RefreshSubtree(tree_->Root(), 0);
    } else {
        tree_->RefreshSubtree(tree_->Root(), AttributeFlagVolatile);
    }
}

void CCtrlFrame::OnForwardedCommand(const CommandNotice& notice)
{
    if (notice.kind != CommandNoticeCommandRun || !notice.name || !tree_)
        return;
    AttributeInfo info{};
    if (library_.GetAttributeInfo(handle_, notice.name, &info) == ErrSuccess)
        tree_->RefreshList(info.impact ? info.impact : "");
}

void CCtrlFrame::OnDestroy()
{
    if (timerId_ != 0) {
        killTimer(timerId_);
        timerId_ = 0;
    }
    CChildFrame::OnDestroy();
}

void CCtrlFrame::DestroyEditor()
{
    if (!editor_)
        return;
    // Deferred: the selection may arrive while the editor is still on the call stack.
    editor_->hide();
    editor_->deleteLater();
    editor_ = nullptr;
}

void CCtrlFrame::OnAttributeSelected(const std::string& name)
{
    if (!tree_)
        return;
    selectedName_ = name;
    DestroyEditor();
    AttributeInfo info{};
    const ErrorCode code = library_.GetAttributeInfo(handle_, name.c_str(), &info);
    if (code != ErrSuccess) {
        selectedInfo_ = AttributeInfo{};
        selectedImpact_.clear();
        ReportError("Failed to get info on the attribute", code);
        return;
    }
    selectedImpact_ = info.impact ? info.impact : "";
    selectedInfo_ = info;
    selectedInfo_.category = nullptr;
    selectedInfo_.impact = nullptr;
    affectsImage_ = name == PacketSizeName || tree_->TouchesImage(selectedImpact_);

    const bool editable =
        (selectedInfo_.flags & AttributeFlagWrite) || selectedInfo_.type == AttributeTypeCommand;
    if (!editable || library_.CheckAttributeAvailable(handle_, name.c_str()) != ErrSuccess)
        return;
    CreateEditor();
    if (!editor_)
        ReportError("Failed to create attribute edition field", 0);
}

void CCtrlFrame::CreateEditor()
{
    std::unique_ptr<CValueView> editor = NewEditor(selectedInfo_.type);
    if (!editor || !editor->Create(this, pane_->rect(), pane_))
        return;
    editor->SetName(selectedName_);
    if (!LoadValues(editor.get(), CreateChoicesSize, CreateEnumValueSize))
        return;
    editor_ = editor.release(); // the pane owns it from here
}

bool CCtrlFrame::LoadValues(CValueView* editor, uint32_t choicesSize, uint32_t valueSize)
{
    const char* name = selectedName_.c_str();
    switch (selectedInfo_.type) {
    case AttributeTypeCommand:
        return true;
    case AttributeTypeString: {
        auto* view = dynamic_cast<CStringValueView*>(editor);
        const auto value = ReadAttributeValue(library_, handle_, name, AttributeTypeString, StringBufferSize);
        return view && value && view->SetValue(std::get<std::string>(*value));
    }
    case AttributeTypeEnum: {
        auto* view = dynamic_cast<CEnumValueView*>(editor);
        const auto choices = ReadChoices(library_, handle_, name, choicesSize);
        if (!view || !choices)
            return false;
        const auto value = ReadAttributeValue(library_, handle_, name, AttributeTypeEnum, valueSize);
        return value && view->SetChoices(*choices) && view->SetValue(std::get<std::string>(*value));
    }
    case AttributeTypeBoolean: {
        auto* view = dynamic_cast<CEnumValueView*>(editor);
        bool value = false;
        return view && library_.GetBoolValue(handle_, name, &value) == ErrSuccess &&
               view->SetChoices(BooleanChoices) && view->SetValue(value ? "True" : "False");
    }
    case AttributeTypeUint32: {
        auto* view = dynamic_cast<CUintValueView*>(editor);
        uint32_t min = 0, max = 0, value = 0;
        return view && library_.GetUintRange(handle_, name, &min, &max) == ErrSuccess &&
               library_.GetUintValue(handle_, name, &value) == ErrSuccess && view->SetRange(min, max) &&
               view->SetValue(value);
    }
    case AttributeTypeFloat32: {
        auto* view = dynamic_cast<CFloatValueView*>(editor);
        float min = 0, max = 0, value = 0;
        return view && library_.GetFloatRange(handle_, name, &min, &max) == ErrSuccess &&
               library_.GetFloatValue(handle_, name, &value) == ErrSuccess && view->SetRange(min, max) &&
               view->SetValue(value);
    }
    case AttributeTypeInt64: {
        auto* view = dynamic_cast<CSintValueView*>(editor);
        int64_t min = 0, max = 0, value = 0;
        return view && library_.GetInt64Range(handle_, name, &min, &max) == ErrSuccess &&
               library_.GetInt64Value(handle_, name, &value) == ErrSuccess && view->SetRange(min, max) &&
               view->SetValue(value);
    }
    default:
        return false;
    }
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
    if (!(selectedInfo_.flags & AttributeFlagWrite) || !editor_)
        return;
    LoadValues(editor_, ReloadChoicesSize, ReloadEnumValueSize);
}

void CCtrlFrame::Apply()
{
    if (!tree_)
        return;
    const StreamPause pause(affectsImage_ ? live_.data() : nullptr);
    const char* name = selectedName_.c_str();
    bool refused = false;
    switch (selectedInfo_.type) {
    case AttributeTypeCommand:
        if (const ErrorCode code = library_.RunCommand(handle_, name); code != ErrSuccess)
            ReportError("Failed to run the command", code);
        else
            tree_->RefreshList(selectedImpact_);
        break;
    case AttributeTypeString:
    case AttributeTypeEnum:
    case AttributeTypeBoolean:
    case AttributeTypeUint32:
    case AttributeTypeFloat32:
    case AttributeTypeInt64:
        refused = ApplyValue();
        break;
    default:
        break;
    }
    if (!refused && library_.CheckAttributeValue(handle_, name) == ErrOutOfRange)
        ReportWarning("Some side effects have made this attribute invalid.");
}

bool CCtrlFrame::ApplyValue()
{
    if (!editor_)
        return false;
    ErrorCode code = ErrSuccess;
    if (!WriteEditorValue(&code)) {
        ReportError("Failed to get the new value", 0);
        return false;
    }
    if (code != ErrSuccess) {
        ReportError("Failed to write value", code);
        return true;
    }
    RefreshSelectedLeaf();
    tree_->RefreshList(selectedImpact_);
    return false;
}

bool CCtrlFrame::WriteEditorValue(ErrorCode* code)
{
    const char* name = selectedName_.c_str();
    switch (selectedInfo_.type) {
    case AttributeTypeString: {
        std::string text;
        auto* view = dynamic_cast<CStringValueView*>(editor_);
        if (!view || !view->GetValue(&text))
            return false;
        *code = library_.SetStringValue(handle_, name, text.c_str());
        return true;
    }
    case AttributeTypeEnum:
    case AttributeTypeBoolean: {
        std::string text;
        auto* view = dynamic_cast<CEnumValueView*>(editor_);
        if (!view || !view->GetValue(&text))
            return false;
        *code = selectedInfo_.type == AttributeTypeEnum
                    ? library_.SetEnumValue(handle_, name, text.c_str())
                    : library_.SetBoolValue(handle_, name, text == "True");
        return true;
    }
    case AttributeTypeUint32: {
        uint32_t value = 0;
        auto* view = dynamic_cast<CUintValueView*>(editor_);
        if (!view || !view->GetValue(&value))
            return false;
        *code = library_.SetUintValue(handle_, name, value);
        return true;
    }
    case AttributeTypeFloat32: {
        float value = 0;
        auto* view = dynamic_cast<CFloatValueView*>(editor_);
        if (!view || !view->GetValue(&value))
            return false;
        *code = library_.SetFloatValue(handle_, name, value);
        return true;
    }
    case AttributeTypeInt64: {
        int64_t value = 0;
        auto* view = dynamic_cast<CSintValueView*>(editor_);
        if (!view || !view->GetValue(&value))
            return false;
        *code = library_.SetInt64Value(handle_, name, value);
        return true;
    }
    default:
        return false;
    }
}

void CCtrlFrame::RefreshSelectedLeaf()
{
    // A category node can be the selection (the editor stays when one is selected); only a
    // leaf carries a value to rewrite.
    QTreeWidgetItem* item = treeView_->Tree()->currentItem();
    if (item && item->childCount() == 0 && item != tree_->Root())
        tree_->RefreshItem(item, 0);
}

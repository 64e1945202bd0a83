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
#include <QResizeEvent>
#include <QTreeWidgetItem>
#include <cstring>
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
    explicit StreamPause(CFinderFrame* live) : m_live(live)
    {
        if (m_live)
            m_live->StopStreaming(true);
    }
    ~StreamPause()
    {
        if (m_live)
            m_live->StartStreaming(true);
    }
    StreamPause(const StreamPause&) = delete;
    StreamPause& operator=(const StreamPause&) = delete;

private:
    QPointer<CFinderFrame> m_live;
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

CCtrlFrame::CCtrlFrame(FrameHost& host, CameraLibrary& library) : CChildFrame(host), m_library(library)
{
}

CCtrlFrame::~CCtrlFrame() = default;

bool CCtrlFrame::Create(CameraHandle handle, const CameraDescription& description, bool fullAccess)
{
    m_handle = handle;
    m_readOnly = !fullAccess;
    setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(MinWidth, MinHeight);
    if (!CreateChild(description, m_readOnly ? ChildKind::ControlsReadOnly : ChildKind::Controls))
        return false;
    if (CreateViews())
        ShowTree();
    m_timerId = startTimer(m_readOnly ? ReadOnlyRefreshPeriodMs : RefreshPeriodMs);
    return true;
}

bool CCtrlFrame::CreateViews()
{
    m_client = new QWidget;
    m_client->setAutoFillBackground(true);
    QPalette palette = m_client->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_client->setPalette(palette);
    setWidget(m_client);
    m_client->installEventFilter(this);

    auto treeView = std::make_unique<CAttrTreeView>();
    auto pane = std::make_unique<CContainerView>();
    if (!treeView->Create(m_readOnly ? nullptr : this, m_client, TreeId) ||
        !pane->Create(m_client, 0, 0, PaneId))
        return false;
    m_treeView = treeView.release();
    m_pane = pane.release();
    m_tree = std::make_unique<AttributeTree>(m_library, m_handle, m_treeView->RootItem());
    return true;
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
    FitClientArea(MinWidth, MinHeight);
    ctrl->setFocus();
}

void CCtrlFrame::PostCtrlRefresh(CFinderFrame* live)
{
    m_live = live;
    msg::Post<msg::CtrlRefresh>(this);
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
    m_treeView->setGeometry(0, 0, cx - 1, cy - TreeBottomGap);
    // The pane runs past the bottom edge; only its top PaneHeight pixels show.
    m_pane->setGeometry(0, cy - PaneHeight, cx - 1, cy - 1);
    if (m_editor)
        m_editor->setGeometry(m_pane->rect());
}

void CCtrlFrame::timerEvent(QTimerEvent*)
{
    if (!m_tree)
        return;
    if (m_readOnly) {
        WaitCursor wait;
        m_tree->RefreshSubtree(m_tree->Root(), 0);
    } else {
        m_tree->RefreshSubtree(m_tree->Root(), AttributeFlagVolatile);
    }
}

void CCtrlFrame::OnForwardedCommand(const CommandNotice& notice)
{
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
        ReportError("Failed to get info on the attribute", code);
        return;
    }
    m_selectedImpact = info.impact ? info.impact : "";
    m_selectedInfo = info;
    m_selectedInfo.category = nullptr;
    m_selectedInfo.impact = nullptr;
    m_affectsImage = name == PacketSizeName || m_tree->TouchesImage(m_selectedImpact);

    const bool editable =
        (m_selectedInfo.flags & AttributeFlagWrite) || m_selectedInfo.type == AttributeTypeCommand;
    if (!editable || m_library.CheckAttributeAvailable(m_handle, name.c_str()) != ErrSuccess)
        return;
    CreateEditor();
    if (!m_editor)
        ReportError("Failed to create attribute edition field", 0);
}

void CCtrlFrame::CreateEditor()
{
    std::unique_ptr<CValueView> editor = NewEditor(m_selectedInfo.type);
    if (!editor || !editor->Create(this, m_pane->rect(), m_pane))
        return;
    editor->SetName(m_selectedName);
    if (!LoadValues(editor.get(), CreateChoicesSize, CreateEnumValueSize))
        return;
    m_editor = editor.release(); // the pane owns it from here
}

bool CCtrlFrame::LoadValues(CValueView* editor, uint32_t choicesSize, uint32_t valueSize)
{
    const char* name = m_selectedName.c_str();
    switch (m_selectedInfo.type) {
    case AttributeTypeCommand:
        return true;
    case AttributeTypeString: {
        auto* view = dynamic_cast<CStringValueView*>(editor);
        const auto value =
            ReadAttributeValue(m_library, m_handle, name, AttributeTypeString, StringBufferSize);
        return view && value && view->SetValue(std::get<std::string>(*value));
    }
    case AttributeTypeEnum: {
        auto* view = dynamic_cast<CEnumValueView*>(editor);
        const auto choices = ReadChoices(m_library, m_handle, name, choicesSize);
        if (!view || !choices)
            return false;
        const auto value = ReadAttributeValue(m_library, m_handle, name, AttributeTypeEnum, valueSize);
        return value && view->SetChoices(*choices) && view->SetValue(std::get<std::string>(*value));
    }
    case AttributeTypeBoolean: {
        auto* view = dynamic_cast<CEnumValueView*>(editor);
        bool value = false;
        return view && m_library.GetBoolValue(m_handle, name, &value) == ErrSuccess &&
               view->SetChoices(BooleanChoices) && view->SetValue(value ? "True" : "False");
    }
    case AttributeTypeUint32: {
        auto* view = dynamic_cast<CUintValueView*>(editor);
        uint32_t min = 0, max = 0, value = 0;
        return view && m_library.GetUintRange(m_handle, name, &min, &max) == ErrSuccess &&
               m_library.GetUintValue(m_handle, name, &value) == ErrSuccess && view->SetRange(min, max) &&
               view->SetValue(value);
    }
    case AttributeTypeFloat32: {
        auto* view = dynamic_cast<CFloatValueView*>(editor);
        float min = 0, max = 0, value = 0;
        return view && m_library.GetFloatRange(m_handle, name, &min, &max) == ErrSuccess &&
               m_library.GetFloatValue(m_handle, name, &value) == ErrSuccess && view->SetRange(min, max) &&
               view->SetValue(value);
    }
    case AttributeTypeInt64: {
        auto* view = dynamic_cast<CSintValueView*>(editor);
        int64_t min = 0, max = 0, value = 0;
        return view && m_library.GetInt64Range(m_handle, name, &min, &max) == ErrSuccess &&
               m_library.GetInt64Value(m_handle, name, &value) == ErrSuccess && view->SetRange(min, max) &&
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
    if (!(m_selectedInfo.flags & AttributeFlagWrite) || !m_editor)
        return;
    LoadValues(m_editor, ReloadChoicesSize, ReloadEnumValueSize);
}

void CCtrlFrame::Apply()
{
    if (!m_tree)
        return;
    const StreamPause pause(m_affectsImage ? m_live.data() : nullptr);
    const char* name = m_selectedName.c_str();
    bool refused = false;
    switch (m_selectedInfo.type) {
    case AttributeTypeCommand:
        if (const ErrorCode code = m_library.RunCommand(m_handle, name); code != ErrSuccess)
            ReportError("Failed to run the command", code);
        else
            m_tree->RefreshList(m_selectedImpact);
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
    if (!refused && m_library.CheckAttributeValue(m_handle, name) == ErrOutOfRange)
        ReportWarning("Some side effects have made this attribute invalid.");
}

bool CCtrlFrame::ApplyValue()
{
    if (!m_editor)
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
    m_tree->RefreshList(m_selectedImpact);
    return false;
}

bool CCtrlFrame::WriteEditorValue(ErrorCode* code)
{
    const char* name = m_selectedName.c_str();
    switch (m_selectedInfo.type) {
    case AttributeTypeString: {
        std::string text;
        auto* view = dynamic_cast<CStringValueView*>(m_editor);
        if (!view || !view->GetValue(&text))
            return false;
        *code = m_library.SetStringValue(m_handle, name, text.c_str());
        return true;
    }
    case AttributeTypeEnum:
    case AttributeTypeBoolean: {
        std::string text;
        auto* view = dynamic_cast<CEnumValueView*>(m_editor);
        if (!view || !view->GetValue(&text))
            return false;
        *code = m_selectedInfo.type == AttributeTypeEnum
                    ? m_library.SetEnumValue(m_handle, name, text.c_str())
                    : m_library.SetBoolValue(m_handle, name, text == "True");
        return true;
    }
    case AttributeTypeUint32: {
        uint32_t value = 0;
        auto* view = dynamic_cast<CUintValueView*>(m_editor);
        if (!view || !view->GetValue(&value))
            return false;
        *code = m_library.SetUintValue(m_handle, name, value);
        return true;
    }
    case AttributeTypeFloat32: {
        float value = 0;
        auto* view = dynamic_cast<CFloatValueView*>(m_editor);
        if (!view || !view->GetValue(&value))
            return false;
        *code = m_library.SetFloatValue(m_handle, name, value);
        return true;
    }
    case AttributeTypeInt64: {
        int64_t value = 0;
        auto* view = dynamic_cast<CSintValueView*>(m_editor);
        if (!view || !view->GetValue(&value))
            return false;
        *code = m_library.SetInt64Value(m_handle, name, value);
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
    QTreeWidgetItem* item = m_treeView->Tree()->currentItem();
    if (item && item->childCount() == 0 && item != m_tree->Root())
        m_tree->RefreshItem(item, 0);
}

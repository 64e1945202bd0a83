/*
 * Edits an enumeration or a boolean through one drop-down list. Load reads the attribute, refills
 * the list and selects the current value; Apply takes the selected text and writes it back as text
 * or as a bool, depending on the kind. The list exists only once BuildControls has run, and until
 * then the setters and GetValue return false.
 */
#include "attributes/CEnumValueView.h"

#include "attributes/AttributeValue.h"
#include "attributes/TextLists.h"

#include <QComboBox>
#include <cstring>
#include <vector>

using namespace camlib;

namespace {
// Text buffers offered to the library: the editor's creation reads into larger ones than a reload.
struct TextSizes {
    uint32_t choices;
    uint32_t value;
};
constexpr TextSizes CreationSizes{512, 64};
constexpr TextSizes ReloadSizes{256, 32};

constexpr char BooleanChoices[] = "False,True";
constexpr char TrueText[] = "True";
constexpr char FalseText[] = "False";

std::optional<std::string> ReadChoices(CameraLibrary& library, CameraHandle handle, const char* name,
                                       uint32_t size)
{
    std::vector<char> buffer(size, '\0');
    if (library.GetEnumChoices(handle, name, buffer.data(), size, nullptr) != ErrSuccess)
        return std::nullopt;
    // The length is bounded by the buffer, so a text that fills it without a terminator is not
    // read past its end.
    return std::string(buffer.data(), strnlen(buffer.data(), size));
}
} // namespace

CEnumValueView::CEnumValueView(Kind kind) : m_kind(kind)
{
}

void CEnumValueView::BuildControls()
{
    AddNameLabel(36, 4, 62, 12);
    m_list = new QComboBox(this);
    m_list->setEditable(false);
    Place(m_list, ListId, 103, 4, 90, 12);
    AddButtons(198, 212);
}

bool CEnumValueView::SetChoices(const std::string& choices)
{
    if (!m_list)
        return false;
    m_list->clear();
    for (std::string_view piece : SplitList(choices))
        m_list->addItem(QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())));
    // The list starts with nothing chosen, as the camera's value decides.
    m_list->setCurrentIndex(-1);
    return true;
}

bool CEnumValueView::SetValue(const std::string& text)
{
    if (!m_list)
        return false;
    const QString wanted = QString::fromStdString(text);
    const int count = m_list->count();
    // The search starts at the second entry and comes to the first one last.
    for (int step = 1; step <= count; ++step) {
        // With three entries the order is 1, 2, 0, because step 3 wraps to 0. Among entries equal
        // but for case, the first one met in this order wins; an empty list skips the loop and
        // gives false.
        const int i = step % count;
        if (m_list->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) {
            m_list->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

bool CEnumValueView::GetValue(std::string* text) const
{
    // The index is -1 after SetChoices until SetValue finds a match; Apply then reports NoValue
    // and writes nothing.
    if (!m_list || m_list->currentIndex() < 0)
        return false;
    *text = m_list->currentText().toStdString();
    return true;
}

bool CEnumValueView::Load(Fill fill)
{
    return m_kind == Kind::Boolean ? LoadBoolean() : LoadEnumeration(fill);
}

bool CEnumValueView::LoadEnumeration(Fill fill)
{
    const TextSizes sizes = fill == Fill::Creation ? CreationSizes : ReloadSizes;
    const auto choices = ReadChoices(Library(), Handle(), Attribute(), sizes.choices);
    if (!choices)
        return false;
    // Both reads come before the list is touched, so a failed read leaves the old choices and
    // selection in place. A value missing from the choices also fails the load, but by then the
    // list is refilled with nothing selected.
    const auto value = ReadAttributeValue(Library(), Handle(), Attribute(), AttributeTypeEnum, sizes.value);
    return value && SetChoices(*choices) && SetValue(std::get<std::string>(*value));
}

bool CEnumValueView::LoadBoolean()
{
    bool value = false;
    return Library().GetBoolValue(Handle(), Attribute(), &value) == ErrSuccess &&
           SetChoices(BooleanChoices) && SetValue(value ? TrueText : FalseText);
}

CValueView::Applied CEnumValueView::Apply()
{
    std::string text;
    if (!GetValue(&text))
        return {Applied::Action::NoValue, ErrSuccess};
    // The exact comparison suffices for a boolean, since LoadBoolean fills the list from
    // BooleanChoices with the same spelling; any text other than "True" writes false.
    const ErrorCode code =
        m_kind == Kind::Boolean
            ? WriteAttributeValue(Library(), Handle(), Attribute(), AttributeTypeBoolean, text == TrueText)
            : WriteAttributeValue(Library(), Handle(), Attribute(), AttributeTypeEnum, text);
    return {Applied::Action::WroteValue, code};
}

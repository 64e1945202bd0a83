// The attribute tree built from a camera whose attributes, categories, impact lists and
// values all come from the input, then walked by paths, names and lists from the input.

#include "FakeAttributeLibrary.h"
#include "FuzzInput.h"
#include "attributes/AttributeTree.h"
#include "attributes/ImageImpact.h"

#include <QApplication>
#include <QTreeWidgetItem>

namespace {

constexpr int MaxAttributes = 24;
constexpr int MaxWalks = 32;
// Error codes up to here include every known one and a few unknown.
constexpr uint8_t ErrorCodeSpan = 26;

std::string Text(FuzzInput& input)
{
    return std::string(input.TakeText());
}

std::optional<std::string> OptionalText(FuzzInput& input)
{
    if (input.Take<uint8_t>() & 1)
        return std::nullopt;
    return Text(input);
}

camlib::ErrorCode TakeCode(FuzzInput& input)
{
    const uint8_t byte = input.Take<uint8_t>();
    // Mostly success, so that the tree fills.
    return byte < 0xC0 ? camlib::ErrSuccess : camlib::ErrorCode(byte % ErrorCodeSpan);
}

void AddAttributes(FuzzInput& input, FakeAttributeLibrary& library)
{
    const int count = input.Take<uint8_t>() % (MaxAttributes + 1);
    for (int i = 0; i < count; ++i) {
        const std::string name = Text(input);
        FakeAttribute attribute;
        attribute.type = input.Take<uint8_t>() % 10;
        attribute.flags = input.Take<uint8_t>();
        attribute.category = OptionalText(input);
        attribute.impact = OptionalText(input);
        attribute.text = std::string(input.TakeBytes(input.Take<uint16_t>() % 1024));
        attribute.uintValue = input.Take<uint32_t>();
        attribute.floatValue = input.Take<float>();
        attribute.intValue = input.Take<int64_t>();
        attribute.boolValue = input.Take<uint8_t>() & 1;
        attribute.readFailure = TakeCode(input);
        attribute.infoFailure = TakeCode(input);
        library.Add(name, attribute);
    }
    library.listFailure = TakeCode(input);
}

// A path that FindOrCreatePath made is found again, unless a segment holds the TAB that
// separates an item's name from its value.
void CheckCreatedPath(AttributeTree& tree, std::string_view path)
{
    QTreeWidgetItem* created = tree.FindOrCreatePath(path);
    Require(created != nullptr, "a path always leads somewhere");
    if (path.find('\t') == std::string_view::npos)
        Require(tree.FindPath(path, true) == created, "a created path is found again");
}

void CheckFoundPath(AttributeTree& tree, std::string_view path)
{
    QTreeWidgetItem* exact = tree.FindPath(path, true);
    QTreeWidgetItem* loose = tree.FindPath(path, false);
    Require(loose != nullptr, "a loose walk ends at least at the root");
    Require(!exact || exact == loose, "an exact hit is where the loose walk ends");
}

void Walk(FuzzInput& input, AttributeTree& tree, FakeAttributeLibrary& library, camlib::CameraHandle handle)
{
    for (int i = 0; i < MaxWalks && !input.Empty(); ++i) {
        const uint8_t operation = input.Take<uint8_t>();
        const std::string text = Text(input);
        switch (operation % 6) {
        case 0:
            CheckCreatedPath(tree, text);
            break;
        case 1:
            CheckFoundPath(tree, text);
            break;
        case 2:
            tree.RefreshByName(text);
            break;
        case 3:
            tree.RefreshList(text);
            break;
        case 4:
            ImpactTouchesImage(library, handle, text);
            break;
        default:
            tree.RefreshSubtree(tree.Root(), operation >> 3);
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: libFuzzer leaves through exit(), when Qt's own globals may be gone.
    static QApplication* const application = new QApplication(*argc, *argv);
    (void)application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    FakeAttributeLibrary library;
    AddAttributes(input, library);

    QTreeWidgetItem root;
    int handle = 0;
    AttributeTree tree(library, &handle, &root);
    tree.BuildTree();
    Walk(input, tree, library, &handle);
    return 0;
}

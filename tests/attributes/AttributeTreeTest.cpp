/*
 * Checks the attribute tree against a fake library whose values, flags and failures are set per
 * attribute. Category paths become nested items, and each attribute becomes a leaf whose single
 * text is its name, a tab and its formatted value. One fixture starts with an empty tree for
 * building, path walking and formatting. The other builds a tree and then changes the library's
 * values, so that a refreshed leaf can be told from a stale one. The helpers that read a value and
 * judge an impact list are tested directly.
 */
#include "attributes/AttributeTree.h"
#include "FakeAttributeLibrary.h"
#include "attributes/AttributeValue.h"
#include "attributes/ImageImpact.h"

#include <QTreeWidgetItem>
#include <gtest/gtest.h>
#include <memory>

using namespace camlib;

namespace {

// The tree as text: one line per item, indented by depth.
std::string Dump(const QTreeWidgetItem* node, int depth = 0)
{
    // A leaf's text holds name and value with a tab between them, so the dump shows both, while a
    // category shows only its name.
    std::string text = std::string(depth * 2, ' ') + node->text(0).toStdString() + "\n";
    for (int i = 0; i < node->childCount(); ++i)
        text += Dump(node->child(i), depth + 1);
    return text;
}

// A null category makes an attribute that has no category at all, which is a different case from
// the root category "/".
FakeAttribute Uint(const char* category, uint32_t value,
                   uint32_t flags = AttributeFlagRead | AttributeFlagWrite)
{
    FakeAttribute a;
    a.category = category ? std::optional<std::string>(category) : std::nullopt;
    a.uintValue = value;
    a.flags = flags;
    return a;
}

class AttributeTreeTest : public ::testing::Test {
protected:
    FakeAttributeLibrary library;
    std::unique_ptr<QTreeWidgetItem> root = std::make_unique<QTreeWidgetItem>(QStringList{"/"});
    // Must stay declared after the library and the root: it is built from both, and members are
    // destroyed in reverse order, so the tree goes before what it refers to.
    AttributeTree tree{library, nullptr, root.get()};
};

TEST_F(AttributeTreeTest, PathWalkCreatesOnceAndFindsExactlyOrByDeepestAncestor)
{
    // Empty segments from doubled or trailing slashes are dropped, so "/A//B/" and "/A/B" name the
    // same item. A path with no segments at all is the root.
    QTreeWidgetItem* ab = tree.FindOrCreatePath("/A//B/");
    EXPECT_EQ(tree.FindOrCreatePath("/A/B"), ab);
    EXPECT_EQ(tree.FindOrCreatePath("/"), root.get());
    EXPECT_EQ(tree.FindOrCreatePath(""), root.get());
    QTreeWidgetItem* a = ab->parent();
    EXPECT_EQ(Dump(root.get()), "/\n  A\n    B\n");

    // The flag asks for an exact match, where one missing segment gives nullptr. Without it the
    // walk stays at the deepest item found and tries the next segment there: in "/A/X/B", X is not
    // under A, but B is.
    EXPECT_EQ(tree.FindPath("/A/B", true), ab);
    EXPECT_EQ(tree.FindPath("/A/X/B", true), nullptr);
    EXPECT_EQ(tree.FindPath("/A/X/B", false), ab); // a missing segment is passed over
    EXPECT_EQ(tree.FindPath("/A/X", false), a);
    EXPECT_EQ(tree.FindPath("/X", false), root.get());
    EXPECT_EQ(tree.FindPath("/a", true), nullptr); // case matters
    EXPECT_EQ(tree.FindPath("/", true), root.get());
}

TEST_F(AttributeTreeTest, PathWalkMatchesLeavesByTheirNameAndTakesTheFirstMatch)
{
    QTreeWidgetItem* node = tree.FindOrCreatePath("/C");
    auto* first = new QTreeWidgetItem(node, QStringList{"Gain\t5"});
    new QTreeWidgetItem(node, QStringList{"Gain\t6"});
    EXPECT_EQ(tree.FindPath("/C/Gain", true), first);
    // Item names end at the tab, so a segment that includes the value matches nothing.
    EXPECT_EQ(tree.FindPath("/C/Gain\t5", true), nullptr);
}

TEST_F(AttributeTreeTest, BuildSortsOnlyTheTopLevelAndLeavesOutWhatCannotBeDescribed)
{
    // Added out of alphabetical order on purpose. The top level comes out as Alpha, Controls,
    // Image, Zoom, while below it the library's order stays: Width before Height and Exposure
    // before Beta. Alpha has no category and lands directly under the root, as Zoom does with "/",
    // and Broken is missing because its info cannot be read.
    library.Add("Zoom", Uint("/", 3));
    library.Add("Width", Uint("/Image", 640));
    library.Add("Broken", Uint("/Image", 1)).infoFailure = ErrNotFound;
    library.Add("Height", Uint("/Image", 480));
    library.Add("Alpha", Uint(nullptr, 1));
    library.Add("Exposure", Uint("/Controls/Exposure", 100));
    library.Add("Beta", Uint("/Controls", 2));
    tree.BuildTree();
    EXPECT_EQ(Dump(root.get()), "/\n"
                                "  Alpha\t1\n"
                                "  Controls\n"
                                "    Exposure\n"
                                "      Exposure\t100\n"
                                "    Beta\t2\n"
                                "  Image\n"
                                "    Width\t640\n"
                                "    Height\t480\n"
                                "  Zoom\t3\n");
}

TEST_F(AttributeTreeTest, FailedListingLeavesTheRootAlone)
{
    library.Add("Width", Uint("/Image", 640));
    library.listFailure = ErrBadHandle;
    tree.BuildTree();
    EXPECT_EQ(Dump(root.get()), "/\n");
}

TEST_F(AttributeTreeTest, FormatValueByTypeAndFlags)
{
    struct Case {
        FakeAttribute attribute;
        std::string expected;
    };
    // Starts from a default attribute and lets the callback set just the value field or failure
    // that the case needs.
    auto make = [](uint32_t type, uint32_t flags, auto fill) {
        FakeAttribute a;
        a.type = type;
        a.flags = flags;
        fill(a);
        return a;
    };
    constexpr uint32_t R = AttributeFlagRead;
    // The numbers reach past what a signed 32-bit value can hold, and floats show three decimals.
    // The 300-character text is cut to 256. Commands and types 2 and 9 give an empty text, a
    // missing read flag gives "N/A", and a failed read gives "unavailable" whatever the error.
    const std::vector<Case> cases = {
        {make(AttributeTypeUint32, R, [](auto& a) { a.uintValue = 4294967295u; }), "4294967295"},
        {make(AttributeTypeFloat32, R, [](auto& a) { a.floatValue = 2.5f; }), "2.500"},
        {make(AttributeTypeInt64, R, [](auto& a) { a.intValue = -9000000000LL; }), "-9000000000"},
        {make(AttributeTypeBoolean, R, [](auto& a) { a.boolValue = true; }), "True"},
        {make(AttributeTypeBoolean, R, [](auto& a) { a.boolValue = false; }), "False"},
        {make(AttributeTypeString, R, [](auto& a) { a.text = "hello"; }), "hello"},
        {make(AttributeTypeEnum, R, [](auto& a) { a.text = "Mono8"; }), "Mono8"},
        {make(AttributeTypeString, R, [](auto& a) { a.text = std::string(300, 'x'); }),
         std::string(256, 'x')},
        {make(AttributeTypeCommand, R, [](auto&) {}), ""},
        {make(2, R, [](auto&) {}), ""},
        {make(9, R, [](auto&) {}), ""},
        {make(AttributeTypeUint32, AttributeFlagWrite, [](auto& a) { a.uintValue = 7; }), "N/A"},
        {make(AttributeTypeUint32, R, [](auto& a) { a.readFailure = ErrTimeout; }), "unavailable"},
        {make(AttributeTypeEnum, R, [](auto& a) { a.readFailure = ErrNotFound; }), "unavailable"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string name = "A" + std::to_string(i);
        library.Add(name, cases[i].attribute);
        AttributeInfo info{};
        ASSERT_EQ(library.GetAttributeInfo(nullptr, name.c_str(), &info), ErrSuccess);
        EXPECT_EQ(tree.FormatValue(name.c_str(), info), cases[i].expected) << "case " << i;
    }
    // An unreadable attribute is never read; texts go through 256-byte buffers.
    EXPECT_EQ(std::count(library.calls.begin(), library.calls.end(), "GetUintValue A11"), 0);
    for (const auto& [operation, sizes] : library.bufferSizes)
        for (uint32_t size : sizes)
            EXPECT_EQ(size, 256u) << operation;
}

TEST_F(AttributeTreeTest, ReadAttributeValueCutsTextsToTheGivenBuffer)
{
    FakeAttribute s;
    s.type = AttributeTypeString;
    s.text = "0123456789";
    library.Add("S", s);
    // A size of 4 yields four characters, so no place in the buffer is kept for a terminator.
    const auto cut = ReadAttributeValue(library, nullptr, "S", AttributeTypeString, 4);
    ASSERT_TRUE(cut);
    EXPECT_EQ(std::get<std::string>(*cut), "0123");
    // No value comes back for a zero buffer size, a type that has no value, a null name or an
    // unknown attribute.
    EXPECT_FALSE(ReadAttributeValue(library, nullptr, "S", AttributeTypeString, 0));
    EXPECT_FALSE(ReadAttributeValue(library, nullptr, "S", AttributeTypeCommand, 128));
    EXPECT_FALSE(ReadAttributeValue(library, nullptr, nullptr, AttributeTypeString, 128));
    EXPECT_FALSE(ReadAttributeValue(library, nullptr, "Missing", AttributeTypeUint32, 128));
}

// Five leaves in the tree; the camera's values have all moved on since it was built.
class RefreshTest : public ::testing::Test {
protected:
    // Fresh reports names in this order, which is not the tree's: there Gain comes first, because
    // the top level is sorted.
    static constexpr const char* Paths[] = {"/Image/Size/Width", "/Image/Size/Height", "/Image/Payload",
                                            "/Status/Temp", "/Gain"};
    FakeAttributeLibrary library;
    std::unique_ptr<QTreeWidgetItem> root;
    std::unique_ptr<AttributeTree> tree;

    void SetUp() override
    {
        // The impact list names Payload, yet refreshing Width by name is expected to rewrite Width
        // alone; the refresh does not follow impacts by itself.
        library.Add("Width", Uint("/Image/Size", 640)).impact = "Payload";
        library.Add("Height", Uint("/Image/Size", 480));
        library.Add("Payload", Uint("/Image", 0));
        // The only volatile attribute, so a refresh masked with that flag must touch this leaf and
        // no other.
        library.Add("Temp", Uint("/Status", 30, AttributeFlagRead | AttributeFlagVolatile));
        library.Add("Gain", Uint("/", 1));
        Rebuild();
    }

    // Builds the leaves from the present values and then raises each value by 1000. Width, for
    // instance, shows 640 while the library holds 1640, until a refresh rewrites the leaf. Calling
    // it again makes all leaves stale anew.
    void Rebuild()
    {
        root = std::make_unique<QTreeWidgetItem>(QStringList{"/"});
        tree = std::make_unique<AttributeTree>(library, nullptr, root.get());
        tree->BuildTree();
        for (const char* name : {"Width", "Height", "Payload", "Temp", "Gain"})
            library.At(name).uintValue += 1000;
    }

    // The names of the leaves that show the camera's current value.
    std::string Fresh()
    {
        std::string fresh;
        for (const char* path : Paths) {
            const QTreeWidgetItem* leaf = tree->FindPath(path, true);
            const std::string name = AttributeTree::ItemName(leaf).toStdString();
            // Takes the part after the tab. A text that is no number, such as "unavailable",
            // converts to 0 and counts as stale, since the values here are at least 1000.
            if (leaf->text(0).section('\t', 1).toUInt() == library.At(name).uintValue)
                fresh += name + " ";
        }
        return fresh;
    }
};

TEST_F(RefreshTest, RefreshListByNamesAndPaths)
{
    // Entries are separated by commas. A plain name refreshes one leaf; an entry with a leading
    // slash refreshes everything under the item found by the inexact walk, so "/Nowhere" ends at
    // the root and refreshes all. Empty and unknown entries are passed over without stopping the
    // rest.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"Width", "Width "},
        {"Width,Gain", "Width Gain "},
        {"/Image/Size", "Width Height "},
        {"/Image", "Width Height Payload "},
        {"/Image/Nowhere/Size", "Width Height "}, // a missing segment is passed over
        {"/Nowhere", "Width Height Payload Temp Gain "},
        {"/", "Width Height Payload Temp Gain "},
        {"Unknown,,Temp", "Temp "},
        {" Width", ""}, // not trimmed
    };
    for (const auto& [list, expected] : cases) {
        // Makes the leaves stale again, or those refreshed by the previous case would still count.
        Rebuild();
        tree->RefreshList(list);
        EXPECT_EQ(Fresh(), expected) << '"' << list << '"';
    }
}

TEST_F(RefreshTest, MaskedSubtreeRefreshRewritesOnlyVolatileLeaves)
{
    tree->RefreshSubtree(root.get(), AttributeFlagVolatile);
    EXPECT_EQ(Fresh(), "Temp ");
    // A mask of 0 means no filter, not "no leaves".
    tree->RefreshSubtree(root.get(), 0);
    EXPECT_EQ(Fresh(), "Width Height Payload Temp Gain ");
}

// A refresh cut into slices goes on where the last slice stopped, in tree order, and says
// when the walk is complete.
TEST_F(RefreshTest, SlicedRefreshGoesOnWhereItStopped)
{
    // A deadline already past still lets each call refresh one leaf, so a walk always makes
    // progress.
    const auto past = std::chrono::steady_clock::now(); // one leaf a slice
    // The result is the index to pass to the next call. Gain is leaf 0 in tree order, so the walk
    // goes on at 1.
    EXPECT_EQ(tree->RefreshLeaves(0, 0, past), 1u);
    EXPECT_EQ(Fresh(), "Gain ");
    std::vector<size_t> next;
    // Feeds each result back in: 1 gives 2, then 3, 4 and finally 0, which means complete. The
    // size limit ends the loop should 0 never come.
    for (size_t at = 1; at != 0 && next.size() < 10;)
        next.push_back(at = tree->RefreshLeaves(at, 0, past));
    EXPECT_EQ(next, (std::vector<size_t>{2, 3, 4, 0}));
    EXPECT_EQ(Fresh(), "Width Height Payload Temp Gain ");

    Rebuild();
    // With an unlimited deadline one call finishes the walk and returns 0 at once; the mask still
    // applies.
    EXPECT_EQ(tree->RefreshLeaves(0, AttributeFlagVolatile, std::chrono::steady_clock::time_point::max()),
              0u);
    EXPECT_EQ(Fresh(), "Temp ");
}

TEST_F(RefreshTest, LeafWhoseInfoFailsKeepsItsTextAndFailedReadsShowUnavailable)
{
    library.At("Gain").infoFailure = ErrUnplugged;
    library.At("Width").readFailure = ErrTimeout;
    tree->RefreshSubtree(root.get(), 0);
    // Without its info the leaf is left as built, although the library's value is now 1001. A read
    // that fails after the info succeeded does replace the text, so no outdated number stays on
    // show.
    EXPECT_EQ(tree->FindPath("/Gain", true)->text(0), "Gain\t1");
    EXPECT_EQ(tree->FindPath("/Image/Size/Width", true)->text(0), "Width\tunavailable");
}

TEST_F(AttributeTreeTest, TouchesImage)
{
    library.Add("Width", Uint("/Image/Size", 1));
    library.Add("Gain", Uint("/Analog", 1));
    library.Add("Nameless", Uint(nullptr, 1));
    // One matching entry is enough for the whole list. Width counts through its category under
    // "/Image", while PacketSize and TotalBytesPerFrame count by name without being in the
    // library. "/" counts as well, since the image categories lie beneath it. Names are not
    // trimmed, so " Width" is unknown.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", false},          {"Gain", false},
        {"Width", true},      {"Gain,Width", true},
        {"PacketSize", true}, {"/", true},
        {"/Image", true},     {"/Camera/ImageFormat", true},
        {"/Analog", false},   {"Unknown", false},
        {"Nameless", false},  {" Width", false},
        {"Gain,,", false},    {"Gain,TotalBytesPerFrame", true},
    };
    for (const auto& [list, expected] : cases)
        EXPECT_EQ(ImpactTouchesImage(library, nullptr, list), expected) << '"' << list << '"';
}

} // namespace

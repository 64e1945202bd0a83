/*
 * Runs a control window against an attribute library held in memory and checks what the user sees
 * and what reaches the library. The fixture fills the library, a test adjusts it, opens the
 * window, selects a leaf by path, edits the child controls and applies or reloads. Results are
 * read from the library's fields, the leaf texts and the reports the host recorded. Values changed
 * in the library after opening do not show until something refreshes the leaf, and many tests rely
 * on that to tell a refresh from none. The last test uses the enumeration editor without a window.
 */
#include "FakeAttributeLibrary.h"
#include "FakeFrameHost.h"
#include "attributes/AttributeTree.h"
#include "attributes/CAttrTreeView.h"
#include "attributes/CColumnTreeCtrl.h"
#include "attributes/CCtrlFrame.h"
#include "attributes/CEnumValueView.h"
#include "attributes/CValueView.h"
#include "core/Messages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using namespace camlib;

// GoogleTest finds PrintTo through the namespace of the argument, so the overload has to sit where
// QString is declared. That is a named namespace when Qt is built with one, and the global one
// otherwise.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

constexpr uint32_t RW = AttributeFlagRead | AttributeFlagWrite;

// Fields not set here keep their defaults: available, no failures, an empty impact and a range of
// 0 to 0. A test that applies another number has to widen the range first.
FakeAttribute Make(uint32_t type, const char* category, uint32_t flags = RW)
{
    FakeAttribute a;
    a.type = type;
    a.category = category;
    a.flags = flags;
    return a;
}

// A control window over the fake camera, with the frame host recording its reports.
class CtrlFrameTest : public ::testing::Test {
protected:
    FakeFrameHost host;
    FakeAttributeLibrary library;
    CameraDescription description{};
    // Null until Open. It is closed through DestroyWindow and not deleted directly.
    CCtrlFrame* frame = nullptr;

    CtrlFrameTest()
    {
        std::strcpy(description.serialNumber, "S1");
        std::strcpy(description.displayName, "Cam");
        auto& gain = library.Add("Gain", Make(AttributeTypeUint32, "/Analog"));
        gain.uintValue = 5;
        gain.uintMax = 100;
        // Named without its category. Applying Gain is expected to refresh "/Analog/Level" through
        // it.
        gain.impact = "Level";
        library.Add("Level", Make(AttributeTypeUint32, "/Analog", AttributeFlagRead));
        auto& mode = library.Add("Mode", Make(AttributeTypeEnum, "/Analog"));
        mode.choices = "Low,High,Auto";
        // Differs in case from the choice "High", so filling the editor depends on a search that
        // ignores case.
        mode.text = "high";
        auto& ratio = library.Add("Ratio", Make(AttributeTypeFloat32, "/Analog"));
        ratio.floatMin = -1;
        ratio.floatMax = 10;
        library.Add("Flip", Make(AttributeTypeBoolean, "/Analog"));
        library.Add("Label", Make(AttributeTypeString, "/Analog")).text = "front";
        // "/Nowhere" matches nothing in the tree, so refreshing an impact list has to pass over
        // paths it cannot find. The flags are 0 because a command is neither read nor written.
        library.Add("Reset", Make(AttributeTypeCommand, "/Analog", 0)).impact = "Gain,/Nowhere";
        // This type gets a leaf in the tree but no editor; selecting it is expected to give an
        // error report.
        library.Add("Odd", Make(2, "/Analog"));
        library.Add("Late", Make(AttributeTypeUint32, "/Analog")).available = ErrUnavailable;
        library.Add("Start", Make(AttributeTypeCommand, "/Acquisition", 0)).impact = "Running";
        library.Add("Running", Make(AttributeTypeBoolean, "/Acquisition", AttributeFlagRead));
    }

    ~CtrlFrameTest() override
    {
        if (frame)
            frame->DestroyWindow();
        // No event loop is running to carry out deferred deletes, so they are sent by hand. This
        // happens in the destructor's body, while the host and the library given to the window
        // still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Call it after the changes the tree should be built from; later ones need a refresh to show.
    // Passing false opens the window read-only.
    void Open(bool fullAccess = true)
    {
        frame = new CCtrlFrame(host, library, nullptr, description, fullAccess);
        frame->show();
        QCoreApplication::processEvents();
    }

    // Goes through the tree's current item, as a click would. Selecting the leaf that is already
    // current changes nothing, so it does not rebuild the editor. A failed assertion leaves only
    // this helper, and the test goes on.
    void Select(const char* path)
    {
        QTreeWidgetItem* item = frame->Tree()->FindPath(path, true);
        ASSERT_NE(item, nullptr) << path;
        frame->TreeView()->Tree()->setCurrentItem(item);
    }

    // Gives the name, a tab and the value, such as "Gain\t5". The path must exist, since the
    // result of the search is used unchecked.
    QString LeafText(const char* path) { return frame->Tree()->FindPath(path, true)->text(0); }

    // Editor controls carry their numeric id as object name, so id 1007 is found as "1007". Gives
    // null without an editor or when no child has that id and type. The pointer dies with the
    // editor, so fetch it again after selecting another leaf.
    template <typename T> T* Control(int id)
    {
        return frame->Editor() ? frame->Editor()->findChild<T*>(QString::number(id)) : nullptr;
    }

    // Reports that reached the main frame: "text" or "text (code)", warnings as "warning: text".
    std::vector<std::string> Reports()
    {
        // Reports may still be waiting as posted events, so they are delivered before the recorder
        // is read.
        QCoreApplication::sendPostedEvents();
        std::vector<std::string> texts;
        for (const auto& m : host.recorder.received) {
            if (m.type == msg::ErrorReport::Id)
                texts.push_back(m.text.toStdString() + " (" + std::to_string(m.number) + ")");
            else if (m.type == msg::WarningReport::Id)
                texts.push_back("warning: " + m.text.toStdString());
        }
        // Emptied so that the next call returns only newer reports, which lets one test check
        // several steps in turn.
        host.recorder.received.clear();
        return texts;
    }

    // The flag picks the direction: true writes the editor's value to the camera, false reads the
    // camera's value into the editor.
    void Apply() { frame->OnValueAction(true); }
    void Reload() { frame->OnValueAction(false); }
};

using Texts = std::vector<std::string>;

TEST_F(CtrlFrameTest, OpensWithTheTreeBuiltTheRootSelectedAndTheFirstLeafsEditor)
{
    // A leaf directly under the root, to show that leaves and categories are sorted together:
    // "Acquisition", "Alpha", "Analog".
    library.Add("Alpha", Make(AttributeTypeUint32, "/"));
    Open();
    EXPECT_EQ(frame->windowTitle(), "S1 (Cam) - Controls");
    QTreeWidgetItem* root = frame->Tree()->Root();
    EXPECT_EQ(frame->TreeView()->Tree()->currentItem(), root);
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(root->child(0)->text(0), "Acquisition");
    EXPECT_EQ(root->child(1)->text(0), "Alpha\t0");
    EXPECT_EQ(root->child(2)->text(0), "Analog");
    EXPECT_TRUE(root->isExpanded() && root->child(2)->isExpanded());
    // "Acquisition" is first after sorting and is a category, so no leaf was selected.
    EXPECT_EQ(frame->Editor(), nullptr);
    EXPECT_GE(frame->minimumWidth(), CCtrlFrame::MinWidth);
    EXPECT_GE(frame->minimumHeight(), CCtrlFrame::MinHeight);
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(Reports(), Texts{});
}

TEST_F(CtrlFrameTest, FirstLeafAtTheTopGetsItsEditorWhichStaysWithTheRootSelected)
{
    // "Aaa" sorts before "Acquisition", so the first child of the root is now a leaf and gets an
    // editor, although the root remains the current item.
    library.Add("Aaa", Make(AttributeTypeUint32, "/"));
    Open();
    EXPECT_EQ(frame->TreeView()->Tree()->currentItem(), frame->Tree()->Root());
    ASSERT_NE(frame->Editor(), nullptr);
    EXPECT_EQ(Control<QLabel>(CValueView::NameId)->text(), "Aaa");
}

TEST_F(CtrlFrameTest, SelectionMakesTheEditorOrReportsWhyNot)
{
    struct Case {
        const char* path;
        bool editor;
        Texts reports;
    };
    // The order matters. Level follows Gain and Odd follows Reset, so a null editor there shows
    // that the previous one was removed, not just that none was made.
    const std::vector<Case> cases = {
        {"/Analog/Gain", true, {}},
        {"/Analog/Level", false, {}}, // not writable
        {"/Analog/Late", false, {}},  // not available now
        {"/Analog/Reset", true, {}},  // commands need no write flag
        {"/Analog/Odd", false, {"Failed to create attribute edition field (0)"}},
        {"/Analog/Mode", true, {}},
    };
    Open();
    for (const Case& c : cases) {
        Select(c.path);
        EXPECT_EQ(frame->Editor() != nullptr, c.editor) << c.path;
        EXPECT_EQ(Reports(), c.reports) << c.path;
    }
    // A category keeps the editor in place.
    CValueView* editor = frame->Editor();
    // Comparing pointers shows that Mode's editor is still the same object and was not built anew.
    Select("/Analog");
    EXPECT_EQ(frame->Editor(), editor);

    // Set once the tree is built, so the leaf exists and the failure is met only on selection.
    library.At("Flip").infoFailure = ErrUnplugged;
    Select("/Analog/Flip");
    EXPECT_EQ(frame->Editor(), nullptr);
    EXPECT_EQ(Reports(), Texts{"Failed to get info on the attribute (8)"});
}

// Two causes, a value missing from the choices and a read that times out, give the same report.
// Its code is 0 in both cases, so the library's own error is not passed on.
TEST_F(CtrlFrameTest, EditorFailingToFillIsDroppedAndReported)
{
    library.At("Mode").text = "Missing"; // not among the choices
    library.At("Ratio").readFailure = ErrTimeout;
    Open();
    for (const char* path : {"/Analog/Mode", "/Analog/Ratio"}) {
        Select(path);
        EXPECT_EQ(frame->Editor(), nullptr) << path;
        EXPECT_EQ(Reports(), Texts{"Failed to create attribute edition field (0)"}) << path;
    }
}

TEST_F(CtrlFrameTest, EnumerationBuffersAreSmallerOnReloadAndAFailedReloadChangesNothing)
{
    Open();
    Select("/Analog/Mode");
    EXPECT_EQ(library.bufferSizes["GetEnumChoices"].back(), 512u);
    EXPECT_EQ(library.bufferSizes["GetEnumValue"].back(), 64u);
    // The pointer is kept across the reloads below, so a reload has to refill this list and not
    // replace the editor.
    auto* list = Control<QComboBox>(CEnumValueView::ListId);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentText(), "High");
    EXPECT_EQ(list->count(), 3);

    library.At("Mode").text = "Auto";
    Reload();
    EXPECT_EQ(library.bufferSizes["GetEnumChoices"].back(), 256u);
    EXPECT_EQ(library.bufferSizes["GetEnumValue"].back(), 32u);
    EXPECT_EQ(list->currentText(), "Auto");

    // The value changes along with the failure, so a reload that ignored the error would show
    // "Low". The failure is expected to go unreported.
    library.At("Mode").text = "Low";
    library.At("Mode").readFailure = ErrTimeout;
    Reload();
    EXPECT_EQ(list->currentText(), "Auto");
    EXPECT_EQ(Reports(), Texts{});
}

TEST_F(CtrlFrameTest, ApplyClampsTheNumberWritesItAndRefreshesTheLeafAndItsImpact)
{
    Open();
    Select("/Analog/Gain");
    // In the unsigned editor 1007 is the text field and 1005 the slider.
    auto* field = Control<QLineEdit>(1007);
    auto* slider = Control<QSlider>(1005);
    ASSERT_TRUE(field && slider);
    EXPECT_EQ(field->text(), "5");
    EXPECT_EQ(slider->value(), 5);
    field->setText("250");
    EXPECT_EQ(slider->value(), 100); // typing moves the slider, clamped by it
    // Changed behind the window's back. The leaf can show 77 only if applying Gain also refreshes
    // the attributes in its impact list.
    library.At("Level").uintValue = 77;
    Apply();
    // The typed 250 is brought down to the maximum of 100 before it is written, and the field then
    // shows what was written.
    EXPECT_EQ(library.At("Gain").uintValue, 100u);
    EXPECT_EQ(field->text(), "100");
    EXPECT_EQ(LeafText("/Analog/Gain"), "Gain\t100");
    EXPECT_EQ(LeafText("/Analog/Level"), "Level\t77");
    EXPECT_EQ(Reports(), Texts{});
}

TEST_F(CtrlFrameTest, WideRangeSlidersGiveExactEndsAndTypingMovesThemWithoutWriting)
{
    auto& wide = library.Add("Wide", Make(AttributeTypeUint32, "/Analog"));
    // A minimum other than 0 shows whether the slider's lower end is offset by it.
    wide.uintMin = 10;
    wide.uintMax = 4294967295u;
    wide.uintValue = 10;
    auto& offset = library.Add("Offset", Make(AttributeTypeInt64, "/Analog"));
    // The distance between these limits does not fit in int64_t, so working out slider positions
    // by plain signed subtraction would overflow.
    offset.intMin = std::numeric_limits<int64_t>::min();
    offset.intMax = std::numeric_limits<int64_t>::max();
    Open();
    struct Case {
        const char* path;
        int sliderId, fieldId;
        const char* minText;
        const char* maxText;
    };
    for (const Case& c :
         {Case{"/Analog/Wide", 1005, 1007, "10", "4294967295"},
          Case{"/Analog/Offset", 1032, 1031, "-9223372036854775808", "9223372036854775807"}}) {
        Select(c.path);
        auto* slider = Control<QSlider>(c.sliderId);
        auto* field = Control<QLineEdit>(c.fieldId);
        ASSERT_TRUE(slider && field) << c.path;
        // Wide spans 4294967285 values over 65535 steps, about 65537 values a step. Rounding could
        // easily miss an end, hence the exact texts below.
        EXPECT_EQ(slider->maximum(), 65535) << c.path;
        // The maximum comes first because Wide starts at its minimum, where a move to the minimum
        // would change nothing and leave the field untested.
        slider->triggerAction(QAbstractSlider::SliderToMaximum);
        EXPECT_EQ(field->text(), c.maxText) << c.path;
        slider->triggerAction(QAbstractSlider::SliderToMinimum);
        EXPECT_EQ(field->text(), c.minText) << c.path;
        field->setText(c.maxText);
        EXPECT_EQ(slider->value(), 65535) << c.path;
    }
    EXPECT_EQ(library.At("Wide").uintValue, 10u); // nothing reaches the camera before apply
    EXPECT_EQ(library.At("Offset").intValue, 0);
    // Offset is still selected and its field holds the maximum typed last, so this writes Offset
    // alone.
    Apply();
    EXPECT_EQ(library.At("Offset").intValue, std::numeric_limits<int64_t>::max());
}

TEST_F(CtrlFrameTest, OnlyTheSignedFieldTakesAMinusFromTheKeyboard)
{
    auto& offset = library.Add("Offset", Make(AttributeTypeInt64, "/Analog"));
    offset.intMin = -1000;
    offset.intMax = 1000;
    Open();
    struct Case {
        const char* path;
        int fieldId;
        const char* typed;
        const char* shown;
    };
    for (const Case& c :
         {Case{"/Analog/Offset", 1031, "-250", "-250"}, Case{"/Analog/Offset", 1031, "2-5", "25"},
          Case{"/Analog/Gain", 1007, "-25", "25"}}) {
        Select(c.path);
        auto* field = Control<QLineEdit>(c.fieldId);
        ASSERT_NE(field, nullptr) << c.path;
        field->clear();
        // Key presses pass through the field's input filter, which setText would bypass. In "2-5"
        // the minus is refused because it is not the first character, leaving "25".
        QTest::keyClicks(field, c.typed);
        EXPECT_EQ(field->text(), c.shown) << c.typed;
    }
    // The loop ended on Gain, so Offset gets a new editor and its field has to be looked up again.
    Select("/Analog/Offset");
    Control<QLineEdit>(1031)->clear();
    QTest::keyClicks(Control<QLineEdit>(1031), "-250");
    Apply();
    EXPECT_EQ(library.At("Offset").intValue, -250);
    EXPECT_EQ(LeafText("/Analog/Offset"), "Offset\t-250");
}

TEST_F(CtrlFrameTest, ALongNameEndsInAnEllipsisWithTheWholeNameInItsTip)
{
    library.Add("AcquisitionModeSelector", Make(AttributeTypeUint32, "/Analog"));
    Open();
    for (const char* path : {"/Analog/AcquisitionModeSelector", "/Analog/Gain"}) {
        Select(path);
        const auto* name = Control<QLabel>(CValueView::NameId);
        ASSERT_NE(name, nullptr);
        // The last piece of the path is the attribute's name, here "AcquisitionModeSelector" or
        // "Gain".
        const QString whole = QString::fromLatin1(path).section('/', -1);
        EXPECT_EQ(name->toolTip(), whole);
        EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->width()) << path;
        // Whether a name fits depends on the font of the machine running the test, so the expected
        // form is worked out from the label's own metrics.
        if (name->fontMetrics().horizontalAdvance(whole) > name->width())
            EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
        else
            EXPECT_EQ(name->text(), whole);
    }
}

// After a refused write the leaf keeps the camera's old 5 and the field the typed 9, so the user's
// entry is not lost.
TEST_F(CtrlFrameTest, RefusedWriteIsReportedAndLeavesTheTexts)
{
    Open();
    Select("/Analog/Gain");
    Control<QLineEdit>(1007)->setText("9");
    library.At("Gain").writeFailure = ErrForbidden;
    // Had the check run, a warning would follow the error; the single report below shows that it
    // did not.
    library.At("Gain").valueCheck = ErrOutOfRange; // not checked after a refused write
    Apply();
    EXPECT_EQ(Reports(), Texts{"Failed to write value (20)"});
    EXPECT_EQ(LeafText("/Analog/Gain"), "Gain\t5");
    EXPECT_EQ(Control<QLineEdit>(1007)->text(), "9");
}

// The write itself succeeds here. The report comes from the value check made after it.
TEST_F(CtrlFrameTest, SideEffectThatInvalidatesTheAttributeIsAWarning)
{
    Open();
    Select("/Analog/Gain");
    library.At("Gain").valueCheck = ErrOutOfRange;
    Apply();
    EXPECT_EQ(Reports(), Texts{"warning: Some side effects have made this attribute invalid."});
    library.At("Gain").valueCheck = ErrTimeout; // only 18 warns
    Apply();
    EXPECT_EQ(Reports(), Texts{});
}

TEST_F(CtrlFrameTest, FloatFieldAppliesItsLeadingNumber)
{
    struct Case {
        const char* typed;
        float written;
        const char* shown;
    };
    // Text is cut at the first character that cannot belong to a number, so "2.5abc" becomes
    // "2.5". The field is rewritten with three decimals only when the number had to be brought
    // into the range, as "99" becomes "10.000", while "3.14159" stays as typed.
    const std::vector<Case> cases = {
        {"2.5abc", 2.5f, "2.5"},
        {"abc", 1.0f, "1.000"}, // no number reads 0, then it is brought into the
                                // range
        {"99", 10.0f, "10.000"},
        {"-7", 1.0f, "1.000"},
        {"3.14159", 3.14159f, "3.14159"},
        {"4-", 4.0f, "4-"}, // only characters outside "0123456789.-" are cut
    };
    // Raised from -1 so that the 0 read from "abc" falls outside the range and the clamping shows.
    library.At("Ratio").floatMin = 1.0f;
    Open();
    Select("/Analog/Ratio");
    auto* field = Control<QLineEdit>(1008);
    ASSERT_NE(field, nullptr);
    for (const Case& c : cases) {
        field->setText(c.typed);
        Apply();
        EXPECT_FLOAT_EQ(library.At("Ratio").floatValue, c.written) << c.typed;
        EXPECT_EQ(field->text().toStdString(), c.shown) << c.typed;
    }
}

TEST_F(CtrlFrameTest, BooleanIsTrueOnlyForTheExactTextTrue)
{
    Open();
    Select("/Analog/Flip");
    auto* list = Control<QComboBox>(CEnumValueView::ListId);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentText(), "False");
    list->setCurrentIndex(1);
    Apply();
    EXPECT_TRUE(library.At("Flip").boolValue);
    EXPECT_EQ(LeafText("/Analog/Flip"), "Flip\tTrue");

    // An editor with nothing chosen has no value to give.
    list->setCurrentIndex(-1);
    Apply();
    EXPECT_EQ(Reports(), Texts{"Failed to get the new value (0)"});
}

TEST_F(CtrlFrameTest, StringAndEnumerationWrites)
{
    Open();
    Select("/Analog/Label");
    // Longer than 256 characters, so a buffer of that size on the way to the library would show up
    // as a cut text.
    Control<QLineEdit>(1016)->setText(QString(300, 'z'));
    Apply();
    EXPECT_EQ(library.At("Label").text, std::string(300, 'z'));
    Select("/Analog/Mode");
    Control<QComboBox>(CEnumValueView::ListId)->setCurrentIndex(0);
    Apply();
    EXPECT_EQ(library.At("Mode").text, "Low");
}

TEST_F(CtrlFrameTest, CommandRunsRefreshesItsImpactAndChecksEvenWhenRefused)
{
    Open();
    Select("/Analog/Reset");
    // The button with id 1012 carries the attribute's name, while the one with id 1004 is hidden
    // for a command.
    EXPECT_EQ(frame->Editor()->findChild<QPushButton*>("1012")->text(), "Reset");
    EXPECT_TRUE(frame->Editor()->findChild<QPushButton*>("1004")->isHidden());
    library.At("Gain").uintValue = 42;
    library.calls.clear();
    Reload(); // commands have nothing to reload
    EXPECT_TRUE(library.calls.empty());
    Apply();
    EXPECT_EQ(LeafText("/Analog/Gain"), "Gain\t42");
    // The check is the last call, so it comes after the refresh of the impact list.
    EXPECT_EQ(library.calls.back(), "CheckAttributeValue Reset");

    library.At("Reset").writeFailure = ErrBadSequence;
    // Unlike a refused value write, a refused command is still followed by the check, so both
    // reports are expected, the error first.
    library.At("Reset").valueCheck = ErrOutOfRange;
    Apply();
    EXPECT_EQ(Reports(), (Texts{"Failed to run the command (5)",
                                "warning: Some side effects have made this attribute invalid."}));
}

TEST_F(CtrlFrameTest, ForwardedCommandsAndCtrlRefreshUpdateWhatTheyAffect)
{
    Open();
    library.At("Running").boolValue = true;
    library.At("Gain").uintValue = 9;
    // A notice of another kind must be ignored: Running is already true in the library, yet its
    // leaf keeps showing False.
    CommandNotice other{0, 11, "Start"};
    frame->OnForwardedCommand(other);
    EXPECT_EQ(LeafText("/Acquisition/Running"), "Running\tFalse");
    CommandNotice run{0, CommandNoticeCommandRun, "Start"};
    frame->OnForwardedCommand(run);
    EXPECT_EQ(LeafText("/Acquisition/Running"), "Running\tTrue");
    // Gain is 9 in the library but is not in Start's impact list, so its leaf stays at 5.
    EXPECT_EQ(LeafText("/Analog/Gain"), "Gain\t5");

    library.At("Start").impact = std::nullopt; // a null impact is an empty list
    frame->OnForwardedCommand(run);

    library.At("Running").boolValue = false;
    EXPECT_EQ(msg::Send<msg::CtrlRefresh>(frame), 1);
    EXPECT_EQ(LeafText("/Acquisition/Running"), "Running\tFalse");
    EXPECT_EQ(LeafText("/Analog/Gain"), "Gain\t5"); // only "/Acquisition"
}

TEST_F(CtrlFrameTest, CtrlRefreshWithoutAnAcquisitionCategoryRefreshesEverything)
{
    // Both attributes of "/Acquisition" are moved before opening, so the tree has no such category
    // and the refresh falls back to the whole tree.
    library.At("Start").category = "/Other";
    library.At("Running").category = "/Other";
    Open();
    library.At("Gain").uintValue = 9;
    frame->PostCtrlRefresh(nullptr);
    QCoreApplication::sendPostedEvents(frame, msg::CtrlRefresh::Id);
    EXPECT_EQ(LeafText("/Analog/Gain"), "Gain\t9");
}

TEST_F(CtrlFrameTest, ReadOnlyWindowShowsValuesButOffersNoEditor)
{
    // In a window with full access this leaf would get an editor on opening, so the null below is
    // due to the read-only mode.
    library.Add("Aaa", Make(AttributeTypeUint32, "/"));
    Open(false);
    EXPECT_EQ(frame->windowTitle(), "S1 (Cam) - Controls (RO)");
    EXPECT_EQ(frame->Editor(), nullptr);
    Select("/Analog/Gain");
    EXPECT_EQ(frame->Editor(), nullptr);
    EXPECT_EQ(Reports(), Texts{});
}

TEST_F(CtrlFrameTest, FailedListingLeavesOnlyTheRoot)
{
    // The window still opens, and the failure is not reported.
    library.listFailure = ErrBadHandle;
    Open();
    EXPECT_EQ(frame->Tree()->Root()->childCount(), 0);
    EXPECT_EQ(Reports(), Texts{});
}

TEST(EnumValueView, ChoicesKeepInnerEmptyPiecesAndTheSearchTakesTheFirstEntryLast)
{
    QWidget parent;
    // The editor has a Qt parent as well as this owner. It is declared after the parent and so
    // destroyed first, which takes it off the parent's list of children and avoids a second
    // delete.
    const std::unique_ptr<CValueView> editor =
        CValueView::ForType(AttributeTypeEnum, nullptr, QRect(0, 0, 400, 30), &parent);
    ASSERT_NE(editor, nullptr);
    auto& view = static_cast<CEnumValueView&>(*editor);
    auto* list = view.findChild<QComboBox*>(QString::number(CEnumValueView::ListId));
    std::string value;
    EXPECT_TRUE(view.SetChoices(""));
    EXPECT_FALSE(view.GetValue(&value));

    // Splits into "on", "" and "ON". The empty piece inside is kept, and the one after the last
    // comma is dropped.
    EXPECT_TRUE(view.SetChoices("on,,ON,"));
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(1), "");
    EXPECT_FALSE(view.GetValue(&value)); // nothing chosen until a value is set
    EXPECT_TRUE(view.SetValue("On"));
    // Ignoring case, "On" matches entries 0 and 2. The search looks at 1, then 2, and at 0 only at
    // the end, so 2 wins.
    EXPECT_EQ(list->currentIndex(), 2);
    EXPECT_TRUE(view.SetValue(""));
    EXPECT_EQ(list->currentIndex(), 1);
    // A failed search leaves the choice alone, so entry 1 is still current. Its empty text counts
    // as a value, unlike having nothing chosen.
    EXPECT_FALSE(view.SetValue("off"));
    ASSERT_TRUE(view.GetValue(&value));
    EXPECT_EQ(value, "");
}

} // namespace

// The program's texts in the user's language: with no translation installed every window shows
// the texts it always had; a German locale gets the German catalogue; and no file the program
// writes follows the language.
#include "CutLabels.h"
#include "EveryWindow.h"
#include "ScopedLocale.h"

#include "app/Translations.h"
#include "events/EventLine.h"
#include "export/CameraSetupExport.h"
#include "live/CFinderFrame.h"
#include "live/CHistFrame.h"
#include "live/LiveMenu.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace apptest;

namespace {
// The translations of `locale` for the life of the object, installed as the program installs them.
class ScopedTranslations {
public:
    // The destructor counts on InstallTranslations making the translators direct children of the
    // application object, so qApp must exist first.
    explicit ScopedTranslations(const QLocale& locale) { InstallTranslations(*qApp, locale); }
    ~ScopedTranslations()
    {
        // Takes away all translators directly under qApp, not just those of this object, so two of
        // these objects must not overlap in time: the end of one would drop the texts of the
        // other. findChildren returns its own list, which the deletes leave intact.
        for (QTranslator* translator : qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
};

void AddMenu(const QMenu& menu, QStringList& texts)
{
    // A submenu's name can get in twice, as title here and as its item's text; the texts are only
    // tested for presence, so duplicates do not matter.
    texts << menu.title();
    for (const QAction* action : menu.actions()) {
        texts << action->text();
        if (action->menu())
            AddMenu(*action->menu(), texts);
    }
}

// Every text the open windows show: titles, menus (the context menus too), labels, buttons,
// tool tips of the toolbar and column captions.
QStringList ShownTexts(const EveryWindow& app)
{
    QStringList texts{app.frame->windowTitle()};
    for (const QAction* top : app.frame->menuBar()->actions()) {
        texts << top->text();
        if (top->menu())
            AddMenu(*top->menu(), texts);
    }
    for (QWidget* window : app.Windows()) {
        texts << window->windowTitle();
        for (const QLabel* label : window->findChildren<QLabel*>())
            texts << label->text();
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
            texts << button->text() << button->toolTip();
        for (const QGroupBox* box : window->findChildren<QGroupBox*>())
            texts << box->title();
        // A header without a model has no captions and is passed over; the orientation selects
        // column or row captions.
        for (const QHeaderView* header : window->findChildren<QHeaderView*>())
            for (int i = 0; header->model() && i < header->count(); ++i)
                texts << header->model()->headerData(i, header->orientation()).toString();
    }
    for (const QLabel* label : app.frame->findChildren<QLabel*>())
        texts << label->text();
    // Precondition: the camera's live view and histogram are open, since their context menus are
    // read through these pointers.
    const CameraRecord& record = *app.frame->FindRecord(app.camera);
    AddMenu(*record.Window<CFinderFrame>()->ContextMenu()->Menu(), texts);
    AddMenu(*record.Window<CHistFrame>()->ContextMenu(), texts);
    return texts;
}

// Texts the windows always showed, each with its German translation.
const std::pair<const char*, const char*> FixedTexts[] = {
    {"&File", "&Datei"},
    {"Save next frame", "Nächstes Bild speichern"},
    {"&About ...", "&Über ..."},
    {"E&xit", "&Beenden"},
    {"&Window", "&Fenster"},
    {"Help", "Hilfe"},
    {"Ready", "Bereit"},
    {"Cameras", "Kameras"},
    {"Show live view from the camera", "Das Livebild der Kamera zeigen"},
    {"SIM-0101 (SimCam GigE Mono) - View", "SIM-0101 (SimCam GigE Mono) - Ansicht"},
    {"SIM-0101 (SimCam GigE Mono) - SerialIO", "SIM-0101 (SimCam GigE Mono) - Seriell"},
    {"Unique ID :", "Kennung :"},
    {"Attributes", "Attribute"},
    {"Values", "Werte"},
    {"Color Interpolation", "Farbinterpolation"},
    {"Digital gain ...", "Digitale Verstärkung ..."},
    {"Log scale", "Logarithmische Skala"},
    {"Clear", "Leeren"},
    {"Auto-scroll", "Mitlaufen"},
    {"Baud rate", "Baudrate"},
    {"Character length", "Zeichenlänge"},
    {"Connect", "Verbinden"},
    {"Disconnect", "Trennen"},
    {"Send", "Senden"},
    {"Save log...", "Speichern..."},
};
} // namespace

TEST(Translations, WithoutATranslationTheWindowsShowTheProgramsOwnTexts)
{
    EveryWindow app;
    const QStringList texts = ShownTexts(app);
    // Both halves matter: the English text is shown and the German one is not. The list compares
    // whole entries, so "Attribute" is not found in "Attributes".
    for (const auto& [english, german] : FixedTexts) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(english))) << english;
        EXPECT_FALSE(texts.contains(QString::fromUtf8(german))) << german;
    }
}

TEST(Translations, AGermanLocaleGetsTheGermanCatalogueAndItsTextsFit)
{
    // Installed before the windows are built, so that texts looked up during construction are
    // already German. Declared first, it is also destroyed last, after the windows are gone.
    const ScopedTranslations german(QLocale(QLocale::German, QLocale::Germany));
    EveryWindow app;
    const QStringList texts = ShownTexts(app);
    for (const auto& [english, translated] : FixedTexts) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(translated))) << translated;
        EXPECT_FALSE(texts.contains(QString::fromUtf8(english))) << english;
    }
    // Translated texts are often longer than the English ones; joining the cut ones lets a failure
    // name each of them instead of giving a mere count.
    for (QWidget* window : app.Windows())
        EXPECT_EQ(CutLabels(*window).join('|').toStdString(), "") << window->windowTitle().toStdString();
}

TEST(Translations, ALanguageWithoutACatalogueKeepsTheProgramsTexts)
{
    const ScopedTranslations japanese(QLocale(QLocale::Japanese, QLocale::Japan));
    EveryWindow app;
    const QStringList texts = ShownTexts(app);
    // Two samples stand for the rest: no other language's catalogue may be used instead.
    EXPECT_TRUE(texts.contains(QStringLiteral("&File")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Save next frame")));
}

TEST(Translations, TheFilesTheProgramWritesDoNotFollowTheLanguage)
{
    EveryWindow app;
    const QTemporaryDir folder;
    // Writes the setup file, reads it back and adds two event lines, so that one byte string
    // stands for the output being compared. Both calls use the same path and the same inputs.
    const auto written = [&] {
        const QString path = folder.filePath(QStringLiteral("setup.txt"));
        EXPECT_TRUE(WriteSetupFile(app.library, app.frame->FindRecord(app.camera)->handle, path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // The values that change by themselves are left out.
        QByteArrayList lines;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.startsWith("Stat") && !line.startsWith("TimeStampValue") && !line.startsWith("Device"))
                lines << line;
        }
        camlib::CameraEventRecord event{};
        event.eventId = 7;
        // The 1.5 is a useful probe: number formatting that follows a German locale would write it
        // as 1,5.
        return lines.join('\n') +
               QByteArray::fromStdString(FormatEventLine(1.5, event) + FormatDroppedLine(3));
    };
    const QByteArray plain = written();
    // Guards against a hollow pass, in which two empty outputs would be equal.
    ASSERT_GT(plain.size(), 400);
    EXPECT_TRUE(plain.contains("PixelFormat = Mono8")) << plain.toStdString();
    // The order matters: the reference output was taken first, and then the locale and the
    // translators are switched separately, as number formatting and texts can follow different
    // settings.
    const ScopedLocale locale("de_DE.UTF-8");
    const ScopedTranslations german(QLocale(QLocale::German, QLocale::Germany));
    // If no catalogue were installed, the comparison below could succeed without testing the
    // translations.
    ASSERT_FALSE(qApp->findChildren<QTranslator*>().isEmpty())
        << "the German catalogue is built into the program";
    EXPECT_EQ(written().toStdString(), plain.toStdString());
}

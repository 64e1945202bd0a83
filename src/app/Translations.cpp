/*
 * Loads one translator for Qt's texts and one for the program's, dropping a translator whose file
 * does not load.
 */
#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
void Install(QCoreApplication& application, const QLocale& locale, const QString& name, const QString& folder)
{
    auto* translator = new QTranslator(&application);
    if (translator->load(locale, name, QStringLiteral("_"), folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
} // namespace

void InstallTranslations(QCoreApplication& application, const QLocale& locale)
{
    // Qt asks the translator installed last first, so the program's texts take precedence over
    // Qt's own.
    Install(application, locale, QStringLiteral("qtbase"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    Install(application, locale, QStringLiteral("vistrel"), QStringLiteral(":/i18n"));
}

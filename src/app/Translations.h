#pragma once
// The program's texts, and Qt's own (its dialogs' buttons and boxes), in the user's language.

class QCoreApplication;
class QLocale;

// Installs the translations for `locale` that there are: the program's, built into it, and
// Qt's, where the system has them. Texts without a translation stay as the program writes them.
// The application owns the translators.
void InstallTranslations(QCoreApplication& application, const QLocale& locale);

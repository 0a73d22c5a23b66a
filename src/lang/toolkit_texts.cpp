/*
 * Switches the application's toolkit translation, reusing one translator object.
 */
#include "lang/toolkit_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace morvex::texts {

void useToolkitTexts(QTranslator& translator, Lang lang) {
    // Removed first, so a failed load leaves no earlier language installed; removing one never
    // installed is harmless.
    QCoreApplication::removeTranslator(&translator);
    if (translator.load(lang == Lang::Spanish ? QStringLiteral("qtbase_es") : QStringLiteral("qtbase_ca"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
}

} // namespace morvex::texts

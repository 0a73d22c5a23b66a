/*
 * Applies a language choice: it writes the settings that depend on the language and returns the
 * captions that go with it. The stored word and date picker title are the same strings that are
 * returned, so settings and windows agree.
 */
#include "settings/language_choice.h"

#include "lang/calendar_texts.h"
#include "platform/settings_store.h"
#include "platform/version.h"
#include "settings/settings_catalogue.h"

namespace morvex {

QString hostTitleFor(Lang lang) {
    const QString head = lang == Lang::Spanish
                             ? QStringLiteral("Grupo de Trabajo INGENIERÍA Pelnor    { Morvex }   Ver.  ")
                             : QStringLiteral("Grup de Treball  Pelnor  ENGINYERIA    { Morvex }   Ver.  ");
    return head + QString::number(kVersionMajor) + QLatin1Char('.') + QString::number(kVersionMinor) +
           QLatin1Char('.') + QString::number(kVersionRevision);
}

LanguageChoice chooseLanguage(Lang chosen, SettingsStore& store, bool castellanoOn, bool catalanOn) {
    const bool spanish = chosen == Lang::Spanish;
    LanguageChoice c;
    // Lives until the function returns and so spans every write below; it must be declared before
    // the first of them.
    const SettingsStore::Batch oneWrite(store);
    c.labelPasword = spanish ? QStringLiteral("Castellano") : QStringLiteral("Castalan");
    // The chosen language's button state is written first.
    if (spanish) {
        // The two states are stored as passed in and are not derived from the chosen language.
        writeSettingBool(store, setting::RatioCastellano, castellanoOn);
        writeSettingBool(store, setting::RatioCatalan, catalanOn);
    } else {
        writeSettingBool(store, setting::RatioCatalan, catalanOn);
        writeSettingBool(store, setting::RatioCastellano, castellanoOn);
    }
    // At the next start "Castellano" means Spanish and other text means Catalan.
    writeSetting(store, setting::Sorvekhijo, c.labelPasword);
    // The flags form two opposite groups: for Spanish, Button1, Select and Close are true, while
    // Button2, Selecion and Cerrar are false.
    writeSettingBool(store, setting::Button1, spanish);
    writeSettingBool(store, setting::Button2, !spanish);
    writeSettingBool(store, setting::Select, spanish);
    writeSettingBool(store, setting::Close, spanish);
    writeSettingBool(store, setting::Selecion, !spanish);
    writeSettingBool(store, setting::Cerrar, !spanish);
    c.labelIdioma = calendar_texts::kTitle.in(chosen);
    writeSetting(store, setting::IdiomaCaption, c.labelIdioma);
    c.hostTitle = hostTitleFor(chosen);
    return c;
}

} // namespace morvex

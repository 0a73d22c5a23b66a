#include "lang/file_reasons.h"

#include "platform/file_rules.h"

namespace morvex::texts {

QString reasonIn(const QString& reason, Lang lang) {
    struct Refusal {
        const char* english;
        BiText shown;
    };
    static constexpr Refusal kRefusals[] = {
        {kRefusalSymbolicLink, {"es un enlace simbólico", "és un enllaç simbòlic"}},
        {kRefusalNotRegular, {"No es un archivo normal", "No és un arxiu normal"}},
        {kRefusalReadOnly, {"Archivo de solo lectura", "Arxiu de només lectura"}},
        {kRefusalNotFolder, {"No es una carpeta", "No és una carpeta"}},
    };
    for (const Refusal& r : kRefusals) {
        const QLatin1String english(r.english);
        // Alone, or leading a "refusal: file" text.
        if (reason == english || reason.startsWith(english + QLatin1String(": ")))
            return r.shown.in(lang) + reason.mid(english.size());
    }
    return reason;
}

} // namespace morvex::texts

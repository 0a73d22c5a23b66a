/*
 * Holds the date picker's wording and turns a month number from 1 to 12 into its name.
 */
#include "lang/calendar_texts.h"

namespace morvex::calendar_texts {

const char* const kMonthNames[12] = {"Enero", "Febrero", "Marzo",      "April",   "Mayo",      "Junio",
                                     "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};

const char* const kWeekdayNames[7] = {"Dom", "Lun", "Mar", "Mie", "Juv", "Vie", "Sab"};

const BiText kAccept{"Aceptar", "Acceptar"};
const BiText kLeave{"Salir", "Sortir"};

const BiText kTitle{"Pon la fecha en la que se hizo la medición",
                    "Posa la data en la qual es va fer el mesurament"};

QString monthName(int month) {
    // The check must precede the table read: month 0 would index -1, and month 13 would index 12,
    // one past December.
    if (month < 1 || month > 12) return {};
    return QString::fromUtf8(kMonthNames[month - 1]);
}

} // namespace morvex::calendar_texts

/*
 * Holds the wording of the about window and of the editor's help note as constant data, and
 * assembles the help note on request. Text kept in a single form is a plain C string; text that
 * differs by language is a BiText, Spanish first and Catalan second, from which in(lang) picks one
 * side. The included header declares these constants extern, which gives them external linkage: a
 * namespace-level const without such a declaration would stay private to this file.
 */
#include "lang/about_texts.h"

namespace morvex::about_texts {

const char* const kGroupName = "Grup de Treball Pelnor";
// Prefix, version and suffix are set end to end, so the braces are literal text and not a format
// marker: version 1.2.3 reads "Morvex Ver.  {1.2.3}".
const char* const kVersionPrefix = "Morvex Ver.  {";
const char* const kVersionSuffix = "}";
const char* const kLabel11 = "   ENGINYERIA";
const char* const kLabel10 = "          2012";
const BiText kHelpButton{"Ayuda en línea y comprobar si hay otra versión del Morvex disponible",
                         "Ajuda en línia i comprovar si hi ha una altra versió Morvex disponible"};

const char* const kTitle = " Grup de treball d'Enginyeria Pelnor";

const char* const kCreditsLines[36] = {
    "Grup de treball d'enginyeria Pelnor",
    "{incidències d'operadors}",
    "",
    "Autor del programa Morvex",
    nullptr, // author
    "",
    "Col·laboradors",
    nullptr, // collaborator 1
    nullptr, // collaborator 2
    "",
    "Revisat per:",
    nullptr, // reviewer
    nullptr, // reviewer's employer (Catalan)
    nullptr, // reviewer's position (Catalan)
    "",
    "",
    "   *****        ******        *****   ",
    "",
    "",
    "Grupo de trabajo de ingeniería Pelnor",
    "{incidencias de operadores}",
    "",
    "Autor del programa Morvex",
    nullptr, // author
    "",
    "Colaboradores",
    nullptr, // collaborator 1
    nullptr, // collaborator 2
    "",
    "Revisado por:",
    nullptr, // reviewer
    nullptr, // reviewer's employer (Spanish)
    nullptr, // reviewer's position (Spanish)
    "",
    "Mayo 2o12",
    nullptr, // the author's firm and name
};

const BiText kHelpNoteTitle{"Por favor, LEEME", "Si us plau, LLEGEIX-ME"};

// Adjacent literals join with nothing between them, so a piece that ends between words carries its
// own trailing space. The comma after the Spanish pieces is what separates the two languages.
const BiText kHelpNoteParagraphs[4] = {
    {"En el apartado número 3. (datos técnicos y elementos utilizados para la medida) hay algunos controles "
     "que no son obligatorios, pero si podemos tener a mano algunos esos valores que son difíciles de "
     "recordar.",
     "En l'apartat nombre 3. (dades tècniques i elements utilitzats per a la mesura) hi ha alguns controls "
     "que "
     "no són obligatoris, però si podem tenir a mà alguns aquests valors que són difícils de recordar."},
    {"No es muy frecuente, pero si que nos podemos encontrar con algún canal local o pirata que se recibe "
     "con "
     "alguno de esos valores y que posiblemente nos podría dañar la señal recibida de otros canales.",
     "No és gaire freqüent, però si que ens podem trobar amb algun canal local o pirata que es rep amb algun "
     "d'aquests valors i que possiblement ens podria danyar el senyal rebut d'altres canals."},
    {"Si nos encontrarnos algún canal local o pirata de este tipo en la instalación, bastara con con poner "
     "los "
     "parámetros en esos controles, ya sean cajas de texto o desplegables y en observaciones poner el canal "
     "en "
     "cuestión.",
     "Si ens trobar-nos algun canal local o pirata d'aquest tipus a l'instal·lació, bastés amb de posar els "
     "paràmetres en aquests controls, ja siguin caixes de text o desplegables i en observacions posar el "
     "canal "
     "en qüestió."},
    {"También podremos enviar capturas realizadas con el medidor de campo, analizadores de espectros o "
     "incluso "
     "hacer una foto a los aparatos de medida con con el teléfono móvil. Para enviar las capturas podremos "
     "hacerlo desde el botón captura.",
     "També podrem enviar captures realitzades amb el mesurador de camp, analitzadors d'espectres o fins i "
     "tot "
     "fer una foto als aparells de mesura amb amb el telèfon mòbil. Per enviar les captures podrem fer-ho "
     "des "
     "del botó captura."},
};

QString helpNote(Lang lang) {
    const QString gap = QStringLiteral("\r\n\r\n");
    QString note = kHelpNoteTitle.in(lang);
    // The gap goes before each paragraph, so the note is the title and four gap-and-paragraph
    // pairs, with no break left after the last.
    for (const BiText& paragraph : kHelpNoteParagraphs)
        note += gap + paragraph.in(lang);
    return note;
}

} // namespace morvex::about_texts

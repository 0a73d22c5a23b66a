/*
 * Holds the wording of the start-up, closing and data-file messages as constant pairs, the Spanish
 * text first and the Catalan second. Some entries are pieces to be joined with a count or a date,
 * so their blanks belong to the text, while others are templates whose %1, %2 and %3 are filled in
 * before they are shown. The include also settles linkage: a namespace-scope const is private to
 * its source file unless an extern declaration comes first, and the header supplies those.
 */
#include "lang/startup_texts.h"

namespace morvex::texts::startup {

const BiText greetingLine1{"Esta es la primera vez que se arranca el Morvex.",
                           "Aquesta és la primera vegada que s'arrenca el Morvex."};
const BiText greetingLine2{"Para empezar a trabajar presiona el botón empezar.",
                           "Per començar a treballar pressiona el botó començar."};
// The blanks inside the quotes are the only gap around the number: with a count of 12 the Spanish
// pieces join to "Morvex abierto 12 veces".
const BiText runCounterPrefix{"Morvex abierto ", "Morvex obert "};
const BiText runCounterSuffix{" veces", " vegades"};
// The blanks at the end separate the text from the date that is appended.
const BiText lastRunTooltip{"El Morvex fue abierto por última vez el  ",
                            "El Morvex va ser obert per última vegada el  "};
const BiText languageTooltip{"Una vez que se haya escogido el idioma, no será mostrado hasta la próxima vez "
                             "que se ejecute el programa",
                             "Un cop que s'hagi escollit l'idioma, no serà mostrat fins a la pròxima vegada "
                             "que s'executi el programa"};
const BiText chooseAndPrint{" Elige impresora y acepta ", " Elegeix impressora i accepta "};
const BiText sizeTooltip{"Tamaño del archivo Morvex_datos.dat", "Tamany de l'arxiu Morvex_datos.dat"};
const BiText clockTooltip{"Hora actual", "Hora actual"};
const BiText closeTitle{"Se han realizado cambios sin guardar", "S'han realitzat canvis sense guardar"};
const BiText closeLine1{"No se puede salir en modo de edición sin antes guardar los cambios realizados.",
                        "No es pot sortir en mode d'edició sense abans guardar els canvis realitzats."};
// The leading blanks differ in number between the two languages, so each text has to keep its own.
const BiText closeLine2{"                    ¿Quieres guardar ahora los cambios realizados?",
                        "                         Vols guardar ara els canvis realitzats?"};

// Our own messages for failures the original program passed over in silence.
const BiText writeFailedTitle{"No se ha podido guardar la incidencia", "No s'ha pogut guardar la incidència"};
// Neighbouring literals merge into one string, and the comma alone divides Spanish from Catalan;
// losing it would join both languages into the first text. Both halves need the same markers.
const BiText writeFailed{"No se ha podido escribir la incidencia en el archivo\n%1\n\nMotivo: %2\n\n"
                         "¿Quieres volver a intentarlo? Si no, el Morvex se cerrará sin guardarla.",
                         "No s'ha pogut escriure la incidència a l'arxiu\n%1\n\nMotiu: %2\n\n"
                         "Vols tornar-ho a provar? Si no, el Morvex es tancarà sense desar-la."};
// The same failure when "Guardar" writes the record: the form keeps the incident, and the close
// writes it again.
const BiText writeFailedAtSave{"No se ha podido escribir la incidencia en el archivo\n%1\n\nMotivo: %2\n\n"
                               "¿Quieres volver a intentarlo? Si no, la incidencia sigue en el formulario "
                               "y el Morvex volverá a intentarlo al cerrarse.",
                               "No s'ha pogut escriure la incidència a l'arxiu\n%1\n\nMotiu: %2\n\n"
                               "Vols tornar-ho a provar? Si no, la incidència es queda al formulari i el "
                               "Morvex ho tornarà a provar en tancar-se."};
// The fallback folder appears as %3, so this text fits only when another folder has been found;
// noFolderAtAll covers the other case and has no third marker.
const BiText folderUnusable{"No se puede usar el archivo de datos\n%1\n\nMotivo: %2\n\n"
                            "El Morvex guardará todos sus archivos en la carpeta\n%3",
                            "No es pot fer servir l'arxiu de dades\n%1\n\nMotiu: %2\n\n"
                            "El Morvex desarà tots els seus arxius a la carpeta\n%3"};
const BiText noFolderAtAll{"No se puede usar el archivo de datos\n%1\n\nMotivo: %2\n\n"
                           "La incidencia no se podrá guardar.",
                           "No es pot fer servir l'arxiu de dades\n%1\n\nMotiu: %2\n\n"
                           "La incidència no es podrà desar."};
// A single marker takes the file and the reason together, unlike the messages above that give each
// its own.
const BiText settingsNotSaved{"No se han podido guardar los ajustes del Morvex (idioma, número de "
                              "ejecuciones):\n%1\n\nSe conservan los ajustes anteriores.",
                              "No s'han pogut desar els ajustos del Morvex (idioma, nombre "
                              "d'execucions):\n%1\n\nEs conserven els ajustos anteriors."};
const BiText alreadyOpen{
    "El Morvex ya está abierto en la carpeta\n%1\n\nCierra esa ventana antes de volver a abrirlo.",
    "El Morvex ja està obert a la carpeta\n%1\n\nTanca aquella finestra abans de tornar-lo a obrir."};

} // namespace morvex::texts::startup

/*
 * Holds hints and message-box texts in Spanish and Catalan, each pair a constant from which
 * BiText::in picks one half when the text is shown. The header's extern declarations have to be
 * seen here, since a namespace-level const is otherwise private to its own source file and users
 * of the names would fail to link.
 */
#include "lang/modes_texts.h"

namespace morvex::texts::modes {

const BiText hintModificar{"Modifica el archivo creado para la incidencia",
                           "Modifica l'arxiu creat per a la incidència"};
const BiText hintGuardar{"Guarda los cambios en el archivo Morvex_datos.dat",
                         "Guarda els canvis en l'arxiu Morvex_dades.dat"};

// The number of boxes is written out as a word in both languages, so it has to be changed here by
// hand if the form gets more or fewer channel boxes.
const BiText noChannelText{
    "Obviamente para enviarnos la incidencia hay que insertar los canales afectados y en "
    "este momento las diez cajas están vacías.",
    "Òbviament per enviar-nos la incidència cal inserir els canals afectats i en aquest "
    "moment les deu caixes estan buides."};
const BiText noChannelTitle{"No hay ningún canal introducido en las cajas de texto",
                            "No hi ha cap canal introduït a les caixes de text"};

const BiText incompleteTitle{"Datos incompletos", "Dades incompletes"};

// The text promises that the form is unchanged, so it fits only if the check comes before any box
// is overwritten.
const BiText nothingCopiedText{
    "Todavía no se ha copiado nada: pulsa primero el botón de copiar para guardar el "
    "contenido de las cajas. El formulario no se ha cambiado.",
    "Encara no s'ha copiat res: prem primer el botó de copiar per desar el contingut "
    "de les caixes. El formulari no s'ha canviat."};
const BiText nothingCopiedTitle{"Nada que pegar", "Res per enganxar"};

// Put both values in with one arg(file, reason) call. With chained calls, a path that itself
// contains "%1" would swallow the reason and leave "%2" on screen.
const BiText copyFailedText{
    "No se ha podido guardar la copia en el archivo %1:\n%2\n\nEl contenido de las cajas "
    "no se ha copiado; no borres el formulario.",
    "No s'ha pogut desar la còpia a l'arxiu %1:\n%2\n\nEl contingut de les caixes no "
    "s'ha copiat; no esborris el formulari."};
const BiText copyFailedTitle{"Copia no guardada", "Còpia no desada"};
// The future tense matters: it announces a loss that is still to come, for example a Polish "ł",
// which Windows-1252 lacks, ending up as "?".
const BiText lostCharactersText{
    "Algunos caracteres no caben en los archivos del Morvex (Windows-1252) y se guardarán como "
    "\"?\":\n\n%1",
    "Alguns caràcters no caben als arxius del Morvex (Windows-1252) i es desaran com a \"?\":\n\n%1"};
const BiText lostCharactersTitle{"Caracteres que no se pueden guardar", "Caràcters que no es poden desar"};

} // namespace morvex::texts::modes

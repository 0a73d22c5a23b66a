/*
 * Supplies the wording of a window that packs JPG captures into Morvex_picture.dat and shows or
 * extracts them again. The short constants are button captions and message parts; the message
 * parts describe different outcomes: all captures stored, some left out, none readable, or the
 * archive not written. The help table at the end carries, besides its text, the control name and
 * style of each label, so a window can be filled by walking it. Users pick a language through
 * BiText::in and HelpLabel::name, and both must be given the same Lang.
 */
#include "lang/pictures_texts.h"

namespace morvex::pictures_texts {

// The two blanks at the end separate "Ver." from the version appended to it, so trimming the text
// would run them together. The braces are part of the title and are not placeholders.
const BiText kCaption{"Grupo de Trabajo INGENIERÍA Pelnor    { Morvex }   Ver.  ",
                      "Grup de Treball ENGINYERIA Pelnor    { Morvex }   Ver.  "};
// The help texts of Label3 and Label7 quote this caption in braces, so a new wording here has to
// be carried over to them in both languages.
const BiText kCmdLoad{"Mostrar capturas", "Mostrar captures"};
// Quoted in the help text of Label8, with a capital letter in the second word; change both
// together.
const BiText kCmdExtract{"Guardar capturas", "Guardar captures"};
// Quoted in the help text of Label4 as the button at the very bottom; change both together.
const BiText kCmdSave{"Crear archivo dat", "Crear arxiu dat"};
// Unlike the archive messages below, this one ends without a colon and has no placeholder, so it
// stands alone and does not name the path.
const BiText kInvalidPath{"La ruta seleccionada no es válida, comprueba que la haya escrito correctamente",
                          "La ruta seleccionada no és vàlida, comprova que l'hagi escrit correctament"};

// Claims full success, so it belongs only to a run that stored all the captures; kLeftOutTitle is
// the one for a run that skipped some.
const BiText kDoneTitle{"El proceso de conversión y creación del archivo a finalizado correctamente",
                        "El procés de conversió i creació de l'arxiu a finalitzat correctament"};
// The outer braces open std::array and the inner ones the plain array inside it; with a single
// pair the list of pairs would not compile. Neighbouring literals are joined with nothing between
// them, so the pieces ending in "tengas ", "el " and the like need their last blank to keep words
// apart. The comma between the two languages is just as important: without it the Spanish and
// Catalan texts would fuse into one and the Catalan pointer would be null, which QString::fromUtf8
// turns into an empty string.
const std::array<BiText, 4> kDoneSentences{{
    {"La creación del archivo dat y la conversión de la imagen ha concluido satisfactoriamente.",
     "La creació de l'arxiu dat i la conversió de la imatge ha conclòs satisfactòriament."},
    {"El archivo creado se llama Morvex_picture.dat y lo encontraras en la misma carpeta desde donde tengas "
     "el "
     "programa Morvex.",
     "L'arxiu creat s'anomena Morvex_picture.dat i ho trobessis en la mateixa carpeta des d'on tinguis el "
     "programa "
     "Morvex."},
    {"En el archivo Morvex_picture.dat, va la imagen y en el Morvex_datos.dat los datos tuyos junto con "
     "parámetros "
     "de las medidas de antena.",
     "A l'arxiu Morvex_picture.dat, va la imatge i en el Morvex_datos.dat les dades teus junts amb "
     "paràmetres de les "
     "mesures d'antena."},
    {"Si sólo nos envías los datos, nos tienes que enviar el archivo Morvex_datos.dat y si incluyes la "
     "imagen "
     "captura también nos tienes que enviar el Morvex_picture.dat.",
     "Si només ens envies les dades, ens has d'enviar l'arxiu Morvex_datos.dat i si inclous la imatge "
     "captura també "
     "ens has d'enviar el Morvex_picture.dat."},
}};

// For the case in between: the archive exists, but at least one capture is missing from it.
const BiText kLeftOutTitle{"Archivo creado sin algunas capturas", "Arxiu creat sense algunes captures"};
// Ends in a colon because the names of the skipped captures come next. It covers two causes, a
// capture that could not be read and a name that could not be got back from the archive, without
// telling which one applies to which name.
const BiText kLeftOutText{
    "Se ha creado el archivo Morvex_picture.dat, pero estas capturas no se han podido leer, o su nombre no "
    "se podría recuperar del archivo, y no van dentro:",
    "S'ha creat l'arxiu Morvex_picture.dat, però aquestes captures no s'han pogut llegir, o el seu nom no "
    "es podria recuperar de l'arxiu, i no hi són:"};
// Goes after the list of names, since "esas capturas" points back to it. It gives the user the
// naming rule: a name such as "torre:1.jpg" has to be changed because of its colon, as does one
// with letters foreign to Spanish and Catalan. If the rule for storable names changes, this
// sentence must follow it.
const BiText kLeftOutAdvice{
    "Comprueba esas capturas (un nombre con \":\" o con letras que no son del español o del catalán se ha de "
    "cambiar) y vuelve a crear el archivo.",
    "Comprova aquestes captures (un nom amb \":\" o amb lletres que no són del català o del castellà s'ha de "
    "canviar) i torna a crear l'arxiu."};
// Says only that no archive was created, so the text under it has to give the cause.
const BiText kNotWrittenTitle{"No se ha creado el archivo", "No s'ha creat l'arxiu"};
// The reason follows the final "Motivo:". The sentence also states that the earlier archive is as
// it was, which holds only if a failed write leaves the old file untouched; code that writes
// straight over that file would make the message false.
const BiText kNotWrittenText{
    "No se ha podido crear el archivo Morvex_picture.dat; el archivo anterior sigue como estaba. Motivo:",
    "No s'ha pogut crear l'arxiu Morvex_picture.dat; l'arxiu anterior continua com estava. Motiu:"};
// The complete form of the left-out case: with no capture readable there is nothing to store, and
// the text says the earlier archive stays. It must therefore be decided before the old file is
// replaced. The names follow the colon.
const BiText kNoneReadText{
    "No se ha podido leer ninguna de las capturas; el archivo Morvex_picture.dat sigue como estaba:",
    "No s'ha pogut llegir cap de les captures; l'arxiu Morvex_picture.dat continua com estava:"};

// Rows are in screen order, not in order of label number. The two names of a row usually match,
// but Label10 and Label11 are crossed: the row about "C:\" has name(Lang::Spanish) "Label10" and
// name(Lang::Catalan) "Label11", and the next row the reverse. Evening them out would swap those
// two paragraphs in the Catalan window. Keep the size in step with the rows: one row too many does
// not compile, but one too few does, leaving a last row with null names and texts. Runs of blanks
// inside the paragraphs are shown as written.
const std::array<HelpLabel, 13> kHelpLabels{{
    {"Label1",
     "Label1",
     HelpStyle::Plain,
     {"- Desde aquí se podrán crear archivos con las capturas para enviárselas al operador.",
      "- Des d'aquí es podran crear arxius amb les captures per enviar-les-hi a l'operador. "}},
    {"Label24",
     "Label24",
     HelpStyle::Plain,
     {"- Capturas realizadas con los medidores de campo, analizadores de espectros o incluso fotos "
      "realizadas con    "
      "los teléfonos móviles directamente a la pantalla del medidor de campo en el día que se hicieron las "
      "medidas    "
      "en el sitio afectado.",
      "- Captures realitzades amb els mesuradors de camp, analitzadors d'espectres o fins i tot fotos "
      "realitzades amb "
      "els          telèfons mòbils directament a la pantalla del mesurador de camp al dia que es van fer "
      "les mesures "
      "al lloc afectat."}},
    {"Label10",
     "Label11",
     HelpStyle::Plain,
     {"- No trabajar nunca con el Morvex directamente desde el directorio raíz C:\\.",
      "- No treballar mai amb el Morvex directament des del directori arrel C:\\."}},
    {"Label11",
     "Label10",
     HelpStyle::Plain,
     {"- Las capturas (fotos) han de ser con el formato de JPG. ",
      "- Les captures (fotos) han de ser amb el format de JPG."}},
    {"Label2", "Label2", HelpStyle::RedHeading, {"NOTA IMPORTANTE: ", "NOTA IMPORTANT:"}},
    {"Label3",
     "Label3",
     HelpStyle::Plain,
     {"- Las capturas que vas a agregar al archivo a enviar tienen que estar solas en una carpeta, sin "
      "ninguna mas, "
      "ya que si no se hace así, agregaría todas las imágenes de formato JPG que hayan dentro de la carpeta "
      "y "
      "posiblemente alguna de otro formato, también podría ocurrir que si dentro hubiera alguna otra imagen "
      "que no "
      "sea en formato JPG, no procese el archivo correctamente a pesar de que la nota de aviso dijera qua ha "
      "concluido satisfactoriamente. Si esto sucediera, se notara porque si pulsamos cuando se encuentre "
      "activo en "
      "el botón {Mostrar capturas} dentro del formulario no abra ninguna imagen y se le queda con un color "
      "gris "
      "clarito.",
      "- Les captures que agregaràs a l'arxiu a enviar han d'estar soles en una carpeta, sense cap mas, ja "
      "que si no "
      "es fa així, agregaria totes les imatges de format JPG que hagin dins la carpeta i possiblement alguna "
      "d'un "
      "altre format, també podria ocórrer que si dins hagués alguna altra imatge que no sigui en format JPG, "
      "no "
      "processi l'arxiu correctament malgrat que la nota d'avís digués qua ha conclòs satisfactòriament. Si "
      "això "
      "succeís, es notés perquè si polsem quan es trobi actiu en el botó {Mostrar capturas} dins el "
      "formulari no "
      "obri cap imatge i se li queda amb un color gris claret."}},
    {"Label6",
     "Label6",
     HelpStyle::BlueHeading,
     {"Como crear el archivo para enviar las capturas:", "Com crear l'arxiu per enviar les captures:"}},
    {"Label5",
     "Label5",
     HelpStyle::Plain,
     {"1 - Mete las capturas en una carpeta y dale nombre a esa carpeta. ",
      "1 - Fica les captures en una carpeta i dóna-li nom a aquesta carpeta. "}},
    {"Label4",
     "Label4",
     HelpStyle::Plain,
     {"2 - Una vez las imágenes de la captura se encuentren dentro de la carpeta, navega con el explorador "
      "que hay a "
      "la izquierda del Morvex hasta llegar a la carpeta que tu has creado. Una vez abras con el explorador "
      "esa "
      "carpeta, veras que en la ventana de abajo se ven los nombres de las capturas y además se ha "
      "habilitado el "
      "botón de abajo del todo que pone {Crear archivo dat}.",
      "2 - Un cop les imatges de la captura es trobin dins la carpeta, navega amb l'explorador que hi ha a "
      "l'esquerra "
      "del Morvex fins a arribar a la carpeta que has creat. Un cop obris amb l'explorador aquesta carpeta, "
      "vores "
      "que en la finestra de a baix es veuen els noms de les captures i a més a més s'ha habilitat el botó "
      "de sota "
      "del tot que posa {Crear arxiu dat}."}},
    {"Label9",
     "Label9",
     HelpStyle::Plain,
     {"3 - Una vez comprobado que las imágenes de las capturas están en esa ventana, pulsa en el botón "
      "mencionado y "
      "espera hasta que el Morvex avise de que ha concluido satisfactoriamente.",
      "3 - Un cop comprovat que les imatges de les captures estan en aquesta finestra, polsa en el botó "
      "esmentat i "
      "espera fins que el Morvex avisi que ha conclòs satisfactòriament."}},
    {"Label7",
     "Label7",
     HelpStyle::Plain,
     {"4 - Ahora ya tenemos el archivo con el nombre (Morvex_picture.dat) creado tal y como nos ha dicho la "
      "nota de "
      "avisos. Para comprobar si está correcto, pulsar cuando este habilitado el botón {Mostrar Capturas} . "
      "Si el "
      "botón en ese momento no estuviera habilitado, podremos habilitarlo navegando de nuevo por el "
      "explorador, "
      "abriendo carpetas que no tengan archivos de imágenes.",
      "4 - Ara ja tenim l'arxiu amb el nom {Morvex_picture.dat} creat tal com ens ha dit la nota d'avisos. "
      "Per "
      "comprovar si està correcte, polsar quan estigui habilitat el botó {Mostrar Captures}. Si el botó en "
      "aquest "
      "moment no estigués habilitat, podrem habilitar-ho navegant de nou per l'explorador obrint carpetes "
      "que no "
      "tinguin arxius d'imatges."}},
    {"Label8",
     "Label8",
     HelpStyle::Plain,
     {"5 - El Morvex crea en el directorio donde tengas el programa una carpeta llamada {Morvex_capturas} , "
      "dentro de "
      "la carpeta ira colocando las capturas que nos hayas enviado en una incidencia o varias que hayas "
      "realizado, "
      "siempre y cuando hayas pulsado en el botón {Guardar Capturas}.",
      "5 - El Morvex crea en el directori on tinguis el programa una carpeta anomenada {Morvex_captures} , "
      "dins de la "
      "carpeta ira col·locant les captures que ens hagis enviat en una incidència o diverses que hagis "
      "realitzat, "
      "sempre que hagis polsat en el botó {Guardar Captures}."}},
    {"Label12",
     "Label12",
     HelpStyle::Plain,
     {"6 - Una vez haya terminado todo correctamente solo te faltara enviarnos los dos archivos "
      "{Morvex_picture.dat} "
      "que pertenece al de las fotos y el de los datos llamado {Morvex_datos.dat}. Podrás encontrar los dos "
      "archivos "
      "en el mismo directorio donde tengas el Morvex.",
      "6 - Una vegada hagi acabat tot correctament solament et faltés enviar-nos els dos arxius "
      "{Morvex_picture.dat} "
      "que pertany al de les fotos i el de les dades anomenat {Morvex_dades.dat}. Podràs trobar els dos "
      "arxius en el "
      "mateix directori on tinguis el Morvex."}},
}};

} // namespace morvex::pictures_texts

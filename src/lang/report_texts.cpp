#include "lang/report_texts.h"

#include "platform/services.h"

namespace morvex::texts::report {

const BiText header{"Grupo de Trabajo Ingeniería Pelnor", "Grup de Treball Enginyeria Pelnor"};
// The eight leading blanks are the indent of the heading, and the number is part of the text.
// Reordering the sections means renumbering all three headings in both languages.
const BiText section1{"        1. Datos de contacto de la empresa instaladora",
                      "        1. Dades de contacte de l'empresa instal·ladora"};
const BiText section2{"        2. Número de canal y medidas de la señal para canales analógicos y digitales",
                      "        2. Nombre de canal i mesures del senyal per a canals analògics i digitals"};
const BiText section3{
    "        3. Ubicación del centro emisor, datos técnicos y elementos utilizados para la medida",
    "        3. Ubicació del centre emissor, dades tècniques i elements utilitzats per a la mesura"};

// With the three closing blanks, a value "Antenas Sol" gives " ==> Nombre de la empresa:   Antenas
// Sol". Trimming the literal would glue the value to the colon.
const BiText companyName{" ==> Nombre de la empresa:   ", " ==> Nom de l'empresa:   "};
const BiText installerRegister{" ==> Número de registro de instaladores de telecomunicaciones:   ",
                               " ==> Nombre de registre d'instal·ladors de telecomunicacions:   "};
const BiText responsiblePerson{" ==> Nombre de la persona responsable:   ",
                               " ==> Nom de la persona responsable:   "};
const BiText landline{" ==> Teléfono fijo:   ", " ==> Telèfon fix:   "};
const BiText mobile{" ==> Teléfono móvil:   ", " ==> Telèfon mòbil:   "};
// Only the arrow, with no caption, so whatever is appended has to explain itself.
const BiText ownPhoneArrow{" ==> ", " ==> "};
const BiText mail{" ==> E-mail:   ", " ==> E-mail:   "};
const BiText web{" ==> Dirección URL:   ", " ==> Direcció URL:   "};
const BiText address{" ==> Dirección:   ", " ==> Direcció:   "};
const BiText postcode{" ==> Código postal:   ", " ==> Codi postal:   "};
const BiText town{" ==> Población:   ", " ==> Població:   "};
const BiText city{" ==> Ciudad:   ", " ==> Ciutat:   "};
const BiText measuringPlace{" ==> Dirección o coordenadas donde se hace la medida:   ",
                            " ==> Direcció o coordenades on es fa la mesura:   "};

const BiText analogDigital{" ==> Analógico/Digital?:   ", " ==> Analògic/Digital?:   "};
const BiText channel{" ==> Canal:   ", " ==> Canal:   "};
// The unit stands in the label, before the value. The number must already be in that unit, and a
// value that brings its own would show it twice. The same goes for the MER and C/N labels.
const BiText level{" ==> Tensión dBuV:   ", " ==> Tensió dBuV:   "};
const BiText cber{" ==> CBER:   ", " ==> CBER:   "};
const BiText mer{" ==> MER dB:   ", " ==> MER dB:   "};
const BiText cn{" ==> C/N dB:   ", " ==> C/N dB:   "};
const BiText quality{" ==> Análisis subjetivo de la calidad de la señal:   ",
                     " ==> Anàlisi subjectiva de la qualitat del senyal:   "};
const BiText observations{" ==> Observaciones:   ", " ==> Observacions:   "};

const BiText polarisation{" ==> Polarización de la antena:   ", " ==> Polarització de l'antena:   "};
const BiText broadcast{" ==> Difusión de la señal:   ", " ==> Difusió del senyal:   "};
const BiText signalType{" ==> Tipo señal que se recibe:   ", " ==> Tipus senyal que es rep:   "};
const BiText overallQuality{" ==> Calidad en general de la señal:   ",
                            " ==> Qualitat en general del senyal:   "};
const BiText modulation{" ==> T. modulación:   ", " ==> T. modulació:   "};
const BiText transmissionMode{" ==> Modo transmisión:   ", " ==> Mode transmissió:   "};
// Closes with two blanks where its neighbours have three, so its value starts one position closer
// to the colon.
const BiText propagation{" ==> Modo de Propagación:  ", " ==> Mode de Propagació:  "};
const BiText antennaMaker{" ==> Fabricante de la antena:   ", " ==> Fabricant de l'antena:   "};
const BiText satellite{" ==> Descripción de TDT-SAT por el Satélite Hispasat:   ",
                       " ==> Descripció de TDT-SAT pel Satèl·lit Hispasat:   "};
const BiText antennaHeight{" ==> Altura total de la antena:   ", " ==> Altura total de l'antena:   "};
const BiText sameAntenna{" ==> Se utiliza la misma antena para canales analógicos y digitales?:   ",
                         " ==> S'utilitza la mateixa antena per a canals analògics i digitals?:   "};
const BiText analogCoverage{" ==> Existe cobertura de televisión analógica?:   ",
                            " ==> Hi ha cobertura de televisió analògica?:   "};
const BiText antennaType{" ==> Tipo de antena Rx:   ", " ==> Tipus d'antena Rx:   "};
const BiText antennaAge{" ==> Antigüedad de la antena:   ", " ==> Antiguitat de l'antena:   "};
const BiText cableLength{" ==> Longitud cable:   ", " ==> Longitud cable:   "};
const BiText cableAge{" ==> Antigüedad del cable:   ", " ==> Antiguitat del cable:   "};
const BiText instrument{" ==> Equipo de medida utilizado:   ", " ==> Equip de mesura utilitzat:   "};
const BiText instrumentAge{" ==> Antigüedad del equipo:   ", " ==> Antiguitat de l'equip:   "};
const BiText transmitterName{" ==> Nombre del centro emisor/reemisor:   ",
                             " ==> Nom del centre emissor/reemissor:   "};
// Same wording as postcode, as transmitterCity has that of city. They are separate constants, so
// the transmitter's line can be reworded without touching the company's; in the finished report
// only the section tells them apart.
const BiText transmitterPostcode{" ==> Código postal:   ", " ==> Codi postal:   "};
const BiText transmitterTown{" ==> Localidad del centro emisor:   ", " ==> Localitat del centre emissor:   "};
const BiText transmitterCity{" ==> Ciudad:   ", " ==> Ciutat:   "};
const BiText pointDescription{" ==> Descripción del Punto Medido:   ",
                              " ==> Descripció del Punt Mesurat:   "};
const BiText measurementDate{" ==> Fecha de la medición:   ", " ==> Data del mesurament:   "};

// Used with printedAt: date and time go after each piece, as in "Imprimido el 3/5 a las 10:30".
// The blanks at the edges are the only separators.
const BiText printedOn{"Imprimido el ", "Imprès el "};
const BiText printedAt{" a las ", " a les "};

const BiText pdfEntry{"Archivo PDF", "Arxiu PDF"};
const BiText sendEntry{"Preparar envío", "Preparar enviament"};
// Two values separated by a comma; an empty one would leave the comma standing in the subject.
const BiText sendSubject{"Incidencia de recepción: %1, %2", "Incidència de recepció: %1, %2"};
const BiText sendFailedTitle{"No se ha podido preparar el envío", "No s'ha pogut preparar l'enviament"};
// A frame whose %1 is a whole explanation. The texts from sendUnreadable to sendNotWritten are
// such explanations and need their own markers filled first.
const BiText sendFailed{"No se ha podido preparar el archivo para enviar la incidencia:\n\n%1",
                        "No s'ha pogut preparar l'arxiu per enviar la incidència:\n\n%1"};
const BiText sendUnreadable{"No se puede leer %1:\n%2", "No es pot llegir %1:\n%2"};
const BiText sendNotRegular{"%1 no es un archivo normal.", "%1 no és un arxiu normal."};
const BiText sendTooLarge{"%1 es más grande de lo que puede ser.", "%1 és més gran del que pot ser."};
// %2 is the size in bytes, which lets the user tell an empty file (0 bytes) from one with content
// that is not a report.
const BiText sendNoReport{"%1 no contiene ninguna incidencia (%2 bytes).",
                          "%1 no conté cap incidència (%2 bytes)."};
// Path and reason each get a line of their own, so a long path does not hide the reason.
const BiText sendNotWritten{"No se ha podido escribir el archivo\n%1\n%2",
                            "No s'ha pogut escriure l'arxiu\n%1\n%2"};
// Not a failure of the preparation: the file exists and %1 says where. The text ends in a
// question, so the box needs a yes and a no answer, and folderNotOpened covers a yes that cannot
// be carried out.
const BiText sendNoMail{"El archivo para enviar la incidencia está preparado:\n\n%1\n\n"
                        "No se ha podido abrir el programa de correo. Adjunta este archivo a un correo para "
                        "el operador.\n\n¿Quieres abrir la carpeta donde está?",
                        "L'arxiu per enviar la incidència està preparat:\n\n%1\n\n"
                        "No s'ha pogut obrir el programa de correu. Adjunta aquest arxiu a un correu per a "
                        "l'operador.\n\nVols obrir la carpeta on és?"};
const BiText folderNotOpened{"No se ha podido abrir la carpeta:\n\n%1",
                             "No s'ha pogut obrir la carpeta:\n\n%1"};
const BiText willUsePrinter{"Se usará la impresora: %1 para imprimir el texto",
                            "S'usarà la impressora: %1 per imprimir el text"};
const BiText pdfWritten{"El informe se ha guardado en el archivo:\n\n%1",
                        "L'informe s'ha desat a l'arxiu:\n\n%1"};
// %1 is the printer's name and %2 the reason. The sentences from noPrinterChosen to jobNotTaken
// are complete and end in a full stop, so they fit in %2 as they are.
const BiText printFailed{"No se ha podido imprimir el informe en la impresora \"%1\":\n\n%2\n\n"
                         "Elige otra impresora o inténtalo de nuevo.",
                         "No s'ha pogut imprimir l'informe a la impressora \"%1\":\n\n%2\n\n"
                         "Elegeix una altra impressora o torna-ho a provar."};
// The reason for a failed PDF may come from the file rules in English; texts::reasonIn can put it
// into the window's language before it is filled in.
const BiText pdfFailed{"No se ha podido guardar el informe en el archivo \"%1\":\n\n%2",
                       "No s'ha pogut desar l'informe a l'arxiu \"%1\":\n\n%2"};
const BiText printFailedTitle{"Impresión no realizada", "Impressió no realitzada"};
const BiText noPrinterChosen{"No hay ninguna impresora elegida.", "No hi ha cap impressora triada."};
const BiText printerGone{"La impresora ya no está disponible en el sistema.",
                         "La impressora ja no està disponible al sistema."};
const BiText printerNotAccepting{"La impresora no acepta trabajos.", "La impressora no accepta treballs."};
const BiText printerUnusable{"No se puede usar la impresora.", "No es pot fer servir la impressora."};
const BiText pagesNotDrawn{"No se han podido preparar las páginas del informe.",
                           "No s'han pogut preparar les pàgines de l'informe."};
const BiText jobNotTaken{"El sistema de impresión no ha aceptado el trabajo.",
                         "El sistema d'impressió no ha acceptat el treball."};
// Introduces wording that comes from the print system itself, which stays in whatever language
// that system uses.
const BiText printServiceSays{"Mensaje del sistema de impresión: %1", "Missatge del sistema d'impressió: %1"};
// Differs from printFailed in that the job has been accepted and waits in the queue. Printing
// again would add a second copy, so this text must not be used for a job that was refused.
const BiText printerStopped{"La impresora \"%1\" está detenida. El informe queda en su cola de impresión y "
                            "se imprimirá cuando la impresora se vuelva a poner en marcha.",
                            "La impressora \"%1\" està aturada. L'informe queda a la seva cua d'impressió i "
                            "s'imprimirà quan la impressora es torni a engegar."};
const BiText printerStoppedTitle{"Impresora detenida", "Impressora aturada"};

QString printProblem(const PrintResult& result, Lang lang) {
    QString text;
    switch (result.problem) {
    case PrintResult::Problem::None:
        break;
    case PrintResult::Problem::NoPrinter:
        text = noPrinterChosen.in(lang);
        break;
    case PrintResult::Problem::PrinterGone:
        text = printerGone.in(lang);
        break;
    case PrintResult::Problem::NotAccepting:
        text = printerNotAccepting.in(lang);
        break;
    case PrintResult::Problem::Unusable:
        text = printerUnusable.in(lang);
        break;
    case PrintResult::Problem::NotDrawn:
        text = pagesNotDrawn.in(lang);
        break;
    case PrintResult::Problem::NotTaken:
        text = jobNotTaken.in(lang);
        break;
    }
    if (!result.serviceMessage.isEmpty())
        text += QLatin1Char('\n') + printServiceSays.in(lang).arg(result.serviceMessage);
    return text;
}

} // namespace morvex::texts::report

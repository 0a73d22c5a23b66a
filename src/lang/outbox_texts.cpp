#include "lang/outbox_texts.h"

namespace morvex::texts::outbox {

const BiText windowTitle{"Incidencias enviadas", "Incidències enviades"};
const BiText columnDate{"Fecha", "Data"};
const BiText columnCompany{"Empresa", "Empresa"};
const BiText columnTown{"Localidad", "Localitat"};
const BiText columnChannels{"Canales", "Canals"};
const BiText columnPictures{"Capturas", "Captures"};
const BiText columnSent{"Enviada", "Enviada"};
const BiText columnFile{"Archivo", "Arxiu"};
const BiText damaged{"Archivo dañado o ajeno: %1", "Arxiu malmès o aliè: %1"};
const BiText empty{"Aún no se ha enviado ninguna incidencia.", "Encara no s'ha enviat cap incidència."};
// The underlined letters answer Alt and the letter.
const BiText openReport{"&Ver el informe", "&Veure l'informe"};
const BiText showFolder{"Mostrar la &carpeta", "Mostrar la &carpeta"};
const BiText sendAgain{"&Enviar de nuevo", "Tornar a &enviar"};
const BiText newFromThis{"&Nueva incidencia de esta empresa", "&Nova incidència d'aquesta empresa"};
const BiText close{"Cerrar", "Tancar"};
const BiText reportNotOpened{"No se ha podido abrir el informe de la incidencia.\n\n%1",
                             "No s'ha pogut obrir l'informe de la incidència.\n\n%1"};
const BiText saveFirst{"Guarde antes la incidencia que está editando.",
                       "Deseu abans la incidència que esteu editant."};
const BiText replaceForm{"El formulario se vaciará para una incidencia nueva con los datos de la empresa "
                         "\"%1\" (sección 1).",
                         "El formulari es buidarà per a una incidència nova amb les dades de l'empresa "
                         "\"%1\" (secció 1)."};
const BiText replaceUnsent{"La incidencia que hay ahora en el formulario no se ha enviado y se perderá.",
                           "La incidència que hi ha ara al formulari no s'ha enviat i es perdrà."};
const BiText newStarted{"Nueva incidencia de %1: pulse Empezar", "Nova incidència de %1: premeu Començar"};

const BiText addressTitle{"Dirección del grupo de trabajo", "Adreça del grup de treball"};
const BiText addressText{"Dirección de correo del grupo de trabajo que recibe las incidencias:",
                         "Adreça de correu del grup de treball que rep les incidències:"};
const BiText addressOk{"Aceptar", "Acceptar"};
const BiText addressCancel{"Cancelar", "Cancel·lar"};
const BiText addressEmpty{"Escriba la dirección.", "Escriviu l'adreça."};
const BiText addressBlank{"La dirección no puede llevar espacios.", "L'adreça no pot portar espais."};
const BiText addressLineBreak{"La dirección no puede llevar saltos de línea.",
                              "L'adreça no pot portar salts de línia."};
const BiText addressQuery{"La dirección no puede llevar \"?\" ni \"&\".",
                          "L'adreça no pot portar \"?\" ni \"&\"."};
const BiText addressMailto{"Escriba solo la dirección, sin \"mailto:\".",
                           "Escriviu només l'adreça, sense \"mailto:\"."};
const BiText addressNotOne{"Escriba una sola dirección, como nombre@dominio.es.",
                           "Escriviu una sola adreça, com ara nom@domini.cat."};
const BiText addressPlaceholder{"Esa es la dirección de ejemplo: escriba la del grupo de trabajo.",
                                "Aquesta és l'adreça d'exemple: escriviu la del grup de treball."};

const BiText picturesTitle{"Capturas de otra incidencia", "Captures d'una altra incidència"};
const BiText picturesUnknown{
    "El archivo Morvex_picture.dat tiene %1 capturas, empaquetadas el %2 a las %3, y no "
    "consta para qué incidencia.",
    "L'arxiu Morvex_picture.dat té %1 captures, empaquetades el %2 a les %3, i no "
    "consta per a quina incidència."};
const BiText picturesOlder{
    "El archivo Morvex_picture.dat tiene %1 capturas, empaquetadas el %2 a las %3, antes "
    "de empezar esta incidencia.",
    "L'arxiu Morvex_picture.dat té %1 captures, empaquetades el %2 a les %3, abans de "
    "començar aquesta incidència."};
const BiText picturesOther{
    "El archivo Morvex_picture.dat tiene %1 capturas, empaquetadas el %2 a las %3 para otra "
    "incidencia (%4, %5).",
    "L'arxiu Morvex_picture.dat té %1 captures, empaquetades el %2 a les %3 per a una "
    "altra incidència (%4, %5)."};
const BiText picturesQuestion{
    "¿Enviarlas con esta incidencia? Con \"No\" la incidencia se envía sin capturas.",
    "Les voleu enviar amb aquesta incidència? Amb \"No\" la incidència s'envia sense "
    "captures."};
const BiText picturesNotRemoved{
    "La incidencia está preparada, pero el archivo de capturas %1 no se ha podido "
    "quitar de la carpeta del programa y la siguiente incidencia lo encontrará.\n\n%2",
    "La incidència està preparada, però l'arxiu de captures %1 no s'ha pogut treure "
    "de la carpeta del programa i la incidència següent el trobarà.\n\n%2"};

const BiText outboxUnusable{"No se puede guardar el envío en la carpeta %1.\n\n%2",
                            "No es pot desar l'enviament a la carpeta %1.\n\n%2"};

const BiText statusSaved{"Guardado a las %1 en Morvex_datos.dat", "Desat a les %1 a Morvex_datos.dat"};
const BiText statusSent{"Enviado al programa de correo: %1", "Enviat al programa de correu: %1"};
const BiText statusNoMail{"Envío preparado en %1", "Enviament preparat a %1"};

const BiText bodyCompany{"Empresa:", "Empresa:"};
const BiText bodyPlace{"Localidad:", "Localitat:"};
const BiText bodyDate{"Fecha de la medición:", "Data del mesurament:"};
const BiText bodyChannels{"Canales medidos:", "Canals mesurats:"};
const BiText bodyChannel{"Canal %1", "Canal %1"};
const BiText bodyPictures{"Capturas:", "Captures:"};
const BiText bodyBundle{"Archivo adjunto:", "Arxiu adjunt:"};

} // namespace morvex::texts::outbox

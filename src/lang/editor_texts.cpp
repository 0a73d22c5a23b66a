#include "lang/editor_texts.h"

#include <QByteArray>

#include <cstring>
#include <iterator>

namespace morvex::texts::editor {

namespace {

// Captions, section by section.
const ControlText kCaptions[] = {
    // Section headings.
    {"Label17",
     {"1. Datos de contacto de la empresa instaladora", "1. Dades de contacte de l'empresa instal·ladora"}},
    {"Label21",
     {"2. Número de canal y medidas de la señal para canales analógicos y digitales",
      "2. Nombre de canal i mesures del senyal per a canals analògics i digitals"}},
    {"Label24",
     {"3. Ubicación del centro emisor, datos técnicos y elementos utilizados para la medida",
      "3. Ubicació del centre emissor, dades tècniques i elements utilitzats per a la mesura"}},

    // Section 1.
    {"Label13", {"Nombre de la empresa:      ", "Nom de l'empresa:   "}},
    {"Label4", {"Nº  Registro:", "Nº  Registre:"}},
    {"Label12",
     {"Nombre y apellidos de la persona responsable:", "Nom i cognoms de la persona responsable:"}},
    {"Label11", {"Teléfono fijo:", "Telèfon fix:"}},
    {"Label15", {"Teléfono móvil:", "Telèfon mòbil:"}},
    {"Label10", {"Dirección correo electrónico:", "Direcció correu electrònic:"}},
    {"Label35", {"Dirección URL:", "Direcció URL:"}},
    {"Label82", {"Dirección completa:", "Adreça completa:"}},
    {"Label20", {"C. P.:", "C. P.:"}},
    {"Label8", {"Localidad:", "Localitat:"}},
    {"Label7", {"Provincia:", "Província:"}},
    {"Label30", {"DVB-T   2k 8K", "DVB-T   2k 8K"}},
    {"Label28", {"DVB-T2     1k 2k 4k 8k 16k 32k", "DVB-T2     1k 2k 4k 8k 16k 32k"}},

    // Section 2: column headers, the analogue/digital boxes, the bottom strip.
    {"Label66", {"Canal:", "Canal:"}},
    {"Label3", {"dBuV:", "dBuV:"}},
    {"Label2", {"CBER:     ", "CBER:     "}},
    {"Label5", {"MER:", "MER:"}},
    {"Label6", {"C/N:", "C/N:"}},
    {"Label9",
     {"Análisis subjetivo de la calidad de la señal", "Anàlisi subjectiva de la qualitat del senyal:"}},
    {"Label14", {"Observaciones:", "Observacions:"}},
    {"Check(0)", {kAnalogDigitalCaption, kAnalogDigitalCaption}},
    {"Check(1)", {kAnalogDigitalCaption, kAnalogDigitalCaption}},
    {"Check(2)", {kAnalogDigitalCaption, kAnalogDigitalCaption}},
    {"Check(3)", {kAnalogDigitalCaption, kAnalogDigitalCaption}},
    {"Check(4)", {kAnalogDigitalCaption, kAnalogDigitalCaption}},
    {"Check(5)", {kAnalogDigitalCaption, kAnalogDigitalCaption}},
    {"Check(6)", {kAnalogDigitalCaption, kAnalogDigitalCaption}},
    {"Check(7)", {kAnalogDigitalCaption, kAnalogDigitalCaption}},
    {"Check(8)", {kAnalogDigitalCaption, kAnalogDigitalCaption}},
    {"Check(9)", {kAnalogDigitalCaption, kAnalogDigitalCaption}},
    {"Label_FechaMedicion", {"Fecha de la medición: ", "Data del mesurament: "}},
    {"Label63", {"Coordenadas:", "Coordenades:"}},

    // Section 3.
    {"Label39", {"Tipo señal que se recibe:", "Tipus senyal que es rep:"}},
    {"Label40", {"Calidad en general de la señal:", " Qualitat en general del senyal:"}},
    {"Label43", {"T. modulación:", "T. modulació:"}},
    {"Label29", {"Polarización Rx:", "Polarització Rx:"}},
    {"Label42", {"Difusión de la señal:", "Difusió del senyal:"}},
    {"Label16", {"Modo transmisión:", "Mode transmissió:"}},
    {"Label1", {"Modo de Propagación:", "Mode de Propagació:"}},
    {"Label36", {"Fabricante de la antena:", "Fabricant de l'antena:"}},
    {"Label_TDT_SAT",
     {"Describe el problema detectado en la recepción de los transpondedores de TDT-SAT (Si es el caso):",
      "Descriu el problema detectat en la recepció dels transpondedors de TDT-SAT (Si és el cas):"}},
    {"Label58", {"Altura antena (m):", "Altura antena (m):"}},
    {"Check_MismaAntena",
     {"Se utiliza la misma antena para canales analógicos y digitales?",
      "S'utilitza la mateixa antena per a canals analògics i digitals?"}},
    {"Check_ExisteCobertura",
     {"Existe cobertura de televisión analógica?", "Hi ha cobertura de televisió analògica?   "}},
    {"Label26", {"Descripción del punto medido:", "Descripció del punt mesurat:"}},
    {"Label41", {"Tipo de antena Rx:", "Tipus d'antena Rx:"}},
    {"Label62", {"Longitud cable:", "Longitud cable:"}},
    {"Label61", {"Equipo medida:", "Equip mesurada:"}},
    {"Label19", {"Antigüedad aproximada en años:", "Antiguitat aproximada en anys:"}},
    {"Label27", {"Antigüedad aproximada en años:", "Antiguitat aproximada en anys:"}},
    {"Label25", {"Antigüedad aproximada en años:", "Antiguitat aproximada en anys:"}},
    {"Label23", {"Nombre centro emisor (si conocido):", "Nom centre emissor (si conegut):"}},
    {"Label37", {"C. P.:                               ", "C. P.:                               "}},
    {"Label18", {" Localidad del centro emisor:", " Localitat del centre emissor:"}},
    {"Label22", {"Provincia:", "Província:"}},

    // Command panel.
    {"Option_castellano", {"Castellano", "Castellà"}},
    {"Option_catalan", {"Catalán", "Català"}},
    {"Com_imp", {"Imprimir", "Imprimir"}},
    {"Command4", {"Capturas", "Capturas"}},
    {"Com_nuevo", {"Empezar", "Començar"}},
    {"ComModificar", {"Modificar", "Modificar"}},

    // Printer panel (Com_elige_imp's caption is replaced by the load).
    {"Label32", {"Impresoras disponibles en tu sistema", "Impressores disponibles en el teu sistema"}},
    {"Com_elige_imp", {"Imprimir", "Imprimir"}},

    // Help panel.
    {"Label78",
     {"NOTA 1: Las medidas deben realizarse en el extremo de la antena de recepción, sin paso por ningún "
      "tipo de amplificador intermedio.",
      "NOTA 1: Les mesures han de realitzar-se a l'extrem de l'antena de recepció, sense pas per cap tipus "
      "d'amplificador intermedi."}},
    {"Label76",
     {"NOTA 2: Se deben de incluir información de todos los múltiples digitales para los que está "
      "preparada la instalación de recepción.",
      "NOTA 2: Es deuen incloure informació de tots els múltiples digitals per als que està preparada la "
      "instal·lació de recepció."}},
    {"Label77",
     {"NOTA 3: Los campos marcados en marrón son de obligada cumplimentación. Los campos marcados en verde "
      "son opcionales, pero recomendables.",
      "NOTA 3: Els camps marcats en marró són d'obligat ompliment. Els camps marcats en verd són opcionals, "
      "però recomanables."}},
    {"Label81",
     {"NOTA 4: Como anexos se adjuntará, si es posible,  información adicional como archivos de medidas "
      "automaticas pktools promax o similar, croquis, fotos,  ...",
      "NOTA 4: Com annexos s'adjuntarà, si és possible,  informació addicional com a arxius de mesures "
      "automàtiques pktools propromax o similar, croquis, fotos,  ..."}},
    {"Label80",
     {"NOTA 5: El análisis subjetivo de la calidad deberá de tipificarse como:",
      "NOTA 5: L'anàlisi subjectiva de la qualitat deurà tipificar-se com:"}},
    {"Label31", {"     REGULAR: pixela ", "     REGULAR: pixela "}},
    {"Label83",
     {"MALA: no demodula correctamente nunca o casi nunca",
      "DOLENTA: no demodula correctament mai o gairebé mai"}},
    {"Label79", {"BUENA: demodula correctamente", "BONA: demodula correctament"}},
    {"Label72", {"OBSERVACIONES GENERALES", "OBSERVACIONS GENERALS"}},
    {"Label73",
     {"- Indicar si se han detectado interferencias", "- Indicar si s'han detectat interferències"}},
    {"Label74",
     {"- Indicar si la zona ya  tenia problemas de recepción en televisión analógica",
      "- Indicar si la zona ja  tènia problemes de recepció en televisió analògica"}},
    {"Label75",
     {"- Indicar si la zona tiene cobertura actualmente de televisión analógica",
      "- Indicar si la zona té cobertura actualment de televisió analògica"}},

    // Hidden working controls: the same Spanish design captions in both variants.
    {"Com_guardar", {"Usado como call", "Usado como call"}},
    {"Com_NoCerrar", {"Usado como call para que no deje cerrar", "Usado como call para que no deje cerrar"}},
    {"ComAbrir_colores", {"ABRIMOS LOS COLORES", "ABRIMOS LOS COLORES"}},
    {"ComCerrar_colores", {"CERRAMOS LOS COLORES", "CERRAMOS LOS COLORES"}},
    {"Com_copy", {"Call copy", "Call copy"}},
    {"ComAnular", {"Modificar", "Modificar"}},
    {"Comm1", {"1", "1"}},
    {"Comm2", {"2", "2"}},
    {"Comm3", {"3", "3"}},
    {"Comm4", {"4", "4"}},
    {"Comm5", {"5", "5"}},
    {"Comm6", {"6", "6"}},
    {"Comm7", {"7", "7"}},
    {"Comm8", {"8", "8"}},
    {"Comm9", {"9", "9"}},
    {"Comm10", {"10", "10"}},
    {"Check1", {"Recuerda que no se ha introducido canal", "Recuerda que no se ha introducido canal"}},
    {"Label_Pasword", {"Pasword", "Pasword"}},
    {"Label_idioma", {"Fecha en la que se hizo la medición", "Fecha en la que se hizo la medición"}},
};

// Element 0 is the Spanish text and element 1 the Catalan, the same order as in the table rows.
// The macro below reads both by index, so swapping them would swap the languages of nine tooltips.
const char* const kAnalogDigitalTip[] = {
    "Analógico/Digital?",
    "Analògic/Digital?",
};

// Builds one tooltip row for an analogue/digital check. The # operator turns the argument into a
// literal that joins its neighbours, so MORVEX_AD_TIP(3) yields the name "Check(3)". The argument
// must be a plain number written out: # quotes it exactly as typed, so a constant's name would end
// up in the control name and the lookup would fail.
#define MORVEX_AD_TIP(n)                                                                                     \
    {                                                                                                        \
        "Check(" #n ")", {                                                                                   \
            kAnalogDigitalTip[0], kAnalogDigitalTip[1]                                                       \
        }                                                                                                    \
    }

const ControlText kTooltips[] = {
    // Section 1.
    {"TextContactoEmpresa", {"Empresa que presenta la incidència", "Empresa que presenta la incidència"}},
    {"txtFields(77)",
     {"Número de registro de instaladores de telecomunicaciones",
      "Numero de registre d'instal·ladors de telecomunicacións"}},
    {"TextContactoResponsable",
     {"Nombre de la persona responsable encargada de notificar la incidencia que han detectado por su zona",
      "Nom de la persona responsable encarregada de notificar la incidència que han detectat per la seva "
      "zona"}},
    {"txtFields(1)", {"Teléfono fijo", "Telèfon fix"}},
    {"txtFields(2)", {"Teléfono móvil", "Telèfon mòbil"}},
    {"txtelefonos",
     {"Pon lo que convenga, ejemplo: Fax, Otro Móvil, Otro fijo, Buscapersonas ó Nº Ext. Por defecto con "
      "doble clic sobre la misma caja insertara Fax. La caja esta limitada a 15 caracteres incluidos los "
      "espacios",
      "Posa el que convingui, exemple: Fax, Un altre Mòbil, Un altre fix, Buscapersones o NÚM. Ext. Per "
      "defecte amb doble clic sobre la mateixa caixa inserís Fax. La caixa aquesta limitada a 15 caràcters "
      "inclosos els espais"}},
    {"txtFields(4)",
     {"Fax o cualquier otro número teléfono de móvil o fijo",
      "Fax o qualsevol altre nombre telèfon de mòbil o fix"}},
    {"TextCorreo",
     {"Con doble clic abre el gestor de correo predeterminado con la dirección insertada en la caja de texto",
      "Amb doble clic obre el gestor de correu predeterminat amb la direcció inserida en la caixa de text"}},
    {"TextWeb",
     {"Con doble clic abre el navegador predeterminado con la dirección insertada en la caja de texto",
      "Amb doble clic obre el navegador predeterminat amb la direcció inserida en la caixa de text"}},
    {"txtFields(50)", {"Dirección completa", "Direcció completa"}},
    {"txtFields(76)", {"Código postal", "Codi postal"}},
    {"textPoblacion", {"Población", "Població"}},
    {"TextCiudad", {"Ciudad", "Ciutat"}},

    // Section 2: heading, column headers, row 1, the A/D boxes of rows 2 to 10, bottom strip.
    {"Label21",
     {"Hay un total de diez filas de ocho columnas, que se irán haciendo obligatorias a medida que se les "
      "vaya introduciendo el numero de canal en su caja correspondiente. Las cuatro cajas ultimas admite "
      "canales DAB",
      "Hi ha un total de deu files de vuit columnes, que s'aniran fent obligatòries a mesura que se'ls vagi "
      "introduint el numero de canal en la seva caixa corresponent. Les quatre caixes ultimes admet canals "
      "DAB"}},
    {"Label66",
     {"Hay diez filas para introducir diez canales, dando prioridad a los que entren con mayor dificultad",
      "Hi ha deu files perquè introduir deu canals, donant prioritat a què entrin amb més dificultat"}},
    {"Label3", {"Tensión dBuV", "Tensión dBuV"}},
    {"Label2", {"CBER", "CBER"}},
    {"Label5", {"MER dB", "MER dB"}},
    {"Label6", {"C/N dB", "C/N dB"}},
    {"Check(0)",
     {"Cuando se encuentra el check marcado en color gris, significa que se encuentra inoperativo. Marcado "
      "en color negro, será un canal digital y desmarcado un canal analógico",
      "Quan es troba el check marcat en color gris, significa que es troba inoperativo. Marcat en color "
      "negre, serà un canal digital i desmarcat un canal analògic"}},
    {"txtFields(42)",
     {"A pesar de que estén marcados los diez como obligatorios, solo se harán obligatorios a medida que se "
      "vaya introduciendo el número de canal en cada una de las filas",
      "Malgrat que estiguin marcats els deu com obligatoris, només es faran obligatoris a mesura que es vagi "
      "introduint el nombre de canal en cadascuna de les files"}},
    {"txtFields(5)", {"Tensión dBuV", "Tensió dBuV"}},
    {"txtFields(20)",
     {"CBER: Medido a la salida del demodulador antes de la corrección de errores. (señal bruta, como se "
      "recibe)",
      "CBER: Mesurat a la sortida del demodulador abans de la correcció d'errors. (senyal bruta, com es "
      "rep)"}},
    {"txtFields(33)",
     {"La MER puede definirse, gráficamente, como el \"desparrame\" de puntos respecto al valor esperado. La "
      "diferencia entre esos valores se aprecia observando la separación entre dos vectores",
      "La MER pot definir-se, gràficament, com una \"escampada\" de punts respecte al valor esperat. La "
      "diferència entre aquests valors s'aprecia observant la separació entre dos vectors "}},
    {"txtFields(72)", {"Factor de ruido", "Factor de soroll"}},
    {"Combo6",
     {"Análisis subjetivo de la calidad de la señal", "Anàlisi subjectiva de la qualitat del senyal"}},
    {"txtFields(66)", {"Observaciones", "Observacions"}},
    MORVEX_AD_TIP(1),
    MORVEX_AD_TIP(2),
    MORVEX_AD_TIP(3),
    MORVEX_AD_TIP(4),
    MORVEX_AD_TIP(5),
    MORVEX_AD_TIP(6),
    MORVEX_AD_TIP(7),
    MORVEX_AD_TIP(8),
    MORVEX_AD_TIP(9),
    {"Label_fecha",
     {"Fecha en la cual la empresa instaladora hace las mediciones el el lugar afectado",
      "Data en la qual l'empresa instal·ladora fa els mesuraments el el lloc afectat"}},
    {"txtFields(51)",
     {"Es muy importante que nos des la dirección exacta o las coordenadas de donde se hace la medida. Con "
      "doble clic podrás insertar las coordenadas",
      "És molt important que ens donis l'adreça exacta o les coordenades d'on es fa la mesura. Amb doble "
      "clic podràs inserir les coordenades"}},

    // Section 3.
    {"Com_digana2",
     {"Tipo de señal: analógica, digital TDT, satélite, CATV, etc.",
      "Tipus de senyal: analògica, digital TDT, satèl·lit, CATV, etc."}},
    {"Com_digana3", {"Calidad en general de la señal recibida", "Qualitat en general del senyal rebutda"}},
    {"Com_digana5", {"Constelación", "Constel·lació"}},
    {"Com_digana9", {"Polarización de la antena", "Polarització de l'antena"}},
    {"Com_digana7", {"Redes de difusión", "Xarxes de difusió"}},
    {"Com_digana6", {"Número de portadoras", "Nombre de portadores"}},
    {"Com_digana4",
     {"Obstáculos por la zona y tipos de terreno", "Obstacles per la zona i tipus de terreny"}},
    {"Com_digana8", {"Fabricante de la antena utilizada", "Fabricant de l'antena utilitzada"}},
    {"txtFields(53)",
     {"Haz una breve descripción del problema detectado en la recepción de los transpondedores de TDT-SAT "
      "por el Satélite Hispasat o si el problema detectado es del descodificador",
      "Fes una breu descripció del problema detectat en la recepció dels transpondedors de TDT-SAT pel "
      "Satèl·lit Hispasat o si el problema detectat és del descodificador"}},
    {"txtFields(52)", {"Altura total de la antena", "Altura total de l'antena"}},
    {"Check_MismaAntena",
     {"Cuando se encuentra el check marcado en color gris, significa que se encuentra inoperativo. Marcado "
      "en color negro, será = SI y desmarcado = NO",
      "Quan es troba el check marcat en color gris, significa que es troba inoperativo. Marcat en color "
      "negre, serà = SI i desmarcat = NO"}},
    {"Check_ExisteCobertura",
     {"Cuando se encuentra el check marcado en color gris, significa que se encuentra inoperativo. Marcado "
      "en color negro, será = SI y desmarcado = NO",
      "Quan es troba el check marcat en color gris, significa que es troba inoperativo. Marcat en color "
      "negre, serà = SI i desmarcat = NO"}},
    {"textComentario",
     {"Haz una breve descripción de las señales medidas", "Fes una breu descripció dels senyals mesures"}},
    {"TexAntena",
     {"Tipo de antena Rx utilizada (cardio, corner, dipole, ellipse, yagi, etc.)",
      "Tipus d'antena Rx utilitzada (cardio, córner, dipole, ellipse, yagi, etc.)"}},
    {"txtFields(54)",
     {"Longitud del cable utilizado desde las antenas receptoras hasta el punto en el que se ha tomado la "
      "medida",
      "Longitud del cable utilitzat des de les antenes receptores fins al punt en què s'ha pres la mesura"}},
    {"txtFields(55)", {"Equipo de medida utilizado", "Equip de mesura utilitzat"}},
    {"txtFields(56)",
     {"Antigüedad de la antena aproximada en años", "Antiguitat de l'antena aproximada en anys"}},
    {"txtFields(57)", {"Antigüedad del cable aproximada en años", "Antiguitat del cable aproximada en anys"}},
    {"txtFields(58)",
     {"Antigüedad del equipo de medida utilizado aproximado en años",
      "Antiguitat de l'equip de mesura utilitzat aproximat en anys"}},
    {"TextNombreCentro", {"Nombre del centro emisor/reemisor", "Nom del centre emissor/reemissor"}},
    {"txtFields(75)", {"Código postal", "Codi postal"}},
    {"TextPoblacionCentro",
     {"Localidad donde está ubicado el centro del emisor",
      "Localitat on està ubicat el centre de l'emissor"}},
    {"TextCiudadCentro",
     {"Provincia donde está ubicado el centro del emisor",
      "Província on està ubicat el centre de l'emissor"}},

    // Command panel.
    {"Com_imp",
     {"Imprime dos hojas con los datos de la incidencia",
      "Imprimeix dues fulles amb les dades de la incidència"}},
    {"Com_resolucion",
     {"Abre directamente el directorio donde tengas el programa Morvex para ver los archivos a enviar, como "
      "son el {Morvex_datos.dat} y el {Morvex_picture.dat} si es el caso",
      "Obre directament el directori on tinguis el programa Morvex per veure els arxius a enviar, com són el "
      "{Morvex_datos.dat} i el {Morvex_picture.dat} si és el cas"}},
    {"Command2", {"Ayuda", "Ajuda"}},
    {"Com_about",
     {"Mira a ver si hay otra versión del Morvex disponible y ayuda en línea",
      "Mira a veure si hi ha una altra versió del Morvex disponible i ajuda en línia"}},
    {"Command4",
     {"Agrega capturas de las medidas a la incidencia", "Agrega captures de les mesures a la incidència"}},
    {"Com_borra_tex",
     {"Haciendo clic borrara de inmediato todas las cajas de texto y desplegables",
      "Fent clic esborrés immediatament totes les caixes de text i desplegables"}},
    {"Com_paste",
     {"Pega en las cajas los datos que hayan almacenados desde la ultima vez que se hizo una copia",
      "Per poder enganxar primerament s'ha de copiar en mode d'edició"}},
    {"Com_copy_directo",
     {"Copia el contenido de todas las cajas", "Per poder copiar ha d'estar en mode d'edició"}},
    {"Com_nuevo",
     {"Empieza a crear el archivo para la incidencia", "Comença a crear l'arxiu per a la incidència"}},
    {"Com_enviadas",
     {"Incidencias enviadas: las que salieron con Preparar envío, para verlas, enviarlas de nuevo o "
      "empezar otra de la misma empresa",
      "Incidències enviades: les que van sortir amb Preparar enviament, per veure-les, tornar-les a enviar o "
      "començar-ne una altra de la mateixa empresa"}},

    // Help panel.
    {"PictureMovemos",
     {"Enganchando el control por sus extremos se puede mover por el formulario",
      "Enganxant el control pels seus extrems es pot moure pel formulari"}},
};

#undef MORVEX_AD_TIP

// Row order is the order of the choices, and choiceItems keeps it for both languages. A given
// position therefore means the same choice in Spanish and in Catalan; inserting a row in the
// middle shifts the position of those after it.
const BiText kSignalType[] = {
    {"TDT por Satélite", "TDT per Satèl·lit"},
    {"Terrestre digital TDT", "Terrestre digital TDT"},
    {"Terrestre analógica", "Terrestre analògica"},
    {"Satélite", "Satèl·lit"},
    {"CATV", "CATV"},
    {"QAM", "QAM"},
    {"Fibra Óptica", "Fibra Òptica"},
    {"Banda ancha", "Banda ampla"},
    {"Red IP", "Xarxa IP"},
    {"Imagenio", "Imagenio"},
};

// The grade is part of the text, and each row holds a grade one above its index: index 4 is "5 -
// Ni buena ni mala (regular)". Keep the rows in numeric order, since sorting them as text would
// put "10 - Excelente" next to "1 - Pésima".
const BiText kOverallQuality[] = {
    {"1 - Pésima", "1 - Pèssima"},
    {"2 - Extremadamente mala", "2 - Extremadament dolenta"},
    {"3 - Muy mala", "3 - Molt dolenta"},
    {"4 - Mala", "4 - Dolenta"},
    {"5 - Ni buena ni mala (regular)", "5 - Ni bona ni dolenta (regular)"},
    {"6 - Buena", "6 - Bona"},
    {"7 - Muy buena", "7 - Molt bona"},
    {"8 - Buenísima", "8 - Boníssima"},
    {"9 - Extremadamente buena", "9 - Extremadament bona"},
    {"10 - Excelente", "10 - Excel·lent"},
};

// The two halves are equal because these names are not translated. They are still stored as pairs
// so that the list has the element type ChoiceList needs.
const BiText kModulation[] = {
    {"QPSK", "QPSK"},     {"QAM 4", "QAM 4"},   {"QAM 8", "QAM 8"},     {"QAM 16", "QAM 16"},
    {"QAM 32", "QAM 32"}, {"QAM 64", "QAM 64"}, {"QAM 128", "QAM 128"}, {"QAM 256", "QAM 256"},
};

const BiText kTransmissionMode[] = {
    {"1k (853 portadoras)", "1k (853 portadores)"},
    {"2k (1.705 portadoras)", "2k (1.705 portadores)"},
    {"4k (3.409 portadoras)", "4k (3.409 portadores)"},
    {"8k (6.817 portadoras)", "8k (6.817 portadores)"},
    {"16k (16.633 portadoras)", "16k (16.633 portadores)"},
    {"32k (27.265 portadoras)", "32k (27.265 portadores)"},
};

// Only the first word differs between the languages. Text taken from the list in one language
// therefore does not equal its counterpart in the other, though the position does.
const BiText kNetwork[] = {
    {"Redes MFN", "Xarxes MFN"},
    {"Redes SFN", "Xarxes SFN"},
};

// Both words are spelled alike in the two languages, so here even the text stays the same when the
// language changes.
const BiText kPolarisation[] = {
    {"Horizontal", "Horizontal"},
    {"Vertical", "Vertical"},
};

// Supplies Com_digana4. Some entries contain commas, as in "Valles, ríos, etc.", so a comma cannot
// serve as the separator if choices are ever joined into one string.
const BiText kPropagation[] = {
    {"Zona montañosa", "Zona muntanyosa"},
    {"Edificios por los alrededores", "Edificis pels voltants"},
    {"Torres metálicas, grúas, alta tensión etc.", "Torres metàl·liques, grues, alta tensió etc."},
    {"Valles, ríos, etc.", "Valls, rius, etc."},
    {"Zonas de playa", "Zones de platja"},
    {"Zonas de vegetación, arboles etc.", "Zones de vegetació, arboris etc."},
    {"Naves industriales por alrededores", "Naus industrials per voltants"},
    {"Zonas de autopistas o de mucho asfalto", "Zones d'autopistes o de molt asfalt"},
    {"Hay visión directa al emisor/repetidor", "Hi ha visió directa a l'emissor/repetidor"},
};

// The same names in both languages.
const char* const kAntennaMakers[] = {
    "ALCAD",    "AMSTRAD", "ANTARES",       "ANTENAS MALAGA", "AUTA",
    "AVALVA",   "AXIL",    "BETACAVI",      "BTICINO",        "ECHOSTAR",
    "EGI",      "ENGEL",   "FAGOR",         "FERMAX",         "FTE MAXIMAL",
    "FRACARRO", "FRINGE",  "GOLMAR",        "GRAUTA",         "GUARTEL",
    "HILTI",    "HIMEL",   "HIRSCHMANN",    "IKUSI",          "INTEGRAL SONIDO",
    "IRCO",     "LAZZA",   "NIESSEN",       "NORDIX",         "OPTIMUS",
    "MVISION",  "PHILIPS", "PLANA FABREGA", "POUYET",         "QUINTELA",
    "SIMON",    "SONELCO", "TAGRA",         "TECATEL",        "TEGUI",
    "TELEVES",  "TRIAX",   "TV 95",         "UNEX",           "WISI",
};
// Guards against a lost comma in the list above. Without it, "ALCAD" and "AMSTRAD" would silently
// join into one entry, "ALCADAMSTRAD", and the count would drop to 44. Adding or removing a maker
// on purpose means changing this number as well.
static_assert(std::size(kAntennaMakers) == 45);

// One list shared by the ten quality combos, so an edit here reaches every row of the form. The
// first three entries use the same wording as the good, regular and bad definitions under note 5
// of the help panel (Label79, Label31 and Label83); reword them together.
const BiText kQuality[] = {
    {"Demodula correctamente", "Demodula correctament"},
    {"Pixela", "Pixela"},
    {"No demodula correctamente nunca o casi nunca", "No demodula correctament mai o gairebé mai"},
    {"Mala calidad, ruido y efecto persiana", "Mala qualitat, soroll i efecte persiana"},
    {"Rompe el sincronismo", "Trenca el sincronisme"},
    {"Mala calidad, ruido y efecto nieve", "Mala qualitat, soroll i efecte neu"},
    {"Sincronismo correcto", "Sincronisme correcte"},
    {"Produce desadaptación de la imagen", "Produeix desadaptació de la imatge"},
    {"Mucha doble imagen", "Molta doble imatge"},
    {"Saturación de la señal proveniente de la antena Tx", "Saturació del senyal provinent de l'antena Tx"},
};

// Ties a drop-down's name to its choices. The span only refers to the items and does not own them,
// so it must point at storage that outlives it, as the constant arrays above do.
struct ChoiceList {
    const char* control;
    std::span<const BiText> items;
};

// Each array converts to a span that takes its length from the array, so rows added to a list are
// picked up without touching this table. Order does not matter, since the lookup goes by name. Two
// kinds of list stay out: the antenna makers, which are plain strings and not pairs, and the
// quality list, which serves ten controls at once. choiceItems handles both itself.
const ChoiceList kLists[] = {
    {"Com_digana2", kSignalType},       {"Com_digana3", kOverallQuality}, {"Com_digana5", kModulation},
    {"Com_digana6", kTransmissionMode}, {"Com_digana7", kNetwork},        {"Com_digana9", kPolarisation},
    {"Com_digana4", kPropagation},
};

// Walks the table from the top and returns the first row whose name equals control in full,
// including case. "Label1" therefore does not pick up "Label17", and "Check1" and "Check(1)" are
// different controls. The name must be a valid null-terminated string, because strcmp reads it
// without a null check. The result points into the table passed in, so it stays valid as long as
// that table does.
const ControlText* find(std::span<const ControlText> table, const char* control) {
    for (const ControlText& t : table)
        if (std::strcmp(t.control, control) == 0) return &t;
    // An unknown name is a normal outcome, not an error; callers must test the pointer before
    // reading the text.
    return nullptr;
}

// Accepts exactly Combo1 to Combo10, the combos that share the quality list. It compares text and
// does not parse a number, so "Combo", "Combo0", "Combo01" and "Combo11" are all refused.
bool isQualityCombo(const char* control) {
    // Must run first: only when the five characters of the prefix match is it certain that control
    // + 5 still lies within the string. For the bare name "Combo" it lands on the terminator,
    // which equals none of the numbers below.
    if (std::strncmp(control, "Combo", 5) != 0) return false;
    const char* n = control + 5;
    // For "Combo10" the remainder is "10", which matches on the last pass. The temporary
    // QByteArray lives until the end of the whole if condition, so the pointer from constData is
    // still valid while strcmp reads it.
    for (int i = 1; i <= 10; ++i)
        if (std::strcmp(n, QByteArray::number(i).constData()) == 0) return true;
    return false;
}

} // namespace

// Returns a view of the whole table without copying it, with both languages in each row. The view
// stays valid for the life of the program. Walking it also yields the hidden working controls at
// the end of the table, so a caller must expect names the user never sees.
std::span<const ControlText> captions() {
    return kCaptions;
}

// Gives the same kind of view for tooltips. Its set of names differs from that of the captions, so
// the two views cannot be walked in parallel by index.
std::span<const ControlText> tooltips() {
    return kTooltips;
}

// Finds the row by exact name, then takes the half for the requested language. The text is chosen
// at the time of the call, so it has to be asked for again after a language change.
QString caption(const char* control, Lang lang) {
    const ControlText* t = find(kCaptions, control);
    // A control without a row gives a null QString, which also counts as empty. Use hasCaption to
    // tell a control that is not in the table from one whose text happens to be empty.
    return t ? t->text.in(lang) : QString();
}

// Works like caption but searches the tooltip table, so the same name can give different texts:
// for Label5, caption returns "MER:" and tooltip returns "MER dB".
QString tooltip(const char* control, Lang lang) {
    const ControlText* t = find(kTooltips, control);
    return t ? t->text.in(lang) : QString();
}

// Answers for the table as a whole, independent of language, because a row always carries both
// texts. It repeats the linear search that caption does, so calling both walks the table twice.
bool hasCaption(const char* control) {
    return find(kCaptions, control) != nullptr;
}

// Being in one table says nothing about the other: Com_about has a tooltip row but no caption row,
// so this returns true where hasCaption returns false.
bool hasTooltip(const char* control) {
    return find(kTooltips, control) != nullptr;
}

// Builds the choices of a drop-down in table order. The name is tried against three sources: the
// antenna makers, the quality combos and the kLists table. For Com_digana7 in Catalan the result
// is "Xarxes MFN" and "Xarxes SFN". The returned list is a separate set of strings, so it does not
// follow a later change of language.
QStringList choiceItems(const char* control, Lang lang) {
    QStringList items;
    // Handled apart because the makers are single strings, not language pairs, and cannot be held
    // in the span below. The language plays no part on this path.
    if (std::strcmp(control, "Com_digana8") == 0) {
        for (const char* maker : kAntennaMakers)
            items << QString::fromUtf8(maker);
        return items;
    }
    // Starts as an empty span and stays so when no source matches. The final loop then does
    // nothing, and an unknown control gets an empty list.
    std::span<const BiText> list;
    if (isQualityCombo(control)) list = kQuality;
    // The loop does not stop at a match, so the last row with a given name would win, unlike in
    // find, where the first one does. A row named like a quality combo would also replace the list
    // set just above. With the present names neither happens: each appears once and they all start
    // with "Com_digana".
    for (const ChoiceList& l : kLists)
        if (std::strcmp(l.control, control) == 0) list = l.items;
    // The language is applied only here, one item at a time, so both languages give the same
    // number of choices in the same order.
    for (const BiText& item : list)
        items << item.in(lang);
    return items;
}

} // namespace morvex::texts::editor

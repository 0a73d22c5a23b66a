/*
 * Defines the wording of the operator's window as constant Spanish and Catalan pairs, Spanish
 * first. There is no logic here: the window code picks a language and fills the %1 to %4 markers
 * itself, so both sides of a pair must carry the same markers with the same meanings, though a
 * translation may place them in another order. The texts hold characters outside ASCII, so the
 * file has to stay UTF-8. Some strings also carry syntax that Qt or PostgreSQL reads, and that
 * part must survive translation unchanged.
 */
#include "lang/desk_texts.h"

namespace morvex::texts::desk {

const BiText windowTitle{"Grupo de Trabajo INGENIERÍA Pelnor — Mesa de incidencias",
                         "Grup de Treball ENGINYERIA Pelnor — Taula d'incidències"};
// In Qt menu and label texts an ampersand underlines the next letter and makes it the keyboard
// mnemonic. The letter belongs to the translation, as with A in "Abrir" and O in "Obrir", so a
// changed wording needs a check for clashes with its neighbours in the same language.
const BiText menuFile{"&Archivo", "&Arxiu"};
const BiText actionOpenSqlite{"&Abrir base de datos SQLite…", "&Obrir base de dades SQLite…"};
const BiText actionOpenPostgres{"&Conectar a PostgreSQL…", "&Connectar a PostgreSQL…"};
const BiText actionImport{"&Importar archivos…", "&Importar arxius…"};
const BiText actionInbox{"&Vigilar carpeta de entrada…", "&Vigilar carpeta d'entrada…"};
const BiText actionLimits{"&Límites de la norma…", "&Límits de la norma…"};
const BiText actionQuit{"&Salir", "&Sortir"};
const BiText menuView{"&Ver", "&Visualitza"};
const BiText actionColourByStatus{"Mapa coloreado por &estado", "Mapa acolorit per &estat"};
const BiText actionColourByNorm{"Mapa coloreado por &norma", "Mapa acolorit per &norma"};
const BiText actionShowAll{"&Ver todas en el mapa", "&Veure-les totes al mapa"};
const BiText actionFocusFilter{"&Buscar", "&Cercar"};
const BiText actionRefresh{"&Actualizar", "&Actualitza"};
// Qt file dialogs split this string at the double semicolon into separate filters and take the
// patterns from the parentheses. Only the words before the parentheses are for translation; the
// patterns have to match in both languages.
const BiText sqliteFilter{"Bases de datos SQLite (*.db *.sqlite *.sqlite3);;Todos los archivos (*)",
                          "Bases de dades SQLite (*.db *.sqlite *.sqlite3);;Tots els arxius (*)"};

const BiText filterText{"&Buscar:", "&Cercar:"};
const BiText filterTextPlaceholder{"empresa, localidad, provincia, archivo…",
                                   "empresa, localitat, província, arxiu…"};
const BiText filterFrom{"&Desde:", "&Des de:"};
const BiText filterTo{"&Hasta:", "&Fins a:"};
const BiText filterProvince{"&Provincia:", "&Província:"};
const BiText filterStatus{"&Estado:", "&Estat:"};
const BiText filterBelowNorm{"Bajo &norma", "Sota la &norma"};
const BiText filterAll{"(todas)", "(totes)"};
const BiText filterClear{"&Limpiar filtros", "&Netejar filtres"};
const BiText countIncidents{"%1 incidencias", "%1 incidències"};
// A complete text without a marker. QString::arg on it would leave it unchanged and log a warning,
// so it has to be shown as it is.
const BiText countOneIncident{"1 incidencia", "1 incidència"};
const BiText columnDate{"Fecha", "Data"};
const BiText columnCompany{"Empresa", "Empresa"};
const BiText columnProvince{"Provincia", "Província"};
const BiText columnTown{"Localidad", "Localitat"};
const BiText columnSignal{"Tipo de señal", "Tipus de senyal"};
const BiText columnChannels{"Canales", "Canals"};
const BiText columnWorstMer{"Peor MER (dB)", "Pitjor MER (dB)"};
const BiText columnStatus{"Estado", "Estat"};
const BiText columnBelowNorm{"Bajo norma", "Sota la norma"};
const BiText yes{"Sí", "Sí"};

const BiText statusNew{"Nueva", "Nova"};
const BiText statusInProgress{"En curso", "En curs"};
const BiText statusClosed{"Cerrada", "Tancada"};
const BiText statusBox{"Estado de la incidencia", "Estat de la incidència"};
const BiText statusWho{"Quién:", "Qui:"};
const BiText statusNote{"Nota:", "Nota:"};
const BiText statusSave{"&Cambiar estado", "&Canviar l'estat"};
// Both sides are equal because the line is made of markers alone. QString::arg replaces the
// lowest-numbered marker present, so chained calls must pass the values in marker order. A name
// that itself contains %3 would be taken for a marker by the next chained call; the overload
// taking several strings fills them in one pass.
const BiText statusHistory{"%1  %2: %3  %4", "%1  %2: %3  %4"};
const BiText statusSaved{"Estado guardado.", "Estat desat."};

const BiText tabReport{"&Informe", "&Informe"};
const BiText tabChannels{"Canales y nor&ma", "Canals i nor&ma"};
const BiText tabPictures{"&Fotos", "&Fotos"};
const BiText tabMap{"&Mapa", "&Mapa"};
const BiText noIncident{"Elige una incidencia de la tabla.", "Tria una incidència de la taula."};
const BiText noPictures{"Esta incidencia no tiene fotos.", "Aquesta incidència no té fotos."};
const BiText pictureUnreadable{"%1: no es una imagen legible", "%1: no és una imatge llegible"};
const BiText channelRow{"Fila", "Fila"};
const BiText channelChannel{"Canal", "Canal"};
// Spelled with a plain u, while the chart and limit texts use the µ sign, so a search for one
// spelling misses the other.
const BiText channelLevel{"dBuV", "dBuV"};
const BiText channelCber{"CBER", "CBER"};
const BiText channelMer{"MER dB", "MER dB"};
const BiText channelCn{"C/N dB", "C/N dB"};
const BiText channelQuality{"Calidad", "Qualitat"};
const BiText channelVerdict{"Norma", "Norma"};
const BiText verdictOk{"cumple", "compleix"};
const BiText verdictFails{"no cumple: %1", "no compleix: %1"};
const BiText verdictUnparsed{"no se entiende: %1", "no s'entén: %1"};
const BiText verdictNotJudged{"sin medidas", "sense mesures"};

const BiText chartTitle{"Nivel y MER por canal", "Nivell i MER per canal"};
const BiText chartLevel{"Nivel (dBµV)", "Nivell (dBµV)"};
const BiText chartMer{"MER (dB)", "MER (dB)"};
const BiText chartChannel{"Canal", "Canal"};
const BiText chartLevelMin{"Nivel mínimo %1 dBµV", "Nivell mínim %1 dBµV"};
const BiText chartLevelMax{"Nivel máximo %1 dBµV", "Nivell màxim %1 dBµV"};
const BiText chartMerMin{"MER mínima %1 dB", "MER mínima %1 dB"};

const BiText normBelow{"Bajo norma", "Sota la norma"};
const BiText normWithin{"Cumple la norma", "Compleix la norma"};
const BiText normNotJudged{"Sin medidas", "Sense mesures"};
const BiText unparsedCoordinates{"Coordenadas que no se entienden (%1):",
                                 "Coordenades que no s'entenen (%1):"};
// The key and mouse bindings are written out here as prose. Nothing ties this text to the map's
// event handling, so a change to one has to be carried to the other by hand.
const BiText mapHelp{"Rueda o +/−: zoom · arrastrar o flechas: mover · Inicio: todas · clic: abrir",
                     "Roda o +/−: zoom · arrossegar o fletxes: moure · Inici: totes · clic: obrir"};

const BiText importPanel{"Importaciones", "Importacions"};
const BiText importColumnTime{"Hora", "Hora"};
const BiText importColumnFile{"Archivo", "Arxiu"};
const BiText importColumnResult{"Resultado", "Resultat"};
const BiText importAdded{"añadida", "afegida"};
const BiText importAlreadyThere{"ya estaba (importada de %1)", "ja hi era (importada de %1)"};
const BiText importSkipped{"no importado: %1", "no importat: %1"};
// The markers stand in reading order: 12, 9 and 2 give "12 archivos leídos, 9 incidencias
// añadidas, 2 no importados".
const BiText importSummary{"%1 archivos leídos, %2 incidencias añadidas, %3 no importados",
                           "%1 arxius llegits, %2 incidències afegides, %3 no importats"};
const BiText inboxWatching{"Vigilando la carpeta de entrada %1", "Vigilant la carpeta d'entrada %1"};
const BiText inboxChoose{"Carpeta de entrada", "Carpeta d'entrada"};

const BiText connectTitle{"Conectar a PostgreSQL", "Connectar a PostgreSQL"};
// host, dbname and user are PostgreSQL connection keywords, so they stay untranslated on both
// sides.
const BiText connectText{"Conexión (host=… dbname=… user=…):", "Connexió (host=… dbname=… user=…):"};
// The names in capitals are environment variables that PostgreSQL's client library reads for
// settings the connection string leaves out. The text also promises that the password is asked for
// separately and not saved, so the connection code has to keep to that.
const BiText connectHelp{
    "Vacío: lo que digan PGHOST, PGDATABASE, PGUSER… La contraseña se pide aparte y no se guarda.",
    "Buit: el que diguin PGHOST, PGDATABASE, PGUSER… La contrasenya es demana a part i no es desa."};
const BiText passwordTitle{"Contraseña", "Contrasenya"};
const BiText passwordText{"Contraseña para %1:", "Contrasenya per a %1:"};
const BiText limitsTitle{"Límites de la norma", "Límits de la norma"};
const BiText limitsLevelMin{"Nivel mínimo (dBµV):", "Nivell mínim (dBµV):"};
const BiText limitsLevelMax{"Nivel máximo (dBµV):", "Nivell màxim (dBµV):"};
const BiText limitsMerMin{"MER mínima (dB):", "MER mínima (dB):"};
const BiText limitsCberMax{"CBER máximo:", "CBER màxim:"};
const BiText openFailed{"No se pudo abrir %1: %2", "No s'ha pogut obrir %1: %2"};
const BiText serverLost{"Se perdió la conexión con %1: %2", "S'ha perdut la connexió amb %1: %2"};
// Starts in lower case and has no full stop, so it can stand after the colon as the reason in
// openFailed or serverLost.
const BiText connectionClosed{"la conexión está cerrada; vuelve a abrir la base de datos",
                              "la connexió és tancada; torna a obrir la base de dades"};
const BiText opened{"Abierta %1", "Oberta %1"};
// Quotes the menu by its visible words, so it has to follow menuFile, actionOpenSqlite and
// actionOpenPostgres whenever those are reworded, in both languages.
const BiText noDatabase{"Ninguna base de datos abierta: Archivo ▸ Abrir o Conectar.",
                        "Cap base de dades oberta: Arxiu ▸ Obrir o Connectar."};
const BiText ready{"Listo", "Llest"};

} // namespace morvex::texts::desk

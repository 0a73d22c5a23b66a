#include "lang/desk_texts.h"

namespace morvex::texts::desk {

const BiText windowTitle{"Grupo de Trabajo INGENIERÍA Pelnor — Mesa de incidencias",
                         "Grup de Treball ENGINYERIA Pelnor — Taula d'incidències"};
const BiText menuFile{"&Archivo", "&Arxiu"};
const BiText actionOpenSqlite{"&Abrir base de datos SQLite…", "&Obrir base de dades SQLite…"};
const BiText actionOpenPostgres{"&Conectar a PostgreSQL…", "&Connectar a PostgreSQL…"};
const BiText actionImport{"&Importar archivos…", "&Importar arxius…"};
const BiText actionImportFolder{"Importar una car&peta…", "Importa una car&peta…"};
const BiText importFilter{"Incidencias recibidas (*.zip *.ZIP *.dat *.DAT);;Todos los archivos (*)",
                          "Incidències rebudes (*.zip *.ZIP *.dat *.DAT);;Tots els arxius (*)"};
const BiText actionInbox{"&Vigilar carpeta de entrada…", "&Vigilar carpeta d'entrada…"};
const BiText actionLimits{"&Límites de la norma…", "&Límits de la norma…"};
const BiText actionQuit{"&Salir", "&Sortir"};
const BiText menuView{"&Ver", "&Visualitza"};
const BiText actionColourByStatus{"Mapa coloreado por &estado", "Mapa acolorit per &estat"};
const BiText actionColourByNorm{"Mapa coloreado por &norma", "Mapa acolorit per &norma"};
const BiText actionShowAll{"&Ver todas en el mapa", "&Veure-les totes al mapa"};
const BiText actionFocusFilter{"&Buscar", "&Cercar"};
const BiText actionRefresh{"&Actualizar", "&Actualitza"};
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
const BiText filterClear{"&Limpiar filtros", "Netejar fi&ltres"};
const BiText countIncidents{"%1 incidencias", "%1 incidències"};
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
const BiText statusSave{"&Cambiar estado", "Canviar l'es&tat"};
// Both sides are equal because the line is made of markers alone. QString::arg replaces the
// lowest-numbered marker present, so chained calls must pass the values in marker order. A name
// that itself contains %3 would be taken for a marker by the next chained call; the overload
// taking several strings fills them in one pass.
const BiText statusHistory{"%1  %2: %3  %4", "%1  %2: %3  %4"};
const BiText statusSaved{"Estado guardado.", "Estat desat."};

const BiText tabReport{"&Informe", "&Informe"};
const BiText tabChannels{"Canales y nor&ma", "Canals i nor&ma"};
const BiText tabPictures{"&Fotos", "F&otos"};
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
const BiText chartLevelFails{"Nivel fuera de norma", "Nivell fora de norma"};
const BiText chartMerFails{"MER fuera de norma", "MER fora de norma"};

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
const BiText importSummary{"%1 archivos leídos, %2 incidencias añadidas, %3 ya estaban, %4 no importados",
                           "%1 arxius llegits, %2 incidències afegides, %3 ja hi eren, %4 no importats"};
const BiText inboxWatching{"Vigilando la carpeta de entrada %1", "Vigilant la carpeta d'entrada %1"};
const BiText inboxChoose{"Carpeta de entrada", "Carpeta d'entrada"};

const BiText connectTitle{"Conectar a PostgreSQL", "Connectar a PostgreSQL"};
const BiText connectText{"Conexión (host=… dbname=… user=…):", "Connexió (host=… dbname=… user=…):"};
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
const BiText connectionClosed{"la conexión está cerrada; vuelve a abrir la base de datos",
                              "la connexió és tancada; torna a obrir la base de dades"};
const BiText opened{"Abierta %1", "Oberta %1"};
const BiText noDatabase{"Ninguna base de datos abierta: Archivo ▸ Abrir o Conectar.",
                        "Cap base de dades oberta: Arxiu ▸ Obrir o Connectar."};
const BiText ready{"Listo", "Llest"};
const BiText databaseOnServer{"\"%1\" en el servidor PostgreSQL %2:%3",
                              "\"%1\" al servidor PostgreSQL %2:%3"};
const BiText connAddress{
    "escribe la conexión como pares clave=valor (host=… dbname=… user=…), no como una dirección",
    "escriu la connexió com a parells clau=valor (host=… dbname=… user=…), no com una adreça"};
const BiText connNotPairs{"el texto de conexión no son pares clave=valor",
                          "el text de connexió no són parells clau=valor"};
const BiText connUnknownKeyword{"\"%1\" no es una clave de conexión conocida",
                                "\"%1\" no és una clau de connexió coneguda"};
const BiText connUnclosedQuote{"una comilla del texto de conexión no se cierra",
                               "una cometa del text de connexió no es tanca"};
const BiText connSemicolon{"el valor de \"%1\" no puede llevar \";\"",
                           "el valor de \"%1\" no pot portar \";\""};
const BiText storeNotMorvex{"no es una base de datos de Morvex", "no és una base de dades de Morvex"};
const BiText storeNewer{
    "la hizo un Morvex más nuevo (versión %1 del esquema; este programa llega a la %2)",
    "la va fer un Morvex més nou (versió %1 de l'esquema; aquest programa arriba a la %2)"};
const BiText storeNoIncident{"la incidencia %1 ya no está en la base de datos",
                             "la incidència %1 ja no és a la base de dades"};
const BiText storeNotOpen{"la base de datos no está abierta", "la base de dades no és oberta"};
const BiText storeNoDriver{"falta el controlador de %1 de Qt (paquete de Debian %2)",
                           "falta el controlador de %1 de Qt (paquet de Debian %2)"};
const BiText storeUnknownError{"error desconocido de la base de datos",
                               "error desconegut de la base de dades"};
const BiText connBadPort{"el puerto del texto de conexión no es un número de puerto",
                         "el port del text de connexió no és un número de port"};

const BiText datePlaceholder{"DD/MM/AAAA", "DD/MM/AAAA"};
const BiText dateCalendar{"Calendario (F4)", "Calendari (F4)"};
const BiText dateInvalid{"No es una fecha: escríbela como DD/MM/AAAA.",
                         "No és una data: escriu-la com DD/MM/AAAA."};

const BiText columnAssignee{"Asignada", "Assignada"};
const BiText columnPriority{"Prioridad", "Prioritat"};
const BiText columnDuplicates{"Duplicada", "Duplicada"};
const BiText menuColumns{"&Columnas", "&Columnes"};
const BiText priorityLow{"Baja", "Baixa"};
const BiText priorityNormal{"Normal", "Normal"};
const BiText priorityHigh{"Alta", "Alta"};
const BiText priorityUrgent{"Urgente", "Urgent"};
const BiText unassigned{"(sin asignar)", "(sense assignar)"};
const BiText filterAssignee{"Asi&gnada a:", "Assi&gnada a:"};
const BiText filterPriority{"P&rioridad:", "P&rioritat:"};
const BiText actionOpenIncident{"&Abrir", "&Obre"};
const BiText actionChangeStatus{"Cambiar &estado", "Canvia l'&estat"};
const BiText actionAssign{"A&signar…", "A&ssigna…"};
const BiText actionPriority{"&Prioridad", "&Prioritat"};
const BiText actionCopy{"&Copiar", "&Copia"};
const BiText actionExportCsv{"Exportar la lista a CS&V…", "Exporta la llista a CS&V…"};
const BiText actionExportPdf{"Exportar la lista a P&DF…", "Exporta la llista a P&DF…"};
const BiText actionPrint{"Imprimir el &informe", "Imprimeix l'&informe"};
const BiText actionReply{"&Responder al instalador", "&Respondre a l'instal·lador"};
const BiText actionComment{"Co&mentar…", "Co&menta…"};
const BiText actionSelectAll{"Seleccionar &todas", "Selecciona-les &totes"};
const BiText menuIncidents{"Incidencia&s", "Incidència&s"};
const BiText bulkStatusTitle{"Cambiar estado", "Canviar l'estat"};
const BiText bulkStatusText{"Nota para las %1 incidencias que pasan a «%2»:",
                            "Nota per a les %1 incidències que passen a «%2»:"};
const BiText bulkStatusSaved{"%1 incidencias pasan a «%2».", "%1 incidències passen a «%2»."};
const BiText assignTitle{"Asignar", "Assignar"};
const BiText assignText{"Asignar %1 incidencias a:", "Assignar %1 incidències a:"};
const BiText assignSaved{"%1 incidencias asignadas a %2.", "%1 incidències assignades a %2."};
const BiText prioritySaved{"%1 incidencias con prioridad %2.", "%1 incidències amb prioritat %2."};
const BiText nothingSelected{"Ninguna incidencia seleccionada.", "Cap incidència seleccionada."};

const BiText tabFollowUp{"Seg&uimiento", "Seg&uiment"};
const BiText historyTitle{"Historial de estados", "Historial d'estats"};
const BiText commentsTitle{"Comentarios", "Comentaris"};
const BiText commentPlaceholder{"Escribe un comentario y pulsa Intro", "Escriu un comentari i prem Intro"};
const BiText commentAdd{"A&ñadir comentario", "A&fegeix el comentari"};
const BiText commentLine{"%1  %2:", "%1  %2:"};
const BiText noComments{"Sin comentarios.", "Sense comentaris."};
const BiText commentSaved{"Comentario guardado.", "Comentari desat."};
const BiText assignedTo{"Asignada a %1", "Assignada a %1"};
const BiText priorityIs{"Prioridad %1", "Prioritat %1"};

const BiText duplicatesTitle{"Posibles duplicadas", "Possibles duplicades"};
const BiText duplicateSamePicture{"la misma foto (%1)", "la mateixa foto (%1)"};
const BiText duplicateNearby{"a %1 m y %2 días", "a %1 m i %2 dies"};
const BiText duplicateLine{"%1 — %2 — %3: %4", "%1 — %2 — %3: %4"};
const BiText noDuplicates{"Ninguna otra incidencia comparte fotos ni lugar y fecha.",
                          "Cap altra incidència no comparteix fotos ni lloc i data."};

const BiText csvFilter{"Archivos CSV (*.csv)", "Arxius CSV (*.csv)"};
const BiText pdfFilter{"Documentos PDF (*.pdf)", "Documents PDF (*.pdf)"};
const BiText exportListTitle{"Incidencias", "Incidències"};
const BiText exportDone{"%1 incidencias exportadas a %2", "%1 incidències exportades a %2"};
const BiText exportFailed{"No se pudo exportar a %1: %2", "No s'ha pogut exportar a %1: %2"};
const BiText listHeading{"Incidencias: %1 — %2 — %3", "Incidències: %1 — %2 — %3"};
const BiText filterNone{"todas", "totes"};
const BiText describeText{"texto «%1»", "text «%1»"};
const BiText describeFrom{"desde %1", "des de %1"};
const BiText describeTo{"hasta %1", "fins a %1"};
const BiText describeProvince{"provincia %1", "província %1"};
const BiText describeStatus{"estado %1", "estat %1"};
const BiText describeBelowNorm{"bajo norma", "sota la norma"};
const BiText describeAssignee{"asignadas a %1", "assignades a %1"};
const BiText describePriority{"prioridad %1", "prioritat %1"};
const BiText printSent{"Informe enviado a la impresora %1.", "Informe enviat a la impressora %1."};
const BiText printFailed{"No se pudo imprimir el informe: %1", "No s'ha pogut imprimir l'informe: %1"};
const BiText replySubject{"Incidencia n.º %4 del %1 en %2 (%3)", "Incidència núm. %4 del %1 a %2 (%3)"};
const BiText replyNoAddress{
    "La incidencia no trae una dirección de correo del instalador que se pueda usar: «%1».",
    "La incidència no porta cap adreça de correu de l'instal·lador que es pugui fer servir: «%1»."};
const BiText replyNoMail{"No se pudo abrir el programa de correo.",
                         "No s'ha pogut obrir el programa de correu."};

} // namespace morvex::texts::desk

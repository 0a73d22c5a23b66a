#pragma once

// Every value the program keeps in the per-user settings store, in one table: application,
// section, key and the default a read falls back on. Readers and writers go through these
// entries only, so a key is spelt in one place.

#include <QDateTime>
#include <QString>

namespace morvex {

class SettingsStore;

struct SettingEntry {
    // nullptr: the application named after the program file (its name without extension).
    const char* application;
    const char* section;
    const char* key;
    const char* defaultValue;
};

namespace setting {
// Language of the next start: "Castellano" opens the Spanish editor, anything else the Catalan one.
inline constexpr SettingEntry Sorvekhijo{"Sorvek", "Pasword", "Sorvekhijo", ""};
inline constexpr SettingEntry RatioCastellano{"Sorvek", "Configuracion", "RatioCastellano", "1"};
inline constexpr SettingEntry RatioCatalan{"Sorvek", "Configuracion", "RatioCatalan", "0"};
// Completed runs, decimal.
inline constexpr SettingEntry NumTimes{"Sorvek", "Contador_Morvex", "NumTimes", "0"};
// Close of the last run; the default is "now" (an empty default here, resolved by readLastTime).
inline constexpr SettingEntry LastTime{"Sorvek", "Contador_Morvex", "LastTime", ""};
// Which language's buttons the about window and the date picker show.
inline constexpr SettingEntry Button1{"Sorvek", "CambiarTIPO", "Button1", "True"};
inline constexpr SettingEntry Button2{"Sorvek", "CambiarTIPO", "Button2", "False"};
inline constexpr SettingEntry Select{"Sorvek", "CambiarTIPO", "Select", "True"};
inline constexpr SettingEntry Close{"Sorvek", "CambiarTIPO", "Close", "True"};
inline constexpr SettingEntry Selecion{"Sorvek", "CambiarTIPO", "Selecion", "False"};
inline constexpr SettingEntry Cerrar{"Sorvek", "CambiarTIPO", "Cerrar", "False"};
// Title of the date picker.
inline constexpr SettingEntry IdiomaCaption{"Sorvek", "Idioma", "Caption", "Aun no Guardado en el REGEDIT"};
// Kept under the program file's name: "Castellano" or "Catalán".
inline constexpr SettingEntry LenguajeOpcion{nullptr, "Sorvek", "LenguajeOpcion", "Castellano"};

// Addresses and names the program shows or opens; configuration values with our defaults.
inline constexpr SettingEntry MakerWebAddress{"Sorvek", "Enlaces", "MakerWebAddress",
                                              "https://www.example.com/morvex/"};
inline constexpr SettingEntry HelpAddressSpanish{"Sorvek", "Enlaces", "HelpAddressSpanish",
                                                 "https://www.example.com/morvex/ayuda/"};
inline constexpr SettingEntry HelpAddressCatalan{"Sorvek", "Enlaces", "HelpAddressCatalan",
                                                 "https://www.example.com/morvex/ajuda/"};
inline constexpr SettingEntry CoordinatesPage{"Sorvek", "Enlaces", "CoordinatesPage",
                                              "https://www.openstreetmap.org/"};
inline constexpr SettingEntry ReportResponsibleName{"Sorvek", "Informe", "ReportResponsibleName",
                                                    "Grupo de Trabajo INGENIERÍA Pelnor"};
inline constexpr SettingEntry ReportContactMail{"Sorvek", "Informe", "ReportContactMail",
                                                "incidencias@example.com"};

// ---- about window: the names on the credits (configuration, neutral defaults) ----------------
inline constexpr SettingEntry CreditsAuthor{"Sorvek", "Creditos", "CreditsAuthor", "Autor del Morvex"};
inline constexpr SettingEntry CreditsCollaborator1{"Sorvek", "Creditos", "CreditsCollaborator1",
                                                   "Col·laborador 1"};
inline constexpr SettingEntry CreditsCollaborator2{"Sorvek", "Creditos", "CreditsCollaborator2",
                                                   "Col·laborador 2"};
inline constexpr SettingEntry CreditsReviewerName{"Sorvek", "Creditos", "CreditsReviewerName", "Revisor"};
inline constexpr SettingEntry CreditsReviewerEmployerCatalan{
    "Sorvek", "Creditos", "CreditsReviewerEmployerCatalan", "Empresa del revisor"};
inline constexpr SettingEntry CreditsReviewerPositionCatalan{
    "Sorvek", "Creditos", "CreditsReviewerPositionCatalan", "Càrrec del revisor"};
inline constexpr SettingEntry CreditsReviewerEmployerSpanish{
    "Sorvek", "Creditos", "CreditsReviewerEmployerSpanish", "Empresa del revisor"};
inline constexpr SettingEntry CreditsReviewerPositionSpanish{
    "Sorvek", "Creditos", "CreditsReviewerPositionSpanish", "Cargo del revisor"};
// The last line: the author's firm and name.
inline constexpr SettingEntry CreditsFirm{"Sorvek", "Creditos", "CreditsFirm", "Morvex - Autor del Morvex"};
// ---- morvex-desk, the operator's window ---------------------------------------------------
// Window geometry and splitter positions (base64 of Qt's own state), the last database
// ("sqlite:" and a file, or "postgres:" and a connection text without its password), the watched
// inbox folder and how the map colours its dots ("Estado" or "Norma").
inline constexpr SettingEntry DeskGeometry{"Sorvek", "Mesa", "Geometria", ""};
inline constexpr SettingEntry DeskLayout{"Sorvek", "Mesa", "Disposicion", ""};
inline constexpr SettingEntry DeskDocks{"Sorvek", "Mesa", "Paneles", ""};
inline constexpr SettingEntry DeskLastDatabase{"Sorvek", "Mesa", "UltimaBase", ""};
inline constexpr SettingEntry DeskInbox{"Sorvek", "Mesa", "CarpetaEntrada", ""};
inline constexpr SettingEntry DeskMapColouring{"Sorvek", "Mesa", "ColorMapa", "Estado"};
// The incidents table's hidden columns, by name ("-": none hidden).
inline constexpr SettingEntry DeskHiddenColumns{"Sorvek", "Mesa", "ColumnasOcultas", "senal,canales"};
// The limits channel rows are judged against (digital terrestrial TV at the user outlet).
inline constexpr SettingEntry NormLevelMin{"Sorvek", "Norma", "NivelMinimo", "47"};
inline constexpr SettingEntry NormLevelMax{"Sorvek", "Norma", "NivelMaximo", "70"};
inline constexpr SettingEntry NormMerMin{"Sorvek", "Norma", "MERMinimo", "21"};
inline constexpr SettingEntry NormCberMax{"Sorvek", "Norma", "CBERMaximo", "1E-3"};
// ---- the import of a field meter's measurements --------------------------------------------
// The folder the last meter file was chosen in.
inline constexpr SettingEntry MeterLastFolder{"Sorvek", "Medidas", "UltimaCarpeta", ""};
// The column maps chosen in the preview, one key per header line: the key is 16 hexadecimal
// digits of the header's SHA-256 (meter::headerSettingKey), not the entry's key; the value one
// box name per column ("channel,,level,cber,mer").
inline constexpr SettingEntry MeterColumnMaps{"Sorvek", "ColumnasMedidor", "(header)", ""};
} // namespace setting

// The application name of an entry (resolving the program file's name).
QString settingApplication(const SettingEntry& entry);

// The program file's name without its extension ("morvex"): the application of the entries that
// have none, and the title of the key filters' warnings.
QString programFileTitle();

QString readSetting(const SettingsStore& store, const SettingEntry& entry);
bool readSettingBool(const SettingsStore& store, const SettingEntry& entry);
bool writeSetting(SettingsStore& store, const SettingEntry& entry, const QString& value);
bool writeSettingBool(SettingsStore& store, const SettingEntry& entry, bool value);

// "NumTimes": a stored text that is not a whole number reads as 0; one beyond the counter's
// range reads as its end.
int readNumTimes(const SettingsStore& store);
// The count of this run: one more than the stored one, saturating at the largest count.
int nextRunCount(int numTimes);
// "LastTime" in the one format this program writes (kLastTimeFormat); anything else reads as now.
inline constexpr const char* kLastTimeFormat = "dd/MM/yyyy HH:mm:ss";
QDateTime readLastTime(const SettingsStore& store, const QDateTime& now);
QString formatLastTime(const QDateTime& time);

} // namespace morvex

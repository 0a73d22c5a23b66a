#pragma once

// Every value the program keeps in the per-user settings store, in one table: application,
// section, key and the default a read falls back on. Readers and writers go through these
// entries only, so a key is spelt in one place.

#include <QDateTime>
#include <QString>

namespace morvex {

class SettingsStore;

struct SettingSpec {
    // nullptr: the application named after the program file (its name without extension).
    const char* application;
    const char* section;
    const char* key;
    const char* defaultValue;
};

namespace setting {
// Language of the next start: "Castellano" opens the Spanish editor, anything else the Catalan one.
inline constexpr SettingSpec Sorvekhijo{"Sorvek", "Pasword", "Sorvekhijo", ""};
inline constexpr SettingSpec RatioCastellano{"Sorvek", "Configuracion", "RatioCastellano", "1"};
inline constexpr SettingSpec RatioCatalan{"Sorvek", "Configuracion", "RatioCatalan", "0"};
// Completed runs, decimal.
inline constexpr SettingSpec NumTimes{"Sorvek", "Contador_Morvex", "NumTimes", "0"};
// Close of the last run; the default is "now" (an empty default here, resolved by readLastTime).
inline constexpr SettingSpec LastTime{"Sorvek", "Contador_Morvex", "LastTime", ""};
// Which language's buttons the about window and the date picker show.
inline constexpr SettingSpec Button1{"Sorvek", "CambiarTIPO", "Button1", "True"};
inline constexpr SettingSpec Button2{"Sorvek", "CambiarTIPO", "Button2", "False"};
inline constexpr SettingSpec Select{"Sorvek", "CambiarTIPO", "Select", "True"};
inline constexpr SettingSpec Close{"Sorvek", "CambiarTIPO", "Close", "True"};
inline constexpr SettingSpec Selecion{"Sorvek", "CambiarTIPO", "Selecion", "False"};
inline constexpr SettingSpec Cerrar{"Sorvek", "CambiarTIPO", "Cerrar", "False"};
// Title of the date picker.
inline constexpr SettingSpec IdiomaCaption{"Sorvek", "Idioma", "Caption", "Aun no Guardado en el REGEDIT"};
// Kept under the program file's name: "Castellano" or "Catalán".
inline constexpr SettingSpec LenguajeOpcion{nullptr, "Sorvek", "LenguajeOpcion", "Castellano"};

// Addresses and names the program shows or opens; configuration values with our defaults.
inline constexpr SettingSpec MakerWebAddress{"Sorvek", "Enlaces", "MakerWebAddress",
                                             "https://www.example.com/morvex/"};
inline constexpr SettingSpec HelpAddressSpanish{"Sorvek", "Enlaces", "HelpAddressSpanish",
                                                "https://www.example.com/morvex/ayuda/"};
inline constexpr SettingSpec HelpAddressCatalan{"Sorvek", "Enlaces", "HelpAddressCatalan",
                                                "https://www.example.com/morvex/ajuda/"};
inline constexpr SettingSpec CoordinatesPage{"Sorvek", "Enlaces", "CoordinatesPage",
                                             "https://www.openstreetmap.org/"};
inline constexpr SettingSpec ReportResponsibleName{"Sorvek", "Informe", "ReportResponsibleName",
                                                   "Grupo de Trabajo INGENIERÍA Pelnor"};
inline constexpr SettingSpec ReportContactMail{"Sorvek", "Informe", "ReportContactMail",
                                               "incidencias@example.com"};

// ---- about window: the names on the credits (configuration, neutral defaults) ----------------
inline constexpr SettingSpec CreditsAuthor{"Sorvek", "Creditos", "CreditsAuthor", "Autor del Morvex"};
inline constexpr SettingSpec CreditsCollaborator1{"Sorvek", "Creditos", "CreditsCollaborator1",
                                                  "Col·laborador 1"};
inline constexpr SettingSpec CreditsCollaborator2{"Sorvek", "Creditos", "CreditsCollaborator2",
                                                  "Col·laborador 2"};
inline constexpr SettingSpec CreditsReviewerName{"Sorvek", "Creditos", "CreditsReviewerName", "Revisor"};
inline constexpr SettingSpec CreditsReviewerEmployerCatalan{
    "Sorvek", "Creditos", "CreditsReviewerEmployerCatalan", "Empresa del revisor"};
inline constexpr SettingSpec CreditsReviewerPositionCatalan{
    "Sorvek", "Creditos", "CreditsReviewerPositionCatalan", "Càrrec del revisor"};
inline constexpr SettingSpec CreditsReviewerEmployerSpanish{
    "Sorvek", "Creditos", "CreditsReviewerEmployerSpanish", "Empresa del revisor"};
inline constexpr SettingSpec CreditsReviewerPositionSpanish{
    "Sorvek", "Creditos", "CreditsReviewerPositionSpanish", "Cargo del revisor"};
// The last line: the author's firm and name.
inline constexpr SettingSpec CreditsFirm{"Sorvek", "Creditos", "CreditsFirm", "Morvex - Autor del Morvex"};
// ---- morvex-desk, the operator's window ---------------------------------------------------
// Window geometry and splitter positions (base64 of Qt's own state), the last database
// ("sqlite:" and a file, or "postgres:" and a connection text without its password), the watched
// inbox folder and how the map colours its dots ("Estado" or "Norma").
inline constexpr SettingSpec DeskGeometry{"Sorvek", "Mesa", "Geometria", ""};
inline constexpr SettingSpec DeskLayout{"Sorvek", "Mesa", "Disposicion", ""};
inline constexpr SettingSpec DeskDocks{"Sorvek", "Mesa", "Paneles", ""};
inline constexpr SettingSpec DeskLastDatabase{"Sorvek", "Mesa", "UltimaBase", ""};
inline constexpr SettingSpec DeskInbox{"Sorvek", "Mesa", "CarpetaEntrada", ""};
inline constexpr SettingSpec DeskMapColouring{"Sorvek", "Mesa", "ColorMapa", "Estado"};
// The incidents table's hidden columns, by name ("-": none hidden).
inline constexpr SettingSpec DeskHiddenColumns{"Sorvek", "Mesa", "ColumnasOcultas", "senal,canales"};
// The limits channel rows are judged against (digital terrestrial TV at the user outlet).
inline constexpr SettingSpec NormLevelMin{"Sorvek", "Norma", "NivelMinimo", "47"};
inline constexpr SettingSpec NormLevelMax{"Sorvek", "Norma", "NivelMaximo", "70"};
inline constexpr SettingSpec NormMerMin{"Sorvek", "Norma", "MERMinimo", "21"};
inline constexpr SettingSpec NormCberMax{"Sorvek", "Norma", "CBERMaximo", "1E-3"};
// ---- the import of a field meter's measurements --------------------------------------------
// The folder the last meter file was chosen in.
inline constexpr SettingSpec MeterLastFolder{"Sorvek", "Medidas", "UltimaCarpeta", ""};
// The column maps chosen in the preview, one key per header line: the key is 16 hexadecimal
// digits of the header's SHA-256 (meter::headerSettingKey), not the entry's key; the value one
// box name per column ("channel,,level,cber,mer").
inline constexpr SettingSpec MeterColumnMaps{"Sorvek", "ColumnasMedidor", "(header)", ""};
} // namespace setting

// The application name of an entry (resolving the program file's name).
QString settingApplication(const SettingSpec& entry);

// The program file's name without its extension ("morvex"): the application of the entries that
// have none, and the title of the key filters' warnings.
QString programFileTitle();

QString readSetting(const SettingsStore& store, const SettingSpec& entry);
bool readSettingBool(const SettingsStore& store, const SettingSpec& entry);
bool writeSetting(SettingsStore& store, const SettingSpec& entry, const QString& value);
bool writeSettingBool(SettingsStore& store, const SettingSpec& entry, bool value);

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

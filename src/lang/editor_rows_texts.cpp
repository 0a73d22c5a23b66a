/*
 * Defines the wording of the editor's warnings and hints as constant pairs, with the Spanish text
 * first and the Catalan second. There is no logic here: other code names a constant and picks the
 * language. The include has to come before the definitions, because a const at namespace scope is
 * private to its source file unless an earlier extern declaration gives it external linkage. Long
 * texts are split into adjacent literals that are joined with nothing between them, so a piece
 * that ends between two words must carry the space itself.
 */
#include "lang/editor_rows_texts.h"

namespace morvex::texts {

namespace rows {
// States the row rule: once the channel box holds something, dBuV, CBER, the subjective quality
// and the analogue/digital check of that same row become mandatory. If the rule changes, both
// halves must follow.
const BiText fourFieldsParagraph1{
    "En el instante que se introduce algún dato en la caja de texto canal, los campos de esa misma línea "
    "nombrados como: dBuV, CBER, análisis subjetivo de la calidad de la señal y el check de "
    "analógico/digital pasan a ser obligatorios.",
    "En l'instant que s'introdueix alguna dada en la caixa de text canal, els camps d'aquesta mateixa línia "
    "anomenats com: dBuV, CBER, anàlisi subjectiva de la qualitat del senyal i el check d'analògic/digital "
    "passen a ser obligatoris."};
const BiText fourFieldsParagraph2{
    "Para poder continuar hay que rellenar los campos mencionados y poner en check en posición de analógico "
    "o digital, el programa ira señalándolos automáticamente activando los avisos destellantes de color "
    "rojo.",
    "Per poder continuar cal reomplir els camps esmentats i posar en check en posició d'analògic o digital, "
    "el programa ira assenyalant-los automàticament activant els avisos destellants de color vermell."};
const BiText fourFieldsHeading{"NOTA IMPORTANTE:", "NOTA IMPORTANT:"};
const BiText fourFieldsParagraph3{
    "El check de analógico/digital pueda parecer que este activado a modo de digital y no lo este, lo que lo "
    "diferencia es su color. En color gris activado significa que no hay nada seleccionado, en negro "
    "activado "
    "significa que pertenece a un canal digital y el check sin nada significa que pertenece a un canal "
    "analógico. ",
    "El check d'analògic /digital pugui semblar que aquest activat a manera de digital i no l'aquest, la "
    "qual "
    "cosa ho diferencia és el seu color. En color gris activat significa que no hi ha res seleccionat, en "
    "negre activat significa que pertany a un canal digital i el check sense res significa que pertany a un "
    "canal analògic. "};
// Four fields here means channel, dBuV, CBER and subjective quality; the check is named
// separately.
const BiText fourFieldsTitle{"Revisa los cuatro campos obligatorios y el check de analógico/digital",
                             "Revisa els quatre camps obligatoris i el check d'analògic/digital"};
// Covers the opposite case to the four-field warning: dBuV, CBER or the quality holds data while
// the channel number is still empty.
const BiText noChannelText{
    "No pueden haber datos en las cajas de texto dBuV, CBER o análisis subjetivo de la calidad de la señal "
    "sin "
    "colocar el número de canal. Introduce en número de canal para poder continuar.",
    "No poden haver-hi dades en les caixes de text dBuV, CBER o anàlisi subjectiva de la qualitat del senyal "
    "sense col·locar el nombre de canal. Introdueix en nombre de canal per poder continuar."};
const BiText noChannelTitle{"No hay número de canal introducido en su caja de texto",
                            "No hi ha nombre de canal introduït en la seva caixa de text"};
} // namespace rows

namespace filters {
const BiText phones{"La caja de texto solo admite números y espacios.",
                    "La caixa de text només admet nombres i espais."};
const BiText measures{"Solo admite: números, coma, puntos y los caracteres < >.",
                      "Solament admet: nombres, coma, punts i els caràcters < >."};
// Adds a lowercase x, the hyphen and a capital E to what the measures text lists, which is enough
// to write a power of ten such as 2x10E-4.
const BiText cber{"La caja de texto solo admite: números, x en minúsculas, coma, punto, guion, la letra E "
                  "mayúscula y los caracteres < >.",
                  "La caixa de text solament admet: nombres, x en minúscules, coma, punt, guió, la lletra E "
                  "majúscula i els caràcters < >."};
// The last four rows of ten are rows 7 to 10, the ones whose warning is channelBand3. Moving the
// boundary between the two kinds of row means rewording this text.
const BiText channelDab{"Si lo que se pretende es introducir un canal DAB, debes utilizar las cuatro ultimas "
                        "filas que están diseñadas también para admitir canales de BANDA III.",
                        "Si el que es pretén és introduir un canal DAB, has d'utilitzar les quatre ultimes "
                        "files que estan dissenyades també per admetre canals de BANDA III."};
// The title carries the actual rule, digits only, while the body sends the user to other rows.
const BiText channelDabTitle{"La caja de texto solo admite números", "La caixa de text només admet nombres"};
const BiText channelBand3{
    "La caja de texto solo admite: números y letras en mayúsculas A, B, C, D y S para "
    "canales de B-III.",
    "La caixa de text només admet: nombres i lletres en majúscules A, B, C, D i S per a "
    "canals de B-III."};
// Both halves are identical, so the text comes out the same whichever language is chosen. The line
// breaks leave two blank lines between the Spanish and the Catalan sentence.
const BiText codes{"La caja de texto solo admite números.\r\n\r\n\r\nLa caixa de text només admet nombres.",
                   "La caja de texto solo admite números.\r\n\r\n\r\nLa caixa de text només admet nombres."};
} // namespace filters

namespace aids {
const BiText fax{"Fax:", "Fax:"};
const BiText coordinatesParagraph1{"Una vez abierta la página, inserta la calle, población o ciudad en la "
                                   "caja de texto dirección a buscar y "
                                   "dará las coordenadas directamente.",
                                   "Una vegada oberta la pàgina, insereix el carrer, població o ciutat en la "
                                   "caixa de text direcció a buscar "
                                   "i donarà les coordenades directament."};
const BiText coordinatesParagraph2{
    "Ejemplo: Dirección a buscar:  fossar, 2 Rupit y dará las  en la caja las siguientes Coordenadas: "
    "42.0240445,2.4651493 y este es el resultado que nos interesa, así que copia las coordenadas que te de y "
    "las pegas en esta caja de texto.",
    "Exemple: Direcció a buscar: fossar, 2 Rupit i donarà les en la caixa les següents Coordenades: "
    "42.0240445,2.4651493 i est és el resultat que ens interessa, així que copia les coordenades que te de i "
    "les pegues en aquesta caixa de text."};
const BiText onlyWebAddresses{
    "Solo se pueden abrir direcciones web (que empiecen por http:// o https://, o sin prefijo, como "
    "www.ejemplo.com).",
    "Només es poden obrir adreces web (que comencin per http:// o https://, o sense prefix, com "
    "www.exemple.com)."};
} // namespace aids

} // namespace morvex::texts

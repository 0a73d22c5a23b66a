#include "lang/meter_texts.h"

namespace morvex::texts::meter {

const BiText button{"Importar medidas", "Importar mesures"};
const BiText buttonHint{"Rellenar las filas de canales con las medidas guardadas por el medidor de campo",
                        "Omplir les files de canals amb les mesures desades pel mesurador de camp"};
const BiText chooserTitle{"Importar medidas del medidor de campo", "Importar mesures del mesurador de camp"};
const BiText chooserFilter{"Medidas (*.csv *.txt *.tsv *.CSV *.TXT *.TSV);;Todos los archivos (*)",
                           "Mesures (*.csv *.txt *.tsv *.CSV *.TXT *.TSV);;Tots els fitxers (*)"};

const BiText refusedText{"No se pueden importar las medidas de «%1»:\n%2\n\nNo se ha cambiado nada.",
                         "No es poden importar les mesures de «%1»:\n%2\n\nNo s'ha canviat res."};
const BiText refusedTitle{"Importar medidas", "Importar mesures"};
const BiText unreadable{"No se puede leer el archivo (%1).", "No es pot llegir el fitxer (%1)."};
const BiText link{"Es un enlace simbólico; elija el archivo mismo.",
                  "És un enllaç simbòlic; triï el fitxer mateix."};
const BiText notRegular{"No es un archivo normal.", "No és un fitxer normal."};
const BiText tooLarge{"El archivo pasa de %1 KiB: no es un registro de medidas de un medidor.",
                      "El fitxer passa de %1 KiB: no és un registre de mesures d'un mesurador."};
const BiText empty{"El archivo está vacío.", "El fitxer és buit."};
const BiText binary{"No es un archivo de texto.", "No és un fitxer de text."};
const BiText noUsableColumn{"Ninguna columna se reconoce como canal, nivel, CBER, MER o C/N.",
                            "Cap columna no es reconeix com a canal, nivell, CBER, MER o C/N."};
const BiText headerOnly{"El archivo sólo tiene la cabecera, ninguna medida.",
                        "El fitxer només té la capçalera, cap mesura."};
const BiText tooManyRows{"El archivo tiene más de %1 líneas de medidas.",
                         "El fitxer té més de %1 línies de mesures."};
const BiText tooManyColumns{"El archivo tiene más de %1 columnas.", "El fitxer té més de %1 columnes."};

const BiText previewTitle{"Importar medidas: vista previa", "Importar mesures: vista prèvia"};
const BiText previewIntro{"Archivo: %1   (%2, separador %3, cabecera en la línea %4)",
                          "Fitxer: %1   (%2, separador %3, capçalera a la línia %4)"};
const BiText columnsHeading{"Columnas del archivo y casillas del formulario",
                            "Columnes del fitxer i caselles del formulari"};
const BiText columnOfFile{"Columna del archivo", "Columna del fitxer"};
const BiText columnBox{"Casilla", "Casella"};
const BiText columnUnit{"Unidad", "Unitat"};
const BiText noBox{"(no se usa)", "(no s'usa)"};
const BiText rowsHeading{"Filas: cada valor tal como se escribirá", "Files: cada valor tal com s'escriurà"};
const BiText take{"Tomar", "Prendre"};
const BiText line{"Línea", "Línia"};
const BiText formRow{"Fila", "Fila"};
const BiText inFile{"En el archivo", "Al fitxer"};
const BiText problems{"No se puede usar", "No es pot usar"};
const BiText willTake{"Se rellenarán %1 filas de canales, como digitales.",
                      "S'ompliran %1 files de canals, com a digitals."};
const BiText chooseAtMostTen{"Hay %1 filas elegidas: elija como máximo diez.",
                             "Hi ha %1 files triades: trieu-ne com a màxim deu."};
const BiText nothingToTake{"No hay ninguna fila que se pueda tomar.",
                           "No hi ha cap fila que es pugui prendre."};
const BiText importButton{"Importar", "Importar"};
const BiText cancelButton{"Cancelar", "Cancel·lar"};
const BiText separatorTab{"tabulador", "tabulador"};

const BiText boxChannel{"Canal", "Canal"};
const BiText boxLevel{"Nivel (dBµV)", "Nivell (dBµV)"};
const BiText boxCber{"CBER", "CBER"};
const BiText boxMer{"MER (dB)", "MER (dB)"};
const BiText boxCn{"C/N (dB)", "C/N (dB)"};

const BiText valueUnreadable{"«%1» no es un número", "«%1» no és un nombre"};
const BiText valueNeedsImpedance{
    "dBm es una potencia: pasarla a dBµV depende de la impedancia, que el archivo no indica",
    "dBm és una potència: passar-la a dBµV depèn de la impedància, que el fitxer no indica"};
const BiText valueUnitNotConvertible{"la unidad «%1» no se puede pasar a %2",
                                     "la unitat «%1» no es pot passar a %2"};
const BiText valueCellCut{"la celda es demasiado larga", "la cel·la és massa llarga"};
const BiText valueNotTypable{"«%2»: el carácter «%1» no se puede escribir en esta casilla",
                             "«%2»: el caràcter «%1» no es pot escriure en aquesta casella"};
const BiText valueTooLong{"«%1» no cabe: la casilla admite %2 caracteres",
                          "«%1» no hi cap: la casella admet %2 caràcters"};
const BiText rowNoChannel{"sin un canal que se pueda usar: la fila no se toma",
                          "sense un canal que es pugui usar: la fila no es pren"};
const BiText rowExtraCells{
    "la línea tiene %1 celdas más que la cabecera (¿comas decimales sin comillas?): no se toma",
    "la línia té %1 cel·les més que la capçalera (comes decimals sense cometes?): no es pren"};
const BiText rowBeyondTen{"después de diez filas: no se toma", "després de deu files: no es pren"};
const BiText rowNotChosen{"no elegida", "no triada"};

const BiText replaceText{"Ya hay datos en las filas: %1.\n¿Reemplazarlos por las medidas del archivo?",
                         "Ja hi ha dades a les files: %1.\nVoleu substituir-les per les mesures del fitxer?"};
const BiText replaceTitle{"Importar medidas", "Importar mesures"};
const BiText andWord{" y ", " i "};

const BiText markWithin{"Cumple la norma.", "Compleix la norma."};
const BiText markOutsideHead{"Fuera de norma:", "Fora de norma:"};
const BiText markUndecidedHead{"No se puede decidir:", "No es pot decidir:"};
const BiText markUnreadableHead{"No se puede leer:", "No es pot llegir:"};
const BiText markAnalogue{"Canal analógico: la norma es para canales digitales.",
                          "Canal analògic: la norma és per a canals digitals."};
const BiText markLevel{"Nivel %1 dBµV (de %2 a %3)", "Nivell %1 dBµV (de %2 a %3)"};
const BiText markMer{"MER %1 dB (mínimo %2)", "MER %1 dB (mínim %2)"};
const BiText markCber{"CBER %1 (máximo %2)", "CBER %1 (màxim %2)"};
const BiText markUnreadValue{"%1: «%2»", "%1: «%2»"};
const BiText markNotMeasured{"%1 sin medir", "%1 sense mesurar"};

} // namespace morvex::texts::meter

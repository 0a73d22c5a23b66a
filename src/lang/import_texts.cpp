#include "lang/import_texts.h"

namespace morvex::texts::imports {

const BiText progress{"Importando: %1 de %2 archivos", "Important: %1 de %2 arxius"};
const BiText listing{"Buscando los archivos…", "Cercant els arxius…"};
const BiText stop{"&Detener", "&Atura"};
const BiText stopHelp{"Detiene la importación después del archivo en curso; lo importado se conserva",
                      "Atura la importació després de l'arxiu en curs; el que s'ha importat es conserva"};
const BiText queued{"(%1 en espera)", "(%1 en espera)"};
const BiText stopped{
    "Importación detenida: %1 de %2 archivos leídos, %3 incidencias añadidas, %4 ya estaban, %5 no "
    "importados",
    "Importació aturada: %1 de %2 arxius llegits, %3 incidències afegides, %4 ja hi eren, %5 no importats"};
const BiText failedAt{"La importación en %1 se detuvo después de %3 archivos: %2",
                      "La importació a %1 s'ha aturat després de %3 arxius: %2"};
const BiText notRetried{"no se vuelve a leer hasta que cambie (%1)",
                        "no es torna a llegir fins que canviï (%1)"};
const BiText stoppedReading{
    "la importación se interrumpió mientras leía este archivo (el programa se cerró o dejó de responder)",
    "la importació es va interrompre mentre llegia aquest arxiu (el programa es va tancar o va deixar de "
    "respondre)"};

} // namespace morvex::texts::imports

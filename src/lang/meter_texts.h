#pragma once

// Texts of the import of a field meter's measurements ("Importar medidas") and of the norm marks
// beside the channel rows, Spanish and Catalan side by side. %1, %2: filled in by the caller.

#include "lang/lang.h"

namespace morvex::texts::meter {

// The tool panel's button, its hint, and the file chooser.
extern const BiText button;
extern const BiText buttonHint;
extern const BiText chooserTitle;
extern const BiText chooserFilter; // name filters, ";;" between them

// A file that cannot be read: %1 the file's name, %2 the reason below.
extern const BiText refusedText;
extern const BiText refusedTitle;
extern const BiText unreadable; // %1 the system's reason
extern const BiText link;
extern const BiText notRegular;
extern const BiText tooLarge; // %1 the limit in KiB
extern const BiText empty;
extern const BiText binary;
extern const BiText noUsableColumn;
extern const BiText headerOnly;
extern const BiText tooManyRows;    // %1 the limit
extern const BiText tooManyColumns; // %1 the limit

// The preview.
extern const BiText previewTitle;
extern const BiText previewIntro; // %1 file name, %2 encoding, %3 separator, %4 header line
extern const BiText columnsHeading;
extern const BiText columnOfFile; // header of the map table's first column
extern const BiText columnBox;    // ... and of its second
extern const BiText columnUnit;
extern const BiText noBox; // "(no se usa)"
extern const BiText rowsHeading;
extern const BiText take;            // header of the check column
extern const BiText line;            // "Línea"
extern const BiText formRow;         // "Fila"
extern const BiText inFile;          // "En el archivo"
extern const BiText problems;        // "No se puede usar"
extern const BiText willTake;        // %1 how many rows
extern const BiText chooseAtMostTen; // %1 how many are chosen
extern const BiText nothingToTake;
extern const BiText importButton;
extern const BiText cancelButton;
extern const BiText separatorTab;

// The boxes.
extern const BiText boxChannel;
extern const BiText boxLevel;
extern const BiText boxCber;
extern const BiText boxMer;
extern const BiText boxCn;

// What cannot be used, and why.
extern const BiText valueUnreadable;         // %1 the cell
extern const BiText valueNeedsImpedance;     // dBm
extern const BiText valueUnitNotConvertible; // %1 the unit, %2 the box's unit
extern const BiText valueCellCut;
extern const BiText valueNotTypable; // %1 the character, %2 the value
extern const BiText valueTooLong;    // %1 the value, %2 how many characters the box takes
extern const BiText rowNoChannel;
extern const BiText rowExtraCells; // %1 how many cells more
extern const BiText rowBeyondTen;
extern const BiText rowNotChosen;

// Rows already filled: %1 the rows ("1, 2 y 3").
extern const BiText replaceText;
extern const BiText replaceTitle;
extern const BiText andWord; // " y " / " i "

// The norm marks' tooltips.
extern const BiText markWithin;      // meets the norm
extern const BiText markOutsideHead; // followed by one line per value
extern const BiText markUndecidedHead;
extern const BiText markUnreadableHead;
extern const BiText markAnalogue;
extern const BiText markLevel;       // %1 the value, %2 minimum, %3 maximum
extern const BiText markMer;         // %1 the value, %2 minimum
extern const BiText markCber;        // %1 the value, %2 maximum
extern const BiText markUnreadValue; // %1 the box's name, %2 the text
extern const BiText markNotMeasured; // %1 the box's name

} // namespace morvex::texts::meter

#include "lang/file_reasons.h"

namespace morvex::texts {

BiText reasonText(FileFailureKind kind) {
    using K = FileFailureKind;
    switch (kind) {
    case K::NoSpace:
        return {"no queda espacio en el disco", "no queda espai al disc"};
    case K::PermissionDenied:
        return {"no hay permiso para escribir", "no hi ha permís per escriure"};
    case K::ReadOnlyFileSystem:
        return {"el disco es de solo lectura", "el disc és de només lectura"};
    case K::ReadOnlyFile:
        return {"Archivo de solo lectura", "Arxiu de només lectura"};
    case K::InUse:
        return {"otro programa tiene el archivo abierto", "un altre programa té l'arxiu obert"};
    case K::SymbolicLink:
        return {"es un enlace simbólico", "és un enllaç simbòlic"};
    case K::NotRegular:
        return {"No es un archivo normal", "No és un arxiu normal"};
    case K::NotFolder:
        return {"No es una carpeta", "No és una carpeta"};
    case K::FolderInTheWay:
        return {"hay una carpeta con ese nombre", "hi ha una carpeta amb aquest nom"};
    case K::NotFound:
        return {"el archivo o su carpeta ya no existen", "l'arxiu o la seva carpeta ja no existeixen"};
    case K::NotOpen:
        return {"el archivo no está abierto", "l'arxiu no està obert"};
    case K::DrawingNotStarted:
        return {"no se ha podido empezar a dibujar las páginas",
                "no s'ha pogut començar a dibuixar les pàgines"};
    case K::PageNotStarted:
        return {"no se ha podido empezar una página nueva", "no s'ha pogut començar una pàgina nova"};
    case K::DocumentNotEnded:
        return {"no se ha podido terminar el documento", "no s'ha pogut acabar el document"};
    case K::Other:
        break;
    }
    return {"", ""};
}

QString reasonIn(const QString& reason, Lang lang) {
    // Work on a copy, since the caller's message is const. With the shorter reason first,
    // "Read-only file system" would come out in Spanish as "Archivo de solo lectura system".
    QString shown = reason;
    // Longest first, so "Read-only file system" is not taken for "Read-only file"; a text once
    // translated is not searched again, as none of the translations holds an English reason.
    for (const KnownFileReason& known : knownFileReasons())
        shown.replace(known.text, reasonText(known.kind).in(lang));
    return shown;
}

} // namespace morvex::texts

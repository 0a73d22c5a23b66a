#pragma once

// "Importar medidas" in the tool panel: a meter's log chosen through the file chooser, read,
// shown in the preview, and, once accepted (and rows already filled are allowed to go), typed
// into the channel rows: each value as the preview showed it, the A/D box set to digital.

#include "editor/core/meter_rows.h"

#include <QObject>

namespace morvex {

class IncidentEditor;

class MeterImport : public QObject {
    Q_OBJECT
public:
    // Wires the tool panel's button "Com_importar".
    explicit MeterImport(IncidentEditor& editor);

    // The button's click: choose, read, preview, ask, fill. Returns whether rows were filled.
    bool run();
    // Reads the file and, if it can be used, shows the preview; the rest as run().
    bool importFile(const QString& path);

    // The plan typed into the form's rows (no questions). A replaced row keeps its quality and
    // observation only when its channel stays the same.
    void apply(const meter::Plan& plan);
    // The rows of the plan that already hold something, 1 to 10.
    QList<int> filledRows(const meter::Plan& plan) const;

private:
    void refuse(const QString& fileName, const QString& reason);
    IncidentEditor& m_editor;
};

} // namespace morvex

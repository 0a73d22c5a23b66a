#pragma once

// The channel-row pass: the check of one row (the Click of Comm1 to Comm10) and the pass over all
// ten after a save, on the tick of Tim_des_canales. An incomplete row gets its warning, the
// editor goes back to editing and the markers point at the row.

#include "editor/core/row_pass_gate.h"

#include <QObject>

namespace morvex {

class Dialogs;
class EditorForm;
class EditorMarkers;
class EditorModes;

class ChannelRowPass : public QObject {
    Q_OBJECT
public:
    // Takes the ticks of the form's Tim_des_canales and the clicks of Comm1 to Comm10.
    ChannelRowPass(EditorForm& form, EditorModes& modes, EditorMarkers& markers, Dialogs& dialogs);

    // Row `row` (1 to 10) checked; other numbers do nothing.
    void checkRow(int row);
    // The pass timer started: its tick comes after the running code has returned.
    void schedule();
    // A tick of the pass timer: the ten rows once, unless a save is running (the pass waits for
    // it) or the pass waits in a warning already (nothing).
    void tick();

    // Marks a save as running for as long as it lives; the last one to end lets a held pass go.
    class SaveHold {
    public:
        explicit SaveHold(ChannelRowPass& pass);
        ~SaveHold();
        SaveHold(const SaveHold&) = delete;
        SaveHold& operator=(const SaveHold&) = delete;

    private:
        ChannelRowPass& m_pass;
    };

    const RowPassGate& gate() const { return m_gate; }

private:
    EditorForm& m_form;
    EditorModes& m_modes;
    EditorMarkers& m_markers;
    Dialogs& m_dialogs;
    RowPassGate m_gate;
};

} // namespace morvex

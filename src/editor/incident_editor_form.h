#pragma once

// The incident form as widgets: every control of the layout tables built on a host widget,
// found by name through an index made as they are built, and the record carried between the
// controls and an IncidentRecord. No behaviour beyond what the controls do of themselves (the
// A/D captions, the two answers, the channel flag): the modes, markers and checks are pieces of
// their own that work on the form's controls.

#include "lang/lang.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace morvex {

class IncidentRecord;

class EditorForm {
public:
    // Builds the controls of `lang`'s variant on `host` (which keeps them as its children), the
    // timers of the form included. `coordinatesPage` is the tooltip of the coordinates label.
    EditorForm(QWidget& host, Lang lang, const QString& coordinatesPage);
    EditorForm(const EditorForm&) = delete;
    EditorForm& operator=(const EditorForm&) = delete;

    Lang lang() const { return m_lang; }
    QWidget& host() const { return m_host; }

    // The form's control of that name: nullptr for a name the form did not build, or for a
    // control gone or renamed since.
    QWidget* control(const QString& name) const;
    template <class T> T* control(const QString& name) const { return qobject_cast<T*>(control(name)); }
    // One of the form's timers by name (Tim_destello_cuadrado, TimAyuda, Tim_des_canales,
    // Tim_des_canales_desconecta); nullptr for any other name.
    QTimer* timer(const QString& name) const;

    // Name of the picture box the form lies on: Picture_castellano or Picture_catalan.
    QString backgroundName() const;
    // Sizes the background to the host and paints its gradient (once per size).
    void paintBackground();

    // Each control behind a record field into `record` (padded, truncated); reserved fields
    // stay as they are.
    void toRecord(IncidentRecord& record) const;
    // Each field into its control, leading and trailing spaces stripped, a never-written field
    // (NUL bytes) as empty; a damaged check field leaves its box as it was. Text boxes and the
    // date first, then combo boxes, then check boxes.
    void fromRecord(const IncidentRecord& record);

    // Empties every text and combo box within `area` (the host, or a part of it), then greys
    // the two questions, the rows' analogue/digital boxes and last the channel flag Check1,
    // which emptying a channel box has just set.
    void clear(QWidget& area);

private:
    void build(const QString& coordinatesPage);
    void index(QWidget* control);

    QWidget& m_host;
    Lang m_lang;
    QHash<QString, QPointer<QWidget>> m_controls;
    QHash<QString, QPointer<QTimer>> m_timers;
};

} // namespace morvex

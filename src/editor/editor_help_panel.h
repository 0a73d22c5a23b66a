#pragma once

// The help panel PictureMovemos: dragged inside the editor with the left button as by a window's
// title bar, hidden by its close picture (Image2 in Spanish, ImaCancel in Catalan) and by each
// tick of TimAyuda. Showing it and starting the timer is the help button's.

#include <QObject>
#include <QPoint>

namespace morvex {

class EditorForm;

class HelpPanel : public QObject {
    Q_OBJECT
public:
    // Takes the panel's mouse events, its close picture's clicks and TimAyuda's ticks.
    explicit HelpPanel(EditorForm& form);

    // TimAyuda's tick: the panel hidden.
    void hide();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EditorForm& m_form;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

} // namespace morvex

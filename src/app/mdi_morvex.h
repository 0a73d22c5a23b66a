#pragma once

#include "platform/services.h"

#include <QMainWindow>

class QMdiArea;
class QMdiSubWindow;

namespace morvex {

class IncidentEditor;

// The host window: a multiple-document window without menu or controls of its own, centred on
// the screen, whose only document window is the editor.
class MDI_Morvex : public QMainWindow {
    Q_OBJECT
public:
    explicit MDI_Morvex(QWidget* parent = nullptr);

    // Places the editor, borderless, at the host's top left.
    QMdiSubWindow* addEditor(IncidentEditor* editor);
    QMdiArea* area() const { return m_area; }
    // Adds another child window (the picture window, say).
    QMdiSubWindow* addChild(QWidget* child);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QMdiArea* m_area;
};

} // namespace morvex

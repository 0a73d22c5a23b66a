#include "app/mdi_morvex.h"

#include "editor/incident_editor.h"
#include "platform/twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusBar>

namespace morvex {

MDI_Morvex::MDI_Morvex(QWidget* parent) : QMainWindow(parent), m_area(new QMdiArea(this)) {
    setObjectName(QStringLiteral("MDI_Morvex"));
    setWindowTitle(QStringLiteral("Grupo de Trabajo INGENIERÍA Pelnor"));
    m_area->setObjectName(QStringLiteral("MDI_Morvex_area"));
    setCentralWidget(m_area);
    // The status line below the editor says what a save or a send came to; the window grows by
    // its height, so the editor keeps its whole place.
    auto* status = statusBar();
    status->setObjectName(QStringLiteral("MDI_Morvex_status"));
    status->setSizeGripEnabled(false);
    const QSize size(twipsToPixels(18075), twipsToPixels(9930) + status->sizeHint().height());
    resize(size);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        move(s.left() + (s.width() - size.width()) / 2, s.top() + (s.height() - size.height()) / 2);
    }
}

QMdiSubWindow* MDI_Morvex::addEditor(IncidentEditor* editor) {
    QMdiSubWindow* sub = m_area->addSubWindow(editor, Qt::FramelessWindowHint);
    sub->setObjectName(editor->objectName() + QStringLiteral("_window"));
    connect(editor, &IncidentEditor::hostTitleChanged, this, &QWidget::setWindowTitle);
    connect(editor, &IncidentEditor::statusChanged, statusBar(),
            [this](const QString& text) { statusBar()->showMessage(text); });
    sub->move(0, twipsToPixels(-15));
    return sub;
}

QMdiSubWindow* MDI_Morvex::addChild(QWidget* child) {
    QMdiSubWindow* sub = m_area->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    return sub;
}

void MDI_Morvex::closeEvent(QCloseEvent* event) {
    m_area->closeAllSubWindows();
    // A subwindow that refuses to close is still listed, and its refusal keeps the host open too.
    if (!m_area->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace morvex

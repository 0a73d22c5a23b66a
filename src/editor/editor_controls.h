#pragma once

// The editor's own kinds of control: text boxes whose typed limit never cuts text the program
// sets, combo boxes that keep typed text, three-state check boxes that a click never greys,
// option buttons with their mark on the right, the flashing markers, outlines and pictures.

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <functional>

class QMenu;

namespace morvex {

// A one-line text box with a typed limit: typing, Ctrl+V and the context menu's paste insert
// only as much as fits; setText() is never cut. A limit below 0 means none.
class LimitedLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit LimitedLineEdit(int limit, QWidget* parent = nullptr);
    int limit() const { return m_limit; }
    // Characters the user may still add (the selection counts as free).
    int room() const;
    // Pastes the clipboard, cut to the room left.
    void pasteLimited();
    // The standard context menu with its paste going through pasteLimited(). The caller owns it.
    QMenu* createLimitedContextMenu();

    // A key filter for typed characters only: `filter` gets each character code the keyboard or
    // an input method types (backspace 8, Enter 13 and Ctrl+letter control codes included) and
    // returns the code to insert, perhaps another one, or 0 to drop it; `refused` then runs
    // with the dropped code. Keys that type nothing (arrows, Delete, Home, Tab) and the editing
    // shortcuts (paste, copy, cut, undo, select all) never reach the filter, nor does text that
    // is pasted or set by the program.
    void setKeyFilter(std::function<int(int code)> filter, std::function<void(int code)> refused);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void limitedKeyPress(QKeyEvent* event);
    void limitedInputMethod(QInputMethodEvent* event);

    int m_limit;
    std::function<int(int)> m_keyFilter;
    std::function<void(int)> m_keyRefused;
};

// A multi-line text box whose limit counts a line break as two characters (CR LF, as the
// record stores it). Typing, pasting and dropping are cut to fit; setPlainText() is not.
class LimitedTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LimitedTextEdit(int limit, QWidget* parent = nullptr);
    int limit() const { return m_limit; }
    // Length as stored: each line break counts two.
    static int storedLength(const QString& text);
    int room() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    int m_limit;
};

// An editable combo box whose list only suggests: typed text stays as typed (no completion,
// nothing added to the list), and a new box has no item chosen and an empty edit text.
class ChoiceBox : public QComboBox {
    Q_OBJECT
public:
    explicit ChoiceBox(QWidget* parent = nullptr);
    void setChoices(const QStringList& items);
};

// A three-state check box: grey is set by the program only; a user's click gives checked or
// unchecked. With captionLeft the box stands to the right of its caption.
class TriStateCheck : public QCheckBox {
    Q_OBJECT
public:
    explicit TriStateCheck(bool captionLeft, QWidget* parent = nullptr);

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool m_captionLeft;
};

// An option button with its round mark to the right of its caption.
class RightMarkOption : public QRadioButton {
    Q_OBJECT
public:
    explicit RightMarkOption(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

// A flashing marker: a small solid square option button in its colour, never in the tab chain
// and never grouped with the language buttons.
class MarkerButton : public QRadioButton {
    Q_OBJECT
public:
    MarkerButton(QColor colour, QWidget* parent = nullptr);
    QColor colour() const { return m_colour; }
    void setColour(QColor colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
};

// A thin rectangle or line drawn over its parent; mouse events pass through.
class OutlineShape : public QWidget {
    Q_OBJECT
public:
    enum class Style { Solid, Dotted, Line };
    OutlineShape(Style style, QColor colour, QWidget* parent = nullptr);
    Style style() const { return m_style; }
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
    QColor m_colour;
};

// A small picture that reports clicks (the close pictures of the panels).
class ClickablePicture : public QLabel {
    Q_OBJECT
public:
    explicit ClickablePicture(QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The images of the picture buttons and the close pictures, drawn here.
QIcon toolIcon(const QString& buttonName);
QPixmap closePicture(QSize size);

// Forwards the events of one object to a function; true from it swallows the event.
class EventHook final : public QObject {
public:
    EventHook(QObject* watched, std::function<bool(QEvent*)> handler)
        : QObject(watched), m_handler(std::move(handler)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override { return m_handler(event); }

private:
    std::function<bool(QEvent*)> m_handler;
};

// The colour a control's text is drawn in while it is enabled; a locked control keeps the
// toolkit's disabled look, as every other locked box does.
void setTextColour(QWidget* w, QPalette::ColorRole role, const QColor& colour);

} // namespace morvex

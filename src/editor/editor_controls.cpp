#include "editor/editor_controls.h"

#include <QAction>
#include <QClipboard>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace morvex {

namespace {

// A typed character that goes into the text (not a control key such as Backspace or Ctrl+A).
bool isTypedText(const QKeyEvent* e) {
    // Enter, Tab and Escape carry a text too, but an unprintable one, so they do not count as
    // typed. The empty text needs its own test because all_of is true for an empty range.
    const QString t = e->text();
    if (t.isEmpty() || (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) return false;
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c.isPrint(); });
}

// Keys that edit or move rather than type: they never reach a key filter.
bool isEditingShortcut(const QKeyEvent* e) {
    // These name actions, not keys: the platform decides which keys stand for each. An entry added
    // here makes its keys bypass the key filter.
    static constexpr QKeySequence::StandardKey kKeys[] = {
        QKeySequence::Paste,
        QKeySequence::Copy,
        QKeySequence::Cut,
        QKeySequence::Undo,
        QKeySequence::Redo,
        QKeySequence::SelectAll,
        QKeySequence::Delete,
        QKeySequence::Backspace,
        QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteEndOfLine,
        QKeySequence::DeleteCompleteLine,
        QKeySequence::MoveToNextChar,
        QKeySequence::MoveToPreviousChar,
        QKeySequence::MoveToNextWord,
        QKeySequence::MoveToPreviousWord,
        QKeySequence::MoveToStartOfLine,
        QKeySequence::MoveToEndOfLine,
        QKeySequence::SelectNextChar,
        QKeySequence::SelectPreviousChar,
        QKeySequence::SelectNextWord,
        QKeySequence::SelectPreviousWord,
        QKeySequence::SelectStartOfLine,
        QKeySequence::SelectEndOfLine,
    };
    return std::any_of(std::begin(kKeys), std::end(kKeys),
                       [e](QKeySequence::StandardKey k) { return e->matches(k); });
}

// The character codes a key types, as a key filter sees them: Enter is 13, a Ctrl+letter that
// is no editing shortcut its control code, other keys their printable text. Empty for keys that
// type nothing (arrows, Delete, Home, Tab, Escape) and for the editing shortcuts; backspace is
// one of those, and a key filter lets it pass in any case.
QList<int> typedCodes(const QKeyEvent* e) {
    // Asked before everything else, so Enter yields 13 whatever modifiers are held.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return {13};
    if (isEditingShortcut(e)) return {};
    const Qt::KeyboardModifiers mods = e->modifiers();
    // AltGr can arrive as Ctrl+Alt and types a real character, so that pair goes on to the text
    // below. Ctrl+G alone gives 'G' - 'A' + 1 = 7.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
        if (e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) return {e->key() - Qt::Key_A + 1};
        return {};
    }
    if (mods & Qt::MetaModifier) return {};
    QList<int> codes;
    // Going through UCS-4 makes one code of a character that takes two UTF-16 units. A single
    // unprintable character makes the whole key count as typing nothing.
    for (char32_t c : e->text().toUcs4()) {
        if (!QChar::isPrint(c)) return {};
        codes.append(int(c));
    }
    return codes;
}

// Runs each code through the filter: the text of the codes kept and the first code dropped (0
// when none was).
QString keptCodes(const std::function<int(int)>& filter, const QList<int>& codes, int* firstRefused) {
    // The filter may change a code as well as drop it, so the kept text is built from its results.
    // Under a Measure filter the codes of "1,a" give 49, 46 and 0: the kept text is "1." and the
    // first refused code is 97. Reporting just the first one means one warning for one event.
    QString kept;
    *firstRefused = 0;
    for (int code : codes) {
        const int result = filter(code);
        if (result == 0) {
            if (*firstRefused == 0) *firstRefused = code;
        } else {
            const char32_t c = char32_t(result);
            kept += QString::fromUcs4(&c, 1);
        }
    }
    return kept;
}

bool isLineBreakKey(const QKeyEvent* e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// Line breaks of any origin as the one '\n' the box holds.
QString normaliseBreaks(QString text) {
    // The pair has to go first; replacing the single '\r' first would turn one "\r\n" into two
    // line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The longest start of `text` whose stored length fits `room`.
QString fitStored(const QString& text, int room) {
    // A line break costs two, the same count storedLength uses, and is taken whole or not at all.
    // With "ab\ncd" and room 4 the result is "ab\n" (1 + 1 + 2); with room 3 it is "ab". The text
    // must already have its breaks normalised, as a '\r' would be counted as one.
    int used = 0;
    int n = 0;
    for (; n < text.size(); ++n) {
        const int cost = text.at(n) == QLatin1Char('\n') ? 2 : 1;
        if (used + cost > room) break;
        used += cost;
    }
    return text.left(n);
}

// Draws a check box or option button with its indicator at the right edge and its caption
// left-aligned in the rest.
void paintCaptionLeft(QAbstractButton* button, QStyle::PrimitiveElement indicator,
                      QStyle::SubElement indicatorRect, const QStyleOptionButton& base) {
    QStylePainter p(button);
    QStyleOptionButton opt = base;
    // Only the size of this rectangle is used; the position the style gives is replaced below.
    const QRect ind = button->style()->subElementRect(indicatorRect, &opt, button);
    QRect box(0, 0, ind.width(), ind.height());
    // For a button 100 wide and 20 high with a 13 by 13 indicator, the right edge is at x = 99 and
    // the top at (20 - 13) / 2 = 3, so the indicator covers x = 87 to 99. The caption then has x =
    // 0 to 83, which leaves a gap of 3.
    box.moveTopRight(QPoint(button->rect().right(), (button->height() - ind.height()) / 2));
    opt.rect = box;
    p.drawPrimitive(indicator, opt);
    const QRect textRect = button->rect().adjusted(0, 0, -ind.width() - 3, 0);
    p.drawItemText(textRect, Qt::AlignLeft | Qt::AlignVCenter, button->palette(), button->isEnabled(),
                   button->text(), QPalette::WindowText);
    if (button->hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(button);
        // The focus frame hugs the drawn caption rather than the whole button.
        focus.rect = p.fontMetrics().boundingRect(textRect, Qt::AlignLeft | Qt::AlignVCenter, button->text());
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

} // namespace

// ---- LimitedLineEdit --------------------------------------------------------------------------

LimitedLineEdit::LimitedLineEdit(int limit, QWidget* parent) : QLineEdit(parent), m_limit(limit) {
    // Dropped text would be inserted by QLineEdit itself, past both the limit and the key filter.
    setAcceptDrops(false);
}

// The selection counts as free because an insertion replaces it: with limit 10, 8 characters and 3
// of them selected, the room is 10 - (8 - 3) = 5. A negative limit means no limit. The result is
// negative when the program has set a text longer than the limit.
int LimitedLineEdit::room() const {
    if (m_limit < 0) return std::numeric_limits<int>::max();
    return m_limit - (int(text().size()) - int(selectedText().size()));
}

// Cuts the clipboard text to the room left. The key filter is not asked.
void LimitedLineEdit::pasteLimited() {
    if (isReadOnly()) return;
    const QString clip = QGuiApplication::clipboard()->text();
    const int r = room();
    // With a selection the paste goes on even without room: insert() then gets an empty text and
    // just removes the selection.
    if (r <= 0 && !hasSelectedText()) return;
    insert(clip.left(std::max(0, r)));
}

// The caller owns the returned menu and has to delete it.
QMenu* LimitedLineEdit::createLimitedContextMenu() {
    QMenu* menu = createStandardContextMenu();
    // The standard menu's paste is the entry that shows the paste shortcut.
    const QString pasteHint =
        QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste") || action->text().endsWith(pasteHint)) {
            action->setObjectName(QStringLiteral("edit-paste"));
            // Without this the standard paste would run as well, inserting the clipboard text a
            // second time and uncut.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &LimitedLineEdit::pasteLimited);
        }
    }
    return menu;
}

void LimitedLineEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createLimitedContextMenu();
    // exec() returns only after the menu has closed, so the chosen action has been triggered
    // before the menu is deleted.
    menu->exec(event->globalPos());
    delete menu;
}

// `filter` gets a character code and returns the code to insert, which may be another one, or 0 to
// drop it. `refused` gets the first dropped code of an event and may be empty. An empty `filter`
// turns filtering off.
void LimitedLineEdit::setKeyFilter(std::function<int(int)> filter, std::function<void(int)> refused) {
    m_keyFilter = std::move(filter);
    m_keyRefused = std::move(refused);
}

// Keys that type nothing, the editing shortcuts and boxes without a filter go straight to
// limitedKeyPress. For the rest, the filter decides first and the limit is applied to what it
// kept.
void LimitedLineEdit::keyPressEvent(QKeyEvent* event) {
    const QList<int> codes = m_keyFilter ? typedCodes(event) : QList<int>();
    if (codes.isEmpty()) {
        limitedKeyPress(event);
        return;
    }
    int refused = 0;
    const QString kept = keptCodes(m_keyFilter, codes, &refused);
    // Rebuilt from the codes so that it compares with `kept` in the same form; the event's own
    // text need not equal the codes.
    QString typed;
    for (int code : codes) {
        const char32_t c = char32_t(code);
        typed += QString::fromUcs4(&c, 1);
    }
    // Accepted even when everything is refused, so the key does not travel on to the parent
    // widget.
    event->accept();
    // The warning is modal: the box may be gone when it closes.
    QPointer<LimitedLineEdit> self(this);
    if (refused != 0 && m_keyRefused) m_keyRefused(refused);
    if (!self || kept.isEmpty()) return;
    // An unchanged key is passed on as the original event, so QLineEdit still recognises an
    // accepted Enter by its key.
    if (kept == typed) {
        limitedKeyPress(event);
        return;
    }
    // Key and modifiers stay those of the real key and only the text differs: a comma turned into
    // a point is still the comma key, but inserts ".".
    QKeyEvent changed(event->type(), event->key(), event->modifiers(), kept, event->isAutoRepeat(),
                      ushort(event->count()));
    limitedKeyPress(&changed);
}

// The limit stage of a key press. Keys that add no text reach QLineEdit unchanged, so moving and
// deleting work in a full box too.
void LimitedLineEdit::limitedKeyPress(QKeyEvent* event) {
    if (m_limit >= 0) {
        // Caught here because QLineEdit's own paste knows nothing of m_limit.
        if (event->matches(QKeySequence::Paste)) {
            pasteLimited();
            event->accept();
            return;
        }
        // Reached only when the text does not fit. A key that types two characters with room for
        // one inserts the first; with no room nothing is inserted, yet the key counts as handled.
        if (isTypedText(event) && room() < event->text().size()) {
            const int r = room();
            if (r > 0) insert(event->text().left(r));
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

// Text from an input method does not come as key presses, so the filter has to be applied here as
// well. An event that only updates the composition has no commit text and skips it.
void LimitedLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (!m_keyFilter || commit.isEmpty()) {
        limitedInputMethod(event);
        return;
    }
    QList<int> codes;
    for (char32_t c : commit.toUcs4())
        codes.append(int(c));
    int refused = 0;
    const QString kept = keptCodes(m_keyFilter, codes, &refused);
    if (kept == commit) {
        limitedInputMethod(event);
        return;
    }
    // The composition is finished first, so the input method never waits behind the warning.
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    // The replacement range is carried over because it tells which existing text the commit
    // replaces.
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    limitedInputMethod(&filtered);
    if (refused != 0 && m_keyRefused) m_keyRefused(refused);
}

// Only committed text is held to the limit; the text still being composed is passed on as it is
// and is measured once it is committed.
void LimitedLineEdit::limitedInputMethod(QInputMethodEvent* event) {
    const int r = room();
    if (m_limit >= 0 && event->commitString().size() > r) {
        QInputMethodEvent cut(event->preeditString(), event->attributes());
        cut.setCommitString(event->commitString().left(std::max(0, r)), event->replacementStart(),
                            event->replacementLength());
        QLineEdit::inputMethodEvent(&cut);
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

// ---- LimitedTextEdit --------------------------------------------------------------------------

LimitedTextEdit::LimitedTextEdit(int limit, QWidget* parent) : QPlainTextEdit(parent), m_limit(limit) {
    // Tab then moves to the next control, as in the single-line boxes, instead of entering a tab
    // character.
    setTabChangesFocus(true);
}

// Each line break counts as two characters, so "a\nb" has a stored length of 3 + 1 = 4. The text
// is expected to use '\n' alone for its breaks.
int LimitedTextEdit::storedLength(const QString& text) {
    return int(text.size() + text.count(QLatin1Char('\n')));
}

int LimitedTextEdit::room() const {
    if (m_limit < 0) return std::numeric_limits<int>::max();
    // A cursor's selected text marks line breaks with Unicode separators, not '\n'. Unless
    // converted they would count as one character and the room would come out too small. With
    // limit 10, text "ab\ncd" (6) and "b\nc" (4) selected, the room is 10 - (6 - 4) = 8.
    QString selected = textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    selected.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return m_limit - (storedLength(toPlainText()) - storedLength(selected));
}

void LimitedTextEdit::keyPressEvent(QKeyEvent* event) {
    if (m_limit >= 0) {
        // Zero stands for keys that add no text; they are passed on even in a full box. With room
        // 1 a letter still fits, but Enter needs 2 and is swallowed.
        const int needed = isLineBreakKey(event) ? 2 : isTypedText(event) ? int(event->text().size()) : 0;
        if (needed > 0 && needed > room()) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LimitedTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (m_limit >= 0 && !event->commitString().isEmpty()) {
        const QString fitted = fitStored(normaliseBreaks(event->commitString()), std::max(0, room()));
        // The texts also differ when the commit fitted but had other line breaks; the normalised
        // form is then the one inserted.
        if (fitted != event->commitString()) {
            QInputMethodEvent cut(event->preeditString(), event->attributes());
            cut.setCommitString(fitted, event->replacementStart(), event->replacementLength());
            QPlainTextEdit::inputMethodEvent(&cut);
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(event);
}

// QPlainTextEdit brings both pasted and dropped content through here, so this one place limits
// both. In a limited box the text is cut to the room and its breaks normalised before it goes in.
void LimitedTextEdit::insertFromMimeData(const QMimeData* source) {
    if (m_limit < 0 || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString fitted = fitStored(normaliseBreaks(source->text()), std::max(0, room()));
    // insertText replaces the selection, which room() has already counted as free.
    textCursor().insertText(fitted);
    ensureCursorVisible();
}

// ---- ChoiceBox ---------------------------------------------------------------------------------

ChoiceBox::ChoiceBox(QWidget* parent) : QComboBox(parent) {
    // What setEditable(true) does, less building the drop-down list's window at once: the box
    // builds it when the list first opens, the same for an editable box. The form has dozens of
    // these boxes, and this was a good part of its construction.
    auto* edit = new QLineEdit(this);
    edit->setPalette(palette());
    // The box has no completer: one set on the line edit first keeps the box from making its own
    // (on the list's model) only to drop it. One placeholder serves every box (a completer is
    // costly to make); taken off again at once, it stays with the application.
    static QPointer<QCompleter> placeholder;
    // The QPointer turns null when the application object deletes the completer, so a leftover
    // pointer is never used.
    if (!placeholder) placeholder = new QCompleter(QCoreApplication::instance());
    edit->setCompleter(placeholder);
    setLineEdit(edit);
    // Text typed by the user stays free text: Enter does not add it to the list.
    setInsertPolicy(QComboBox::NoInsert);
    // This has to follow setLineEdit, because the completer belongs to the line edit.
    setCompleter(nullptr);
    setMaxVisibleItems(12);
    setCurrentIndex(-1);
    setEditText(QString());
}

// Changes the list but not what the box shows, even if that text is not among the new items. The
// text is read first because clear() empties the edit field too.
void ChoiceBox::setChoices(const QStringList& items) {
    const QString text = currentText();
    clear();
    addItems(items);
    // Adding items to an empty box would choose the first one.
    setCurrentIndex(-1);
    // Setting the text selects no item, so the index stays at -1 even when the text equals one of
    // the choices.
    setEditText(text);
}

// ---- TriStateCheck ------------------------------------------------------------------------------

TriStateCheck::TriStateCheck(bool captionLeft, QWidget* parent)
    : QCheckBox(parent), m_captionLeft(captionLeft) {
    setTristate(true);
    // Grey means not answered yet, and it is the state a new box starts in.
    setCheckState(Qt::PartiallyChecked);
}

// From grey a click leads to checked, then to unchecked and back to checked. Clicking never
// returns to grey; only setCheckState from the program does.
void TriStateCheck::nextCheckState() {
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void TriStateCheck::paintEvent(QPaintEvent* event) {
    if (!m_captionLeft) {
        QCheckBox::paintEvent(event);
        return;
    }
    QStyleOptionButton opt;
    initStyleOption(&opt);
    paintCaptionLeft(this, QStyle::PE_IndicatorCheckBox, QStyle::SE_CheckBoxIndicator, opt);
}

// With the caption on the left, the style's usual click area does not match what is painted, so
// the whole widget takes the click.
bool TriStateCheck::hitButton(const QPoint& pos) const {
    return m_captionLeft ? rect().contains(pos) : QCheckBox::hitButton(pos);
}

// ---- RightMarkOption ----------------------------------------------------------------------------

RightMarkOption::RightMarkOption(QWidget* parent) : QRadioButton(parent) {}

// Painted like TriStateCheck with its caption on the left, but here without a choice.
void RightMarkOption::paintEvent(QPaintEvent*) {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    paintCaptionLeft(this, QStyle::PE_IndicatorRadioButton, QStyle::SE_RadioButtonIndicator, opt);
}

bool RightMarkOption::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

// ---- MarkerButton -------------------------------------------------------------------------------

MarkerButton::MarkerButton(QColor colour, QWidget* parent) : QRadioButton(parent), m_colour(colour) {
    // Radio buttons with the same parent exclude each other by default; checking a marker would
    // otherwise clear an option next to it.
    setAutoExclusive(false);
    // Clicking or tabbing never moves the keyboard focus to a marker.
    setFocusPolicy(Qt::NoFocus);
}

void MarkerButton::setColour(QColor colour) {
    m_colour = colour;
    update();
}

// Fills the whole area with the colour, so neither a caption nor the checked state is visible.
void MarkerButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_colour);
    p.setPen(m_colour.darker(160));
    // A one-pixel outline extends one pixel beyond the rectangle's width and height, hence the -1
    // to keep it inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- OutlineShape -------------------------------------------------------------------------------

OutlineShape::OutlineShape(Style style, QColor colour, QWidget* parent)
    : QWidget(parent), m_style(style), m_colour(colour) {
    // Clicks pass through to whatever lies beneath, so a frame may cover other controls.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OutlineShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QPen pen(m_colour, 1, m_style == Style::Dotted ? Qt::DotLine : Qt::SolidLine);
    p.setPen(pen);
    // A line runs along the top edge across the full width, and the height of the widget plays no
    // part.
    if (m_style == Style::Line)
        p.drawLine(0, 0, width() - 1, 0);
    else
        p.drawRect(0, 0, width() - 1, height() - 1);
}

// ---- ClickablePicture ----------------------------------------------------------------------------

ClickablePicture::ClickablePicture(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
}

void ClickablePicture::mouseReleaseEvent(QMouseEvent* event) {
    // As with a button, the click counts only if the left button is released over the picture;
    // dragging away first cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}

// ---- pictures -----------------------------------------------------------------------------------

void setTextColour(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
    // A null widget is ignored, so the result of a failed lookup may be passed in. The disabled
    // colours are left alone, so a disabled control keeps its usual look.
    if (!w) return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Active, role, colour);
    pal.setColor(QPalette::Inactive, role, colour);
    w->setPalette(pal);
}

QPixmap closePicture(QSize size) {
    QPixmap pm(size);
    pm.fill(QColor(236, 233, 216));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(64, 64, 64), 1));
    // The half-pixel offset centres the one-pixel pen on the pixels; with antialiasing, whole
    // coordinates would smear the frame over two rows. At 16 by 16 it runs from 0.5 to 15.5 and
    // fills the outermost pixels.
    p.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
    p.setPen(QPen(QColor(192, 0, 0), 2));
    const QRectF r(3, 3, size.width() - 6, size.height() - 6);
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
    return pm;
}

QIcon toolIcon(const QString& name) {
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (name == QLatin1String("Com_resolucion")) { // a folder
        p.setPen(QColor(128, 96, 0));
        p.setBrush(QColor(255, 210, 80));
        p.drawRect(QRectF(2.5, 6.5, 15, 10));
        p.drawRect(QRectF(2.5, 4.5, 6, 2));
    } else if (name == QLatin1String("Command2")) { // help
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 90, 200));
        p.drawEllipse(QRectF(1, 1, 18, 18));
        p.setPen(Qt::white);
        QFont f(QStringLiteral("Arial"));
        f.setBold(true);
        f.setPixelSize(14);
        p.setFont(f);
        p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
    } else if (name == QLatin1String("Com_about")) { // about and online help
        p.setPen(QColor(0, 100, 0));
        p.setBrush(QColor(120, 200, 120));
        p.drawEllipse(QRectF(1.5, 1.5, 17, 17));
        p.drawLine(QPointF(1.5, 10), QPointF(18.5, 10));
        p.drawEllipse(QRectF(6, 1.5, 8, 17));
    } else if (name == QLatin1String("Com_borra_tex")) { // clear: a red cross
        p.setPen(QPen(QColor(200, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 5), QPointF(15, 15));
        p.drawLine(QPointF(15, 5), QPointF(5, 15));
    } else if (name == QLatin1String("Com_enviadas")) { // sent incidents: an envelope
        p.setPen(QColor(60, 60, 110));
        p.setBrush(QColor(255, 250, 225));
        p.drawRect(QRectF(2.5, 5.5, 15, 10));
        p.drawLine(QPointF(2.5, 5.5), QPointF(10, 11));
        p.drawLine(QPointF(17.5, 5.5), QPointF(10, 11));
    } else if (name == QLatin1String("Com_paste")) { // a clipboard
        p.setPen(QColor(90, 60, 20));
        p.setBrush(QColor(190, 140, 70));
        p.drawRect(QRectF(3.5, 3.5, 13, 15));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 6.5, 7, 10));
        p.setBrush(QColor(160, 160, 160));
        p.drawRect(QRectF(7.5, 1.5, 5, 3));
    } else if (name == QLatin1String("Com_copy_directo")) { // two sheets
        p.setPen(QColor(40, 40, 120));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 2.5, 10, 12));
        p.drawRect(QRectF(7.5, 5.5, 10, 12));
        for (int y = 9; y <= 15; y += 3)
            p.drawLine(QPointF(9.5, y), QPointF(15.5, y));
    } else if (name == QLatin1String("Com_importar")) { // a field meter: screen, bars, knob
        p.setPen(QColor(40, 40, 40));
        p.setBrush(QColor(70, 70, 80));
        p.drawRoundedRect(QRectF(1.5, 2.5, 17, 15), 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 240, 200));
        p.drawRect(QRectF(3.5, 4.5, 10, 8));
        p.setBrush(QColor(0, 140, 0));
        p.drawRect(QRectF(5, 9, 1.6, 3));
        p.drawRect(QRectF(7.5, 7, 1.6, 5));
        p.drawRect(QRectF(10, 5.5, 1.6, 6.5));
        p.setBrush(QColor(230, 160, 40));
        p.drawEllipse(QRectF(14.5, 5, 3, 3));
        p.drawEllipse(QRectF(14.5, 10, 3, 3));
    }
    return QIcon(pm);
}

} // namespace morvex

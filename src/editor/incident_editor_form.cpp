// The form's controls, built from the layout tables, and the record transfer.

#include "editor/incident_editor_form.h"

#include "editor/editor_controls.h"
#include "editor/editor_layout.h"
#include "editor/incident_editor.h"
#include "editor/record_binding.h"
#include "gradient/cgradient.h"
#include "gradient/gradient_draw.h"
#include "lang/editor_texts.h"
#include "platform/picture_box.h"
#include "platform/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>

#include <map>
#include <optional>
#include <string>

namespace morvex {

namespace {

namespace tx = texts::editor;
using layout::Kind;
using layout::LayoutControl;

// Position and size are converted separately, so a control's right edge is the sum of two
// converted values, not the conversion of the sum.
QRect pixels(const layout::Rect& r) {
    return QRect(twipsToPixels(r.left), twipsToPixels(r.top), twipsToPixels(r.width),
                 twipsToPixels(r.height));
}

// The packed colour has red in its lowest byte, then green, then blue: 0x0000FF gives pure red and
// 0xFF0000 pure blue. Bits above the lowest 24 are dropped.
QColor colourOf(std::uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The flags only add to the base font, so a bold base stays bold without the Bold flag. A size of
// zero or less keeps the base size.
QFont fontFor(const QFont& base, double pointSize, unsigned flags) {
    QFont f = base;
    if (pointSize > 0) f.setPointSizeF(pointSize);
    if (flags & layout::Bold) f.setBold(true);
    if (flags & layout::Underline) f.setUnderline(true);
    return f;
}

// kDefaultColour means that the widget keeps its palette; it has to be tested before colourOf,
// which would turn it into an ordinary colour.
void setForeground(QWidget* w, QPalette::ColorRole role, std::uint32_t colour) {
    if (colour == layout::kDefaultColour) return;
    QPalette pal = w->palette();
    pal.setColor(role, colourOf(colour));
    w->setPalette(pal);
}

// Setting the palette alone is not enough: a plain child widget lets its parent show through
// unless autoFillBackground is on.
void fillBackground(QWidget* w, std::uint32_t colour) {
    if (colour == layout::kDefaultColour) return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colourOf(colour));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// Makes the widget for one table entry, not yet placed, and returns it owned by parent. The kind
// decides which arguments count: limit matters to the text kinds only, for example. A new Kind
// needs a case of its own, because the lines after the switch use w without a null test.
QWidget* createControl(Kind kind, const char* name, int limit, unsigned flags, std::uint32_t foreground,
                       std::uint32_t background, double pointSize, QWidget* parent, Lang lang) {
    const QString caption = tx::caption(name, lang);
    QWidget* w = nullptr;
    switch (kind) {
    case Kind::Label: {
        auto* label = new QLabel(parent);
        // Keeps Qt from reading markup into a caption, and is also one of the conditions under
        // which plainTextLabelSize can measure the label.
        label->setTextFormat(Qt::PlainText);
        label->setText(caption);
        // Labels fall back to kLabelPointSize when the table gives no size, whereas buttons keep
        // the parent's font size.
        label->setFont(fontFor(parent->font(), pointSize > 0 ? pointSize : layout::kLabelPointSize, flags));
        label->setAlignment((flags & layout::Centred) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
        if (flags & layout::SingleBorder) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setForeground(label, QPalette::WindowText, foreground);
        // A label's background counts only together with Opaque; otherwise what lies behind the
        // label shows through.
        if (flags & layout::Opaque) fillBackground(label, background);
        w = label;
        break;
    }
    case Kind::Text: {
        auto* edit = new LimitedLineEdit(limit, parent);
        if (flags & layout::Centred) edit->setAlignment(Qt::AlignCenter);
        if (flags & layout::NoBorder) edit->setFrame(false);
        // A locked box shows the toolkit's disabled text, whatever its own colour.
        if (foreground != layout::kDefaultColour) setTextColour(edit, QPalette::Text, colourOf(foreground));
        w = edit;
        break;
    }
    case Kind::MultiText: {
        auto* edit = new LimitedTextEdit(limit, parent);
        edit->document()->setDocumentMargin(2);
        if (flags & layout::NoScroll) {
            edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        w = edit;
        break;
    }
    case Kind::Combo: {
        auto* combo = new ChoiceBox(parent);
        // The choices are looked up by the control's name, as captions are, so renaming a control
        // in the layout means renaming it in the texts too.
        combo->setChoices(tx::choiceItems(name, lang));
        w = combo;
        break;
    }
    case Kind::Check: {
        auto* check = new TriStateCheck((flags & layout::CaptionLeft) != 0, parent);
        check->setText(caption);
        w = check;
        break;
    }
    case Kind::Option: {
        auto* option = new RightMarkOption(parent);
        option->setText(caption);
        w = option;
        break;
    }
    case Kind::Button: {
        auto* button = new QPushButton(caption, parent);
        button->setFont(fontFor(parent->font(), pointSize, flags));
        w = button;
        break;
    }
    case Kind::PictureButton: {
        auto* button = new QPushButton(parent);
        // A picture button has no caption; its name selects the icon.
        button->setIcon(toolIcon(QString::fromLatin1(name)));
        button->setIconSize(QSize(20, 20));
        w = button;
        break;
    }
    case Kind::Frame: {
        auto* frame = new QFrame(parent);
        frame->setFrameShape(QFrame::NoFrame);
        fillBackground(frame, background);
        w = frame;
        break;
    }
    case Kind::PictureBox: {
        auto* box = new PictureBox(parent);
        if (background != layout::kDefaultColour) box->setBackground(colourOf(background));
        w = box;
        break;
    }
    case Kind::ClosePicture:
        w = new ClickablePicture(parent);
        break;
    case Kind::List:
        w = new QListWidget(parent);
        break;
    case Kind::Outline:
    case Kind::DottedOutline:
    case Kind::Line: {
        // The three kinds share one widget class and differ in style only. Here the default colour
        // becomes black, as there is no palette entry to leave alone.
        const auto style = kind == Kind::Line            ? OutlineShape::Style::Line
                           : kind == Kind::DottedOutline ? OutlineShape::Style::Dotted
                                                         : OutlineShape::Style::Solid;
        w = new OutlineShape(
            style, foreground == layout::kDefaultColour ? QColor(Qt::black) : colourOf(foreground), parent);
        break;
    }
    case Kind::Marker:
        w = new MarkerButton(colourOf(foreground), parent);
        break;
    }
    // The object name ties the widget to the rest of the form: the control index, the focus order,
    // the connections and the record fields all refer to it.
    w->setObjectName(QString::fromLatin1(name));
    if (tx::hasTooltip(name)) w->setToolTip(tx::tooltip(name, lang));
    // An explicit hide makes the control stay hidden when its parent is shown later.
    if (flags & layout::Hidden) w->hide();
    if (flags & layout::Disabled) w->setEnabled(false);
    return w;
}

// The size QLabel::sizeHint gives a label of plain text without word wrap, frame, margin,
// indent or minimum size: the bounding box of its text, from one text layout. The label itself
// makes three for its size hints, each a measuring of its text; the editor sizes some fifty
// labels to their texts while it starts.
std::optional<QSize> plainTextLabelSize(QLabel* label) {
    // Anything that would add to the bare text size, or change how the text is laid out, gives
    // nullopt, and place then uses adjustSize. A label with SingleBorder takes that way because
    // its frame has a width. A negative indent passes, since Qt treats it as zero on a label
    // without a frame.
    if (label->text().isEmpty() || label->textFormat() != Qt::PlainText || label->wordWrap() ||
        label->frameWidth() != 0 || label->margin() != 0 || label->indent() > 0 ||
        label->contentsMargins() != QMargins() || !label->minimumSize().isNull() || label->buddy())
        return std::nullopt;
    // Polishing can change the font, so it must come before the text is measured.
    label->ensurePolished();
    const QString text = label->text();
    // As the label lays out a plain text: left-aligned at most, 2000 pixels of room.
    const int align = int(QStyle::visualAlignment(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight,
                                                  label->alignment()));
    const int flags = align & ~(Qt::AlignVCenter | Qt::AlignHCenter);
    return label->fontMetrics().boundingRect(0, 0, 2000, 2000, flags, text).size();
}

// A rectangle with neither width nor height means "size to the content": only its position is
// used. If just one of them is zero, the rectangle is applied as it stands, which lets a table
// describe a flat line.
void place(QWidget* w, const layout::Rect& r) {
    const QRect g = pixels(r);
    if (r.width == 0 && r.height == 0) {
        w->move(g.topLeft());
        auto* label = qobject_cast<QLabel*>(w);
        const std::optional<QSize> size = label ? plainTextLabelSize(label) : std::nullopt;
        if (size)
            w->resize(*size);
        else
            w->adjustSize();
    } else {
        w->setGeometry(g);
    }
    // The picture is drawn for the size in the table, so a ClosePicture entry needs a real width
    // and height.
    if (auto* picture = qobject_cast<ClickablePicture*>(w)) picture->setPixmap(closePicture(g.size()));
}

// Maps a layout column to the name of its control in one channel row. The switch has no default,
// so a compiler that checks enum switches can point out a column added without a case.
const char* columnControl(const ChannelRowControls& row, layout::Column c) {
    switch (c) {
    case layout::Column::AnalogDigital:
        return row.analogDigital;
    case layout::Column::Channel:
        return row.channel;
    case layout::Column::Level:
        return row.level;
    case layout::Column::Cber:
        return row.cber;
    case layout::Column::Mer:
        return row.mer;
    case layout::Column::Cn:
        return row.cn;
    case layout::Column::Quality:
        return row.quality;
    case layout::Column::Observation:
        return row.observation;
    }
    return "";
}

struct TimerEntry {
    const char* name;
    int interval;
    bool running;
};
// tmrHora is made with the editor's clock.
constexpr TimerEntry kTimers[] = {
    {"Tim_destello_cuadrado", 700, true},
    {"TimAyuda", 19000, false},
    {"Tim_des_canales", 1, false},
    {"Tim_des_canales_desconecta", 5000, false},
};

// Field text as a control takes it. A field that was never written holds NUL bytes; a text
// box shows its text up to the first of them, so such a field reads as empty.
QString textForControl(const QString& stored) {
    // Only a text cut at a NUL goes through stripSpaces; one without a NUL is returned exactly as
    // stored. A field of three NULs gives nul = 0 and so an empty text.
    const qsizetype nul = stored.indexOf(QChar(0));
    if (nul < 0) return stored;
    return IncidentRecord::stripSpaces(stored.left(nul));
}

} // namespace

EditorForm::EditorForm(QWidget& host, Lang lang, const QString& coordinatesPage)
    : m_host(host), m_lang(lang) {
    build(coordinatesPage);
}

QString EditorForm::backgroundName() const {
    return m_lang == Lang::Spanish ? QStringLiteral("Picture_castellano") : QStringLiteral("Picture_catalan");
}

QWidget* EditorForm::control(const QString& name) const {
    const auto it = m_controls.constFind(name);
    // A control renamed or gone since is no longer the form's control of that name.
    return it != m_controls.cend() && *it && (*it)->objectName() == name ? it->data() : nullptr;
}

QTimer* EditorForm::timer(const QString& name) const {
    return m_timers.value(name).data();
}

void EditorForm::index(QWidget* w) {
    m_controls.insert(w->objectName(), w);
}

void EditorForm::build(const QString& coordinatesPage) {
    QFont windowFont(QStringLiteral("Arial"));
    windowFont.setPointSizeF(layout::kWindowPointSize);
    m_host.setFont(windowFont);

    auto* background = new PictureBox(&m_host);
    background->setObjectName(backgroundName());
    index(background);

    std::map<layout::Panel, QWidget*> panels{{layout::Panel::Window, background}};
    const std::map<std::string, layout::Panel> panelNames{{"Frame_multiple", layout::Panel::FrameMultiple},
                                                          {"Fram_imprime", layout::Panel::FramImprime},
                                                          {"PictureMovemos", layout::Panel::Help}};

    for (const LayoutControl& entry : layout::controls()) {
        QWidget* parent = panels.at(entry.panel);
        QWidget* w = createControl(entry.kind, layout::variantName(entry, m_lang), entry.limit, entry.flags,
                                   entry.foreground, entry.background, entry.pointSize, parent, m_lang);
        index(w);
        place(w, layout::variantPlace(entry, m_lang));
        if (auto it = panelNames.find(entry.name); it != panelNames.end()) panels[it->second] = w;
    }

    // The channel grid: headers over row 1, then ten rows of eight controls.
    for (const layout::LayoutColumn& col : layout::columns()) {
        if (!col.header) continue;
        QWidget* header = createControl(Kind::Label, col.header, -1, layout::None, layout::kDefaultColour,
                                        layout::kDefaultColour, 0, background, m_lang);
        index(header);
        place(header, {col.left, layout::kHeaderTop, col.width, layout::kHeaderHeight});
    }
    for (int r = 0; r < int(kChannelRows.size()); ++r)
        for (const layout::LayoutColumn& col : layout::columns()) {
            QWidget* w = createControl(col.kind, columnControl(kChannelRows[std::size_t(r)], col.column),
                                       col.limit, col.flags, layout::kDefaultColour, layout::kDefaultColour,
                                       0, background, m_lang);
            index(w);
            place(w, {col.left, layout::rowTop(r + 1), col.width, col.height});
        }

    // Panels over the form, the markers over everything.
    for (const char* name : {"PictureMovemos", "Fram_imprime", "Picture2", "Picture1", "ImaRojo", "Option_dB",
                             "Option_ber", "Option_analisis"})
        if (QWidget* w = control(QString::fromLatin1(name))) w->raise();

    // State at creation that the tables do not carry.
    control<QCheckBox>(QStringLiteral("Check1"))->setCheckState(Qt::PartiallyChecked);
    control<QCheckBox>(QStringLiteral("Check(0)"))->setEnabled(m_lang == Lang::Catalan);
    control<QLabel>(QStringLiteral("Label63"))->setToolTip(coordinatesPage);
    for (const char* name : {"ComAnular", "ImaRojo", "Option_dB", "Option_ber", "Option_analisis"})
        control(QString::fromLatin1(name))->setFocusPolicy(Qt::NoFocus);

    for (const TimerEntry& t : kTimers) {
        auto* timer = new QTimer(&m_host);
        timer->setObjectName(QString::fromLatin1(t.name));
        timer->setInterval(t.interval);
        if (t.running) timer->start();
        m_timers.insert(timer->objectName(), timer);
    }

    // Keyboard focus in reading order.
    const std::vector<const char*>& order = layout::focusOrder();
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(control(QString::fromLatin1(order[i - 1])),
                             control(QString::fromLatin1(order[i])));

    // Reactions that also run when the program sets a value: the A/D captions, the answers of
    // the two questions, the channel flag.
    auto* channelFlag = control<QCheckBox>(QStringLiteral("Check1"));
    for (const ChannelRowControls& row : kChannelRows) {
        auto* box = control<QCheckBox>(QString::fromLatin1(row.analogDigital));
        QObject::connect(box, &QCheckBox::stateChanged, box, [box](int state) {
            if (state == Qt::Checked) box->setText(QStringLiteral("D"));
            if (state == Qt::Unchecked) box->setText(QStringLiteral("A"));
        });
        auto* channel = control<QLineEdit>(QString::fromLatin1(row.channel));
        QObject::connect(channel, &QLineEdit::textChanged, channelFlag,
                         [channelFlag] { channelFlag->setCheckState(Qt::Checked); });
    }
    for (auto [check, label] : {std::pair{"Check_ExisteCobertura", "Label_ExisteCobertura"},
                                std::pair{"Check_MismaAntena", "Label_MismaAntena"}}) {
        auto* box = control<QCheckBox>(QString::fromLatin1(check));
        auto* answer = control<QLabel>(QString::fromLatin1(label));
        QObject::connect(box, &QCheckBox::stateChanged, answer, [answer](int state) {
            if (state == Qt::Checked) answer->setText(QStringLiteral("SI"));
            if (state == Qt::Unchecked) answer->setText(QStringLiteral("NO"));
        });
    }
}

void EditorForm::paintBackground() {
    auto* background = control<PictureBox>(backgroundName());
    if (!background) return;
    background->setGeometry(m_host.rect());
    // The gradient depends on the size only: the resize event that follows the load's painting
    // when the editor is first shown finds it drawn already.
    const char* paintedSize = "morvexGradientSize";
    if (background->property(paintedSize).toSize() == background->size()) return;
    CGradient gradient;
    gradient.systemColour = &paletteSystemColour;
    gradient.setAngle(-100);
    gradient.setColor1(RGB(61, 149, 255));
    gradient.setColor2(RGB(255, 255, 255));
    if (drawGradient(gradient, *background)) background->setProperty(paintedSize, background->size());
}

void EditorForm::toRecord(IncidentRecord& record) const {
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        const RecordField& f = kFields[i];
        if (f.kind == FieldKind::Reserved) continue;
        if (QWidget* w = control(QString::fromLatin1(f.control))) record.setField(int(i), controlValue(w));
    }
}

void EditorForm::fromRecord(const IncidentRecord& record) {
    for (FieldKind kind : {FieldKind::Text, FieldKind::Date, FieldKind::Combo, FieldKind::Check})
        for (std::size_t i = 0; i < kFields.size(); ++i)
            if (kFields[i].kind == kind)
                if (QWidget* w = control(QString::fromLatin1(kFields[i].control)))
                    setControlValue(w, textForControl(record.value(int(i))));
}

void EditorForm::clear(QWidget& area) {
    for (QLineEdit* edit : area.findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(edit->parentWidget())) edit->setText(QString());
    for (QPlainTextEdit* edit : area.findChildren<QPlainTextEdit*>())
        edit->setPlainText(QString());
    for (QComboBox* combo : area.findChildren<QComboBox*>()) {
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    }
    const auto grey = [this](const char* name) {
        if (auto* box = control<QCheckBox>(QString::fromLatin1(name)))
            box->setCheckState(Qt::PartiallyChecked);
    };
    grey("Check_MismaAntena");
    grey("Check_ExisteCobertura");
    for (const ChannelRowControls& row : kChannelRows)
        grey(row.analogDigital);
    grey("Check1");
}

// ---- the editor's forwards --------------------------------------------------------------------

QWidget* IncidentEditor::indexedControl(const QString& name) const {
    return m_form ? m_form->control(name) : nullptr;
}

void IncidentEditor::paintBackground() {
    m_form->paintBackground();
}

// The widget already has its new size when this event arrives, so paintBackground can rely on
// rect().
void IncidentEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    paintBackground();
}

void IncidentEditor::recordFromControls() {
    m_form->toRecord(m_record);
}

void IncidentEditor::controlsFromRecord() {
    m_form->fromRecord(m_record);
}

} // namespace morvex

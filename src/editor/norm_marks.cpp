#include "editor/norm_marks.h"

#include "editor/editor_layout.h"
#include "editor/incident_editor.h"
#include "editor/record_binding.h"
#include "lang/meter_texts.h"
#include "norm/norm_settings.h"
#include "platform/twips.h"
#include "record/field_catalogue.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>

#include <cmath>

namespace morvex {
namespace {

namespace mt = texts::meter;
using norm::ChannelJudgement;
using norm::MeasuredValue;
using norm::Verdict;

// In the margin of section 2, left of the analogue/digital box, centred on the row's boxes.
constexpr int kMarkLeft = 4395;
constexpr int kMarkSize = 135;
constexpr int kRowBoxHeight = 315;

// "47", "70.5", "1E-3": a limit as an installer writes it.
QString limitText(double v) {
    if (v != 0 && std::fabs(v) < 0.01) {
        const int exponent = int(std::floor(std::log10(std::fabs(v))));
        const double mantissa = v / std::pow(10.0, exponent);
        return QString::number(mantissa, 'g', 3) + QStringLiteral("E") + QString::number(exponent);
    }
    return QString::number(v, 'g', 6);
}

} // namespace

NormMark::NormMark(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
}

void NormMark::setState(State state) {
    if (state == m_state) return;
    m_state = state;
    update();
}

void NormMark::paintEvent(QPaintEvent*) {
    if (m_state == State::Empty) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    switch (m_state) {
    case State::Empty:
        return;
    case State::Within:
        p.setPen(QPen(QColor(0, 110, 0), 1));
        p.setBrush(QColor(40, 180, 40));
        break;
    case State::Outside:
        p.setPen(QPen(QColor(140, 0, 0), 1));
        p.setBrush(QColor(230, 30, 30));
        break;
    case State::Unknown:
        p.setPen(QPen(QColor(215, 140, 0), 2));
        p.setBrush(Qt::NoBrush);
        break;
    case State::Analogue:
        p.setPen(QPen(QColor(130, 130, 130), 1.5));
        p.setBrush(Qt::NoBrush);
        break;
    }
    p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

NormMarks::NormMarks(IncidentEditor& editor)
    : QObject(&editor), m_editor(editor), m_limits(norm::readNormLimits(*editor.services().settings)) {
    setObjectName(QStringLiteral("normMarks"));
    for (int r = 1; r <= int(kChannelRows.size()); ++r) {
        const ChannelRowControls& c = kChannelRows[std::size_t(r - 1)];
        QWidget* channel = editor.control(QString::fromLatin1(c.channel));
        auto* mark = new NormMark(channel->parentWidget());
        mark->setObjectName(QStringLiteral("normMark(%1)").arg(r));
        const int top = layout::rowTop(r) + (kRowBoxHeight - kMarkSize) / 2;
        mark->setGeometry(twipsToPixels(kMarkLeft), twipsToPixels(top), twipsToPixels(kMarkSize),
                          twipsToPixels(kMarkSize));
        mark->show();
        m_marks[std::size_t(r - 1)] = mark;
        for (const char* box : {c.channel, c.level, c.cber, c.mer, c.cn})
            if (auto* edit = editor.control<QLineEdit>(QString::fromLatin1(box)))
                connect(edit, &QLineEdit::textChanged, this, [this, r] { update(r); });
        if (auto* ad = editor.control<QCheckBox>(QString::fromLatin1(c.analogDigital)))
            connect(ad, &QCheckBox::stateChanged, this, [this, r] { update(r); });
    }
    updateAll();
}

void NormMarks::updateAll() {
    for (int r = 1; r <= int(m_marks.size()); ++r)
        update(r);
}

void NormMarks::update(int row) {
    NormMark* mark = m_marks[std::size_t(row - 1)];
    if (!mark) return;
    const ChannelRowControls& c = kChannelRows[std::size_t(row - 1)];
    auto text = [this](const char* name) {
        return controlValue(m_editor.control(QString::fromLatin1(name)));
    };
    const ChannelJudgement j = norm::judgeRow(
        row, {text(c.channel), text(c.analogDigital), text(c.level), text(c.cber), text(c.mer), text(c.cn)},
        m_limits);
    mark->setState(stateOf(j));
    mark->setToolTip(mark->state() == NormMark::State::Empty ? QString()
                                                             : tooltipOf(j, m_limits, m_editor.lang()));
}

NormMark::State NormMarks::stateOf(const ChannelJudgement& j) {
    if (j.empty()) return NormMark::State::Empty;
    if (j.analogue()) return NormMark::State::Analogue;
    if (j.belowNorm()) return NormMark::State::Outside;
    for (Verdict v : {j.levelVerdict, j.cberVerdict, j.merVerdict})
        if (v != Verdict::Within) return NormMark::State::Unknown;
    return NormMark::State::Within;
}

QString NormMarks::tooltipOf(const ChannelJudgement& j, const norm::NormLimits& limits, Lang lang) {
    if (j.analogue()) return mt::markAnalogue.in(lang);
    const QString level =
        mt::markLevel.in(lang).arg(j.level.text, limitText(limits.levelMin), limitText(limits.levelMax));
    const QString mer = mt::markMer.in(lang).arg(j.mer.text, limitText(limits.merMin));
    const QString cber = mt::markCber.in(lang).arg(j.cber.text, limitText(limits.cberMax));
    struct Judged {
        Verdict verdict;
        QString described;
        const MeasuredValue* value;
        QString name;
    };
    const Judged all[] = {{j.levelVerdict, level, &j.level, mt::boxLevel.in(lang)},
                          {j.merVerdict, mer, &j.mer, mt::boxMer.in(lang)},
                          {j.cberVerdict, cber, &j.cber, mt::boxCber.in(lang)}};
    QStringList outside, undecided, unreadable, unmeasured;
    for (const Judged& v : all) {
        switch (v.verdict) {
        case Verdict::Outside:
            outside.append(v.described);
            break;
        case Verdict::Undecided:
            undecided.append(v.described);
            break;
        case Verdict::Unparsed:
            unreadable.append(mt::markUnreadValue.in(lang).arg(v.name, v.value->text));
            break;
        case Verdict::NotMeasured:
            unmeasured.append(mt::markNotMeasured.in(lang).arg(v.name));
            break;
        case Verdict::Within:
        case Verdict::NotApplicable:
            break;
        }
    }
    QStringList lines;
    if (outside.isEmpty() && undecided.isEmpty() && unreadable.isEmpty() && unmeasured.isEmpty())
        return mt::markWithin.in(lang);
    auto section = [&lines](const BiText& head, const QStringList& items, Lang l) {
        if (items.isEmpty()) return;
        lines.append(head.in(l));
        for (const QString& i : items)
            lines.append(QStringLiteral("  ") + i);
    };
    section(mt::markOutsideHead, outside, lang);
    section(mt::markUnreadableHead, unreadable, lang);
    section(mt::markUndecidedHead, undecided, lang);
    lines.append(unmeasured);
    return lines.join(u'\n');
}

} // namespace morvex

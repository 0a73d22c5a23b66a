#pragma once

// The norm while measuring: beside each channel row a small round mark that says whether the row
// meets the norm the desk judges it by (the same rules, the same limits from the settings),
// with a tooltip that names the values that fail or cannot be read. It follows typing. The marks
// are drawn in the margin left of the analogue/digital boxes and change nothing of the form.

#include "lang/lang.h"
#include "norm/norm.h"

#include <QPointer>
#include <QWidget>

#include <array>

namespace morvex {

class IncidentEditor;

// One mark: a dot of the row's state.
class NormMark : public QWidget {
    Q_OBJECT
public:
    enum class State {
        Empty,    // nothing in the row: nothing is drawn
        Within,   // green: every value measured and within the limits
        Outside,  // red: some value certainly outside
        Unknown,  // amber ring: a value unreadable, undecided or not measured
        Analogue, // grey ring: the limits are for digital channels
    };
    explicit NormMark(QWidget* parent = nullptr);
    State state() const { return m_state; }
    void setState(State state);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    State m_state = State::Empty;
};

// The marks of the ten rows, named "normMark(1)" to "normMark(10)".
class NormMarks : public QObject {
    Q_OBJECT
public:
    // Reads the limits from the editor's settings.
    explicit NormMarks(IncidentEditor& editor);
    const norm::NormLimits& limits() const { return m_limits; }
    // The row's texts judged, its mark and tooltip set.
    void update(int row);
    void updateAll();

    // What a mark shows for a judged row: its state and its tooltip.
    static NormMark::State stateOf(const norm::ChannelJudgement& row);
    static QString tooltipOf(const norm::ChannelJudgement& row, const norm::NormLimits& limits, Lang lang);

private:
    IncidentEditor& m_editor;
    norm::NormLimits m_limits;
    std::array<QPointer<NormMark>, 10> m_marks;
};

} // namespace morvex

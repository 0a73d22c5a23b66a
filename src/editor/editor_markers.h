#pragma once

// The four flashing markers of the form (ImaRojo, Option_dB, Option_ber, Option_analisis): placed
// beside a field that needs the user, blinking together, parked out of sight again. The
// mandatory-field check and the channel-row pass place them; the save stops them.

#include <QColor>
#include <QObject>
#include <QString>

#include <array>

namespace morvex {

class EditorForm;

class EditorMarkers : public QObject {
    Q_OBJECT
public:
    // The markers in their order; ImaRojo leads the blinking.
    static constexpr std::array<const char*, 4> kNames = {"ImaRojo", "Option_dB", "Option_ber",
                                                          "Option_analisis"};
    static inline const QColor kRed{255, 0, 0};
    static inline const QColor kGreen{0, 255, 0};

    // Works on `form`'s markers and its timers Tim_destello_cuadrado (the blinking) and
    // Tim_des_canales_desconecta (the parking), whose ticks it takes.
    explicit EditorMarkers(EditorForm& form);

    // ImaRojo red again before a marker is placed, unless txtelefonos is empty (then its colour
    // stays). It walks the form's controls once, letting pending events (a timer's tick) run.
    void resetLeadColour();
    void setLeadColour(const QColor& colour);
    // Moves a marker to left, top in twips of the host's coordinates (the marker may lie in a
    // panel). An unknown name does nothing.
    void move(const QString& name, int left, int top);
    // A row marker placed: the lead colour reset, the marker moved, the blinking started.
    void place(const QString& name, int left, int top);

    void startBlinking();
    // The save's end: ImaRojo hidden and the blinking stopped.
    void stopBlinking();
    // One tick of the blinking: all four markers take the opposite of ImaRojo's visibility.
    void blink();

    // The parked places, out of the editor's visible area, after the parking timer's one tick.
    void parkLater();
    void park();

private:
    EditorForm& m_form;
};

} // namespace morvex

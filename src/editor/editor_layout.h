#pragma once

// The incident form as data: every control of the editor with its kind, the panel it lies in,
// its place and size in twips, its typed limit, alignment, colours and font. The texts are in
// lang/editor_texts, keyed by the same names. The ten channel rows come from kChannelRows and
// the column table below.

#include "lang/lang.h"

#include <cstdint>
#include <span>
#include <vector>

namespace morvex::layout {

enum class Kind {
    Label,         // QLabel, transparent
    Text,          // one-line text box
    MultiText,     // multi-line text box
    Combo,         // combo box that keeps typed text
    Check,         // three-state check box
    Option,        // option button, mark to the right of the caption
    Button,        // push button with a caption
    PictureButton, // push button with a picture
    Frame,         // a panel holding other controls
    PictureBox,    // a picture box that keeps what is drawn
    ClosePicture,  // the small picture that closes a panel
    List,          // list box
    Outline,       // thin rectangle around an area
    DottedOutline, // dotted rectangle
    Line,          // horizontal line
    Marker,        // small square flashing marker
};

// The panel a control lies in; its place is relative to that panel.
enum class Panel { Window, FrameMultiple, FramImprime, Help };

enum Flag : unsigned {
    None = 0,
    Hidden = 1u << 0,
    Disabled = 1u << 1,
    Centred = 1u << 2,
    NoBorder = 1u << 3,
    SingleBorder = 1u << 4, // labels with a border
    Bold = 1u << 5,
    Underline = 1u << 6,
    Opaque = 1u << 7,      // a label that paints its panel's colour behind it
    CaptionLeft = 1u << 8, // a check box with its caption to the left of the box
    NoScroll = 1u << 9,    // a multi-line box too small for scroll bars
};

// Colours as the program writes them: red in the lowest byte, then green, then blue.
inline constexpr std::uint32_t rgb(int r, int g, int b) {
    return std::uint32_t(r) + 256u * std::uint32_t(g) + 65536u * std::uint32_t(b);
}
inline constexpr std::uint32_t kDefaultColour = 0xFFFFFFFFu;

struct Rect {
    int left = 0, top = 0, width = 0, height = 0; // width/height 0: sized to its text
};

struct LayoutControl {
    const char* name;
    Kind kind;
    Panel panel;
    Rect place;
    int limit = -1; // most characters typed; -1 none
    unsigned flags = None;
    std::uint32_t foreground = kDefaultColour; // text or line colour
    std::uint32_t background = kDefaultColour;
    double pointSize = 0;                 // 0: the kind's default
    Rect catalanPlace = {-1, -1, -1, -1}; // where the Catalan variant differs
};

// Every control of the form except the channel grid, in creation order (later controls lie on
// top of earlier ones). Labels placed above their boxes are listed with their own place.
std::span<const LayoutControl> controls();

// The name and place of a control as built for one variant: Image2/ImaCancel and
// Picture2/Picture1 differ by name, a few controls by place.
const char* variantName(const LayoutControl& entry, Lang lang);
Rect variantPlace(const LayoutControl& entry, Lang lang);

// The channel grid: the row tops and the eight columns.
inline constexpr int kRowTop0 = 675;
inline constexpr int kRowPitch = 480;
inline constexpr int rowTop(int row /* 1..10 */) {
    return kRowTop0 + kRowPitch * (row - 1);
}

enum class Column { AnalogDigital, Channel, Level, Cber, Mer, Cn, Quality, Observation };

struct LayoutColumn {
    Column column;
    Kind kind;
    int left, width, height;
    int limit;
    unsigned flags;
    const char* header; // header label, or nullptr
};

std::span<const LayoutColumn> columns();
inline constexpr int kHeaderTop = 435;
inline constexpr int kHeaderHeight = 255;

// Focus order of the data controls, in reading order: section 1 top to bottom and left to
// right, the channel grid row by row, the coordinates, section 3's band and boxes; the command
// panel's buttons follow. Hidden and parked controls are not in it.
const std::vector<const char*>& focusOrder();

// Default fonts: the window's Arial 8.25, labels Arial 9.
inline constexpr double kWindowPointSize = 8.25;
inline constexpr double kLabelPointSize = 9;

// The editor's size after the load, and where the visible area ends.
inline constexpr int kEditorWidth = 17985;
inline constexpr int kEditorHeight = 9825;

} // namespace morvex::layout

#include "editor/editor_layout.h"

#include "record/field_catalogue.h"

#include <cstring>

namespace morvex::layout {

namespace {

// With red in the lowest byte, this is 0xFF0000 and kRed is 0x0000FF. Code that reads these values
// as 0xRRGGBB would swap red and blue: kLightBlue (96, 168, 255) is stored as 0xFFA860.
constexpr std::uint32_t kBlue = rgb(0, 0, 255);
constexpr std::uint32_t kDarkBlue = rgb(0, 0, 192);
constexpr std::uint32_t kGreen = rgb(0, 128, 0);
constexpr std::uint32_t kLightBlue = rgb(96, 168, 255);
constexpr std::uint32_t kPanelBlue = rgb(182, 215, 255);
constexpr std::uint32_t kDottedGreen = rgb(0, 192, 0);
constexpr std::uint32_t kDarkRed = rgb(192, 0, 0);
// Black is 0, a real colour and not a sign for "unset". That sign is kDefaultColour, which no
// rgb() of parts from 0 to 255 can reach, since their largest value is 0xFFFFFF.
constexpr std::uint32_t kBlack = rgb(0, 0, 0);
constexpr std::uint32_t kRed = rgb(255, 0, 0);
constexpr std::uint32_t kGrey = rgb(64, 64, 64);

// Short names that keep a table row on one line. A row's place counts from its panel's corner:
// List_imp at {120, 480} in P, whose frame Fram_imprime stands at {6840, 4335}, lies at {6960,
// 4815} in the window.
constexpr Panel W = Panel::Window;
constexpr Panel F = Panel::FrameMultiple;
constexpr Panel P = Panel::FramImprime;
constexpr Panel H = Panel::Help;

// Where the hidden working controls are parked: beyond the visible width of 17985 twips.
constexpr int kPark = 18120;

const LayoutControl kControls[] = {
    // Outlines of the three sections and the lower boxes of section 3.
    {"sectionOutline1", Kind::Outline, W, {50, 50, 4245, 5895}},
    {"sectionOutline2", Kind::Outline, W, {4355, 50, 13440, 5895}},
    {"sectionOutline3", Kind::Outline, W, {50, 6005, 17760, 1695}},
    {"lowerLeftOutline", Kind::Outline, W, {50, 7755, 12020, 1935}},
    {"lowerMiddleOutline", Kind::Outline, W, {12125, 7755, 4095, 1935}},

    // Headings.
    {"Label17", Kind::Label, W, {125, 125}, -1, Bold, kBlue},
    {"Label21", Kind::Label, W, {4565, 125}, -1, Bold, kBlue},
    {"Label24", Kind::Label, W, {125, 6125}, -1, Bold, kDarkBlue},

    // Section 1: the contact data.
    {"Label13", Kind::Label, W, {125, 435}},
    {"TextContactoEmpresa", Kind::Text, W, {125, 675, 2895, 315}, 50},
    {"Label4", Kind::Label, W, {3125, 435}},
    {"txtFields(77)", Kind::Text, W, {3125, 675, 1095, 315}, 10, Centred},
    {"Label12", Kind::Label, W, {125, 1035}},
    {"TextContactoResponsable", Kind::Text, W, {125, 1275, 4095, 315}, 50},
    {"Label11", Kind::Label, W, {125, 1635}},
    {"txtFields(1)", Kind::Text, W, {125, 1875, 1215, 315}, 50, Centred},
    {"Label15", Kind::Label, W, {1445, 1635}},
    {"txtFields(2)", Kind::Text, W, {1445, 1875, 1335, 315}, 50, Centred},
    {"txtelefonos", Kind::Text, W, {2885, 1580, 1330, 315}, 15, None, kGreen},
    {"txtFields(4)", Kind::Text, W, {2885, 1875, 1330, 315}, 50, Centred},
    {"Label10", Kind::Label, W, {125, 2235}},
    {"TextCorreo", Kind::Text, W, {125, 2475, 4095, 315}, 50},
    {"Label35", Kind::Label, W, {125, 2835}},
    {"TextWeb", Kind::Text, W, {125, 3075, 4095, 315}, 100},
    {"Label82", Kind::Label, W, {125, 3435}},
    {"txtFields(50)", Kind::Text, W, {125, 3675, 4095, 315}, 50},
    {"Label20", Kind::Label, W, {125, 4035}},
    {"txtFields(76)", Kind::Text, W, {125, 4275, 735, 315}, 5, Centred},
    {"Label8", Kind::Label, W, {965, 4035}},
    {"textPoblacion", Kind::MultiText, W, {965, 4275, 3255, 315}, 50, NoScroll},
    {"Label7", Kind::Label, W, {125, 4635}},
    {"TextCiudad", Kind::Text, W, {125, 4875, 4095, 315}, 50},
    {"Label30", Kind::Label, W, {125, 5500, 1335, 255}, -1, Bold, kLightBlue},
    {"Label28", Kind::Label, W, {1610, 5500, 2655, 255}, -1, Bold, kLightBlue},

    // Section 2's bottom strip (the grid itself is built from columns()).
    {"Label_FechaMedicion", Kind::Label, W, {4565, 5520}},
    {"Label_fecha", Kind::Label, W, {6530, 5520, 1095, 285}, -1, Centred, kBlue},
    {"Label63", Kind::Label, W, {8090, 5520}},
    {"txtFields(51)", Kind::Text, W, {9410, 5520, 3735, 285}, 50, NoBorder},
    {"lblRegistro", Kind::Label, W, {13325, 5475, 2200, 285}, -1, SingleBorder | Centred},
    {"lblBD", Kind::Label, W, {15650, 5475, 1080, 285}, -1, SingleBorder | Centred},
    {"lblHora", Kind::Label, W, {16850, 5475, 840, 285}, -1, SingleBorder | Centred},

    // Section 3, upper band.
    {"Label39", Kind::Label, W, {125, 6435}},
    {"Com_digana2", Kind::Combo, W, {125, 6675, 2295, 330}},
    {"Label40", Kind::Label, W, {2525, 6435}},
    {"Com_digana3", Kind::Combo, W, {2525, 6675, 2895, 330}},
    {"Label43", Kind::Label, W, {5525, 6435}},
    {"Com_digana5", Kind::Combo, W, {5525, 6675, 1335, 330}},
    {"Label29", Kind::Label, W, {6965, 6435}},
    {"Com_digana9", Kind::Combo, W, {6965, 6675, 1500, 330}},
    {"Label42", Kind::Label, W, {8525, 6435}},
    {"Com_digana7", Kind::Combo, W, {8525, 6675, 1695, 330}},
    {"Label16", Kind::Label, W, {10325, 6435}},
    {"Com_digana6", Kind::Combo, W, {10325, 6675, 1740, 330}},
    {"Label1", Kind::Label, W, {12125, 6435}},
    {"Com_digana4", Kind::Combo, W, {12125, 6675, 3420, 330}},
    {"Label36", Kind::Label, W, {15605, 6435}},
    {"Com_digana8", Kind::Combo, W, {15605, 6675, 2100, 330}},
    {"Label_TDT_SAT", Kind::Label, W, {125, 7035}},
    {"txtFields(53)", Kind::Text, W, {125, 7275, 8460, 315}, 112},
    {"Label58", Kind::Label, W, {8715, 7035}},
    {"txtFields(52)", Kind::Text, W, {8715, 7275, 1560, 315}, 50},
    {"Check_MismaAntena", Kind::Check, W, {10395, 7075, 5820, 255}, -1, CaptionLeft},
    {"Check_ExisteCobertura", Kind::Check, W, {10395, 7315, 5820, 255}, -1, CaptionLeft},

    // Section 3, lower left box.
    {"Label26", Kind::Label, W, {125, 7875}},
    {"textComentario", Kind::MultiText, W, {125, 8115, 7140, 1520}, 1000},
    {"Label41", Kind::Label, W, {7325, 7875}},
    {"TexAntena", Kind::Text, W, {7325, 8115, 1680, 315}, 50},
    {"Label62", Kind::Label, W, {7325, 8475}},
    {"txtFields(54)", Kind::Text, W, {7325, 8715, 1680, 315}, 50},
    {"Label61", Kind::Label, W, {7325, 9075}},
    {"txtFields(55)", Kind::Text, W, {7325, 9315, 1680, 315}, 50},
    {"Label19", Kind::Label, W, {9075, 7875}},
    {"txtFields(56)", Kind::Text, W, {9075, 8115, 2880, 315}, 50},
    {"Label27", Kind::Label, W, {9075, 8475}},
    {"txtFields(57)", Kind::Text, W, {9075, 8715, 2880, 315}, 50},
    {"Label25", Kind::Label, W, {9075, 9075}},
    {"txtFields(58)", Kind::Text, W, {9075, 9315, 2880, 315}, 50},

    // Section 3, lower middle box: the transmitter site.
    {"Label23", Kind::Label, W, {12245, 7875}},
    {"TextNombreCentro", Kind::Text, W, {12245, 8115, 3855, 315}, 50},
    {"Label37", Kind::Label, W, {12245, 8475}},
    {"txtFields(75)", Kind::Text, W, {12245, 8715, 735, 315}, 5, Centred},
    {"Label18", Kind::Label, W, {13085, 8475}},
    {"TextPoblacionCentro", Kind::Text, W, {13085, 8715, 3030, 315}, 50},
    {"Label22", Kind::Label, W, {12245, 9075}},
    {"TextCiudadCentro", Kind::Text, W, {12245, 9315, 3855, 315}, 50},

    // Command panel: the frame with its three tools, its outline and line, the other buttons
    // on top of it.
    {"Frame_multiple", Kind::Frame, W, {16320, 7050, 1485, 2655}, -1, Disabled, kDefaultColour, kPanelBlue},
    {"Com_borra_tex", Kind::PictureButton, F, {1030, 1470, 375, 340}},
    // Paste, copy and the import of a field meter's measurements share one row.
    {"Com_paste", Kind::PictureButton, F, {75, 1810, 450, 420}},
    {"Com_copy_directo", Kind::PictureButton, F, {520, 1810, 450, 420}},
    {"Com_importar", Kind::PictureButton, F, {965, 1810, 450, 420}},
    {"commandOutline", Kind::Outline, W, {16320, 7050, 1485, 2655}},
    {"commandLine", Kind::Line, W, {16320, 7680, 1485, 15}, -1, None, kBlack},
    {"Option_castellano", Kind::Option, W, {16440, 7150, 1215, 210}},
    {"Option_catalan",
     Kind::Option,
     W,
     {16440, 7400, 1215, 210},
     -1,
     None,
     kDefaultColour,
     kDefaultColour,
     0,
     {16440, 7395, 1215, 210}},
    {"Com_imp", Kind::Button, W, {16400, 7730, 950, 340}},
    {"Com_resolucion",
     Kind::PictureButton,
     W,
     {17360, 7730, 375, 340},
     -1,
     None,
     kDefaultColour,
     kDefaultColour,
     0,
     {17355, 7730, 375, 340}},
    {"Command2", Kind::PictureButton, W, {16400, 8090, 675, 420}},
    {"Com_about", Kind::PictureButton, W, {17060, 8090, 675, 420}},
    {"Command4", Kind::Button, W, {16400, 8520, 950, 340}},
    // The main button leaves the row's right end to the sent incidents, as the rows above do.
    {"Com_nuevo", Kind::Button, W, {16400, 9300, 950, 340}, -1, Hidden},
    {"ComModificar", Kind::Button, W, {16400, 9300, 950, 340}, -1, Hidden},
    {"Com_enviadas", Kind::PictureButton, W, {17360, 9300, 375, 340}},

    // Hidden working controls, parked beyond the visible area.
    {"Com_guardar", Kind::Button, W, {kPark, 120, 1215, 375}, -1, Hidden},
    {"Com_NoCerrar", Kind::Button, W, {kPark, 600, 1215, 375}, -1, Hidden},
    {"ComAbrir_colores", Kind::Button, W, {kPark, 1080, 1215, 375}, -1, Hidden},
    {"ComCerrar_colores", Kind::Button, W, {kPark, 1560, 1215, 375}, -1, Hidden},
    {"Com_copy", Kind::Button, W, {kPark, 2040, 1215, 375}, -1, Hidden},
    {"Comm1", Kind::Button, W, {19560, 120, 615, 375}, -1, Hidden},
    {"Comm2", Kind::Button, W, {19560, 600, 615, 375}, -1, Hidden},
    {"Comm3", Kind::Button, W, {19560, 1080, 615, 375}, -1, Hidden},
    {"Comm4", Kind::Button, W, {19560, 1560, 615, 375}, -1, Hidden},
    {"Comm5", Kind::Button, W, {19560, 2040, 615, 375}, -1, Hidden},
    {"Comm6", Kind::Button, W, {19560, 2520, 615, 375}, -1, Hidden},
    {"Comm7", Kind::Button, W, {19560, 3000, 615, 375}, -1, Hidden},
    {"Comm8", Kind::Button, W, {19560, 3480, 615, 375}, -1, Hidden},
    {"Comm9", Kind::Button, W, {19560, 3960, 615, 375}, -1, Hidden},
    {"Comm10", Kind::Button, W, {19560, 4440, 615, 375}, -1, Hidden},
    {"Check1", Kind::Check, W, {kPark, 2520, 3255, 255}, -1, Hidden},
    {"Label_Pasword", Kind::Label, W, {kPark, 3000}, -1, Hidden},
    {"Label_idioma", Kind::Label, W, {kPark, 3360}, -1, Hidden},
    {"Label_ExisteCobertura", Kind::Label, W, {kPark, 3720}, -1, Hidden},
    {"Label_MismaAntena", Kind::Label, W, {kPark, 4080}, -1, Hidden},
    {"ComAnular", Kind::Button, W, {kPark, 4560, 1215, 375}, -1, Bold},
    {"Picture3", Kind::PictureBox, W, {18000, 4440, 1500, 615}},
    {"txtImprimir", Kind::MultiText, W, {kPark, 5400, 10500, 1520}, -1, Hidden},
    {"Picture2", Kind::PictureBox, W, {20760, 6480, 1455, 615}},
    {"ImaRojo", Kind::Marker, W, {20880, 6600, 180, 180}, -1, None, kRed},
    {"Option_dB", Kind::Marker, W, {21120, 6600, 180, 180}, -1, None, kRed},
    {"Option_ber", Kind::Marker, W, {21360, 6600, 180, 180}, -1, None, kRed},
    {"Option_analisis", Kind::Marker, W, {21600, 6600, 180, 180}, -1, None, kRed},

    // Help panel, hidden; the load puts it at 1320, 2280.
    {"PictureMovemos",
     Kind::PictureBox,
     W,
     {1320, 2280, 15135, 4755},
     -1,
     Hidden,
     kDefaultColour,
     kPanelBlue},
    {"helpOutline", Kind::DottedOutline, H, {240, 240, 14415, 4215}, -1, None, kDottedGreen},
    {"notesOutline", Kind::DottedOutline, H, {360, 360, 14175, 2175}, -1, None, kDottedGreen},
    {"legendOutline", Kind::DottedOutline, H, {360, 2640, 6735, 1695}, -1, None, kDottedGreen},
    {"remarksOutline", Kind::DottedOutline, H, {7080, 2640, 7455, 1695}, -1, None, kDottedGreen},
    {"legendLine", Kind::Line, H, {720, 2760, 1650, 15}, -1, None, kDarkRed},
    {"Label78", Kind::Label, H, {480, 600}, -1, None, kDarkRed, kDefaultColour, 9.75},
    {"Label76", Kind::Label, H, {480, 960}, -1, None, kDarkRed, kDefaultColour, 9.75},
    {"Label77", Kind::Label, H, {480, 1320}, -1, None, kDarkRed, kDefaultColour, 9.75},
    {"Label81", Kind::Label, H, {480, 1680}, -1, None, kDarkRed, kDefaultColour, 9.75},
    {"Label80", Kind::Label, H, {480, 2040}, -1, None, kDarkRed, kDefaultColour, 9.75},
    {"Label31", Kind::Label, H, {480, 2520}, -1, Opaque, kDarkRed, kPanelBlue, 9.75},
    {"Label83", Kind::Label, H, {720, 3120}, -1, Underline, kDarkRed, kDefaultColour, 9.75},
    {"Label79", Kind::Label, H, {720, 3720}, -1, Underline, kDarkRed, kDefaultColour, 9.75},
    {"Label72", Kind::Label, H, {7320, 2760}, -1, Underline, kBlack, kDefaultColour, 9.75},
    {"Label73", Kind::Label, H, {7320, 3240}, -1, None, kBlack, kDefaultColour, 9.75},
    {"Label74", Kind::Label, H, {7320, 3600}, -1, None, kBlack, kDefaultColour, 9.75},
    {"Label75", Kind::Label, H, {7320, 3960}, -1, None, kBlack, kDefaultColour, 9.75},
    {"Image2", Kind::ClosePicture, H, {14760, 120, 195, 180}},

    // Printer panel, hidden; the load puts it at 6840, 4335.
    {"Fram_imprime", Kind::Frame, W, {6840, 4335, 4335, 3000}, -1, Hidden, kDefaultColour, kLightBlue},
    {"Label32",
     Kind::Label,
     P,
     {120, 200, 3615, 255},
     -1,
     Centred,
     kGrey,
     kDefaultColour,
     9.75,
     {120, 195, 3735, 255}},
    {"Image1", Kind::ClosePicture, P, {4000, 220, 195, 180}},
    {"List_imp", Kind::List, P, {120, 480, 4095, 1740}},
    {"Com_elige_imp",
     Kind::Button,
     P,
     {120, 2400, 4095, 495},
     -1,
     Bold,
     kDefaultColour,
     kDefaultColour,
     9.75},
};

const LayoutColumn kColumns[] = {
    {Column::AnalogDigital, Kind::Check, 4565, 660, 255, -1, CaptionLeft, nullptr},
    {Column::Channel, Kind::Text, 5405, 615, 315, 3, Centred, "Label66"},
    {Column::Level, Kind::Text, 6125, 615, 315, 20, Centred, "Label3"},
    {Column::Cber, Kind::Text, 6845, 615, 315, 20, Centred, "Label2"},
    {Column::Mer, Kind::Text, 7565, 615, 315, 20, Centred, "Label5"},
    {Column::Cn, Kind::Text, 8285, 615, 315, 20, Centred, "Label6"},
    {Column::Quality, Kind::Combo, 9005, 4170, 330, -1, None, "Label9"},
    {Column::Observation, Kind::Text, 13325, 4335, 315, 70, None, "Label14"},
};

// Follows the places on screen, not the row order of kControls: txtelefonos comes before
// txtFields(1) because its top is 1580 against 1875, though its table row stands later. The names
// are plain strings, so the compiler does not notice one that matches no control.
const char* const kSection1Order[] = {
    "TextContactoEmpresa", "txtFields(77)", "TextContactoResponsable",
    "txtelefonos",         "txtFields(1)",  "txtFields(2)",
    "txtFields(4)",        "TextCorreo",    "TextWeb",
    "txtFields(50)",       "txtFields(76)", "textPoblacion",
    "TextCiudad",
};

// The six small boxes at the lower left are taken across and then down: TexAntena and
// txtFields(56) share top 8115, then txtFields(54) and txtFields(57) share 8715. kControls lists
// the same boxes column by column, so its order can't be copied here.
const char* const kSection3Order[] = {
    "Com_digana2",       "Com_digana3",           "Com_digana5",      "Com_digana9",   "Com_digana7",
    "Com_digana6",       "Com_digana4",           "Com_digana8",      "txtFields(53)", "txtFields(52)",
    "Check_MismaAntena", "Check_ExisteCobertura", "textComentario",   "TexAntena",     "txtFields(56)",
    "txtFields(54)",     "txtFields(57)",         "txtFields(55)",    "txtFields(58)", "TextNombreCentro",
    "txtFields(75)",     "TextPoblacionCentro",   "TextCiudadCentro",
};

const char* const kPanelOrder[] = {
    "Option_castellano", "Option_catalan", "Com_imp",       "Com_resolucion", "Command2",
    "Com_about",         "Command4",       "Com_borra_tex", "Com_paste",      "Com_copy_directo",
    "Com_importar",      "Com_nuevo",      "ComModificar",  "Com_enviadas",
};

} // namespace

std::span<const LayoutControl> controls() {
    return kControls;
}

std::span<const LayoutColumn> columns() {
    return kColumns;
}

const char* variantName(const LayoutControl& entry, Lang lang) {
    if (lang == Lang::Catalan) {
        if (std::strcmp(entry.name, "Image2") == 0) return "ImaCancel";
        if (std::strcmp(entry.name, "Picture2") == 0) return "Picture1";
    }
    return entry.name;
}

Rect variantPlace(const LayoutControl& entry, Lang lang) {
    if (lang == Lang::Catalan && entry.catalanPlace.left >= 0) return entry.catalanPlace;
    return entry.place;
}

// The list is built once, on the first call, and later calls return the same vector, so the
// reference stays valid while the program runs. It holds pointers to names stored elsewhere, not
// copies. With ten channel rows it has 13 + 10 * 8 + 1 + 23 + 12 = 129 names.
const std::vector<const char*>& focusOrder() {
    static const std::vector<const char*> order = [] {
        std::vector<const char*> o(std::begin(kSection1Order), std::end(kSection1Order));
        // The outer loop runs over rows, so focus crosses a whole row before it moves down. The
        // eight names follow the left to right order of kColumns, but nothing ties the two
        // together: a column moved there must be moved here as well.
        for (const ChannelRowControls& row : kChannelRows)
            for (const char* name : {row.analogDigital, row.channel, row.level, row.cber, row.mer, row.cn,
                                     row.quality, row.observation})
                o.push_back(name);
        // This box sits in the strip under the grid, with top 5520, so it comes after the last
        // channel row and before section 3. It belongs to none of the section lists and would drop
        // out of the focus order without this line.
        o.push_back("txtFields(51)");
        o.insert(o.end(), std::begin(kSection3Order), std::end(kSection3Order));
        // The panel goes last so that the focus passes through the data boxes before it reaches a
        // command.
        o.insert(o.end(), std::begin(kPanelOrder), std::end(kPanelOrder));
        return o;
    }();
    return order;
}

} // namespace morvex::layout

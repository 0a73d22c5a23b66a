#pragma once

// The 128 fields of one incident record: number, offset and width on disk, INI key (or the
// reserved field's name), the editor control behind it, the most characters the control takes
// from the keyboard (-1: no limit of its own) and its kind. This table is the only description
// of the record layout; the record codec, the data file, the editor and the INI copy all use it.

#include <QByteArrayView>

#include <array>
#include <cstddef>

namespace morvex {

// Reserved is the one kind that keyedFields() leaves out, so a newly added kind counts as keyed
// unless that test changes too. In the table a Check field is 1 byte wide, the Date field 10 and a
// Reserved field 3.
enum class FieldKind {
    Text,     // text box
    Combo,    // combo box: the text of its edit part
    Date,     // the date label, "DD/MM/YYYY" or empty
    Check,    // one digit: "0" unchecked, "1" checked, "2" grey
    Reserved, // carried over unchanged; no control, no key
};

struct RecordField {
    // Always the index in kFields plus one.
    int number;          // 1 to 128
    // The sum of the widths before it: field 3 starts at 50 + 10 = 60.
    int offset;          // bytes from the start of the record
    // Must be above 0.
    int width;           // bytes on disk
    // fieldIndexOfKey() finds the Reservado names too, so a caller that wants only keyed fields
    // has to look at the kind. Two keys contain "ñ", which takes two bytes in UTF-8.
    const char* key;     // INI key (UTF-8), or Reservado1..10
    // The parentheses belong to the name, and the number inside them follows neither the field
    // number nor the row on screen.
    const char* control; // control's objectName; empty for reserved fields
    // Counts characters while width counts bytes, and neither follows from the other: field 6
    // takes 15 characters and has 50 bytes, field 95 takes 70 and has 50.
    int typedLimit;      // -1 when the control has no limit of its own
    FieldKind kind;
};

// The last field starts at 4563 and is 1 byte wide, which gives 4564. DataFile reads and writes
// this many bytes at offset 0 and measures file lengths against it, so another value would no
// longer fit files already written.
inline constexpr int kRecordSize = 4564;
// Sizes kFields. With fewer rows the array would end in zeroed entries, whose number 0 fails
// fieldsAreContiguous(); with more it does not compile.
inline constexpr int kFieldCount = 128;
// The 128 fields less the 10 reserved ones, numbers 35 to 44.
inline constexpr int kKeyedFieldCount = 118;

inline constexpr std::array<RecordField, kFieldCount> kFields = {{
    {1, 0, 50, "Instaladora_empresa", "TextContactoEmpresa", 50, FieldKind::Text},
    {2, 50, 10, "Instaladora_Rinstaladores", "txtFields(77)", 10, FieldKind::Text},
    {3, 60, 50, "Instaladora_persona", "TextContactoResponsable", 50, FieldKind::Text},
    {4, 110, 50, "Instaladora_fijo", "txtFields(1)", 50, FieldKind::Text},
    {5, 160, 50, "Instaladora_movil", "txtFields(2)", 50, FieldKind::Text},
    {6, 210, 50, "Instaladora_telefonos", "txtelefonos", 15, FieldKind::Text},
    {7, 260, 50, "Instaladora_fax", "txtFields(4)", 50, FieldKind::Text},
    {8, 310, 50, "Instaladora_electronico", "TextCorreo", 50, FieldKind::Text},
    {9, 360, 100, "Instaladora_web", "TextWeb", 100, FieldKind::Text},
    {10, 460, 50, "Instaladora_direccion", "txtFields(50)", 50, FieldKind::Text},
    {11, 510, 5, "Instaladora_Cpostal", "txtFields(76)", 5, FieldKind::Text},
    {12, 515, 50, "Instaladora_localidad", "textPoblacion", 50, FieldKind::Text},
    {13, 565, 50, "Instaladora_provincia", "TextCiudad", 50, FieldKind::Text},
    {14, 615, 50, "Instaladora_observaciones", "txtFields(51)", 50, FieldKind::Text},
    {15, 665, 50, "Frecuencias_Combo1", "Combo1", -1, FieldKind::Combo},
    {16, 715, 50, "Frecuencias_Combo2", "Combo2", -1, FieldKind::Combo},
    {17, 765, 50, "Frecuencias_Combo3", "Combo3", -1, FieldKind::Combo},
    {18, 815, 50, "Frecuencias_Combo4", "Combo4", -1, FieldKind::Combo},
    {19, 865, 50, "Frecuencias_Combo5", "Combo5", -1, FieldKind::Combo},
    {20, 915, 50, "Frecuencias_Combo6", "Combo6", -1, FieldKind::Combo},
    {21, 965, 50, "Frecuencias_Combo7", "Combo7", -1, FieldKind::Combo},
    {22, 1015, 50, "Frecuencias_Combo8", "Combo8", -1, FieldKind::Combo},
    {23, 1065, 50, "Frecuencias_Combo9", "Combo9", -1, FieldKind::Combo},
    {24, 1115, 50, "Frecuencias_Combo10", "Combo10", -1, FieldKind::Combo},
    {25, 1165, 1, "Frecuencias_Check1", "Check(0)", -1, FieldKind::Check},
    {26, 1166, 1, "Frecuencias_Check2", "Check(1)", -1, FieldKind::Check},
    {27, 1167, 1, "Frecuencias_Check3", "Check(2)", -1, FieldKind::Check},
    {28, 1168, 1, "Frecuencias_Check4", "Check(3)", -1, FieldKind::Check},
    {29, 1169, 1, "Frecuencias_Check5", "Check(4)", -1, FieldKind::Check},
    {30, 1170, 1, "Frecuencias_Check6", "Check(5)", -1, FieldKind::Check},
    {31, 1171, 1, "Frecuencias_Check7", "Check(6)", -1, FieldKind::Check},
    {32, 1172, 1, "Frecuencias_Check8", "Check(7)", -1, FieldKind::Check},
    {33, 1173, 1, "Frecuencias_Check9", "Check(8)", -1, FieldKind::Check},
    {34, 1174, 1, "Frecuencias_Check10", "Check(9)", -1, FieldKind::Check},
    {35, 1175, 3, "Reservado1", "", -1, FieldKind::Reserved},
    {36, 1178, 3, "Reservado2", "", -1, FieldKind::Reserved},
    {37, 1181, 3, "Reservado3", "", -1, FieldKind::Reserved},
    {38, 1184, 3, "Reservado4", "", -1, FieldKind::Reserved},
    {39, 1187, 3, "Reservado5", "", -1, FieldKind::Reserved},
    {40, 1190, 3, "Reservado6", "", -1, FieldKind::Reserved},
    {41, 1193, 3, "Reservado7", "", -1, FieldKind::Reserved},
    {42, 1196, 3, "Reservado8", "", -1, FieldKind::Reserved},
    {43, 1199, 3, "Reservado9", "", -1, FieldKind::Reserved},
    {44, 1202, 3, "Reservado10", "", -1, FieldKind::Reserved},
    {45, 1205, 3, "Frecuencias_Canal11", "txtFields(42)", 3, FieldKind::Text},
    {46, 1208, 3, "Frecuencias_Canal12", "txtFields(46)", 3, FieldKind::Text},
    {47, 1211, 3, "Frecuencias_Canal13", "txtFields(43)", 3, FieldKind::Text},
    {48, 1214, 3, "Frecuencias_Canal14", "txtFields(44)", 3, FieldKind::Text},
    {49, 1217, 3, "Frecuencias_Canal15", "txtFields(49)", 3, FieldKind::Text},
    {50, 1220, 3, "Frecuencias_Canal16", "txtFields(41)", 3, FieldKind::Text},
    {51, 1223, 3, "Frecuencias_Canal17", "txtFields(47)", 3, FieldKind::Text},
    {52, 1226, 3, "Frecuencias_Canal18", "txtFields(40)", 3, FieldKind::Text},
    {53, 1229, 3, "Frecuencias_Canal19", "txtFields(48)", 3, FieldKind::Text},
    {54, 1232, 3, "Frecuencias_Canal20", "txtFields(45)", 3, FieldKind::Text},
    {55, 1235, 20, "Frecuencias_Tension1", "txtFields(5)", 20, FieldKind::Text},
    {56, 1255, 20, "Frecuencias_Tension2", "txtFields(7)", 20, FieldKind::Text},
    {57, 1275, 20, "Frecuencias_Tension3", "txtFields(8)", 20, FieldKind::Text},
    {58, 1295, 20, "Frecuencias_Tension4", "txtFields(10)", 20, FieldKind::Text},
    {59, 1315, 20, "Frecuencias_Tension5", "txtFields(11)", 20, FieldKind::Text},
    {60, 1335, 20, "Frecuencias_Tension6", "txtFields(13)", 20, FieldKind::Text},
    {61, 1355, 20, "Frecuencias_Tension7", "txtFields(14)", 20, FieldKind::Text},
    {62, 1375, 20, "Frecuencias_Tension8", "txtFields(16)", 20, FieldKind::Text},
    {63, 1395, 20, "Frecuencias_Tension9", "txtFields(17)", 20, FieldKind::Text},
    {64, 1415, 20, "Frecuencias_Tension10", "txtFields(19)", 20, FieldKind::Text},
    {65, 1435, 20, "Frecuencias_Ber1", "txtFields(20)", 20, FieldKind::Text},
    {66, 1455, 20, "Frecuencias_Ber2", "txtFields(22)", 20, FieldKind::Text},
    {67, 1475, 20, "Frecuencias_Ber3", "txtFields(23)", 20, FieldKind::Text},
    {68, 1495, 20, "Frecuencias_Ber4", "txtFields(25)", 20, FieldKind::Text},
    {69, 1515, 20, "Frecuencias_Ber5", "txtFields(26)", 20, FieldKind::Text},
    {70, 1535, 20, "Frecuencias_Ber6", "txtFields(28)", 20, FieldKind::Text},
    {71, 1555, 20, "Frecuencias_Ber7", "txtFields(29)", 20, FieldKind::Text},
    {72, 1575, 20, "Frecuencias_Ber8", "txtFields(30)", 20, FieldKind::Text},
    {73, 1595, 20, "Frecuencias_Ber9", "txtFields(31)", 20, FieldKind::Text},
    {74, 1615, 20, "Frecuencias_Ber10", "txtFields(32)", 20, FieldKind::Text},
    {75, 1635, 20, "Frecuencias_Mer1", "txtFields(33)", 20, FieldKind::Text},
    {76, 1655, 20, "Frecuencias_Mer2", "txtFields(34)", 20, FieldKind::Text},
    {77, 1675, 20, "Frecuencias_Mer3", "txtFields(35)", 20, FieldKind::Text},
    {78, 1695, 20, "Frecuencias_Mer4", "txtFields(36)", 20, FieldKind::Text},
    {79, 1715, 20, "Frecuencias_Mer5", "txtFields(37)", 20, FieldKind::Text},
    {80, 1735, 20, "Frecuencias_Mer6", "txtFields(38)", 20, FieldKind::Text},
    {81, 1755, 20, "Frecuencias_Mer7", "txtFields(39)", 20, FieldKind::Text},
    {82, 1775, 20, "Frecuencias_Mer8", "txtFields(59)", 20, FieldKind::Text},
    {83, 1795, 20, "Frecuencias_Mer9", "txtFields(70)", 20, FieldKind::Text},
    {84, 1815, 20, "Frecuencias_Mer10", "txtFields(71)", 20, FieldKind::Text},
    {85, 1835, 20, "Frecuencias_Cn1", "txtFields(72)", 20, FieldKind::Text},
    {86, 1855, 20, "Frecuencias_Cn2", "txtFields(73)", 20, FieldKind::Text},
    {87, 1875, 20, "Frecuencias_Cn3", "txtFields(74)", 20, FieldKind::Text},
    {88, 1895, 20, "Frecuencias_Cn4", "txtFields(78)", 20, FieldKind::Text},
    {89, 1915, 20, "Frecuencias_Cn5", "txtFields(79)", 20, FieldKind::Text},
    {90, 1935, 20, "Frecuencias_Cn6", "txtFields(80)", 20, FieldKind::Text},
    {91, 1955, 20, "Frecuencias_Cn7", "txtFields(81)", 20, FieldKind::Text},
    {92, 1975, 20, "Frecuencias_Cn8", "txtFields(82)", 20, FieldKind::Text},
    {93, 1995, 20, "Frecuencias_Cn9", "txtFields(83)", 20, FieldKind::Text},
    {94, 2015, 20, "Frecuencias_Cn10", "txtFields(84)", 20, FieldKind::Text},
    {95, 2035, 50, "Frecuencias_Observaciones1", "txtFields(66)", 70, FieldKind::Text},
    {96, 2085, 50, "Frecuencias_Observaciones2", "txtFields(67)", 70, FieldKind::Text},
    {97, 2135, 50, "Frecuencias_Observaciones3", "txtFields(65)", 70, FieldKind::Text},
    {98, 2185, 50, "Frecuencias_Observaciones4", "txtFields(64)", 70, FieldKind::Text},
    {99, 2235, 50, "Frecuencias_Observaciones5", "txtFields(68)", 70, FieldKind::Text},
    {100, 2285, 50, "Frecuencias_Observaciones6", "txtFields(63)", 70, FieldKind::Text},
    {101, 2335, 50, "Frecuencias_Observaciones7", "txtFields(69)", 70, FieldKind::Text},
    {102, 2385, 50, "Frecuencias_Observaciones8", "txtFields(62)", 70, FieldKind::Text},
    {103, 2435, 50, "Frecuencias_Observaciones9", "txtFields(61)", 70, FieldKind::Text},
    {104, 2485, 50, "Frecuencias_Observaciones10", "txtFields(60)", 70, FieldKind::Text},
    {105, 2535, 50, "Ubicacion_SeñalRecibe", "Com_digana2", -1, FieldKind::Combo},
    {106, 2585, 50, "Ubicacion_CalidadSeñal", "Com_digana3", -1, FieldKind::Combo},
    {107, 2635, 50, "Ubicacion_Modulacion", "Com_digana5", -1, FieldKind::Combo},
    {108, 2685, 50, "Ubicacion_Polarizacion", "Com_digana9", -1, FieldKind::Combo},
    {109, 2735, 50, "Ubicacion_Difusion", "Com_digana7", -1, FieldKind::Combo},
    {110, 2785, 50, "Ubicacion_Transmision", "Com_digana6", -1, FieldKind::Combo},
    {111, 2835, 50, "Ubicacion_Propagacion", "Com_digana4", -1, FieldKind::Combo},
    {112, 2885, 50, "Ubicacion_Fabricante", "Com_digana8", -1, FieldKind::Combo},
    {113, 2935, 112, "Ubicacion_TDTSAT", "txtFields(53)", 112, FieldKind::Text},
    {114, 3047, 50, "Ubicacion_AlturaAntena", "txtFields(52)", 50, FieldKind::Text},
    {115, 3097, 10, "Ubicacion_Fecha", "Label_fecha", -1, FieldKind::Date},
    {116, 3107, 50, "Ubicacion_TipoAntena", "TexAntena", 50, FieldKind::Text},
    {117, 3157, 50, "Ubicacion_Longitud", "txtFields(54)", 50, FieldKind::Text},
    {118, 3207, 50, "Ubicacion_Aparatos", "txtFields(55)", 50, FieldKind::Text},
    {119, 3257, 50, "Ubicacion_AntiguedadAntena", "txtFields(56)", 50, FieldKind::Text},
    {120, 3307, 50, "Ubicacion_AntiguedadCable", "txtFields(57)", 50, FieldKind::Text},
    {121, 3357, 50, "Ubicacion_AntiguedadAparatos", "txtFields(58)", 50, FieldKind::Text},
    {122, 3407, 50, "Ubicacion_NombreCentro", "TextNombreCentro", 50, FieldKind::Text},
    {123, 3457, 5, "Ubicacion_PostalCentro", "txtFields(75)", 5, FieldKind::Text},
    {124, 3462, 50, "Ubicacion_PoblacionCentro", "TextPoblacionCentro", 50, FieldKind::Text},
    {125, 3512, 50, "Ubicacion_CiudadCentro", "TextCiudadCentro", 50, FieldKind::Text},
    {126, 3562, 1000, "Tecnicos_Comentario", "textComentario", 1000, FieldKind::Text},
    {127, 4562, 1, "Cobertura", "Check_ExisteCobertura", -1, FieldKind::Check},
    {128, 4563, 1, "Misma_antena", "Check_MismaAntena", -1, FieldKind::Check},
}};

namespace detail {
// Walks the table with a running end offset: field 1 covers bytes 0 to 49, so field 2 must start
// at 50, and its 10 bytes put field 3 at 60. A gap, an overlap or a row out of order makes the
// result false.
constexpr bool fieldsAreContiguous() {
    int next = 0;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        // The width needs its own test: a field of width 0 would leave next where it was, and the
        // offsets around it would still agree.
        if (kFields[i].number != static_cast<int>(i) + 1 || kFields[i].offset != next ||
            kFields[i].width <= 0)
            return false;
        next += kFields[i].width;
    }
    // Rows that join up are not enough; the last one also has to end exactly at the record's size.
    return next == kRecordSize;
}
// Counts by kind and does not look at the key or control text, so a row's kind has to agree with
// its empty or filled control.
constexpr int keyedFields() {
    int n = 0;
    for (const auto& f : kFields)
        n += f.kind != FieldKind::Reserved ? 1 : 0;
    return n;
}
} // namespace detail

// Both checks run wherever this header is compiled, so a slip in the table stops the build instead
// of shifting fields in saved records.
static_assert(detail::fieldsAreContiguous(), "record fields must lie back to back and fill 4564 bytes");
// Turning a reserved field into a real one, or the reverse, has to change kKeyedFieldCount with
// it.
static_assert(detail::keyedFields() == kKeyedFieldCount, "118 fields have a control and a key");

// Index (0-based, into kFields) of the field with this INI key or control name; -1 if none.
int fieldIndexOfKey(const char* utf8Key);
// The whole key counts, NUL bytes included: a key with anything after a catalogue key is unknown.
int fieldIndexOfKey(QByteArrayView utf8Key);
// The name must be NUL-terminated and not null, since its first byte is read at once. "Combo6"
// gives 19, the index of field 20; an empty name gives -1, although the reserved rows have an
// empty control.
int fieldIndexOfControl(const char* control);

// Where the field with this INI key or control name stands among the 118 keyed values
// (catalogue order without the reserved fields), as the export and the operator's database list
// them; -1 for an unknown name or a reserved field.
int keyedValueIndexOfKey(const char* utf8Key);
int keyedValueIndexOfControl(const char* control);

// One channel measurement row of the editor: its eight controls, row 1 at the top. The quality
// combo boxes do not stand in row order.
struct ChannelRowControls {
    // Three bytes on disk, under the keys Frecuencias_Canal11 to Canal20: row 1 is Canal11.
    const char* channel;
    // Stored under the Frecuencias_Tension keys.
    const char* level;
    // Stored under the Frecuencias_Ber keys.
    const char* cber;
    const char* mer;
    const char* cn;
    // The number in the combo's name is the number in its key, not the row: row 1 shows Combo6,
    // stored as Frecuencias_Combo6.
    const char* quality;
    // Takes 70 typed characters, while its field has 50 bytes.
    const char* observation;
    // Counted from 0 in the control and from 1 in the key: row 1 is Check(0), stored as
    // Frecuencias_Check1.
    const char* analogDigital;
};

// For row r, counted from 1, the controls belong to the fields numbered 44 + r (channel), 54 + r
// (level), 64 + r (cber), 74 + r (mer), 84 + r (cn), 94 + r (observation) and 24 + r
// (analogDigital). Row 2 thus has its level in field 56, txtFields(7). No such sum works for
// quality: rows 1, 2 and 3 use Combo6, Combo1 and Combo7, which are fields 20, 15 and 21, so its
// field has to be found through fieldIndexOfControl(). Each of the ten combo boxes appears once.
inline constexpr std::array<ChannelRowControls, 10> kChannelRows = {{
    {"txtFields(42)", "txtFields(5)", "txtFields(20)", "txtFields(33)", "txtFields(72)", "Combo6",
     "txtFields(66)", "Check(0)"},
    {"txtFields(46)", "txtFields(7)", "txtFields(22)", "txtFields(34)", "txtFields(73)", "Combo1",
     "txtFields(67)", "Check(1)"},
    {"txtFields(43)", "txtFields(8)", "txtFields(23)", "txtFields(35)", "txtFields(74)", "Combo7",
     "txtFields(65)", "Check(2)"},
    {"txtFields(44)", "txtFields(10)", "txtFields(25)", "txtFields(36)", "txtFields(78)", "Combo5",
     "txtFields(64)", "Check(3)"},
    {"txtFields(49)", "txtFields(11)", "txtFields(26)", "txtFields(37)", "txtFields(79)", "Combo9",
     "txtFields(68)", "Check(4)"},
    {"txtFields(41)", "txtFields(13)", "txtFields(28)", "txtFields(38)", "txtFields(80)", "Combo4",
     "txtFields(63)", "Check(5)"},
    {"txtFields(47)", "txtFields(14)", "txtFields(29)", "txtFields(39)", "txtFields(81)", "Combo8",
     "txtFields(69)", "Check(6)"},
    {"txtFields(40)", "txtFields(16)", "txtFields(30)", "txtFields(59)", "txtFields(82)", "Combo3",
     "txtFields(62)", "Check(7)"},
    {"txtFields(48)", "txtFields(17)", "txtFields(31)", "txtFields(70)", "txtFields(83)", "Combo10",
     "txtFields(61)", "Check(8)"},
    {"txtFields(45)", "txtFields(19)", "txtFields(32)", "txtFields(71)", "txtFields(84)", "Combo2",
     "txtFields(60)", "Check(9)"},
}};

} // namespace morvex

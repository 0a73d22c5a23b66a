#include "record/field_catalogue.h"

#include <cstring>

namespace morvex {

int fieldIndexOfKey(const char* utf8Key) {
    return fieldIndexOfKey(QByteArrayView(utf8Key));
}

int fieldIndexOfKey(QByteArrayView utf8Key) {
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (QByteArrayView(kFields[i].key) == utf8Key) return static_cast<int>(i);
    return -1;
}

int fieldIndexOfControl(const char* control) {
    // Reserved fields have an empty control, so an empty name would otherwise match field 35.
    if (!*control) return -1;
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (std::strcmp(kFields[i].control, control) == 0) return static_cast<int>(i);
    return -1;
}

namespace {

int keyedValueIndexOfField(int field) {
    if (field < 0 || kFields[std::size_t(field)].kind == FieldKind::Reserved) return -1;
    int reservedBefore = 0;
    for (int i = 0; i < field; ++i)
        if (kFields[std::size_t(i)].kind == FieldKind::Reserved) ++reservedBefore;
    return field - reservedBefore;
}

} // namespace

int keyedValueIndexOfKey(const char* utf8Key) {
    return keyedValueIndexOfField(fieldIndexOfKey(utf8Key));
}

int keyedValueIndexOfControl(const char* control) {
    return keyedValueIndexOfField(fieldIndexOfControl(control));
}

} // namespace morvex

#pragma once

// The usage of morvex-tool bundle, shared by its two halves: checking (tools/bundle_command.cpp)
// and making (tools/drawing/bundle_drawing.cpp).

inline constexpr const char* kBundleUsage =
    "  morvex-tool bundle FOLDER [--out FILE] [--lang es|ca]\n"
    "      Makes the incident's bundle from the Morvex_datos.dat (and Morvex_picture.dat, when\n"
    "      there is one) of FOLDER: one ZIP file with both byte for byte, the report as printed\n"
    "      (Morvex_informe.pdf, in Spanish or Catalan) and incidencia.json, which lists every\n"
    "      member with its size and SHA-256. Written into FOLDER as\n"
    "      Morvex_<date>_<company>_<record hash>.zip unless --out names the file.\n"
    "  morvex-tool bundle check FILE\n"
    "      Checks a received bundle against its incidencia.json and lists its members; exit\n"
    "      status 2 when a member is missing, changed or not the bundle's own.";

#pragma once

// Texts of the picture window (Captura_castellano_FRM / Captura_catalan_FRM), side by side.

#include "lang/lang.h"

#include <array>

namespace morvex::pictures_texts {

extern const BiText kCaption; // followed by the version
extern const BiText kCmdLoad;
extern const BiText kCmdExtract;
extern const BiText kCmdSave;
extern const BiText kInvalidPath;

// The completion message: title and four sentences joined by CR LF CR LF.
extern const BiText kDoneTitle;
extern const std::array<BiText, 4> kDoneSentences;

// When pictures were left out or the archive could not be written (the names or the reason
// follow the text).
extern const BiText kLeftOutTitle;
extern const BiText kLeftOutText;
extern const BiText kLeftOutAdvice;
extern const BiText kNotWrittenTitle;
extern const BiText kNotWrittenText;
extern const BiText kNoneReadText;

enum class HelpStyle { Plain, RedHeading, BlueHeading };

struct HelpLabel {
    const char* spanishName; // the label's control name in each variant
    const char* catalanName;
    HelpStyle style;
    BiText text;

    const char* name(Lang lang) const { return lang == Lang::Spanish ? spanishName : catalanName; }
};

// The help paragraphs, top to bottom.
extern const std::array<HelpLabel, 13> kHelpLabels;

} // namespace morvex::pictures_texts

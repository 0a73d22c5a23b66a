#pragma once

// Texts of the incident editor's channel rows, key filters and field aids, Spanish and Catalan
// side by side.

#include "lang/lang.h"

namespace morvex::texts {

// The row check's two warnings.
namespace rows {
extern const BiText fourFieldsParagraph1;
extern const BiText fourFieldsParagraph2;
extern const BiText fourFieldsHeading;    // "NOTA IMPORTANTE:"
extern const BiText fourFieldsParagraph3; // ends with a blank
extern const BiText fourFieldsTitle;
extern const BiText noChannelText;
extern const BiText noChannelTitle;
} // namespace rows

// The warnings of the key filters. A filter without a title of its own shows the program
// file's name.
namespace filters {
extern const BiText phones;
extern const BiText measures; // level, MER, C/N
extern const BiText cber;
extern const BiText channelDab; // channel boxes of rows 1 to 6
extern const BiText channelDabTitle;
extern const BiText channelBand3; // channel boxes of rows 7 to 10
extern const BiText codes;        // postcodes and the registry number: both languages at once
} // namespace filters

// The aids around the input boxes.
namespace aids {
extern const BiText fax; // the phone label's double-click
extern const BiText coordinatesParagraph1;
extern const BiText coordinatesParagraph2;
extern const BiText onlyWebAddresses; // the web box holds something that is not a web address
} // namespace aids

} // namespace morvex::texts

/*
 * Judges a row by its channel box: filled, it needs the other four; empty, even an analogue choice
 * (0) gives NoChannel.
 */
#include "editor/core/channel_row_table.h"

namespace morvex {

RowVerdict judgeRow(const RowContents& row) {
    const bool chosen = row.analogDigital != 2;
    if (row.channel)
        return chosen && row.level && row.cber && row.quality ? RowVerdict::Complete : RowVerdict::FourFields;
    return !chosen && !row.level && !row.cber && !row.quality ? RowVerdict::Clean : RowVerdict::NoChannel;
}

} // namespace morvex

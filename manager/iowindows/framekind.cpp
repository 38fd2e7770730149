/*
 * Fills one row per window by position, so the values must keep the order of FrameKind's members.
 * The vectors in a row are built at program start, so a static initialiser in another source file
 * must not rely on them.
 */
#include "manager/iowindows/framekind.h"

#include "manager/driver/discovery.h"

namespace nuvrel::manager {

// Heights are outer heights; the card area scrolls by the strip pitch, the
// ADAT windows by a quarter of theirs.
const FrameKind kAnalogInputFrame{
    "TfrmAnalogInp", "Analog Input", 444, 135, 135,
    {{kKindAnalog, false, 2}},
    155, 135, 24,
    "grpInput", "pnInpMon", "chkRouting", "pnMeters", true,
    {"pnMeters", "pnInpMon", "pnHeader"}, MeterOrder::creation};

// With one card the width limit is 135 + 20 = 155, exactly the minimum; with two cards it is 290.
const FrameKind kDigitalInputFrame{
    "TfrmDigInp", "Digital Input", 518, 135, 135,
    {{kKindDigital, false, 2}},
    155, 135, 20,
    "pnGround", "pnInpStat", "chkInpSelRate", "pnLevel", true,
    {"pnLevel", "pnInpStat", "pnHeader"}, MeterOrder::creation};

const FrameKind kAdatInputFrame{
    "TfrmAdatInp", "ADAT Inputs", 289, 312, 78,
    {{kKindAdat, false, 8}},
    174, 314, 16,
    "grpInput", nullptr, nullptr, nullptr, false,
    {"pnMeters", "pnNumbers"}, MeterOrder::creation};

// Handles are opened on both outputs, the window's own first. Meters are placed by tag, so their
// tags must differ across all cards.
const FrameKind kAnalogOutputFrame{
    "TfrmAnalogOut", "Analog Output", 478, 193, 193,
    {{kKindAnalog, true, 2}, {kKindDigital, true, 2}},
    205, 197, 8,
    "pnGround", "pnPlaybackSel", "chkPlaybackSel", "pnLevel", true,
    {"pnLevel", "pnPlaybackSel", "pnHeader"}, MeterOrder::byTag};

const FrameKind kDigitalOutputFrame{
    "TfrmDigOut", "Digital Output", 480, 143, 143,
    {{kKindDigital, true, 2}, {kKindAnalog, true, 2}},
    161, 143, 20,
    "pnGround", "pnPlaybackSel", "chkPlaybackSel", "pnLevel", true,
    {"pnLevel", "pnPlaybackSel", "pnHeader"}, MeterOrder::byTag};

const FrameKind kAdatOutputFrame{
    "TfrmAdatOut", "ADAT Outputs", 289, 312, 78,
    {{kKindAdat, true, 8}},
    174, 314, 16,
    "grpGround", nullptr, nullptr, nullptr, false,
    {"pnMeters", "pnNumbers"}, MeterOrder::creation};

}  // namespace nuvrel::manager

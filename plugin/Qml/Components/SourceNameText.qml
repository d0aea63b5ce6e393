// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import librariesqml.HxComponents 1.0

// The source's name in the upper half of a card (the item cards, the field rows and the card
// that follows a drag): filling its half, set on the half's lower edge, elided in the middle.
Text {
    /// Room kept free on the right (for the card's icons).
    property real rightInset: 0

    anchors.fill: parent
    anchors.topMargin: 8
    anchors.leftMargin: 8
    anchors.rightMargin: 8 + rightInset
    anchors.bottomMargin: 2
    font.pixelSize: 14
    color: HxColorPalette.black.base
    // Names that differ at their end ("..._Line_1", "..._Line_2") stay apart.
    elide: Text.ElideMiddle
    horizontalAlignment: Text.AlignLeft
    verticalAlignment: Text.AlignBottom
}

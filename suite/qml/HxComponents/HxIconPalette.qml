// SPDX-License-Identifier: LGPL-2.1-or-later
pragma Singleton
import QtQuick 2.12

// Glyphs of the suite's icon font. A glyph is a text shown in the family `fontName`. The font
// file is loaded here, so the glyphs show even where fontconfig does not know the font.
QtObject {
    id: palette

    // Path of the icon font as Debian installs it (fonts-material-design-icons-iconfont).
    readonly property url fontSource:
        "file:///usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"
    // True once the font file is loaded; false means the glyphs depend on fontconfig.
    readonly property bool fontLoaded: iconFontLoader.status === FontLoader.Ready
    readonly property string fontName: fontLoaded ? iconFontLoader.name : "Material Icons"

    readonly property string addIcon: "\ue145"
    readonly property string xIcon: "\ue5cd"
    readonly property string dragIcon: "\ue945"
    readonly property string editPencilNoLineIcon: "\ue3c9"
    readonly property string settingsGlobalAbout: "\ue88e"
    readonly property string warningIcon: "\ue002"
    readonly property string disconnectIcon: "\ue16f"

    readonly property string renameIcon: "\ue9a2"
    readonly property string deleteIcon: "\ue872"
    readonly property string searchIcon: "\ue8b6"
    readonly property string folderIcon: "\ue2c7"
    readonly property string fileIcon: "\ue24d"
    readonly property string parentFolderIcon: "\ue5d8"
    readonly property string homeIcon: "\ue88a"
    readonly property string dropDownIcon: "\ue5cf"
    readonly property string minusIcon: "\ue15b"
    readonly property string checkIcon: "\ue5ca"
    readonly property string chevronRightIcon: "\ue5cc"

    property FontLoader fontLoader: FontLoader {
        id: iconFontLoader
        source: palette.fontSource
        onStatusChanged: {
            if (status === FontLoader.Error)
                console.warn("HxIconPalette: cannot load the icon font", source)
        }
    }
}

// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtTest 1.2
import librariesqml.HxComponents 1.0

Item {
    id: root
    width: 400
    height: 200

    // Grabbed pictures are opaque: each text lies on a white frame of its own.
    Rectangle {
        id: glyphFrame
        width: 40
        height: 40
        Text {
            id: glyphText
            anchors.centerIn: parent
            text: HxIconPalette.addIcon
            font.family: HxIconPalette.fontName
            font.pixelSize: 24
        }
    }
    Rectangle {
        id: plainFrame
        x: 50
        width: 120
        height: 40
        Text {
            id: plainText
            anchors.centerIn: parent
            text: "Fieldmate"
            font.family: "_AirVello"
            font.pixelSize: 16
        }
    }

    TestCase {
        name: "Palettes"
        when: windowShown

        function test_colours_data() {
            return [
                { tag: "black.base", family: "black", shade: "base" },
                { tag: "white.base", family: "white", shade: "base" },
                { tag: "grey.base", family: "grey", shade: "base" },
                { tag: "grey.lighten1", family: "grey", shade: "lighten1" },
                { tag: "grey.lighten2", family: "grey", shade: "lighten2" },
                { tag: "grey.lighten3", family: "grey", shade: "lighten3" },
                { tag: "grey.lighten4", family: "grey", shade: "lighten4" },
                { tag: "grey.darken2", family: "grey", shade: "darken2" },
                { tag: "grey.darken3", family: "grey", shade: "darken3" },
                { tag: "grey.accent3", family: "grey", shade: "accent3" },
                { tag: "blueGrey.darken3", family: "blueGrey", shade: "darken3" },
                { tag: "orange.darken2", family: "orange", shade: "darken2" },
                { tag: "orange.darken3", family: "orange", shade: "darken3" },
                { tag: "deepOrange.lighten4", family: "deepOrange", shade: "lighten4" },
                { tag: "red.base", family: "red", shade: "base" },
                { tag: "red.darken3", family: "red", shade: "darken3" }
            ]
        }

        function test_colours(data) {
            var family = HxColorPalette[data.family]
            verify(family !== undefined && family !== null, "family " + data.family)
            var c = family[data.shade]
            verify(c !== undefined, data.tag)
            // A real colour: Qt.colorEqual fails on anything that is not one.
            verify(Qt.colorEqual(c, Qt.rgba(c.r, c.g, c.b, 1)), data.tag)
        }

        function test_shadesAreOrdered() {
            // Lighter shades really are lighter, darker ones darker.
            var g = HxColorPalette.grey
            verify(g.lighten4.hslLightness > g.lighten2.hslLightness)
            verify(g.lighten1.hslLightness > g.base.hslLightness)
            verify(g.base.hslLightness > g.darken2.hslLightness)
            verify(g.darken2.hslLightness > g.darken3.hslLightness)
            verify(Qt.colorEqual(HxColorPalette.black.base, "#000000"))
            verify(Qt.colorEqual(HxColorPalette.white.base, "#ffffff"))
        }

        function test_iconFontLoaded() {
            tryVerify(function() { return HxIconPalette.fontLoaded }, 5000)
            compare(HxIconPalette.fontLoader.status, FontLoader.Ready)
            compare(HxIconPalette.fontName, "Material Icons")
            compare(glyphText.fontInfo.family, "Material Icons")
            verify(testHelper.grab(glyphFrame))
            verify(testHelper.pixelsUnlike(0, 0) > 20, "the glyph is drawn")
        }

        function test_glyphs_data() {
            return [
                { tag: "addIcon" }, { tag: "xIcon" }, { tag: "dragIcon" },
                { tag: "editPencilNoLineIcon" }, { tag: "settingsGlobalAbout" },
                { tag: "warningIcon" }, { tag: "disconnectIcon" }
            ]
        }

        function test_glyphs(data) {
            var glyph = HxIconPalette[data.tag]
            compare(typeof glyph, "string")
            compare(glyph.length, 1)
            // Private-use code points of the icon font.
            verify(glyph.charCodeAt(0) >= 0xe000 && glyph.charCodeAt(0) <= 0xf8ff)
        }

        function test_plainTextFallsBackToAnInstalledFont() {
            verify(plainText.fontInfo.family.length > 0)
            verify(plainText.fontInfo.family !== "_AirVello")
            verify(testHelper.grab(plainFrame))
            verify(testHelper.pixelsUnlike(0, 0) > 50, "the text is drawn")
        }

        function test_embeddedByDefault() {
            compare(HxQmlCommonDefines.isEmbedded, true)
        }

        function test_fileSystemHelper() {
            verify(HxFileSystemHelper.homePath.length > 0)
            compare(HxFileSystemHelper.nearestExistingFolder(""), HxFileSystemHelper.homePath)
            compare(HxFileSystemHelper.nearestExistingFolder("/"), "/")
            var dir = testHelper.makeTempDir()
            compare(HxFileSystemHelper.nearestExistingFolder(dir + "/"), dir)
            compare(HxFileSystemHelper.nearestExistingFolder(dir + "/missing/deeper"), dir)
            verify(testHelper.createFile(dir, "file.db", "x"))
            compare(HxFileSystemHelper.nearestExistingFolder(dir + "/file.db"), dir)
        }
    }
}

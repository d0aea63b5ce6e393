// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.0
import librariesqml.HxComponents 1.0

// One function of the catalogue: its name, an info icon that toggles the description bubble
// and an insert button. A row shows its bubble only while it holds the focus, so at most one
// description is open at a time.
Item {
    id: functionChoiceDelegate

    property string functionName: ""
    property int functionType: 0
    property string description: ""
    property string html: ""
    property string nonprintable: ""
    readonly property bool descriptionShown: functionDesc.visible

    signal insertFunction(string functionName)
    signal showFunctionInfo(string description)

    function toggleDescription() {
        functionDesc.visible = !functionDesc.visible
    }

    height: 40
    z: functionDesc.visible ? 100 : 0

    onActiveFocusChanged: functionDesc.visible = false

    Text {
        anchors.left: parent.left
        anchors.leftMargin: 5
        anchors.right: infoIcon.left
        anchors.rightMargin: 5
        anchors.verticalCenter: parent.verticalCenter
        text: functionChoiceDelegate.functionName
        font.pixelSize: 16
        color: HxColorPalette.black.base
        elide: Text.ElideMiddle
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
    }

    HxGeneralIcon {
        id: infoIcon

        objectName: "infoIcon"
        accessibleName: qsTr("Description")
        keyboardFocusable: true
        // Above the bubble, whose right end leaves room for it: the icon stays visible and
        // clickable, showing in its colour that its description is open.
        z: 2
        anchors.right: insertButton.left
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30
        iconSource: HxIconPalette.settingsGlobalAbout
        font.pixelSize: 24
        backgroundColor: HxColorPalette.grey.lighten3
        originalColor: functionDesc.visible ? HxColorPalette.orange.darken3
                                            : HxColorPalette.black.base
        darkMode: false
        onIconClicked: {
            // The page answers by giving this row the focus, which closes any other bubble.
            functionChoiceDelegate.showFunctionInfo(functionChoiceDelegate.description)
            functionChoiceDelegate.toggleDescription()
        }
    }

    HxGeneralButton {
        id: insertButton

        objectName: "insertButton"
        anchors.right: parent.right
        anchors.rightMargin: 5
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30
        padding: 0
        textItem.text: HxIconPalette.addIcon
        textItem.font.family: HxIconPalette.fontName
        buttonColor: HxColorPalette.orange.darken3
        onClicked: functionChoiceDelegate.insertFunction(functionChoiceDelegate.functionName)
    }

    Rectangle {
        id: functionDesc

        objectName: "functionDesc"
        z: 1
        anchors.right: infoIcon.right
        anchors.verticalCenter: infoIcon.verticalCenter
        width: Math.min(descriptionText.paintedWidth + 38, 275)
        height: descriptionText.paintedHeight + (functionChoiceDelegate.functionType === 1 ? 10 : 3)
        visible: false
        radius: 10
        color: HxColorPalette.grey.lighten2

        Text {
            id: descriptionText

            objectName: "descriptionText"
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            anchors.topMargin: 2
            anchors.bottomMargin: 6
            width: 245
            text: functionChoiceDelegate.description
            font.pixelSize: 13
            color: HxColorPalette.black.base
            wrapMode: Text.WordWrap
        }
    }
}

import QtQuick 2.12
import QtQuick.Controls 2.12
import Qt.labs.folderlistmodel 2.12
import librariesqml.HxComponents 1.0

// A file browser drawn inside the window, for devices without native dialogs. Setting `visible`
// opens it in `initialPath` (a folder path or file: URL; when it does not exist, the nearest
// existing folder above it; the home folder when it is empty). A click on a folder enters it, the arrow goes to the parent folder, a click on a file
// chooses it and a double click accepts it. The filters come from `applicationFileFilters`,
// entries separated by " + ", each a label with its patterns in parentheses:
//     "Databases (*.db) + Spreadsheets (*.xlsx, *.xls)"
// On accept the dialog sets `fileToOpen`, emits fileSelected(fileToOpen) and then closes;
// dialogClosed is emitted whenever it closes, for whatever reason, after fileSelected.
Rectangle {
    id: root

    property string dialogTitle: ""
    property string acceptButtonText: qsTr("Open")
    property string cancelButtonText: qsTr("Cancel")
    // false: choose an existing file; true: choose a folder and type a new file name.
    property bool isSaving: false
    property string applicationFileFilters: ""
    property string initialPath: ""
    // The path of the accepted file (a local path, not a URL).
    property string fileToOpen: ""

    // The folder shown, as a local path.
    readonly property string currentFolder: _currentFolder
    // True while the folder's entries are being read.
    readonly property bool loading: folderModel.status === FolderListModel.Loading
    readonly property var filters: _parseFilters(applicationFileFilters)
    readonly property alias currentFilterIndex: filterCombo.currentIndex
    readonly property string selectedPath: _selectedPath
    readonly property var currentPatterns: (filters[filterCombo.currentIndex] || filters[0]).patterns

    property string _selectedPath: ""
    property string _currentFolder: ""
    property bool _shown: false

    signal fileSelected(string fileToOpen)
    signal dialogClosed()

    function accept() {
        var path = ""
        if (isSaving) {
            var name = nameField.text.trim()
            if (name.length === 0)
                return
            path = name.charAt(0) === "/" ? name : _join(currentFolder, name)
            path = _withDefaultExtension(path)
        } else {
            if (_selectedPath.length === 0)
                return
            path = _selectedPath
        }
        fileToOpen = path
        fileSelected(path)
        visible = false
    }

    function cancel() {
        visible = false
    }

    function openFolder(path) {
        var p = HxFileSystemHelper.nearestExistingFolder(_toPath(path))
        _selectedPath = ""
        if (!isSaving)
            nameField.text = ""
        _currentFolder = p
        folderModel.folder = _pathToUrl(p)
    }

    function goUp() {
        if (currentFolder !== "/")
            openFolder(_parentOf(currentFolder))
    }

    function _parseFilters(text) {
        var result = []
        var entries = text.split(/\s+\+\s+/)
        for (var i = 0; i < entries.length; ++i) {
            var entry = entries[i].trim()
            if (entry.length === 0)
                continue
            var m = entry.match(/^(.*?)\s*\(([^()]*)\)\s*$/)
            var patterns = []
            if (m) {
                var parts = m[2].split(",")
                for (var j = 0; j < parts.length; ++j) {
                    var pattern = parts[j].trim()
                    if (pattern.length > 0)
                        patterns.push(pattern)
                }
            }
            if (patterns.length === 0)
                patterns = ["*"]
            result.push({ label: entry, name: m ? m[1] : entry, patterns: patterns })
        }
        if (result.length === 0)
            result.push({ label: qsTr("All Files") + " (*)", name: qsTr("All Files"), patterns: ["*"] })
        return result
    }

    function _toPath(path) {
        var p = path ? String(path) : ""
        return p.indexOf("file:") === 0 ? _urlToPath(p) : p
    }

    function _parentOf(path) {
        var i = path.lastIndexOf("/")
        return i <= 0 ? "/" : path.substring(0, i)
    }

    function _join(folder, name) {
        return folder === "/" ? "/" + name : folder + "/" + name
    }

    function _pathToUrl(path) {
        return "file://" + path.split("/").map(encodeURIComponent).join("/")
    }

    function _urlToPath(url) {
        var s = String(url)
        if (s.indexOf("file://") === 0)
            s = s.substring(7)
        else if (s.indexOf("file:") === 0)
            s = s.substring(5)
        return decodeURIComponent(s)
    }

    function _withDefaultExtension(path) {
        var base = path.substring(path.lastIndexOf("/") + 1)
        if (base.indexOf(".") >= 0)
            return path
        var patterns = currentPatterns
        if (patterns.length === 1 && /^\*\.[^*?\[\]]+$/.test(patterns[0]))
            return path + patterns[0].substring(1)
        return path
    }

    function _onShown() {
        _shown = true
        fileToOpen = ""
        nameField.text = ""
        // Every showing starts afresh: first filter, the given folder, nothing chosen.
        filterCombo.currentIndex = 0
        openFolder(initialPath)
        forceActiveFocus()
    }

    implicitWidth: 640
    implicitHeight: 384
    radius: 6
    color: HxColorPalette.grey.lighten2

    Keys.onEscapePressed: cancel()
    Keys.onReturnPressed: accept()
    Keys.onEnterPressed: accept()

    onVisibleChanged: {
        if (visible) {
            _onShown()
        } else if (_shown) {
            _shown = false
            // Also hidden with its parent: stay closed when the parent shows again.
            visible = false
            dialogClosed()
        }
    }
    Component.onCompleted: {
        if (visible)
            _onShown()
    }

    FolderListModel {
        id: folderModel
        showDirs: true
        showDirsFirst: true
        showDotAndDotDot: false
        showHidden: false
        caseSensitive: false
        sortField: FolderListModel.Name
        sortCaseSensitive: false
        nameFilters: root.currentPatterns
    }

    // Clicks on the dialog never reach what lies below it.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: wheel.accepted = true
    }

    HxGeneralDropShadow {
        anchors.fill: parent
        z: -1
        shadowSpread: 6
        shadowDepth: 2
        shadowRadius: root.radius
    }

    HxGeneralRadiusRectangle {
        id: titleBar
        width: parent.width
        height: 44
        radius: root.radius
        topLeftRadius: true
        topRightRadius: true
        color: HxColorPalette.blueGrey.darken3

        Text {
            objectName: "dialogTitle"
            anchors.left: parent.left
            anchors.leftMargin: 15
            anchors.right: closeButton.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: root.dialogTitle
            font.family: "_AirVello"
            font.pixelSize: 20
            color: HxColorPalette.white.base
            elide: Text.ElideRight
        }

        HxGeneralModuleCloseButton {
            id: closeButton
            objectName: "xButton"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            simple: true
            iconFontSize: 24
            onCloseButtonClicked: root.cancel()
        }
    }

    Row {
        id: pathRow
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 8
        height: 36
        spacing: 6

        HxGeneralIcon {
            objectName: "parentFolderButton"
            width: 36
            height: 36
            radius: 6
            enabled: root.currentFolder !== "/"
            backgroundColor: HxColorPalette.white.base
            iconSource: HxIconPalette.parentFolderIcon
            originalColor: pressed ? HxColorPalette.orange.darken3 : HxColorPalette.grey.darken3
            onIconClicked: root.goUp()
        }
        HxGeneralIcon {
            objectName: "homeFolderButton"
            width: 36
            height: 36
            radius: 6
            backgroundColor: HxColorPalette.white.base
            iconSource: HxIconPalette.homeIcon
            originalColor: pressed ? HxColorPalette.orange.darken3 : HxColorPalette.grey.darken3
            onIconClicked: root.openFolder(HxFileSystemHelper.homePath)
        }
        Rectangle {
            width: pathRow.width - 2 * (36 + pathRow.spacing)
            height: 36
            radius: 6
            color: HxColorPalette.white.base
            Text {
                objectName: "currentFolderText"
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                text: root.currentFolder
                font.family: "_AirVello"
                font.pixelSize: 16
                color: HxColorPalette.black.base
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideLeft
            }
        }
    }

    Rectangle {
        id: listFrame
        anchors.top: pathRow.bottom
        anchors.bottom: nameRow.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 8
        radius: 6
        color: HxColorPalette.white.base

        ListView {
            id: fileList
            objectName: "fileList"
            anchors.fill: parent
            anchors.margins: 4
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: folderModel
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            delegate: Rectangle {
                objectName: "entry_" + fileName
                readonly property bool isFolder: fileIsDir
                readonly property bool isChosen: !fileIsDir && filePath === root._selectedPath
                width: fileList.width
                height: 32
                radius: 4
                color: isChosen ? HxColorPalette.orange.darken3
                     : entryMouse.containsMouse ? HxColorPalette.grey.lighten3 : "transparent"

                Text {
                    id: entryGlyph
                    anchors.left: parent.left
                    anchors.leftMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    text: fileIsDir ? HxIconPalette.folderIcon : HxIconPalette.fileIcon
                    font.family: HxIconPalette.fontName
                    font.pixelSize: 22
                    color: isChosen ? HxColorPalette.white.base
                         : fileIsDir ? HxColorPalette.orange.darken2 : HxColorPalette.blueGrey.darken1
                }
                Text {
                    anchors.left: entryGlyph.right
                    anchors.leftMargin: 8
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: fileName
                    font.family: "_AirVello"
                    font.pixelSize: 16
                    color: isChosen ? HxColorPalette.white.base : HxColorPalette.black.base
                    elide: Text.ElideMiddle
                }
                MouseArea {
                    id: entryMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: {
                        if (fileIsDir) {
                            root.openFolder(filePath)
                        } else {
                            root._selectedPath = filePath
                            nameField.text = fileName
                        }
                    }
                    onDoubleClicked: {
                        if (!fileIsDir) {
                            root._selectedPath = filePath
                            nameField.text = fileName
                            root.accept()
                        }
                    }
                }
            }

            Text {
                anchors.centerIn: parent
                visible: fileList.count === 0
                text: qsTr("No matching files")
                font.family: "_AirVello"
                font.pixelSize: 16
                color: HxColorPalette.grey.darken1
            }
        }
    }

    Item {
        id: nameRow
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: buttonRow.top
        anchors.margins: 8
        height: 36

        HxTextField {
            id: nameField
            objectName: "fileNameField"
            anchors.left: parent.left
            anchors.right: filterCombo.left
            anchors.rightMargin: 8
            height: 36
            readOnly: !root.isSaving
            selectByMouse: true
            placeholderText: root.isSaving ? qsTr("File name") : qsTr("No file chosen")
            onAccepted: root.accept()
        }
        HxGeneralComboBox {
            id: filterCombo
            objectName: "filterCombo"
            anchors.right: parent.right
            width: Math.min(280, parent.width / 2)
            height: 36
            selectionAlignment: Text.AlignLeft
            model: root.filters.map(function(f) { return f.label })
        }
    }

    Row {
        id: buttonRow
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        height: 40
        spacing: 12

        HxGeneralButton {
            objectName: "acceptButton"
            width: 160
            height: 40
            text: root.acceptButtonText
            buttonColor: HxColorPalette.orange.darken3
            enabled: root.isSaving ? nameField.text.trim().length > 0 : root._selectedPath.length > 0
            onClicked: root.accept()
        }
        HxGeneralButton {
            objectName: "cancelButton"
            width: 160
            height: 40
            text: root.cancelButtonText
            onClicked: root.cancel()
        }
    }
}

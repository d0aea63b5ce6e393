// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtQuick.Controls 2.12
import Qt.labs.folderlistmodel 2.12
import librariesqml.HxComponents 1.0

// A file browser drawn inside the window, for devices without native dialogs. Setting `visible`
// opens it in the first folder that is given of: `initialPath` (a folder path or file: URL),
// the folder of the file last chosen in any file dialog of this run
// (HxFileSystemHelper.lastUsedFolder), `defaultFolder`; the home folder when none is. A folder
// that does not exist opens its nearest existing folder above it.
// A click selects an entry; a double click, Enter or the accept button opens a folder or chooses
// a file. The arrow keys move the selection, and typing the first letters of a name jumps to it.
// The path field above the list takes a typed or pasted path: a folder opens, a file is chosen,
// anything else is named as not found. The arrow button goes to the parent folder.
// The filters come from `applicationFileFilters`, entries separated by " + ", each a label with
// its patterns in parentheses:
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
    // Where the dialog opens when it is given no folder and no file was chosen yet in this run
    // (the window sets the label file's folder).
    property string defaultFolder: ""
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

    // The entry the keyboard and the last click are on, -1 for none.
    readonly property int activeIndex: _activeIndex
    // Why the typed path could not be opened; empty when it could.
    readonly property string pathError: _pathError

    property string _selectedPath: ""
    property string _currentFolder: ""
    property bool _shown: false
    property int _activeIndex: -1
    property string _pathError: ""
    property string _typedPrefix: ""

    signal fileSelected(string fileToOpen)
    signal dialogClosed()

    function accept() {
        if (!visible)
            return
        var path = ""
        if (isSaving) {
            var name = nameField.text.trim()
            if (name.length === 0)
                return
            path = name.charAt(0) === "/" ? name : _join(currentFolder, name)
            path = _withDefaultExtension(path)
        } else {
            if (_selectedPath.length === 0) {
                // A selected folder opens; nothing selected does nothing.
                if (_activeIndex >= 0 && _entry(_activeIndex, "fileIsDir"))
                    openFolder(_entry(_activeIndex, "filePath"))
                return
            }
            path = _selectedPath
        }
        HxFileSystemHelper.lastUsedFolder = _parentOf(path)
        fileToOpen = path
        fileSelected(path)
        visible = false
    }

    // A single click: the entry becomes the selection; a file is also the one to open.
    function select(index) {
        if (index < 0 || index >= folderModel.count)
            return
        _activeIndex = index
        fileList.positionViewAtIndex(index, ListView.Contain)
        if (_entry(index, "fileIsDir")) {
            _selectedPath = ""
            if (!isSaving)
                nameField.text = ""
        } else {
            _selectedPath = _entry(index, "filePath")
            nameField.text = _entry(index, "fileName")
        }
    }

    // A double click or Enter: a folder opens, a file is chosen.
    function activate(index) {
        if (index < 0 || index >= folderModel.count)
            return
        if (_entry(index, "fileIsDir")) {
            openFolder(_entry(index, "filePath"))
        } else {
            select(index)
            accept()
        }
    }

    // A path typed or pasted into the path field, relative to the folder shown.
    function openTypedPath(text) {
        var kind = HxFileSystemHelper.pathKind(text, currentFolder)
        var path = HxFileSystemHelper.resolvedPath(text, currentFolder)
        if (kind === "folder") {
            openFolder(path)
        } else if (kind === "file" && !isSaving) {
            _selectedPath = path
            nameField.text = path.substring(path.lastIndexOf("/") + 1)
            accept()
        } else if (kind === "file" || (isSaving && path.length > 0
                                        && HxFileSystemHelper.pathKind(_parentOf(path)) === "folder")) {
            // Saving: a file name in an existing folder is the file to write.
            openFolder(_parentOf(path))
            nameField.text = path.substring(path.lastIndexOf("/") + 1)
            accept()
        } else {
            _pathError = text.trim().length === 0 ? ""
                       : qsTr("No file or folder named %1").arg(path.length > 0 ? path : text)
        }
    }

    // Jumps to the first entry whose name starts with what was typed in the last second.
    function typeAhead(letters) {
        _typedPrefix += letters.toLowerCase()
        typeAheadTimer.restart()
        for (var i = 0; i < folderModel.count; ++i) {
            if (String(_entry(i, "fileName")).toLowerCase().indexOf(_typedPrefix) === 0) {
                select(i)
                return
            }
        }
    }

    function _moveSelection(step) {
        var count = folderModel.count
        if (count === 0)
            return
        var next = _activeIndex < 0 ? (step > 0 ? 0 : count - 1)
                                    : Math.max(0, Math.min(count - 1, _activeIndex + step))
        select(next)
    }

    function _entry(index, role) {
        return folderModel.get(index, role)
    }

    function cancel() {
        visible = false
    }

    function openFolder(path) {
        var p = HxFileSystemHelper.nearestExistingFolder(_toPath(path))
        _selectedPath = ""
        _activeIndex = -1
        _pathError = ""
        _typedPrefix = ""
        if (!isSaving)
            nameField.text = ""
        _currentFolder = p
        pathField.text = p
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
        var start = _toPath(initialPath)
        if (start.length === 0)
            start = HxFileSystemHelper.lastUsedFolder
        if (start.length === 0)
            start = defaultFolder
        openFolder(start)
        forceActiveFocus()
    }

    implicitWidth: 640
    implicitHeight: 384
    radius: 6
    color: HxColorPalette.grey.lighten2

    Keys.onEscapePressed: cancel()
    Keys.onReturnPressed: _activeIndex >= 0 ? activate(_activeIndex) : accept()
    Keys.onEnterPressed: _activeIndex >= 0 ? activate(_activeIndex) : accept()
    Keys.onUpPressed: _moveSelection(-1)
    Keys.onDownPressed: _moveSelection(1)
    Keys.onPressed: {
        if (event.key === Qt.Key_Home) {
            _moveSelection(-folderModel.count)
        } else if (event.key === Qt.Key_End) {
            _moveSelection(folderModel.count)
        } else if (event.key === Qt.Key_Backspace) {
            goUp()
        } else if (event.text.length > 0 && event.text.charCodeAt(0) >= 32
                   && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier))) {
            typeAhead(event.text)
        } else {
            return
        }
        event.accepted = true
    }

    Timer {
        id: typeAheadTimer
        interval: 1000
        onTriggered: root._typedPrefix = ""
    }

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
            accessibleName: qsTr("Parent Folder")
            keyboardFocusable: true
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
            accessibleName: qsTr("Home Folder")
            keyboardFocusable: true
            width: 36
            height: 36
            radius: 6
            backgroundColor: HxColorPalette.white.base
            iconSource: HxIconPalette.homeIcon
            originalColor: pressed ? HxColorPalette.orange.darken3 : HxColorPalette.grey.darken3
            onIconClicked: root.openFolder(HxFileSystemHelper.homePath)
        }
        HxTextField {
            id: pathField
            objectName: "currentFolderText"
            Accessible.name: qsTr("Folder or file path")
            width: pathRow.width - 2 * (36 + pathRow.spacing)
            height: 36
            selectByMouse: true
            borderColor: root._pathError.length > 0 ? HxColorPalette.red.base
                                                    : HxColorPalette.grey.lighten1
            // Handled here so that the key does not also reach the dialog's own Return handler.
            Keys.onReturnPressed: root.openTypedPath(text)
            Keys.onEnterPressed: root.openTypedPath(text)
            onTextEdited: root._pathError = ""
            Keys.onEscapePressed: {
                // The first Escape takes back what was typed, the next one closes.
                if (text !== root.currentFolder) {
                    text = root.currentFolder
                    root._pathError = ""
                    root.forceActiveFocus()
                } else {
                    root.cancel()
                }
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
            ScrollBar.vertical: ScrollBar { policy: size > 0 && size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded }

            delegate: Rectangle {
                objectName: "entry_" + fileName
                readonly property bool isFolder: fileIsDir
                readonly property bool isChosen: index === root._activeIndex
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
                        root.select(index)
                        root.forceActiveFocus()
                    }
                    onDoubleClicked: root.activate(index)
                }
            }

            Rectangle {
                objectName: "pathErrorBox"
                visible: root._pathError.length > 0
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                height: pathErrorText.implicitHeight + 12
                radius: 4
                z: 2
                color: HxColorPalette.red.lighten5
                Text {
                    id: pathErrorText
                    objectName: "pathErrorText"
                    anchors.fill: parent
                    anchors.margins: 6
                    text: root._pathError
                    font.family: "_AirVello"
                    font.pixelSize: 15
                    color: HxColorPalette.red.darken3
                    wrapMode: Text.Wrap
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
            Accessible.name: qsTr("File name")
            anchors.left: parent.left
            anchors.right: filterCombo.left
            anchors.rightMargin: 8
            height: 36
            readOnly: !root.isSaving
            selectByMouse: true
            placeholderText: root.isSaving ? qsTr("File name") : qsTr("No file chosen")
            Keys.onReturnPressed: root.accept()
            Keys.onEnterPressed: root.accept()
        }
        HxGeneralComboBox {
            id: filterCombo
            objectName: "filterCombo"
            Accessible.name: qsTr("File type")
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
            enabled: root.isSaving ? nameField.text.trim().length > 0
                                   : root._selectedPath.length > 0 || root._activeIndex >= 0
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

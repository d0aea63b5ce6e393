// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtTest 1.2
import librariesqml.HxComponents 1.0

Item {
    id: root
    width: 800
    height: 600

    property var events: []
    property string fileToOpenSeen: ""

    HxGeneralFileDialog {
        id: dialog
        anchors.centerIn: parent
        visible: false
        dialogTitle: "Select a File for the Data Source"
        acceptButtonText: "Open"
        isSaving: false
        applicationFileFilters: "Databases (*.db) + Spreadsheets (*.xlsx, *.xls)"
        onFileSelected: {
            root.events.push("fileSelected")
            root.fileToOpenSeen = fileToOpen
        }
        onDialogClosed: root.events.push("dialogClosed")
    }

    SignalSpy { id: closedSpy; target: dialog; signalName: "dialogClosed" }
    SignalSpy { id: selectedSpy; target: dialog; signalName: "fileSelected" }

    TestCase {
        id: testCase
        name: "FileDialog"
        when: windowShown

        property string folder: ""
        readonly property var rootNames: ["empty", "sub folder", "alpha.db", "Bravo.DB"]

        function initTestCase() {
            folder = testHelper.makeTempDir()
            verify(folder.length > 0)
            var files = ["alpha.db", "Bravo.DB", "charlie.xlsx", "delta.xls", "echo.csv", "notes.txt",
                         "sub folder/inner.db", "sub folder/inner2.db", "sub folder/inner.csv"]
            for (var i = 0; i < files.length; ++i)
                verify(testHelper.createFile(folder, files[i], "x"), files[i])
            verify(testHelper.createDir(folder, "empty"))
        }

        function init() {
            dialog.visible = false
            root.events = []
            root.fileToOpenSeen = ""
            dialog.applicationFileFilters = "Databases (*.db) + Spreadsheets (*.xlsx, *.xls)"
            dialog.initialPath = folder
            dialog.defaultFolder = ""
            HxFileSystemHelper.lastUsedFolder = ""
            closedSpy.clear()
            selectedSpy.clear()
        }

        function fileList() { return findChild(dialog, "fileList") }

        function shownNames() {
            var list = fileList()
            var names = []
            for (var i = 0; i < list.count; ++i) {
                var item = list.itemAtIndex(i)
                if (item)
                    names.push(item.objectName.substring("entry_".length))
            }
            return names
        }

        function waitForNames(expected) {
            tryVerify(function() {
                return !dialog.loading && fileList().count === expected.length
                        && JSON.stringify(shownNames()) === JSON.stringify(expected)
            }, 5000, "shown: " + JSON.stringify(shownNames()))
        }

        function entry(name) {
            var item = findChild(fileList(), "entry_" + name)
            verify(item, "entry " + name)
            return item
        }

        function openAt(path) {
            dialog.initialPath = path
            dialog.visible = true
        }

        function test_filtersParsed() {
            dialog.applicationFileFilters = "All Files (*.db, *.csv, *.xlsx) + Databases (*.db) + Spreadsheets (*.csv, *.xlsx)"
            compare(dialog.filters.length, 3)
            compare(dialog.filters[0].label, "All Files (*.db, *.csv, *.xlsx)")
            compare(dialog.filters[0].patterns, ["*.db", "*.csv", "*.xlsx"])
            compare(dialog.filters[1].patterns, ["*.db"])
            compare(dialog.filters[2].name, "Spreadsheets")
            compare(dialog.filters[2].patterns, ["*.csv", "*.xlsx"])
            dialog.applicationFileFilters = ""
            compare(dialog.filters.length, 1)
            compare(dialog.filters[0].patterns, ["*"])
        }

        function test_listsRealFolderThroughFilter() {
            openAt(folder)
            compare(dialog.currentFolder, folder)
            // Folders first, then the files matching the first filter, letter case ignored.
            waitForNames(["empty", "sub folder", "alpha.db", "Bravo.DB"])

            findChild(dialog, "filterCombo").currentIndex = 1
            waitForNames(["empty", "sub folder", "charlie.xlsx", "delta.xls"])
        }

        function test_navigatesIntoFolderAndBack() {
            openAt(folder)
            waitForNames(rootNames)
            // A click only selects a folder; a double click opens it and chooses nothing in it,
            // whatever entry of the new folder lands under the pointer.
            mouseClick(entry("sub folder"))
            compare(dialog.currentFolder, folder)
            compare(dialog.activeIndex, 1)
            mouseDoubleClickSequence(entry("sub folder"))
            compare(dialog.currentFolder, folder + "/sub folder")
            waitForNames(["inner.db", "inner2.db"])
            compare(selectedSpy.count, 0)
            compare(dialog.activeIndex, -1)
            verify(dialog.visible)

            mouseClick(findChild(dialog, "parentFolderButton"))
            compare(dialog.currentFolder, folder)
            waitForNames(rootNames)
        }

        function test_acceptEmitsFileSelectedBeforeDialogClosed() {
            openAt(folder)
            waitForNames(rootNames)
            var accept = findChild(dialog, "acceptButton")
            verify(!accept.enabled, "nothing chosen yet")
            mouseClick(entry("alpha.db"))
            verify(accept.enabled)
            compare(findChild(dialog, "fileNameField").text, "alpha.db")
            mouseClick(accept)
            compare(root.events, ["fileSelected", "dialogClosed"])
            compare(root.fileToOpenSeen, folder + "/alpha.db")
            compare(dialog.fileToOpen, folder + "/alpha.db")
            compare(selectedSpy.signalArguments[0][0], folder + "/alpha.db")
            verify(!dialog.visible)
        }

        function test_doubleClickAcceptsFile() {
            openAt(folder + "/sub folder")
            waitForNames(["inner.db", "inner2.db"])
            mouseDoubleClickSequence(entry("inner.db"))
            compare(root.events, ["fileSelected", "dialogClosed"])
            compare(root.fileToOpenSeen, folder + "/sub folder/inner.db")
        }

        function test_closingWithoutChoiceEmitsOnlyDialogClosed_data() {
            return [
                { tag: "cancel button", how: "cancelButton" },
                { tag: "close cross", how: "xButton" },
                { tag: "visible set false", how: "" },
                { tag: "escape key", how: "escape" }
            ]
        }

        function test_closingWithoutChoiceEmitsOnlyDialogClosed(data) {
            openAt(folder)
            waitForNames(rootNames)
            mouseClick(entry("alpha.db"))
            if (data.how === "escape") {
                dialog.forceActiveFocus()
                keyClick(Qt.Key_Escape)
            } else if (data.how.length > 0) {
                mouseClick(findChild(dialog, data.how))
            } else {
                dialog.visible = false
            }
            verify(!dialog.visible)
            compare(root.events, ["dialogClosed"])
            compare(selectedSpy.count, 0)
        }

        function test_missingInitialPathOpensNearestExistingFolder() {
            openAt(folder + "/no such folder/deeper")
            compare(dialog.currentFolder, folder)
            waitForNames(rootNames)
        }

        function test_startFolder_data() {
            return [
                { tag: "given folder first", initial: "/sub folder", last: "/empty", fallback: "/empty",
                  expected: "/sub folder" },
                { tag: "then the folder last used", initial: "", last: "/sub folder", fallback: "/empty",
                  expected: "/sub folder" },
                { tag: "then the default folder", initial: "", last: "", fallback: "/sub folder",
                  expected: "/sub folder" },
                { tag: "home when none", initial: "", last: "", fallback: "", expected: "~" }
            ]
        }

        function test_startFolder(data) {
            HxFileSystemHelper.lastUsedFolder = data.last.length > 0 ? folder + data.last : ""
            dialog.defaultFolder = data.fallback.length > 0 ? folder + data.fallback : ""
            openAt(data.initial.length > 0 ? folder + data.initial : "")
            compare(dialog.currentFolder, data.expected === "~" ? HxFileSystemHelper.homePath
                                                               : folder + data.expected)
        }

        function test_choosingAFileRemembersItsFolder() {
            openAt(folder + "/sub folder")
            waitForNames(["inner.db", "inner2.db"])
            mouseDoubleClickSequence(entry("inner2.db"))
            compare(HxFileSystemHelper.lastUsedFolder, folder + "/sub folder")
            // The next dialog given no folder opens there, not in its default folder.
            dialog.defaultFolder = folder + "/empty"
            openAt("")
            compare(dialog.currentFolder, folder + "/sub folder")
        }

        function test_typedPath_data() {
            return [
                { tag: "absolute folder", typed: "%/sub folder", folder: "/sub folder", chosen: "" },
                { tag: "relative folder", typed: "sub folder", folder: "/sub folder", chosen: "" },
                { tag: "file chooses it", typed: "%/sub folder/inner2.db", folder: "/sub folder",
                  chosen: "/sub folder/inner2.db" },
                { tag: "file URL", typed: "file://%/alpha.db", folder: "", chosen: "/alpha.db" },
                { tag: "missing path", typed: "%/nothing here", folder: "", chosen: "",
                  error: "No file or folder named %/nothing here" }
            ]
        }

        function test_typedPath(data) {
            openAt(folder)
            waitForNames(rootNames)
            var field = findChild(dialog, "currentFolderText")
            field.forceActiveFocus()
            field.text = data.typed.replace("%", folder)
            keyClick(Qt.Key_Return)
            if (data.chosen.length > 0) {
                compare(root.events, ["fileSelected", "dialogClosed"])
                compare(root.fileToOpenSeen, folder + data.chosen)
                return
            }
            verify(dialog.visible)
            compare(selectedSpy.count, 0)
            compare(dialog.currentFolder, folder + data.folder)
            compare(dialog.pathError, data.error ? data.error.replace("%", folder) : "")
            compare(findChild(dialog, "pathErrorBox").visible, !!data.error)
        }

        function test_keyboardSelectsOpensAndJumps() {
            openAt(folder)
            waitForNames(rootNames)
            dialog.forceActiveFocus()
            // Typing the first letters jumps to the entry, letter case ignored.
            keyClick(Qt.Key_B)
            compare(dialog.activeIndex, 3)
            compare(dialog.selectedPath, folder + "/Bravo.DB")
            keyClick(Qt.Key_S)     // "bs" names nothing: the selection stays
            compare(dialog.activeIndex, 3)
            wait(1100)             // a pause starts a new name
            keyClick(Qt.Key_S)
            compare(dialog.activeIndex, 1)
            compare(dialog.selectedPath, "")
            keyClick(Qt.Key_Return)
            compare(dialog.currentFolder, folder + "/sub folder")
            waitForNames(["inner.db", "inner2.db"])
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(dialog.selectedPath, folder + "/sub folder/inner2.db")
            keyClick(Qt.Key_Enter)
            compare(root.events, ["fileSelected", "dialogClosed"])
            compare(root.fileToOpenSeen, folder + "/sub folder/inner2.db")
        }

        function test_hiddenDialogEmitsNothing() {
            dialog.visible = false
            compare(closedSpy.count, 0)
        }
    }
}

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
                         "sub folder/inner.db", "sub folder/inner.csv"]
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
            mouseClick(entry("sub folder"))
            compare(dialog.currentFolder, folder + "/sub folder")
            waitForNames(["inner.db"])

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
            waitForNames(["inner.db"])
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

        function test_hiddenDialogEmitsNothing() {
            dialog.visible = false
            compare(closedSpy.count, 0)
        }
    }
}

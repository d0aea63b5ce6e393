// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtTest 1.12

TestCase {
    name: "ControllerInterface"

    function initTestCase() {
        FieldmateController.getQmlImageSize(Qt.size(400, 200), 400, 200)
    }

    function test_itemIdsReadAsArray() {
        var sources = FieldmateController.dataSourceInfo
        compare(sources.length, 1)
        var fields = sources[0].dataSourceFields
        compare(fields[0].fieldName, "Name")
        verify(Array.isArray(fields[0].itemIds) || fields[0].itemIds.length !== undefined)
        compare(fields[0].itemIds.length, 2)
        compare(fields[0].itemIds[0], 3)
        compare(fields[0].itemIds[1], 4)
        compare(fields[0].connectionColors.length, 2)
        compare(fields[1].itemIds.length, 0)
        compare(fields[1].connectionColors.length, 0)
    }

    function test_canvasInfoReadByName() {
        var items = FieldmateController.qmlCanvasInfo
        compare(items.length, 3)
        compare(items[0].itemId, 3)
        compare(items[0].posX, 40)
        compare(items[0].dataSourceName, "Products")
        compare(items[0].dataSourceField, "Name")
        verify(items[0].selectionColor.length === 7)
        compare(items[2].dataSourceId, -1)
    }

    function test_listPropertiesAreReadOnly() {
        var failed = false
        try {
            FieldmateController.qmlCanvasInfo = []
        } catch (e) {
            failed = true
        }
        verify(failed, "assigning qmlCanvasInfo must fail")
        compare(FieldmateController.qmlCanvasInfo.length, 3)
    }

    function test_pairingFromQml() {
        FieldmateController.newPairCreated(csvSourceId, 5, "Price")
        compare(FieldmateController.qmlCanvasInfo[2].dataSourceField, "Price")
        compare(FieldmateController.dataSourceInfo[0].dataSourceFields[1].itemIds[0], 5)
        FieldmateController.newPairRemoved(csvSourceId, 5, "Price")
        compare(FieldmateController.qmlCanvasInfo[2].dataSourceId, -1)
    }

    function test_qmlLogger_data() {
        return [
            { tag: "message only", call: function() { FieldmateController.qmlLogger("one") },
              text: "\nqml: \"\" 0 \"one\" " },
            { tag: "message and file", call: function() { FieldmateController.qmlLogger("two", "Main.qml") },
              text: "\nqml: \"Main.qml\" 0 \"two\" " },
            { tag: "message, file and line", call: function() { FieldmateController.qmlLogger("three", "Main.qml", 12) },
              text: "\nqml: \"Main.qml\" 12 \"three\" " },
            { tag: "quote escaped", call: function() { FieldmateController.qmlLogger("say \"hi\"", "A.qml", 3) },
              text: "\nqml: \"A.qml\" 3 \"say \\\"hi\\\"\" " },
        ]
    }

    function test_qmlLogger(data) {
        logCapture.clear()
        data.call()
        compare(logCapture.records().length, 1)
        compare(logCapture.records()[0], data.text)
    }
}

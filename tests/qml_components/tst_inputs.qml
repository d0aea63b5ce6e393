// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtTest 1.2
import librariesqml.HxComponents 1.0

Item {
    id: root
    width: 600
    height: 500

    property int returnPresses: 0
    property int escapePresses: 0

    HxWideSpinBox {
        id: spin
        x: 20
        y: 40
        width: 250
        height: 35
        titleText: "Start"
        from: 0
        to: 99
        value: 1
    }

    HxTextField {
        id: nameField
        x: 20
        y: 120
        width: 300
        height: 40
        titleText: "New name"
        borderWidth: 2
        validator: RegExpValidator { regExp: /[A-Za-z0-9_ \-]{6,30}/ }
        Keys.onReturnPressed: root.returnPresses++
        Keys.onEscapePressed: root.escapePresses++
    }

    HxTextFieldSearchBasic {
        id: search
        x: 20
        y: 200
        width: 284
        height: 36
        placeholderValue: "Find fields"
    }

    SignalSpy { id: valueSpy; target: spin; signalName: "valueChanged" }
    SignalSpy { id: searchSpy; target: search; signalName: "searchButtonClicked" }

    TestCase {
        name: "Inputs"
        when: windowShown

        function typeText(text) {
            for (var i = 0; i < text.length; ++i)
                keyClick(text.charAt(i))
        }

        function init() {
            spin.from = 0
            spin.to = 99
            spin.value = 1
            valueSpy.clear()
            searchSpy.clear()
            nameField.text = ""
            root.returnPresses = 0
            root.escapePresses = 0
        }

        function test_spinBoxClamps_data() {
            return [
                { tag: "above", assigned: 150, expected: 99 },
                { tag: "below", assigned: -5, expected: 0 },
                { tag: "inside", assigned: 42, expected: 42 },
                { tag: "digits text", assigned: "57", expected: 57 }
            ]
        }

        function test_spinBoxClamps(data) {
            spin.value = data.assigned
            compare(spin.value, data.expected)
            verify(valueSpy.count > 0)
        }

        function test_spinBoxRangeChangeClamps() {
            spin.value = 80
            spin.to = 50
            compare(spin.value, 50)
        }

        function test_spinBoxButtonsStopAtTheEnds() {
            spin.value = 98
            var up = findChild(spin, "upIndicator")
            mouseClick(up)
            compare(spin.value, 99)
            mouseClick(up)
            compare(spin.value, 99)
            spin.value = 0
            mouseClick(findChild(spin, "downIndicator"))
            compare(spin.value, 0)
        }

        function test_spinBoxTypedDigits() {
            var input = findChild(spin, "valueInput")
            input.forceActiveFocus()
            input.selectAll()
            keyClick(Qt.Key_7)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_3)
            compare(input.text, "73")
            keyClick(Qt.Key_Return)
            compare(spin.value, 73)
        }

        function test_spinBoxShowsPlainDigits() {
            var input = findChild(spin, "valueInput")
            // A locale that groups thousands, whatever the machine's own is.
            spin.locale = Qt.locale("en_US")
            spin.to = 99999
            spin.value = 99990
            compare(input.text, "99990")
            input.forceActiveFocus()
            input.selectAll()
            keyClick(Qt.Key_1)
            keyClick(Qt.Key_2)
            keyClick(Qt.Key_0)
            keyClick(Qt.Key_0)
            keyClick(Qt.Key_0)
            keyClick(Qt.Key_Return)
            compare(spin.value, 12000)
            compare(input.text, "12000")
        }

        function test_titlesLieAboveTheControls() {
            var spinTitle = findChild(spin, "titleText")
            compare(spinTitle.text, "Start")
            verify(spinTitle.visible)
            verify(spinTitle.y + spinTitle.height <= 0)
            verify(spinTitle.y >= -25)
            var fieldTitle = findChild(nameField, "titleText")
            compare(fieldTitle.text, "New name")
            verify(fieldTitle.y + fieldTitle.height <= 0 && fieldTitle.y >= -25)
        }

        function test_validatorRefusesCharacters() {
            mouseClick(nameField)
            verify(nameField.activeFocus)
            typeText("ab!c/d.e f-g_h")
            compare(nameField.text, "abcde f-g_h")
        }

        function test_validatorLimitsLength() {
            nameField.forceActiveFocus()
            for (var i = 0; i < 31; ++i)
                keyClick(Qt.Key_X)
            compare(nameField.text.length, 30)
        }

        function test_keysHandlersRun() {
            nameField.forceActiveFocus()
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Escape)
            compare(root.returnPresses, 1)
            compare(root.escapePresses, 1)
        }

        function test_searchOnlyOnRequest() {
            var field = findChild(search, "searchField")
            mouseClick(field)
            typeText("Nam")
            compare(search.textFieldValue, "Nam")
            compare(searchSpy.count, 0, "typing alone does not search")
            mouseClick(findChild(search, "searchButton"))
            compare(searchSpy.count, 1)
            keyClick(Qt.Key_Return)
            compare(searchSpy.count, 2)
            search.textFieldValue = ""
            compare(field.text, "")
        }
    }
}

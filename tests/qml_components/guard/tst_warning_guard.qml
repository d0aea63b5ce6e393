// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtTest 1.2

// The runner's warning guard itself (see CMakeLists.txt): a QML warning a test announces with
// ignoreWarning() passes, an unannounced one fails the test function that caused it.
TestCase {
    id: testCase

    name: "WarningGuard"

    Image {
        id: picture
    }

    function test_expected_warning_passes() {
        ignoreWarning(new RegExp(".*Invalid image provider: image://nosuchprovider/expected"))
        picture.source = "image://nosuchprovider/expected"
        wait(0)
    }

    function test_unexpected_warning_fails() {
        picture.source = "image://nosuchprovider/unexpected"
        wait(0)
    }
}

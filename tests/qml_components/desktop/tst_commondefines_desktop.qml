// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12
import QtTest 1.2
import librariesqml.HxComponents 1.0

// Run with HX_QML_EMBEDDED=false in the environment.
TestCase {
    name: "CommonDefinesDesktop"

    function test_environmentTurnsEmbeddedOff() {
        compare(HxQmlCommonDefines.isEmbedded, false)
    }
}

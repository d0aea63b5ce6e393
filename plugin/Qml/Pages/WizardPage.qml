// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick 2.12

// The frame of a wizard page: the properties the dialog reads to draw its title bar and its
// buttons. A page sets them and adds only its content; the dialog calls the page's
// initialize(...) when it shows the page and, on the last page, saveValues() for the
// properties list of the source.
Item {
    /// The dialog's title while the page is shown.
    property string dialogTitle: ""
    /// Whether the accept button can be pressed.
    property bool buttonAcceptEnabled: true
    /// Whether accepting finishes the wizard (else it goes to the next page).
    property bool buttonAcceptDone: true
    property string buttonAcceptText: qsTr("Done")
    property bool buttonPrevVisible: true
    /// The type string of the source the page makes (FieldmateController.sourceTypes.byKey).
    property string dataSourceType: ""
}

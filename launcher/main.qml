import QtQuick 2.12
import QtQuick.Window 2.1
import QtQuick.Controls 2.12
import librariesqml.HxFieldmate 1.0

ApplicationWindow {
    visible: true
    width: 1024
    height: 545

    FieldmateMainContainer {}
}

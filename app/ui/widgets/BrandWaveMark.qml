// The brand mark: five rounded vertical strokes in a square of `size`.
import QtQuick
import Orvane.Ui

Item {
    id: mark
    objectName: "brandWaveMark"
    property real size: 42

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    // Larger than the square when the strokes reach past it, so nothing is cut off.
    BrandWavePainter {
        objectName: "brandWavePainter"
        anchors.centerIn: parent
        width: implicitWidth
        height: implicitHeight
        markSize: mark.size
    }
}

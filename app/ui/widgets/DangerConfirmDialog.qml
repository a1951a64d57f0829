// A confirmation shown as a dialog route: the shared dialog whose primary
// button closes the route with true and whose secondary one with false.
import QtQuick
import Orvane.Ui

AppActionDialog {
    id: confirm
    objectName: "dangerConfirmDialog"
    required property Route route

    secondaryAction: function() { confirm.route.close(false) }
    primaryAction: function() { confirm.route.close(true) }
}

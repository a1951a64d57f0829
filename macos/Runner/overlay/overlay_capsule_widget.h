// One floating capsule: a frameless, translucent, always-on-top window that
// never takes the focus, painting its rounded background and border.
#pragma once

#include <QColor>
#include <QWidget>

namespace orvane::host {

class OverlayCapsuleWidget final : public QWidget {
public:
    enum class Input { acceptsClicks, passesClicksThrough };

    explicit OverlayCapsuleWidget(Input input);

    void setCapsuleStyle(QColor background, QColor border);
    // Removes every child: each presentation draws from scratch.
    void clearContents();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor background_{255, 255, 255};
    QColor border_{0, 0, 0, 0};
};

}  // namespace orvane::host

// The view behind the library's view: the window's translucent backdrop.
#pragma once

#include <QWidget>

namespace orvane::host {

// The kind of backdrop: glass on releases that have it, the older visual
// effect before them. Here both are painted stand-ins that differ in tint
// and corner radius.
enum class EffectKind { glass, visualEffect };

// Holds one child view that always fills it, so the child follows the
// window's size.
class EffectHostView final : public QWidget {
public:
    EffectHostView(EffectKind kind, QWidget& content);

    EffectKind kind() const { return kind_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EffectKind kind_;
};

}  // namespace orvane::host

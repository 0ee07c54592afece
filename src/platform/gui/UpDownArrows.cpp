/*
 * Builds the control as a margin-less vertical box with two auto-repeating arrow buttons that
 * never take focus. Each button's click raises Up or Down through gui::Dispatch. PushUp and
 * PushDown click the buttons from code, so they raise the same events a user's click does.
 */
#include "platform/gui/UpDownArrows.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/gui/GuiPrivate.h"

namespace fw {

QWidget* UpDownArrows::CreateWidget(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto make = [&](Qt::ArrowType arrow, const char* name, bool up) {
        auto* b = new QToolButton(box);
        b->setObjectName(QLatin1String(name));
        b->setArrowType(arrow);
        // While an arrow is held, clicked repeats, so its event is raised once per repeat.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
        // A button may fire after the control is gone; then the lock fails and no event is raised.
        std::weak_ptr<Control> weak = weak_from_this();
        QObject::connect(b, &QToolButton::clicked, b, [weak, up] {
            auto self = std::static_pointer_cast<UpDownArrows>(weak.lock());
            if (!self) return;
            auto& event = up ? self->Up : self->Down;
            if (event) gui::Dispatch([&] {
                // Calls a copy, so a handler that reassigns Up or Down does not destroy the
                // function while it runs.
                auto handler = event;
                handler();
            });
        });
        return b;
    };
    up_ = make(Qt::UpArrow, "up", true);
    down_ = make(Qt::DownArrow, "down", false);
    return box;
}

void UpDownArrows::PushUp() {
    if (up_) CallQt([&] { static_cast<QToolButton*>(up_)->click(); });
}

void UpDownArrows::PushDown() {
    if (down_) CallQt([&] { static_cast<QToolButton*>(down_)->click(); });
}

void UpDownArrows::ReleaseHandlers() {
    Control::ReleaseHandlers();
    Up = nullptr;
    Down = nullptr;
}

} // namespace fw

/*
 * Each drawing call locks the weak target picture and does nothing once that picture is gone. It
 * paints into the picture's image with a QPainter scoped to a block, and calls Touch only after
 * that painter has ended.
 */
#include "platform/gui/Graphics.h"

#include <QImage>
#include <QPainter>

#include "platform/gui/Picture.h"

namespace fw {

Graphics::Graphics(const std::shared_ptr<Picture>& target) : target_(target) {}

int Graphics::Width() const {
    auto t = target_.lock();
    // A picture that no longer exists reads as 0 by 0.
    return t ? t->Width() : 0;
}

int Graphics::Height() const {
    auto t = target_.lock();
    return t ? t->Height() : 0;
}

void Graphics::DrawPicture(const Ref<Picture>& picture, int x, int y, int width, int height) {
    auto t = target_.lock();
    if (!t || !picture) return;
    const QImage src = picture->Composite();
    {
        QPainter p(&t->image());
        // Only a positive width and height scale the picture; the default of -1, or any zero or
        // negative size, draws it at its own size.
        if (width > 0 && height > 0) p.drawImage(QRect(x, y, width, height), src);
        else p.drawImage(QPoint(x, y), src);
    }
    t->Touch();
}

void Graphics::FillRect(int x, int y, int width, int height) {
    auto t = target_.lock();
    if (!t) return;
    {
        QPainter p(&t->image());
        // Only the low 24 bits of the colour are used, so 0x12FF0000 fills pure red.
        p.fillRect(QRect(x, y, width, height), QColor::fromRgb(color_ & 0xffffff));
    }
    t->Touch();
}

void Graphics::ClearRect(int x, int y, int width, int height) {
    auto t = target_.lock();
    if (!t) return;
    {
        QPainter p(&t->image());
        p.fillRect(QRect(x, y, width, height), Qt::white);
    }
    t->Touch();
}

} // namespace fw

/*
 * Holds a picture as an ARGB32 QImage with an optional mask picture, reads image files into
 * pictures, and merges the mask into alpha for drawing and pixel reads. The mask and the Graphics
 * surface are made on first request and then kept, so every caller shares the same objects.
 * Revision adds the picture's counter to the mask's, so a cache keyed on it notices a change to
 * either one.
 */
#include "platform/gui/Picture.h"

#include <QByteArray>
#include <QImage>

#include "platform/core/Exceptions.h"
#include "platform/core/TextInputStream.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/GuiPrivate.h"

namespace fw {

// A width or height below 1 is raised to 1, so Picture(0, 0) gives a 1×1 white picture.
Picture::Picture(int width, int height)
    : image_(std::make_unique<QImage>(std::max(1, width), std::max(1, height), QImage::Format_ARGB32)) {
    image_->fill(Qt::white);
}

Picture::~Picture() = default;

Ref<Picture> Picture::Open(const FolderItemRef& item) {
    if (!item || !item->Exists() || item->Directory()) return nullptr;
    return FromFile(item->ShellPath());
}

Ref<Picture> Picture::FromFile(const std::string& path) {
    // Read through the layer's document reader: only a regular file, never waiting on a FIFO or reading
    // a device without end; the path's bytes are used as they are.
    const Ref<TextInputStream> in = TextInputStream::Open(path);
    if (!in) return nullptr;
    std::string bytes;
    try {
        bytes = in->ReadAll();
    } catch (const IOException&) {
        return nullptr;
    }
    // The byte array borrows the memory of `bytes`, which stays alive until the decode has
    // finished.
    const QImage img = QImage::fromData(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (img.isNull()) return nullptr;
    // The picture is made at 1×1 and its image is then replaced by the decoded one, converted to
    // ARGB32 so every picture shares one pixel format.
    auto pic = std::make_shared<Picture>(1, 1);
    *pic->image_ = img.convertToFormat(QImage::Format_ARGB32);
    return Ref<Picture>(pic);
}

int Picture::Width() const { return image_->width(); }
int Picture::Height() const { return image_->height(); }

Ref<Picture> Picture::Mask(bool create) {
    if (!mask_ && create) {
        auto m = std::make_shared<Picture>(Width(), Height());
        m->image_->fill(Qt::black);
        mask_ = Ref<Picture>(m);
        // Raising the revision here makes caches built from the unmasked picture out of date.
        Touch();
    }
    return mask_;
}

Ref<fw::Graphics> Picture::Graphics() {
    if (!graphics_) graphics_ = Ref<fw::Graphics>(std::make_shared<fw::Graphics>(shared_from_this()));
    return graphics_;
}

QImage& Picture::image() { return *image_; }
const QImage& Picture::image() const { return *image_; }

void Picture::Touch() { ++revision_; }

// Example: picture revision 3 and mask revision 2 give 5; touching either one raises the sum.
uint64_t Picture::Revision() const { return revision_ + (mask_ ? mask_->revision_ : 0); }

QImage Picture::Composite() const {
    QImage out = image_->convertToFormat(QImage::Format_ARGB32);
    if (!mask_) return out;
    // The mask is scaled to the picture's size, so a mask of another size still covers every
    // pixel.
    const QImage m = mask_->image().scaled(out.size()).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const auto* mline = reinterpret_cast<const QRgb*>(m.constScanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Black in the mask is opaque, white transparent, grey in between.
            const int alpha = (255 - qGray(mline[x])) * qAlpha(line[x]) / 255;
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), alpha);
        }
    }
    return out;
}

uint32_t Picture::PixelARGB(int x, int y) const {
    // A point outside the picture reads as 0, which is transparent black.
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
    QRgb p = image_->pixel(x, y);
    if (mask_) {
        // The mask is not scaled here: the point is clamped to the mask's last column and row, so
        // a smaller mask repeats its edge.
        const QRgb m = mask_->image().pixel(std::min(x, mask_->Width() - 1), std::min(y, mask_->Height() - 1));
        p = qRgba(qRed(p), qGreen(p), qBlue(p), (255 - qGray(m)) * qAlpha(p) / 255);
    }
    return static_cast<uint32_t>(p);
}

} // namespace fw

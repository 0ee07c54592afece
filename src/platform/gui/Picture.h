#pragma once
// fw::Picture: an image in memory, shared by reference (the toolbar pictures are loaded once and
// handed to every window). A picture may carry a mask: a grey picture of the same size whose black
// parts are opaque and whose white parts are transparent. Graphics draws into a picture.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/FolderItem.h"
#include "platform/core/Ref.h"

class QImage;

namespace fw {

class Graphics;

class Picture : public std::enable_shared_from_this<Picture> {
public:
    // A new picture of the given size, white and opaque.
    Picture(int width, int height);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // The picture in an image file; nil when the item is nil or cannot be read as an image.
    static Ref<Picture> Open(const FolderItemRef& item);
    static Ref<Picture> FromFile(const std::string& path);

    int Width() const;
    int Height() const;

    // The mask picture (the same object on every call). When the picture has none and create is
    // True, a new all-black (fully opaque) mask is made; otherwise nil.
    Ref<Picture> Mask(bool create = true);
    bool HasMask() const { return static_cast<bool>(mask_); }

    // The picture's drawing surface (the same object on every call, so its colour stays set).
    Ref<fw::Graphics> Graphics();

    // The colour at a pixel as 0xAARRGGBB, the mask applied (alpha 0 where the mask is white).
    uint32_t PixelARGB(int x, int y) const;
    // Grows with every change of the picture or its mask (for the layer's caches).
    uint64_t Revision() const;

    // Layer internals.
    QImage& image();
    const QImage& image() const;
    QImage Composite() const; // the picture with its mask as alpha
    void Touch();

private:
    std::unique_ptr<QImage> image_;
    Ref<Picture> mask_;
    Ref<fw::Graphics> graphics_;
    uint64_t revision_ = 1;
};

} // namespace fw

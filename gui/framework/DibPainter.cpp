/*
 * Turns the block into the bytes of a BMP file in memory and leaves the decoding to Qt's image
 * reader; DrawDib does this anew on each call.
 */
#include "gui/framework/DibPainter.h"

#include <QPainter>

QImage DibToImage(const DibBlock& dib)
{
    DibBlock copy = dib;
    const std::vector<uint8_t> bytes = DibFileBytes(copy);
    if (bytes.empty())
        return QImage();
    return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "BMP");
}

BOOL DrawDib(QPainter& painter, const QRect& destination, const DibBlock& dib, const QRect& source)
{
    const QImage image = DibToImage(dib);
    // Covers both an empty block and bytes that Qt cannot decode; nothing has been drawn yet.
    if (image.isNull())
        return FALSE;
    if (DibCopiesDirectly(destination.width(), destination.height(), source.width(), source.height()))
        painter.drawImage(destination.topLeft(), image, source);
    else
    {
        // Stretched as colour on colour: no smoothing.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(destination, image, source);
    }
    return TRUE;
}

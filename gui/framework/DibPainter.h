// Drawing a device-independent bitmap block with a painter: the source
// rectangle of the bitmap into the destination rectangle (stretched when the
// sizes differ).
#pragma once

#include "platform/uicore/DibBitmap.h"

#include <QImage>
#include <QRect>

class QPainter;

// The bitmap as an image; a null image when the block is not a readable bitmap.
QImage DibToImage(const DibBlock& dib);
// FALSE when the block is empty or not a readable bitmap.
BOOL DrawDib(QPainter& painter, const QRect& destination, const DibBlock& dib, const QRect& source);

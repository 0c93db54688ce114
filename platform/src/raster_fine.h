// The line and the circle on a page at a resolution k > 1, as raster.h
// describes them; raster_line and raster_circle hand such pages here.
#pragma once

#include "platform/src/raster.h"

void fine_line(Page& page, const ClipRect& clip, int x1, int y1, int x2, int y2, const Pen& pen);
void fine_circle(Page& page, const ClipRect& clip, int x, int y, unsigned radius, const Pen& pen);

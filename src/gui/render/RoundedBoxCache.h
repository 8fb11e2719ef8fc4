// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Antialiased rounded boxes are slow to rasterise, and a diagram has only a few different ones
// (every stratum of a width and colour looks the same): each is drawn once into a small image
// that later boxes copy. Only for raster targets; vector targets (PDF, SVG, printers) get shapes.
#include <QPainter>

// Draws the box with the painter's pen and brush, antialiased, as drawRoundedRect would; false
// when the box cannot come from the cache (non-raster target, transformed painter, pen or brush
// that is no plain colour, or a box too large to keep), and nothing was drawn.
bool HM_DrawCachedRoundedBox(QPainter& painter, const QRectF& outline, double rx, double ry);

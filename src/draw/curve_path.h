// The general route for curves, as paths: what strokeCurve and fillCurveArea
// draw on a backend without a faster one, and where a faster one does not
// apply. For the backends only.
#pragma once

#include "draw/canvas.h"

namespace orvane {

void addCurve(Path& path, const Curve& curve);
void strokeCurveAsPath(Canvas& canvas, const Curve& curve, const Pen& pen);
void fillCurveAreaAsPath(Canvas& canvas, const Curve& curve, float baseline, const Paint& paint);

} // namespace orvane

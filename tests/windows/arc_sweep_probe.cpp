// orvaneeq-arc-sweep-probe: strokes a knob's arc through the GDI+ canvas for
// every sweep from 0 to 360 degrees in steps of 0.005 (72,001 sweeps), from
// the knobs' two start angles, clockwise and counter-clockwise, with the
// knobs' round-capped pens, at the editor's two scales, around the OUTPUT
// knob (the one farthest from the origin, where float coordinates are
// coarsest). A drawing call that faults (under Wine, a stack overflow in
// GDI+'s flattening) ends the process, which then exits with that fault
// instead of 0; no guard catches anything here. Windows (Wine).
//
//   orvaneeq-arc-sweep-probe [step in degrees [centre x, centre y]]
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "draw/gdiplus/gdiplus_canvas.h"
#include "editor/editor_layout.h"

using namespace orvane;

int main(int argc, char** argv)
{
    const double step = argc > 1 ? std::atof(argv[1]) : 0.005;
    if (!(step > 0.0)) return 2;
    uintptr_t token = 0;
    if (!startGdiplus(token)) {
        std::fprintf(stderr, "arc sweep probe: GDI+ does not start\n");
        return 1;
    }
    const KnobSpec& knob = kKnobs[kKnobCount - 1];
    const float cx = argc > 3 ? float(std::atof(argv[2])) : knob.cx;
    const float cy = argc > 3 ? float(std::atof(argv[3])) : knob.cy;
    const float r = knob.radius - 0.5f;
    CanvasBitmap* bitmap = createBitmap(1240, 760);
    Canvas* g = bitmap ? openLayerCanvas(*bitmap) : nullptr;
    if (!g) {
        std::fprintf(stderr, "arc sweep probe: no canvas\n");
        return 1;
    }
    // The knob's track, as the editor draws its arcs.
    const RectF track{cx - r, cy - r, 2.0f * r, 2.0f * r};
    const float starts[2] = {135.0f, 270.0f};
    const float scales[2] = {1.0f, 0.8f};
    const long count = long(360.0 / step + 0.5) + 1;
    long drawn = 0;
    const DWORD began = GetTickCount();
    for (float scale : scales) {
        setWorldScale(*g, scale, scale);
        for (float start : starts) {
            for (long i = 0; i < count; ++i) {
                const float sweep = float(double(i) * step);
                strokeArc(*g, track, start, sweep, roundPen(0xFFE0A040, 2.2f));
                strokeArc(*g, track, start, -sweep, roundPen(0x36E0A040, 4.0f));
                drawn += 2;
            }
        }
    }
    closeLayerCanvas(g);
    destroyBitmap(bitmap);
    stopGdiplus(token);
    std::printf("arc sweep probe: %ld arcs drawn without a fault (sweeps 0 to 360 in steps of %g, starts 135 and "
                "270, both directions, scales 1 and 0.8) in %.1f s\n",
                drawn, step, double(GetTickCount() - began) / 1000.0);
    return 0;
}
